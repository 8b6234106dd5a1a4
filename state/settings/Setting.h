#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace lumetta {

// The title of a setting's row on the companion application's settings screen: a key of the
// "Localizable" table, or a title shown as written in every language.
struct SettingRow {
    std::string_view title;
    bool localized = true;

    static constexpr SettingRow localizedTitle(std::string_view key) { return { key, true }; }
    static constexpr SettingRow asWritten(std::string_view title) { return { title, false }; }
};

// One setting of a key–value suite, declared once: its key, its type T and default, and the row
// that shows it on the settings screen (none when no screen changes it). The stores read and write
// it by this declaration (GenericLocalStorageWrapper, UserDefaultsUtility::value), so the key and
// the default are written nowhere else.
//
// T must be JSON-encodable and decodable (StructStorage.h). Immutable; declarations live as long as
// the program.
template <class T> struct Setting {
    using Value = T;

    Setting(std::string_view key, T defaultValue, std::optional<SettingRow> row = std::nullopt)
        : key(key)
        , defaultValue(std::move(defaultValue))
        , row(row)
    {
    }

    // Declares the setting in `table` too, after the ones declared before it (as fcitx5's options
    // join their configuration): the table is then the list of every declaration it holds.
    template <class Table>
    Setting(Table& table, std::string_view key, T defaultValue, std::optional<SettingRow> row = std::nullopt)
        : Setting(key, std::move(defaultValue), row)
    {
        table.push_back(this);
    }

    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

    const std::string_view key;
    const T defaultValue;
    const std::optional<SettingRow> row;
};

} // namespace lumetta
