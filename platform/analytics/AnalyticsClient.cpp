/*
 * Turns analytics calls into "analytics" records of the process's event log. configure() and
 * logEvent() pass a write failure to reportEventLogFailure, while recordEvent() hands it back to
 * its caller.
 */
#include "platform/analytics/AnalyticsClient.h"

#include "platform/analytics/AnalyticsServiceSettings.h"

namespace lumetta {

AnalyticsClient::AnalyticsClient(std::shared_ptr<const EventLog> log)
    : log_(std::move(log))
{
}

AnalyticsClient& AnalyticsClient::shared()
{
    // Never deleted, so the shared client is not destroyed while the process exits.
    static AnalyticsClient* const client = new AnalyticsClient(AnalyticsServiceSettings::processLog());
    return *client;
}

void AnalyticsClient::configure()
{
    append({ "analytics", "configured", OrderedJson::object() });
}

void AnalyticsClient::logEvent(std::string_view name, const OrderedJson& parameters)
{
    // A parameter value that is not an object, such as an array or a number, is written as an
    // empty object.
    append({ "analytics", std::string(name), parameters.is_object() ? parameters : OrderedJson::object() });
}

std::expected<void, std::string> AnalyticsClient::recordEvent(
    std::string_view name, const OrderedJson& parameters)
{
    return log_->append(
        { "analytics", std::string(name), parameters.is_object() ? parameters : OrderedJson::object() });
}

void AnalyticsClient::append(const EventRecord& record)
{
    if (auto written = log_->append(record); !written)
        reportEventLogFailure(written.error());
}

} // namespace lumetta
