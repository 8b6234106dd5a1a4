/*
 * Fetches the remote parameters through the client, decodes them into a record and writes it to
 * the store. fetchRemoteConfig seeds the store with the default record, sets the fetch interval
 * and then fetches. On success it activates the fetched set and builds the record from the active
 * parameters. The callbacks hold a copy of the store and a pointer to the client rather than the
 * manager.
 */
#include "state/remoteconfig/RemoteConfigManager.h"

#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/runtime/Console.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"

namespace lumetta {
namespace {

template <class T> std::optional<T> decodeParameter(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    auto value = decodeJson<T>(std::string_view(*text));
    if (!value) {
        // A parameter that fails to decode is logged and then treated like a missing one, so
        // callers cannot tell the two apart.
        Console::print("JSON decode hatası: " + value.error().description);
        return std::nullopt;
    }
    return std::move(*value);
}

} // namespace

RemoteConfigRecordStore RemoteConfigRecordStore::in(const UserDefaultsUtility& settings)
{
    return {
        [&settings] { return settings.value(remoteConfigDataSetting); },
        [&settings](
            const RemoteConfigData& record) { (void)settings.setValue(remoteConfigDataSetting, record); },
    };
}

RemoteConfigManager::RemoteConfigManager(
    RemoteConfig& client, RemoteConfigRecordStore store, RemoteConfigData defaultRecord)
    : client_(client)
    , store_(std::move(store))
    , defaultRecord_(std::move(defaultRecord))
{
}

void RemoteConfigManager::fetchRemoteConfig(Closure completion, Closure failure)
{
    // Seeding before the fetch means a reader finds a record even when the fetch fails.
    if (!store_.read())
        store_.write(defaultRecord_);

    client_.setConfigSettings({ minimumFetchInterval_ });
    client_.fetch(
        [client = &client_, store = store_, completion = std::move(completion), failure = std::move(failure)](
            RemoteConfigFetchStatus status, std::optional<RemoteConfigError> error) mutable {
            if (status != RemoteConfigFetchStatus::success) {
                // The line first: a caller's `failure` may end the program and read it.
                Console::debugPrint("Remote Config verileri alınamadı. Hata: "
                    + (error ? error->localizedDescription : std::string("Bilinmeyen Hata")));
                if (failure)
                    failure();
                return;
            }
            client->activate([client, store = std::move(store), completion = std::move(completion)](
                                 bool, std::optional<RemoteConfigError> activationError) mutable {
                if (activationError) {
                    if (completion)
                        completion();
                    return;
                }
                const RemoteConfigData record = remoteConfigData(*client);
                // A record without an endpoint table never replaces the stored one, so decoded
                // colours on their own are dropped.
                if (record.apiInfo)
                    store.write(record);
                // Completion runs only when a read-back finds a record, so a store that reads
                // nothing suppresses it.
                if (store.read() && completion)
                    completion();
            });
        });
}

RemoteConfigData remoteConfigData(const RemoteConfig& remoteConfig)
{
    return remoteConfigData(
        remoteConfig.configValue("api_info"), remoteConfig.configValue("keyboard_colors"));
}

RemoteConfigData remoteConfigData(
    const std::optional<std::string>& apiInfo, const std::optional<std::string>& keyboardColors)
{
    RemoteConfigData record;
    record.apiInfo = decodeParameter<std::vector<ApiEndpointsModel>>(apiInfo);
    record.keyboardColors = decodeParameter<KeyboardColorsResponseModel>(keyboardColors);
    return record;
}

} // namespace lumetta
