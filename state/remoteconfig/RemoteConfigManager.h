#pragma once

#include "platform/runtime/MainQueue.h"
#include "state/remoteconfig/RemoteConfigData.h"

#include <functional>
#include <optional>
#include <string>

namespace lumetta {

class RemoteConfig;
class UserDefaultsUtility;

// Where the manager keeps the record: the shared settings store's "remoteConfigData" in the
// programs, anything a test likes. Both functions are called on the thread the manager runs on
// (the caller's for the first read, the client's afterwards) and must be safe there.
struct RemoteConfigRecordStore {
    std::function<std::optional<RemoteConfigData>()> read;
    std::function<void(const RemoteConfigData&)> write;

    // remoteConfigDataSetting in `settings`, which must outlive the store. A failed write leaves
    // the previous record, which the read-back after it then finds.
    static RemoteConfigRecordStore in(const UserDefaultsUtility& settings);
};

// Fetches the remote parameters, turns them into a RemoteConfigData record and keeps the latest
// record that has an endpoint table in the store; until then the built-in default is stored.
// Keeps no state of its own: a fetch in flight holds copies of what it needs, so the manager may go
// away before it ends. The client must outlive every fetch.
class RemoteConfigManager {
public:
    using Closure = std::move_only_function<void()>;

    RemoteConfigManager(RemoteConfig& client, RemoteConfigRecordStore store, RemoteConfigData defaultRecord);

    // The process's manager, created once on first use: the default client (in the folder of
    // UserDefaultsUtility::currentBundleId()), the shared settings store's "remoteConfigData" and
    // the built-in record of DeploymentSettings::current().
    static RemoteConfigManager& shared();

    // Returns at once. On a failed fetch `failure` runs and the console gets
    // "Remote Config verileri alınamadı. Hata: <description>" in debug form. On success the fetched
    // set is activated; an activation error runs `completion` and stores nothing. Otherwise the
    // record is built, stored when it has `apiInfo`, and `completion` runs when the store then holds
    // a record. Closures run on the client's thread; a closure that touches views must hand over to
    // the main queue itself. Empty closures are skipped.
    void fetchRemoteConfig(Closure completion = nullptr, Closure failure = nullptr);

    // How soon after a successful fetch the next one may ask the service again (a day unless
    // changed). Operators' tools set zero to fetch whatever the time; the programs never change it.
    // Set it before fetching, on the thread that fetches.
    void setMinimumFetchInterval(Seconds interval) { minimumFetchInterval_ = interval; }

private:
    RemoteConfig& client_;
    RemoteConfigRecordStore store_;
    RemoteConfigData defaultRecord_;
    Seconds minimumFetchInterval_ { 86400 };
};

// The record from the client's active parameters "api_info" (a JSON array of endpoint rows) and
// "keyboard_colors" (one colours object). A missing parameter leaves its field absent; one that does
// not decode too, after printing "JSON decode hatası: <error>" to the console.
RemoteConfigData remoteConfigData(const RemoteConfig& remoteConfig);
RemoteConfigData remoteConfigData(
    const std::optional<std::string>& apiInfo, const std::optional<std::string>& keyboardColors);

} // namespace lumetta
