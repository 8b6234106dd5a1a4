/*
 * Builds the process-wide settings accessor, which pairs a shared key-value suite under the app
 * group with a standard suite named after the current bundle id. The bundle id sits in a
 * mutex-guarded record. setCurrentBundleId may change it only until userDefaultsManager first
 * builds the shared instance; after that, further calls are refused. The typed settings read and
 * write through the shared suite.
 */
#include "shared/settings/UserDefaultsUtility.h"

#include "platform/config/DeviceHome.h"

#include <mutex>

namespace lumetta {
namespace {

// Which program this process is, for the shared instance's standard suite. Fixed once the
// instance exists.
struct ProcessBundle {
    std::mutex mutex;
    std::optional<std::string> bundleId;
    bool instanceMade = false;
};

ProcessBundle& processBundle()
{
    static ProcessBundle bundle;
    return bundle;
}

} // namespace

bool UserDefaultsUtility::setCurrentBundleId(std::string bundleId)
{
    auto& bundle = processBundle();
    std::lock_guard lock(bundle.mutex);
    // Once the shared instance exists, its standard suite is already open, so a later id could not
    // take effect; false tells the caller so.
    if (bundle.instanceMade)
        return false;
    bundle.bundleId = std::move(bundleId);
    return true;
}

std::string UserDefaultsUtility::currentBundleId()
{
    auto& bundle = processBundle();
    std::lock_guard lock(bundle.mutex);
    // With no id set, this falls back to the deployment settings' appBundleId, the same fallback
    // the shared instance uses.
    return bundle.bundleId.value_or(DeploymentSettings::current().appBundleId);
}

const UserDefaultsUtility& UserDefaultsUtility::userDefaultsManager()
{
    static const UserDefaultsUtility instance = [] {
        auto& bundle = processBundle();
        std::lock_guard lock(bundle.mutex);
        // This is set under the same lock as setCurrentBundleId, so a concurrent setter either
        // lands before the instance reads the id or is refused.
        bundle.instanceMade = true;
        const auto& settings = DeploymentSettings::current();
        return UserDefaultsUtility(settings, bundle.bundleId.value_or(settings.appBundleId));
    }();
    return instance;
}

UserDefaultsUtility::UserDefaultsUtility(
    std::shared_ptr<KeyValueSuite> shared, std::shared_ptr<KeyValueSuite> standardSuite)
    : userDefaults(std::move(standardSuite))
    , sharedSuite(std::move(shared))
    , _languageTypes(sharedSuite, "selectedLanguages", { LanguageType::english })
    , _remoteConfigData(sharedSuite, "remoteConfigData", std::nullopt)
    , _persistedLocaleId(sharedSuite, "persistedLocaleId", std::nullopt)
    , _predictive(sharedSuite, "predictive", false)
    , _autoCorrection(sharedSuite, "autoCorrection", false)
    , _tapVoice(sharedSuite, "tapVoice", false)
    , _tapHaptic(sharedSuite, "tapHaptic", false)
    , _onboardingKeyboardSetupReached(sharedSuite, "OnboardingKeyboardSetupReached", false)
    , _attCompleted(sharedSuite, "AttCompleted", false)
{
}

UserDefaultsUtility::UserDefaultsUtility(
    const std::filesystem::path& sharedSuitePath, const std::filesystem::path& standardSuitePath)
    : UserDefaultsUtility(
        std::make_shared<KeyValueSuite>(sharedSuitePath), std::make_shared<KeyValueSuite>(standardSuitePath))
{
}

UserDefaultsUtility::UserDefaultsUtility(const DeploymentSettings& settings, std::string_view bundleId)
    : UserDefaultsUtility(DeviceHome(settings.deviceHome).sharedSuite(settings.appGroup),
        DeviceHome(settings.deviceHome).standardSuite(bundleId))
{
}

} // namespace lumetta
