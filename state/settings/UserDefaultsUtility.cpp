#include "state/settings/UserDefaultsUtility.h"

#include "platform/config/DeviceHome.h"

#include <array>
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

namespace key {
constexpr std::string_view languageTypes = "selectedLanguages";
constexpr std::string_view remoteConfigData = "remoteConfigData";
constexpr std::string_view persistedLocaleId = "persistedLocaleId";
constexpr std::string_view predictive = "predictive";
constexpr std::string_view autoCorrection = "autoCorrection";
constexpr std::string_view tapVoice = "tapVoice";
constexpr std::string_view tapHaptic = "tapHaptic";
constexpr std::string_view onboardingKeyboardSetupReached = "OnboardingKeyboardSetupReached";
constexpr std::string_view attCompleted = "AttCompleted";
} // namespace key

constexpr std::array sharedSuiteKeys { key::languageTypes, key::remoteConfigData, key::persistedLocaleId,
    key::predictive, key::autoCorrection, key::tapVoice, key::tapHaptic, key::onboardingKeyboardSetupReached,
    key::attCompleted };

} // namespace

std::span<const std::string_view> UserDefaultsUtility::sharedKeys()
{
    return sharedSuiteKeys;
}

bool UserDefaultsUtility::setCurrentBundleId(std::string bundleId)
{
    auto& bundle = processBundle();
    std::lock_guard lock(bundle.mutex);
    if (bundle.instanceMade)
        return false;
    bundle.bundleId = std::move(bundleId);
    return true;
}

std::string UserDefaultsUtility::currentBundleId()
{
    auto& bundle = processBundle();
    std::lock_guard lock(bundle.mutex);
    return bundle.bundleId.value_or(DeploymentSettings::current().appBundleId);
}

const UserDefaultsUtility& UserDefaultsUtility::userDefaultsManager()
{
    static const UserDefaultsUtility instance = [] {
        auto& bundle = processBundle();
        std::lock_guard lock(bundle.mutex);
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
    , _languageTypes(sharedSuite, std::string(key::languageTypes), { LanguageType::english })
    , _remoteConfigData(sharedSuite, std::string(key::remoteConfigData), std::nullopt)
    , _persistedLocaleId(sharedSuite, std::string(key::persistedLocaleId), std::nullopt)
    , _predictive(sharedSuite, std::string(key::predictive), false)
    , _autoCorrection(sharedSuite, std::string(key::autoCorrection), false)
    , _tapVoice(sharedSuite, std::string(key::tapVoice), false)
    , _tapHaptic(sharedSuite, std::string(key::tapHaptic), false)
    , _onboardingKeyboardSetupReached(sharedSuite, std::string(key::onboardingKeyboardSetupReached), false)
    , _attCompleted(sharedSuite, std::string(key::attCompleted), false)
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
