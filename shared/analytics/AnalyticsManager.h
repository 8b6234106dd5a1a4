#pragma once

#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AttributionClient.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/json/Json.h"
#include "shared/analytics/AnalyticsEvent.h"

#include <string>
#include <utility>
#include <vector>

namespace lumetta {

// An event's parameters: string keys to values of any JSON type, in the caller's iteration
// order (the attribution service receives its callback parameters in that order). A key given
// twice keeps its first place and its last value.
using AnalyticsParameters = std::vector<std::pair<std::string, Json>>;

// Sends each usage event to the analytics service and to the install-attribution service.
//
// Threads: log() keeps no state of its own and may be called from any thread.
class AnalyticsManager {
public:
    // The process-wide instance, created on first use over the process's shared clients and
    // settings.
    static AnalyticsManager& shared();

    AnalyticsManager(AnalyticsClient& analytics, AttributionClient& attribution, DeploymentSettings settings);

    // Reports one event; returns nothing and reports no failure.
    //  1. Analytics: the event's wire name with every parameter, booleans as the numbers 0 and 1.
    //  2. Attribution: an event for the wire name (its token) carrying, in iteration order, only
    //     the string-valued parameters as callback parameters; a token the service rejects
    //     gives no event, so nothing is tracked there.
    void log(AnalyticsEvent event, const AnalyticsParameters& parameters = {}) const;

private:
    AnalyticsClient& analytics_;
    AttributionClient& attribution_;
    const DeploymentSettings settings_;
};

} // namespace lumetta
