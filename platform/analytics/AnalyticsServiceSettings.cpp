/*
 * Fixes, once per process, which deliverable's settings and event log are used.
 * declareProcessBundle() may record a bundle id until process() first runs; process() then sets
 * `fixed` under the same mutex and builds the settings. processLog() makes the single shared
 * EventLog from those settings.
 */
#include "platform/analytics/AnalyticsServiceSettings.h"

#include "platform/config/DeviceHome.h"

#include <mutex>

namespace lumetta {
namespace {

struct ProcessBundle {
    std::mutex mutex;
    std::optional<std::string> declared;
    // Set by the first process() call; from then on every declaration is refused.
    bool fixed = false;
};

ProcessBundle& processBundle()
{
    static ProcessBundle* const bundle = new ProcessBundle;
    return *bundle;
}

} // namespace

AnalyticsServiceSettings AnalyticsServiceSettings::forBundle(
    std::string_view bundleId, const DeploymentSettings& deployment)
{
    return { std::string(bundleId), DeviceHome(deployment.deviceHome).analyticsFile(bundleId),
        deployment.analyticsUrl };
}

bool AnalyticsServiceSettings::declareProcessBundle(std::string bundleId)
{
    auto& bundle = processBundle();
    std::lock_guard lock(bundle.mutex);
    // A second declaration is refused too, so the first one stands.
    if (bundle.fixed || bundle.declared)
        return false;
    bundle.declared = std::move(bundleId);
    return true;
}

const AnalyticsServiceSettings& AnalyticsServiceSettings::process()
{
    // Initialised once, thread-safely, as a function-local static. Taking the mutex means a
    // concurrent declaration either lands first and is used, or sees `fixed` and fails.
    static const AnalyticsServiceSettings settings = [] {
        auto& bundle = processBundle();
        std::lock_guard lock(bundle.mutex);
        bundle.fixed = true;
        const auto& deployment = DeploymentSettings::current();
        return forBundle(bundle.declared.value_or(deployment.appBundleId), deployment);
    }();
    return settings;
}

std::shared_ptr<const EventLog> AnalyticsServiceSettings::processLog()
{
    static const auto log = [] {
        const auto& settings = process();
        std::shared_ptr<CollectorUploader> uploader;
        // Without a collector URL the log gets no uploader and only writes its file.
        if (settings.collectorUrl)
            uploader = std::make_shared<CollectorUploader>(*settings.collectorUrl);
        return std::make_shared<const EventLog>(settings.eventFile, std::move(uploader));
    }();
    return log;
}

} // namespace lumetta
