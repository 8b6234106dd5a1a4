#pragma once

#include "platform/typing/KeyboardContext.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumetta {

// What a key does.
struct KeyboardAction {
    enum class Kind {
        character, // types `text` (uppercased by shift on the alphabetic keyboard)
        backspace,
        shift,
        space,
        primary, // return
        keyboardType, // switches to `keyboardType`
        nextKeyboard, // the globe: hands over to the host's next keyboard
        nextLocale, // the next of the keyboard context's locales
    };
    Kind kind = Kind::character;
    QString text;
    KeyboardType keyboardType = KeyboardType::alphabetic;

    static KeyboardAction character(QString text) { return { Kind::character, std::move(text) }; }
    static KeyboardAction backspace() { return { Kind::backspace }; }
    static KeyboardAction shift() { return { Kind::shift }; }
    static KeyboardAction space() { return { Kind::space }; }
    static KeyboardAction primary() { return { Kind::primary }; }
    static KeyboardAction keyboardTypeAction(KeyboardType type) { return { Kind::keyboardType, {}, type }; }
    static KeyboardAction nextKeyboard() { return { Kind::nextKeyboard }; }
    static KeyboardAction nextLocale() { return { Kind::nextLocale }; }

    bool operator==(const KeyboardAction&) const = default;
};

// One key of a layout: its action and its width in key units (a letter key is 1).
struct KeyboardLayoutItem {
    KeyboardAction action;
    double width = 1.0;
    bool operator==(const KeyboardLayoutItem&) const = default;
};

using KeyboardLayoutItemRow = std::vector<KeyboardLayoutItem>;

// The keys of one keyboard type, row by row, top first. A plain value: providers build one per
// request and callers may edit its rows.
class KeyboardLayout {
public:
    KeyboardLayout() = default;
    explicit KeyboardLayout(std::vector<KeyboardLayoutItemRow> rows)
        : itemRows(std::move(rows))
    {
    }

    std::vector<KeyboardLayoutItemRow> itemRows;

    // Index of the bottom row (space bar row); nullopt for an empty layout.
    std::optional<std::size_t> bottomRowIndex() const;
    // An item sized for the bottom row, for actions that belong there (space, return, the
    // keyboard-type switch, the globe, the next-locale key); nullopt for any other action or an
    // empty layout.
    std::optional<KeyboardLayoutItem> tryCreateBottomRowItem(const KeyboardAction& action) const;
    // Inserts `item` into row `row` right after the first item whose action is `after`. Returns
    // false (and changes nothing) when the row or that item does not exist.
    bool insertItem(KeyboardLayoutItem item, const KeyboardAction& after, std::size_t row);
    // The first item with this action, if any (row, column).
    std::optional<std::pair<std::size_t, std::size_t>> find(const KeyboardAction& action) const;
};

} // namespace lumetta
