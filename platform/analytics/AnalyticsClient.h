#pragma once

#include "platform/analytics/EventLog.h"

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace lumetta {

// The analytics and crash-reporting client: records named events with their parameters as
// "analytics" lines of the deliverable's event file.
//
// Threads: every call is safe from any thread. Failures are not reported to callers (events are
// fire-and-forget); a line that cannot be written is reported once on stderr.
class AnalyticsClient {
public:
    explicit AnalyticsClient(std::shared_ptr<const EventLog> log);

    // The process's client, created on first use from AnalyticsServiceSettings::process().
    static AnalyticsClient& shared();

    // Starts analytics and crash reporting from the deliverable's own service settings: records
    // a "configured" line. Crash reporting needs nothing further. Events logged before it are
    // kept, not dropped.
    void configure();

    // Records one event. `parameters` is an object written in its own order; anything else
    // counts as no parameters.
    void logEvent(std::string_view name, const OrderedJson& parameters = OrderedJson::object());

    // The same, for a caller that must know whether the event was recorded (a crash record is
    // kept until it is): the event log's failure, with nothing reported on stderr.
    std::expected<void, std::string> recordEvent(std::string_view name, const OrderedJson& parameters);

private:
    void append(const EventRecord& record);

    std::shared_ptr<const EventLog> log_;
};

} // namespace lumetta
