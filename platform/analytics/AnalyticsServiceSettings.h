#pragma once

#include "platform/analytics/EventLog.h"
#include "platform/config/DeploymentSettings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// A deliverable's own service settings: where its events go. Each deliverable writes its own
// file, Analytics/<bundle id>.jsonl under the device home, and, when the deployment names a
// collector (LUMETTA_ANALYTICS_URL), posts them there too.
struct AnalyticsServiceSettings {
    std::string bundleId;
    std::filesystem::path eventFile;
    std::optional<std::string> collectorUrl;

    static AnalyticsServiceSettings forBundle(
        std::string_view bundleId, const DeploymentSettings& deployment);

    // Which deliverable this process is. A program declares it once at start, before the first
    // use of a shared analytics, attribution or haptics client (the keyboard:
    // keyboardBundleId; the companion application: appBundleId, which is also what an
    // undeclared process counts as). Returns false, changing nothing, once the settings have
    // been used or declared. Safe from any thread.
    static bool declareProcessBundle(std::string bundleId);

    // The process's settings, fixed at first use.
    static const AnalyticsServiceSettings& process();

    // The process's event log (its file, and its collector uploader when one is configured),
    // shared by the process's shared clients; lives until the process ends.
    static std::shared_ptr<const EventLog> processLog();
};

} // namespace lumetta
