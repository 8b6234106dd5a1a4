#pragma once

#include "platform/config/DeploymentSettings.h"
#include "platform/storage/KeyValueSuite.h"
#include "state/settings/GenericLocalStorageWrapper.h"
#include "state/settings/LanguageType.h"
#include "state/settings/SharedSettings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace lumetta {

// The settings both programs share: one typed, defaulted property per setting of SharedSettings
// (the table that declares their keys and defaults), each value stored as JSON data in the
// app-group suite. Reads return the stored value or the default; writes store at once. There is no
// cache and no change notification: a reader sees another program's write when it next reads.
//
// value() and setValue() take any declaration, so a layer above keeps a record of its own here
// without this store knowing its type (remote configuration keeps its record so).
//
// Threads: every member may be used from any thread (the main thread and the remote-configuration
// callbacks both do). Setters are const because the object is a handle on the suites; they return
// the storage result, which callers may ignore as the phone's settings store would.
class UserDefaultsUtility {
public:
    // The process's instance, built on first use (exactly once, whatever the thread) from
    // DeploymentSettings::current(): the app group's shared suite, and the standard suite of the
    // bundle given to setCurrentBundleId() (the companion application's when never called).
    static const UserDefaultsUtility& userDefaultsManager();

    // Whose standard suite the process's instance opens. The keyboard extension calls this with
    // DeploymentSettings::keyboardBundleId first thing when it loads; the companion application
    // need not call it. Returns false, changing nothing, once the instance exists.
    static bool setCurrentBundleId(std::string bundleId);
    static std::string currentBundleId();

    UserDefaultsUtility(
        std::shared_ptr<KeyValueSuite> sharedSuite, std::shared_ptr<KeyValueSuite> standardSuite);
    UserDefaultsUtility(
        const std::filesystem::path& sharedSuitePath, const std::filesystem::path& standardSuitePath);
    // The suites of `settings`' device home for the program `bundleId`.
    UserDefaultsUtility(const DeploymentSettings& settings, std::string_view bundleId);

    UserDefaultsUtility(const UserDefaultsUtility&) = delete;
    UserDefaultsUtility& operator=(const UserDefaultsUtility&) = delete;

    // The keys of SharedSettings, which the properties below read and write. Each holds the JSON
    // text of its value as data: a native bool, number or string under one of them reads as the
    // default, so tools refuse to store one there.
    static std::span<const std::string_view> sharedKeys();

    // Any declared setting, read and written as its property would be.
    template <class T> T value(const Setting<T>& setting) const
    {
        return GenericLocalStorageWrapper<T>(sharedSuite, setting).wrappedValue();
    }
    template <class T>
    StorageResult<void> setValue(const Setting<T>& setting, const std::type_identity_t<T>& newValue) const
    {
        return GenericLocalStorageWrapper<T>(sharedSuite, setting).setWrappedValue(newValue);
    }

    // The running program's own, unshared suite.
    const std::shared_ptr<KeyValueSuite> userDefaults;
    // The app-group suite every property below lives in.
    const std::shared_ptr<KeyValueSuite> sharedSuite;

    // The properties of SharedSettings' declarations, named as they are.
    const GenericLocalStorageWrapper<std::vector<LanguageType>> _languageTypes;
    const GenericLocalStorageWrapper<std::optional<std::string>> _persistedLocaleId;
    const GenericLocalStorageWrapper<bool> _predictive;
    const GenericLocalStorageWrapper<bool> _autoCorrection;
    const GenericLocalStorageWrapper<bool> _tapVoice;
    const GenericLocalStorageWrapper<bool> _tapHaptic;
    const GenericLocalStorageWrapper<bool> _onboardingKeyboardSetupReached;
    const GenericLocalStorageWrapper<bool> _attCompleted;

    std::vector<LanguageType> languageTypes() const { return _languageTypes.wrappedValue(); }
    StorageResult<void> setLanguageTypes(const std::vector<LanguageType>& value) const
    {
        return _languageTypes.setWrappedValue(value);
    }

    std::optional<std::string> persistedLocaleId() const { return _persistedLocaleId.wrappedValue(); }
    StorageResult<void> setPersistedLocaleId(const std::optional<std::string>& value) const
    {
        return _persistedLocaleId.setWrappedValue(value);
    }

    bool predictive() const { return _predictive.wrappedValue(); }
    StorageResult<void> setPredictive(bool value) const { return _predictive.setWrappedValue(value); }

    bool autoCorrection() const { return _autoCorrection.wrappedValue(); }
    StorageResult<void> setAutoCorrection(bool value) const { return _autoCorrection.setWrappedValue(value); }

    bool tapVoice() const { return _tapVoice.wrappedValue(); }
    StorageResult<void> setTapVoice(bool value) const { return _tapVoice.setWrappedValue(value); }

    bool tapHaptic() const { return _tapHaptic.wrappedValue(); }
    StorageResult<void> setTapHaptic(bool value) const { return _tapHaptic.setWrappedValue(value); }

    bool onboardingKeyboardSetupReached() const { return _onboardingKeyboardSetupReached.wrappedValue(); }
    StorageResult<void> setOnboardingKeyboardSetupReached(bool value) const
    {
        return _onboardingKeyboardSetupReached.setWrappedValue(value);
    }

    bool attCompleted() const { return _attCompleted.wrappedValue(); }
    StorageResult<void> setAttCompleted(bool value) const { return _attCompleted.setWrappedValue(value); }
};

} // namespace lumetta
