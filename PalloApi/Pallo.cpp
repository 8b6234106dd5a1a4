/*
 * Implements the facade: a process-wide instance made once, layers built lazily that share one
 * LayerHelper and one base session configuration, and setters that forward to those settings or to
 * a single layer. LayerHelper settings reach both layers at once. Base URLs and delegates are per
 * layer, so the plain setters touch only NetworkLayer and the ForMultipart ones only
 * MultipartNetworkLayer. Any setter that names a layer creates that layer if it does not exist
 * yet.
 */
#include "PalloApi/Pallo.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/runtime/MainThread.h"

#include <mutex>

namespace lumetta {
namespace {

std::shared_ptr<Pallo>& sharedSlot()
{
    static std::shared_ptr<Pallo> slot;
    return slot;
}

} // namespace

Pallo::Pallo(HttpSessionConfiguration sessionBase)
    : sessionBase_(std::move(sessionBase))
    , layerHelper_(std::make_shared<LayerHelper>())
{
}

Pallo& Pallo::shared()
{
    static std::once_flag once;
    // Kept for the process, even after replaceShared(): requests may still answer while the
    // process ends. Held by a static so leak checkers see it as reachable.
    [[maybe_unused]] static const std::shared_ptr<Pallo>* processLifetime = nullptr;
    // Under concurrent first calls, call_once builds exactly one facade, and the other callers
    // wait until it is in the slot.
    std::call_once(once, [] {
        HttpSessionConfiguration base;
        base.caFile = DeploymentSettings::current().caFile;
        sharedSlot() = std::make_shared<Pallo>(std::move(base));
        // This extra owner is never deleted, so the first facade stays alive after replaceShared()
        // and through static destruction.
        processLifetime = new std::shared_ptr<Pallo>(sharedSlot());
    });
    // Returns whatever the slot holds now, which may be a facade installed by replaceShared().
    return *sharedSlot();
}

std::shared_ptr<Pallo> Pallo::replaceShared(std::shared_ptr<Pallo> pallo)
{
    LUMETTA_MAIN_THREAD_ONLY();
    // Runs the one-time setup first. Without it, a later first call to shared() would overwrite
    // the replacement with a new facade.
    shared();
    return std::exchange(sharedSlot(), std::move(pallo));
}

NetworkLayer& Pallo::networkLayer()
{
    LUMETTA_MAIN_THREAD_ONLY();
    // The layer is made from the shared helper and base configuration, so its retry and console
    // settings are the facade's.
    if (!networkLayer_)
        networkLayer_ = NetworkLayer::create(layerHelper_, sessionBase_);
    return *networkLayer_;
}

MultipartNetworkLayer& Pallo::multipartNetworkLayer()
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (!multipartNetworkLayer_)
        multipartNetworkLayer_ = MultipartNetworkLayer::create(layerHelper_, sessionBase_);
    return *multipartNetworkLayer_;
}

void Pallo::showResponseInDebug(bool show)
{
    LUMETTA_MAIN_THREAD_ONLY();
    layerHelper_->showResponseInConsole = show;
}

void Pallo::setMaxNumberOfRetry(int count)
{
    LUMETTA_MAIN_THREAD_ONLY();
    layerHelper_->maxRetryCount = count;
}

void Pallo::setTimeOut(int seconds)
{
    LUMETTA_MAIN_THREAD_ONLY();
    // Both layers get a fresh session and drop the old one. For example, 0 seconds yields a
    // 1-second time-out through makeSession.
    networkLayer().sessionManager = networkLayer().makeSession(seconds);
    multipartNetworkLayer().sessionManager = multipartNetworkLayer().makeSession(seconds);
}

void Pallo::storeBaseUrl(LayerBase& layer, ApiTypes apiType, std::string apiUrl)
{
    switch (apiType) {
    case ApiTypes::primary:
        layer.primaryApi = std::move(apiUrl);
        break;
    case ApiTypes::secondary:
        layer.secondaryApi = std::move(apiUrl);
        break;
    case ApiTypes::tertiary:
        layer.tertiaryApi = std::move(apiUrl);
        break;
    // custom has no stored base URL, so this call changes nothing.
    case ApiTypes::custom:
        break;
    }
}

void Pallo::setApiBaseUrlWith(ApiTypes apiType, std::string apiUrl)
{
    LUMETTA_MAIN_THREAD_ONLY();
    storeBaseUrl(networkLayer(), apiType, std::move(apiUrl));
}

void Pallo::setHeaderCompletion(std::weak_ptr<HttpCustomizationProtocols> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    networkLayer().headerDelegate = std::move(delegate);
}

void Pallo::setUnauthorized(std::weak_ptr<UnauthorizedCustomizationProtocol> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    networkLayer().unauthorizedDelegate = std::move(delegate);
}

void Pallo::setCustomErrorManager(std::weak_ptr<ErrorCustomizationProtocol> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    networkLayer().customErrorDelegate = std::move(delegate);
}

void Pallo::setStatusCodeHandler(std::weak_ptr<StatusCodeHandlerProtocol> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    networkLayer().statusCodeDelegate = std::move(delegate);
}

void Pallo::setApiBaseUrlWithForMultipart(ApiTypes apiType, std::string apiUrl)
{
    LUMETTA_MAIN_THREAD_ONLY();
    storeBaseUrl(multipartNetworkLayer(), apiType, std::move(apiUrl));
}

void Pallo::setHeaderCompletionForMultipart(std::weak_ptr<HttpCustomizationProtocols> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    multipartNetworkLayer().headerDelegate = std::move(delegate);
}

void Pallo::setUnauthorizedForMultipart(std::weak_ptr<UnauthorizedCustomizationProtocol> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    multipartNetworkLayer().unauthorizedDelegate = std::move(delegate);
}

void Pallo::setCustomErrorManagerForMultipart(std::weak_ptr<ErrorCustomizationProtocol> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    multipartNetworkLayer().customErrorDelegate = std::move(delegate);
}

void Pallo::setStatusCodeHandlerForMultipart(std::weak_ptr<StatusCodeHandlerProtocol> delegate)
{
    LUMETTA_MAIN_THREAD_ONLY();
    multipartNetworkLayer().statusCodeDelegate = std::move(delegate);
}

void Pallo::cancelAllRequests()
{
    LUMETTA_MAIN_THREAD_ONLY();
    // Only layers that already exist are touched, so cancelling never creates a layer.
    if (networkLayer_)
        networkLayer_->sessionManager->cancelAll();
    if (multipartNetworkLayer_)
        multipartNetworkLayer_->sessionManager->cancelAll();
}

} // namespace lumetta
