/*
 * Launches the attribution client once per call. It uses a production configuration built from the
 * deployment's app token, or no configuration when that token is rejected.
 */
#include "shared/analytics/AttributionStart.h"

namespace lumetta {

void startAttribution(std::weak_ptr<AttributionDelegate> delegate, AttributionClient& client,
    const DeploymentSettings& settings)
{
    auto config = AttributionConfig::make(settings.attributionAppToken, "production");
    if (config) {
        config->delegate = std::move(delegate);
        client.launch(config);
        config->setLogLevel(1);
    } else {
        // The client still launches; the tests see a record with configured false and no delegate
        // set.
        client.launch(std::nullopt);
    }
}

void startAttribution(std::weak_ptr<AttributionDelegate> delegate)
{
    startAttribution(std::move(delegate), AttributionClient::shared(), DeploymentSettings::current());
}

} // namespace lumetta
