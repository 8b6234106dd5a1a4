#pragma once

#include "state/settings/LanguageType.h"
#include "state/settings/Setting.h"

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lumetta {

// The settings both programs keep in the app-group suite, each declared once, here: key, type,
// default and, for the ones the settings screen changes, the title of its row. The store's
// properties, the settings screen's switches and the keyboard's reader all take them from this
// table, so adding a setting is one declaration below (and its row's text in the catalogues).
//
// The stored keys and JSON values are what installed suites already hold: never change a key.
//
// One table per process, built on first use (once, whatever the thread) and immutable after.
class SharedSettings {
public:
    // One declaration of the table, whatever its type. A new value type joins this list.
    using Entry = std::variant<const Setting<bool>*, const Setting<std::optional<std::string>>*,
        const Setting<std::vector<LanguageType>>*>;

    static const SharedSettings& declared()
    {
        static const SharedSettings table;
        return table;
    }

    SharedSettings(const SharedSettings&) = delete;
    SharedSettings& operator=(const SharedSettings&) = delete;

    // Every declaration, in the order below, which is the order the screen shows its rows in.
    std::span<const Entry> entries() const { return entries_; }

private:
    SharedSettings() = default;

    // First, so that it exists when each declaration below adds itself.
    std::vector<Entry> entries_;

public:
    // The keyboard languages the user chose, in the order they were chosen.
    const Setting<std::vector<LanguageType>> languageTypes { entries_, "selectedLanguages",
        { LanguageType::english } };
    // The keyboard locale in use when the keyboard last went away.
    const Setting<std::optional<std::string>> persistedLocaleId { entries_, "persistedLocaleId",
        std::nullopt };
    // No screen changes it; the keyboard only reports it.
    const Setting<bool> predictive { entries_, "predictive", false };
    const Setting<bool> autoCorrection { entries_, "autoCorrection", false,
        SettingRow::localizedTitle("Settings.KeyboardSettings.autoCorrection") };
    // Key clicks and key haptics; their titles are the same in every language.
    const Setting<bool> tapVoice { entries_, "tapVoice", false, SettingRow::asWritten("Voice Tap") };
    const Setting<bool> tapHaptic { entries_, "tapHaptic", false, SettingRow::asWritten("Haptic Tap") };
    // The companion application's first-run progress.
    const Setting<bool> onboardingKeyboardSetupReached { entries_, "OnboardingKeyboardSetupReached", false };
    const Setting<bool> attCompleted { entries_, "AttCompleted", false };
};

} // namespace lumetta
