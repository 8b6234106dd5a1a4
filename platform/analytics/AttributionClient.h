#pragma once

#include "platform/analytics/EventLog.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumetta {

// Receives the attribution client's news about the installation (held weakly).
class AttributionDelegate {
public:
    virtual ~AttributionDelegate() = default;
    // The attribution of this installation became known or changed.
    virtual void attributionChanged(const OrderedJson& attribution) { (void)attribution; }
};

// How to launch the attribution client. Built only from a valid app token (12 characters) and
// a known environment ("sandbox" or "production").
class AttributionConfig {
public:
    static std::optional<AttributionConfig> make(std::string_view appToken, std::string_view environment);

    const std::string& appToken() const { return appToken_; }
    const std::string& environment() const { return environment_; }

    // 1 verbose, 2 debug, 3 info (the default), 4 warn, 5 error, 6 assert, 7 suppress. The client
    // takes the level at launch: setting it on the configuration afterwards changes nothing.
    int logLevel() const { return logLevel_; }
    void setLogLevel(int level) { logLevel_ = level; }

    std::weak_ptr<AttributionDelegate> delegate;

private:
    AttributionConfig(std::string appToken, std::string environment)
        : appToken_(std::move(appToken))
        , environment_(std::move(environment))
    {
    }

    std::string appToken_;
    std::string environment_;
    int logLevel_ = 3;
};

// One event for the attribution service. Built only from a valid event token: six characters,
// lower-case letters and digits; anything else gives no event.
class AttributionEvent {
public:
    static std::optional<AttributionEvent> make(std::string_view eventToken);

    // Adds a callback parameter; later pairs with the same key replace the value in place.
    void addCallbackParameter(std::string key, std::string value);

    const std::string& eventToken() const { return eventToken_; }
    const std::vector<std::pair<std::string, std::string>>& callbackParameters() const
    {
        return callbackParameters_;
    }

private:
    explicit AttributionEvent(std::string token)
        : eventToken_(std::move(token))
    {
    }

    std::string eventToken_;
    std::vector<std::pair<std::string, std::string>> callbackParameters_;
};

// The install-attribution client: records its launch and tracked events as "attribution" lines
// of the deliverable's event file.
//
// Threads: every call is safe from any thread. Nothing is reported to callers.
class AttributionClient {
public:
    explicit AttributionClient(std::shared_ptr<const EventLog> log);

    // The process's client, created on first use from AnalyticsServiceSettings::process().
    static AttributionClient& shared();

    // Launches the client with a configuration, or with none (when none could be built).
    // Records a "launched" line with the environment and log level ("configured": false and no
    // environment without a configuration). Each call is recorded; the last configuration wins.
    void launch(const std::optional<AttributionConfig>& config);

    // Tracks one event with its callback parameters; no event (a rejected token) tracks
    // nothing. Events tracked before launch are kept, not dropped.
    void trackEvent(const std::optional<AttributionEvent>& event);

    std::weak_ptr<AttributionDelegate> delegate() const;

private:
    void append(const EventRecord& record);

    std::shared_ptr<const EventLog> log_;

    mutable std::mutex mutex_; // guards the launched configuration
    std::optional<AttributionConfig> launched_;
};

} // namespace lumetta
