#pragma once

#include "PalloApi/CustomizationProtocols.h"

#include <functional>
#include <memory>

namespace lumetta {

class Pallo;

// The companion application's adapter to the request library: configures the facade at launch
// and answers its status-code callback by fetching the remote configuration again.
//
// The fetch belongs to the remote-configuration area; it is handed in as a closure
// (RemoteConfigManager.shared.fetchRemoteConfig with two closures that do nothing). Main
// thread only.
class PalloApiSettings final : public StatusCodeHandlerProtocol,
                               public std::enable_shared_from_this<PalloApiSettings> {
public:
    using RemoteConfigFetch = std::function<void()>;

    // Whether configure() has the facade write whole response bodies to the console: they carry
    // the user's text, so only a developer turns them on.
    enum class ResponseBodies { hidden, shownInConsole };

    static std::shared_ptr<PalloApiSettings> make(Pallo& pallo, RemoteConfigFetch fetchRemoteConfig = {},
        ResponseBodies responseBodies = ResponseBodies::hidden);

    // The application's instance, on Pallo::shared(), with response bodies shown when the
    // deployment's debugBodies says so; made on first use, kept for the process.
    // Its fetch is installed with setRemoteConfigFetch before configure().
    static PalloApiSettings& shared();
    void setRemoteConfigFetch(RemoteConfigFetch fetchRemoteConfig);

    // On the facade, in this order: no retry, 10-second sessions, response bodies to the
    // console or not (ResponseBodies), this object as the status-code handler.
    void configure();

    // `custom` requests (all backend calls) start one remote-configuration fetch per final
    // failure; other ApiTypes do nothing. The status code is not looked at.
    void handleStatusCodeFor(ApiTypes apiType, int statusCode) override;

private:
    struct Key { };

public:
    PalloApiSettings(Key, Pallo& pallo, RemoteConfigFetch fetchRemoteConfig, ResponseBodies responseBodies);

private:
    Pallo& pallo_;
    RemoteConfigFetch fetchRemoteConfig_;
    ResponseBodies responseBodies_;
};

} // namespace lumetta
