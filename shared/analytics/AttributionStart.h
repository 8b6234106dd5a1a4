#pragma once

#include "platform/analytics/AttributionClient.h"
#include "platform/config/DeploymentSettings.h"

#include <memory>

namespace lumetta {

// Starts the install-attribution client as both programs do at start (the keyboard on every
// keyboard start, before the analytics client is configured):
//  1. a configuration from the deployment's attribution app token and the environment
//     "production";
//  2. if it was built: `delegate` becomes its delegate, the client is launched with it, and then
//     the configuration's log level is set to 1 (the client took its level at launch, so this
//     does not reach it);
//  3. otherwise the client is launched without a configuration.
void startAttribution(std::weak_ptr<AttributionDelegate> delegate, AttributionClient& client,
    const DeploymentSettings& settings);
// With the process's shared client and settings.
void startAttribution(std::weak_ptr<AttributionDelegate> delegate);

} // namespace lumetta
