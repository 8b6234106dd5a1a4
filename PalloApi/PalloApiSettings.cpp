#include "PalloApi/PalloApiSettings.h"

#include "PalloApi/Pallo.h"

namespace lumetta {

PalloApiSettings::PalloApiSettings(Key, Pallo& pallo, RemoteConfigFetch fetchRemoteConfig)
    : pallo_(pallo)
    , fetchRemoteConfig_(std::move(fetchRemoteConfig))
{
}

std::shared_ptr<PalloApiSettings> PalloApiSettings::make(Pallo& pallo, RemoteConfigFetch fetchRemoteConfig)
{
    return std::make_shared<PalloApiSettings>(Key {}, pallo, std::move(fetchRemoteConfig));
}

PalloApiSettings& PalloApiSettings::shared()
{
    static auto* settings = new std::shared_ptr<PalloApiSettings>(make(Pallo::shared()));
    return **settings;
}

void PalloApiSettings::setRemoteConfigFetch(RemoteConfigFetch fetchRemoteConfig)
{
    fetchRemoteConfig_ = std::move(fetchRemoteConfig);
}

void PalloApiSettings::configure()
{
    pallo_.setMaxNumberOfRetry(0);
    pallo_.setTimeOut(10);
    pallo_.showResponseInDebug(true);
    pallo_.setStatusCodeHandler(weak_from_this());
}

void PalloApiSettings::handleStatusCodeFor(ApiTypes apiType, int)
{
    if (apiType == ApiTypes::custom && fetchRemoteConfig_)
        fetchRemoteConfig_();
}

} // namespace lumetta
