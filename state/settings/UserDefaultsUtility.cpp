/*
 * Keeps the process-wide choice of whose standard suite the shared instance opens, and builds that
 * instance once from the deployment settings. setCurrentBundleId may change the choice only until
 * userDefaultsManager's initializer marks the instance made; after that the choice is fixed, and
 * currentBundleId reports the id the instance used. Every constructor ends in the one taking two
 * suites, which binds each named property to its declaration in SharedSettings' table. sharedKeys
 * lists that table's keys once, in table order.
 */
#include "state/settings/UserDefaultsUtility.h"

#include "platform/config/DeviceHome.h"

#include <mutex>
#include <variant>

namespace lumetta {
namespace {

// Which program this process is, for the shared instance's standard suite. Fixed once the
// instance exists.
struct ProcessBundle {
    // Guards both fields below, so a setter cannot slip in between the initializer reading the id
    // and marking the instance made.
    std::mutex mutex;
    // Empty means the deployment's appBundleId applies.
    std::optional<std::string> bundleId;
    // Set only inside userDefaultsManager's initializer and never cleared.
    bool instanceMade = false;
};

ProcessBundle& processBundle()
{
    // A function-local static is built on first use with thread-safe initialization, so it exists
    // before any caller, including the shared instance's initializer, reaches it.
    static ProcessBundle bundle;
    return bundle;
}

// The table's keys, in its order.
std::vector<std::string_view> declaredKeys()
{
    std::vector<std::string_view> keys;
    for (const auto& entry : SharedSettings::declared().entries())
        std::visit([&](const auto* setting) { keys.push_back(setting->key); }, entry);
    return keys;
}

} // namespace

std::span<const std::string_view> UserDefaultsUtility::sharedKeys()
{
    // Computed on the first call only; the returned span views this static vector, which lives for
    // the whole process.
    static const std::vector<std::string_view> keys = declaredKeys();
    return keys;
}

bool UserDefaultsUtility::setCurrentBundleId(std::string bundleId)
{
    auto& bundle = processBundle();
    std::lock_guard lock(bundle.mutex);
    // The instance has already opened the earlier choice's suite, so a new id would no longer
    // match it.
    if (bundle.instanceMade)
        return false;
    bundle.bundleId = std::move(bundleId);
    return true;
}

std::string UserDefaultsUtility::currentBundleId()
{
    auto& bundle = processBundle();
    std::lock_guard lock(bundle.mutex);
    // Reports the id the instance uses or would use: with no call to setCurrentBundleId, this is
    // the deployment's appBundleId.
    return bundle.bundleId.value_or(DeploymentSettings::current().appBundleId);
}

const UserDefaultsUtility& UserDefaultsUtility::userDefaultsManager()
{
    // The language runs this initializer exactly once, even with concurrent first callers; taking
    // the mutex inside it orders it against setCurrentBundleId.
    static const UserDefaultsUtility instance = [] {
        auto& bundle = processBundle();
        std::lock_guard lock(bundle.mutex);
        bundle.instanceMade = true;
        const auto& settings = DeploymentSettings::current();
        // The suites are built while the mutex is held, so nothing reached from here may call
        // setCurrentBundleId or currentBundleId, because std::mutex is not recursive.
        return UserDefaultsUtility(settings, bundle.bundleId.value_or(settings.appBundleId));
    }();
    return instance;
}

// The wrappers take the member sharedSuite, not the moved-from parameter; this works only because
// the header declares sharedSuite before them.
UserDefaultsUtility::UserDefaultsUtility(
    std::shared_ptr<KeyValueSuite> shared, std::shared_ptr<KeyValueSuite> standardSuite)
    : userDefaults(std::move(standardSuite))
    , sharedSuite(std::move(shared))
    , _languageTypes(sharedSuite, SharedSettings::declared().languageTypes)
    , _persistedLocaleId(sharedSuite, SharedSettings::declared().persistedLocaleId)
    , _predictive(sharedSuite, SharedSettings::declared().predictive)
    , _autoCorrection(sharedSuite, SharedSettings::declared().autoCorrection)
    , _tapVoice(sharedSuite, SharedSettings::declared().tapVoice)
    , _tapHaptic(sharedSuite, SharedSettings::declared().tapHaptic)
    , _onboardingKeyboardSetupReached(sharedSuite, SharedSettings::declared().onboardingKeyboardSetupReached)
    , _attCompleted(sharedSuite, SharedSettings::declared().attCompleted)
{
}

// Each utility built this way opens its own suite objects, so two utilities over the same paths
// share only the files.
UserDefaultsUtility::UserDefaultsUtility(
    const std::filesystem::path& sharedSuitePath, const std::filesystem::path& standardSuitePath)
    : UserDefaultsUtility(
        std::make_shared<KeyValueSuite>(sharedSuitePath), std::make_shared<KeyValueSuite>(standardSuitePath))
{
}

// Both suites are placed under settings.deviceHome: the shared one by settings.appGroup, the
// standard one by bundleId.
UserDefaultsUtility::UserDefaultsUtility(const DeploymentSettings& settings, std::string_view bundleId)
    : UserDefaultsUtility(DeviceHome(settings.deviceHome).sharedSuite(settings.appGroup),
        DeviceHome(settings.deviceHome).standardSuite(bundleId))
{
}

} // namespace lumetta
