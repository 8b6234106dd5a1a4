#pragma once

#include "platform/remoteconfig/RemoteConfigDocument.h"
#include "platform/remoteconfig/SerialWorker.h"
#include "platform/runtime/MainQueue.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

enum class RemoteConfigFetchStatus { success, failure };

struct RemoteConfigError {
    enum class Code {
        network, // no answer: connection, TLS, time-out
        httpStatus, // the service answered with a status other than 2xx
        malformedDocument, // the answer is not a parameters document
        throttled, // within the minimum fetch interval of the last successful fetch
        storage, // the parameters could not be written to disk
        cancelled, // the client shut down first
    };
    Code code;
    std::string localizedDescription;
};

struct RemoteConfigSettings {
    // A fetch this soon after the last successful one fails as throttled, without a request.
    Seconds minimumFetchInterval { 43200 };
};

// Everything a client is built from (an empty clock means the system clock, a time-out that is not
// positive the default one). The clock is wall time: the last fetch time outlives the
// process, so it must be comparable across runs.
struct RemoteConfigOptions {
    std::string url; // the parameters document, http or https
    std::filesystem::path folder; // fetched.json and active.json live here
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
    std::optional<std::filesystem::path> caFile; // trusted besides the system store
    Seconds requestTimeout { 30 }; // whole request, connect included; > 0
};

// The remote-configuration client: fetches a document of string parameters from its URL into a
// fetched set, activates the fetched set on request, and answers parameters of the active set.
// Both sets and the last successful fetch time are kept in the folder (each file replaced
// atomically) and read back at construction, so a new process starts with what the last one had.
//
// Threads: fetch() and activate() return at once and run, in call order, on the client's own
// worker thread; their completions are called there, exactly once. Everything else may be called
// from any thread. A completion may call fetch()/activate() again, but must not destroy the client.
//
// Lifetime: destroying the client cancels a request in progress and completes every pending
// operation (with a `cancelled` error) before it returns.
class RemoteConfig {
public:
    using FetchCompletion
        = std::move_only_function<void(RemoteConfigFetchStatus, std::optional<RemoteConfigError>)>;
    using ActivateCompletion = std::move_only_function<void(bool changed, std::optional<RemoteConfigError>)>;

    explicit RemoteConfig(RemoteConfigOptions options);
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The process's client, built on first use from DeploymentSettings::current(): its remote-config
    // URL and CA file, and the folder DeviceHome::remoteConfigFolder(<bundle id>) of the program
    // named by configureDefaultInstance() (the companion application's bundle id when never called).
    // Lives until the process ends; its fetch in flight is cancelled at exit, before the TLS
    // library it uses is torn down.
    static RemoteConfig& defaultInstance();
    // Names the program whose folder the default instance uses. Only effective before the first
    // defaultInstance(); returns false when it came too late.
    static bool configureDefaultInstance(std::string bundleIdentifier);

    RemoteConfigSettings configSettings() const;
    void setConfigSettings(RemoteConfigSettings settings);

    // Fetches the document into the fetched set. Fails, without a request, when throttled by the
    // minimum fetch interval; fails on any transport error, non-2xx status or malformed document,
    // leaving both sets as they were.
    void fetch(FetchCompletion completion);
    // Makes the fetched set the active one. `changed` is true when the active set differs
    // afterwards; an error (nothing changed) when the new active set cannot be saved.
    void activate(ActivateCompletion completion);

    // Stops the client: a fetch in flight ends as cancelled (within about a second), queued and
    // later calls complete at once as cancelled. Not from a completion.
    void shutDown();

    // A parameter of the active set, absent when the set has no such key.
    std::optional<std::string> configValue(std::string_view key) const;
    RemoteConfigParameters activeParameters() const;
    // When the last successful fetch happened (by the client's clock), if ever.
    std::optional<std::chrono::system_clock::time_point> lastFetchTime() const;

private:
    void runFetch(FetchCompletion completion);
    void runActivate(ActivateCompletion completion);

    const RemoteConfigOptions options_;

    // Shared between callers' threads and the worker; guarded by mutex_.
    mutable std::mutex mutex_;
    RemoteConfigSettings settings_;
    std::optional<RemoteConfigParameters> fetched_;
    RemoteConfigParameters active_;
    std::optional<std::chrono::system_clock::time_point> lastFetchTime_;

    SerialWorker worker_; // last: stops before the state above goes away
};

} // namespace lumetta
