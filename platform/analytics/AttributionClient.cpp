/*
 * Builds validated attribution configurations and events and records attribution activity in the
 * process's event log. launch() stores a copy of the configuration under the mutex. trackEvent()
 * reads that copy for its log level, and delegate() reads it for the delegate.
 */
#include "platform/analytics/AttributionClient.h"

#include "platform/analytics/AnalyticsServiceSettings.h"

#include <algorithm>
#include <cstdio>

namespace lumetta {

std::optional<AttributionConfig> AttributionConfig::make(
    std::string_view appToken, std::string_view environment)
{
    // Only the length is checked, not the characters: "abc" is rejected, while any twelve
    // characters pass.
    if (appToken.size() != 12)
        return std::nullopt;
    if (environment != "sandbox" && environment != "production")
        return std::nullopt;
    return AttributionConfig(std::string(appToken), std::string(environment));
}

std::optional<AttributionEvent> AttributionEvent::make(std::string_view eventToken)
{
    // "abc123" is accepted; "ABC123" (capitals) and "abc12" (five characters) give no event.
    const bool valid = eventToken.size() == 6 && std::ranges::all_of(eventToken, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    if (!valid)
        return std::nullopt;
    return AttributionEvent(std::string(eventToken));
}

void AttributionEvent::addCallbackParameter(std::string key, std::string value)
{
    // A repeated key keeps its first position: adding a=1, b=2, a=3 leaves a=3 then b=2.
    auto it = std::ranges::find_if(callbackParameters_, [&](const auto& p) { return p.first == key; });
    if (it != callbackParameters_.end())
        it->second = std::move(value);
    else
        callbackParameters_.emplace_back(std::move(key), std::move(value));
}

AttributionClient::AttributionClient(std::shared_ptr<const EventLog> log)
    : log_(std::move(log))
{
}

AttributionClient& AttributionClient::shared()
{
    static AttributionClient* const client = new AttributionClient(AnalyticsServiceSettings::processLog());
    return *client;
}

void AttributionClient::launch(const std::optional<AttributionConfig>& config)
{
    OrderedJson parameters = OrderedJson::object();
    // Without a configuration the record holds only "configured": false, with no environment or
    // log level.
    parameters["configured"] = config.has_value();
    if (config) {
        parameters["environment"] = config->environment();
        parameters["logLevel"] = config->logLevel();
    }
    {
        std::lock_guard lock(mutex_);
        // A copy is stored, so later changes to the caller's configuration do not reach the
        // client.
        launched_ = config;
    }
    append({ "attribution", "launched", std::move(parameters) });
}

void AttributionClient::trackEvent(const std::optional<AttributionEvent>& event)
{
    if (!event)
        return;
    OrderedJson parameters = OrderedJson::object();
    for (const auto& [key, value] : event->callbackParameters())
        parameters[key] = value;
    bool verbose = false;
    {
        std::lock_guard lock(mutex_);
        // Only levels of 1 or below print, and only after a launch with a configuration. The lock
        // is released before printing or writing.
        verbose = launched_ && launched_->logLevel() <= 1;
    }
    if (verbose)
        std::fprintf(stderr, "attribution: tracked event %s\n", event->eventToken().c_str());
    // The record is named by the event token, and its parameters keep the order in which they were
    // added.
    append({ "attribution", event->eventToken(), std::move(parameters) });
}

std::weak_ptr<AttributionDelegate> AttributionClient::delegate() const
{
    std::lock_guard lock(mutex_);
    // Without a launched configuration the result is an empty weak pointer.
    return launched_ ? launched_->delegate : std::weak_ptr<AttributionDelegate> {};
}

void AttributionClient::append(const EventRecord& record)
{
    if (auto written = log_->append(record); !written)
        reportEventLogFailure(written.error());
}

} // namespace lumetta
