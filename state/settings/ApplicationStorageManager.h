#pragma once

#include "platform/storage/KeyValueSuite.h"

#include <string_view>

namespace lumetta {

// Keys of the companion application's own suite. They hold native booleans, not JSON.
enum class ApplicationStorageKey { showOnboarding, showKeyboardSettings, keyboardSettingsAlreadyShown };

// "showOnboarding", "showKeyboardSettings", "keyboardSettingsAlreadyShown".
std::string_view rawValue(ApplicationStorageKey key);

// The companion application's first-run flags. They are read from its standard suite once, at
// creation, and are plain fields after that: code that changes a flag sets the native boolean in
// the standard suite and assigns the field.
//
// "showOnboarding" and "showKeyboardSettings" are stored inverted (a stored true means the step
// was shown, so it should not show again); "keyboardSettingsAlreadyShown" is copied as it is. A
// value of another kind under a key is ignored and the field keeps its initial value.
//
// Threads: the fields belong to the main thread, and shared() is called there (builds with
// main-thread checks abort otherwise).
class ApplicationStorageManager {
public:
    // The process's instance, made on first use (exactly once) from the standard suite of
    // UserDefaultsUtility::userDefaultsManager().
    static ApplicationStorageManager& shared();

    explicit ApplicationStorageManager(const KeyValueSuite& standardSuite);

    bool shouldShowOnboarding = true;
    bool shouldShowKeyboardSettings = true;
    bool keyboardSettingsAlreadyShown = false;
};

} // namespace lumetta
