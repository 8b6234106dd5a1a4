/*
 * Reads the companion application's three first-run flags from a key–value suite when the manager
 * is constructed, and provides the process-wide instance built from the standard suite. Each flag
 * is looked up by its stored key through rawValue, and a flag with no usable value keeps its
 * initial value.
 */
#include "state/settings/ApplicationStorageManager.h"

#include "platform/runtime/MainThread.h"
#include "state/settings/UserDefaultsUtility.h"

#include <optional>

namespace lumetta {
namespace {

// A failed read or a missing key gives nothing; otherwise boolValue's result decides.
std::optional<bool> storedBool(const KeyValueSuite& suite, ApplicationStorageKey key)
{
    auto value = suite.value(rawValue(key));
    if (!value || !*value)
        return std::nullopt;
    return (*value)->boolValue();
}

} // namespace

// These strings are the keys already stored in installed suites.
std::string_view rawValue(ApplicationStorageKey key)
{
    switch (key) {
    case ApplicationStorageKey::showOnboarding:
        return "showOnboarding";
    case ApplicationStorageKey::showKeyboardSettings:
        return "showKeyboardSettings";
    case ApplicationStorageKey::keyboardSettingsAlreadyShown:
        return "keyboardSettingsAlreadyShown";
    }
    return {};
}

ApplicationStorageManager& ApplicationStorageManager::shared()
{
    LUMETTA_MAIN_THREAD_ONLY();
    // A function-local static, built once on the first call; the suite is used only by the
    // constructor.
    static ApplicationStorageManager instance(*UserDefaultsUtility::userDefaultsManager().userDefaults);
    return instance;
}

ApplicationStorageManager::ApplicationStorageManager(const KeyValueSuite& standardSuite)
{
    // A stored true gives shouldShowOnboarding false; when nothing usable is stored, the field
    // stays true.
    if (auto shown = storedBool(standardSuite, ApplicationStorageKey::showOnboarding))
        shouldShowOnboarding = !*shown;
    if (auto shown = storedBool(standardSuite, ApplicationStorageKey::showKeyboardSettings))
        shouldShowKeyboardSettings = !*shown;
    if (auto shown = storedBool(standardSuite, ApplicationStorageKey::keyboardSettingsAlreadyShown))
        keyboardSettingsAlreadyShown = *shown;
}

} // namespace lumetta
