/*
 * Sends one event to two clients. The analytics client gets every parameter, with booleans turned
 * into 0 or 1. The attribution client gets an event built from the same wire name, carrying only
 * the string parameters. The process-wide instance is created on first use and lives for the rest
 * of the process.
 */
#include "shared/analytics/AnalyticsManager.h"

namespace lumetta {

AnalyticsManager& AnalyticsManager::shared()
{
    static AnalyticsManager* const manager = new AnalyticsManager(
        AnalyticsClient::shared(), AttributionClient::shared(), DeploymentSettings::current());
    return *manager;
}

AnalyticsManager::AnalyticsManager(
    AnalyticsClient& analytics, AttributionClient& attribution, DeploymentSettings settings)
    : analytics_(analytics)
    , attribution_(attribution)
    , settings_(std::move(settings))
{
}

void AnalyticsManager::log(AnalyticsEvent event, const AnalyticsParameters& parameters) const
{
    const std::string name = rawValue(event, settings_);

    OrderedJson analyticsParameters = OrderedJson::object();
    for (const auto& [key, value] : parameters) {
        // For example, {"isEnable", false} is logged as {"isEnable": 0}. Every other JSON type is
        // copied unchanged.
        if (value.is_boolean())
            analyticsParameters[key] = value.get<bool>() ? 1 : 0;
        else
            analyticsParameters[key] = OrderedJson(value);
    }
    analytics_.logEvent(name, analyticsParameters);

    auto attributionEvent = AttributionEvent::make(name);
    if (attributionEvent) {
        for (const auto& [key, value] : parameters) {
            if (value.is_string())
                attributionEvent->addCallbackParameter(key, value.get<std::string>());
        }
    }
    // Called whether or not make() produced an event; with no event, no attribution record appears
    // in the event file.
    attribution_.trackEvent(attributionEvent);
}

} // namespace lumetta
