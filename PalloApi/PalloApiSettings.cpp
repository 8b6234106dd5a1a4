/*
 * Applies the app's standard facade settings and reacts to final failures. configure() turns
 * retries off, sets 10-second sessions, chooses whether response bodies go to the console, and
 * registers this object as NetworkLayer's status-code handler. After that, each final failure of a
 * custom-URL request runs the remote-config fetch if one is set.
 */
#include "PalloApi/PalloApiSettings.h"

#include "PalloApi/Pallo.h"
#include "platform/config/DeploymentSettings.h"

namespace lumetta {

PalloApiSettings::PalloApiSettings(
    Key, Pallo& pallo, RemoteConfigFetch fetchRemoteConfig, ResponseBodies responseBodies)
    : pallo_(pallo)
    , fetchRemoteConfig_(std::move(fetchRemoteConfig))
    , responseBodies_(responseBodies)
{
}

std::shared_ptr<PalloApiSettings> PalloApiSettings::make(
    Pallo& pallo, RemoteConfigFetch fetchRemoteConfig, ResponseBodies responseBodies)
{
    return std::make_shared<PalloApiSettings>(Key {}, pallo, std::move(fetchRemoteConfig), responseBodies);
}

PalloApiSettings& PalloApiSettings::shared()
{
    // Never deleted, so the settings outlive static destruction. Bodies are shown only when the
    // deployment settings ask for them.
    static auto* settings = new std::shared_ptr<PalloApiSettings>(make(Pallo::shared(), {},
        DeploymentSettings::current().debugBodies ? ResponseBodies::shownInConsole : ResponseBodies::hidden));
    return **settings;
}

void PalloApiSettings::setRemoteConfigFetch(RemoteConfigFetch fetchRemoteConfig)
{
    fetchRemoteConfig_ = std::move(fetchRemoteConfig);
}

void PalloApiSettings::configure()
{
    // With 0, attempt 1 is never below maxRetryCount, so no request is retried.
    pallo_.setMaxNumberOfRetry(0);
    pallo_.setTimeOut(10);
    pallo_.showResponseInDebug(responseBodies_ == ResponseBodies::shownInConsole);
    // Held weakly by the layer. weak_from_this is non-empty only because make() puts the object in
    // a shared_ptr.
    pallo_.setStatusCodeHandler(weak_from_this());
}

void PalloApiSettings::handleStatusCodeFor(ApiTypes apiType, int)
{
    if (apiType == ApiTypes::custom && fetchRemoteConfig_)
        fetchRemoteConfig_();
}

} // namespace lumetta
