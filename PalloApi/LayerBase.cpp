/*
 * Implements the rules both layers share: building a session from the layer's base configuration,
 * joining a base URL to a path, and choosing headers. Every method asserts the main thread.
 */
#include "PalloApi/LayerBase.h"

#include "platform/runtime/MainThread.h"

namespace lumetta {

LayerBase::LayerBase(std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase)
    : layerHelper(std::move(helper))
    , sessionBase_(std::move(sessionBase))
{
    sessionManager = makeSession(10);
}

std::shared_ptr<HttpSession> LayerBase::makeSession(int timeOut) const
{
    LUMETTA_MAIN_THREAD_ONLY();
    // Time-outs below 2 become 1. For example, 0 or -5 gives a 1-second session, while 2 and 10
    // stay as given.
    const Seconds seconds(timeOut >= 2 ? timeOut : 1);
    // Copied, so sessionBase_ keeps its CA file unchanged for later sessions.
    HttpSessionConfiguration configuration = sessionBase_;
    configuration.requestTimeout = seconds;
    configuration.resourceTimeout = seconds;
    return std::make_shared<HttpSession>(std::move(configuration));
}

std::string LayerBase::joinedUrl(ApiTypes apiType, const std::string& url) const
{
    LUMETTA_MAIN_THREAD_ONLY();
    switch (apiType) {
    case ApiTypes::primary:
        // An unset base URL counts as empty, so the path is sent as it is. No slash is added: base
        // "b/" and url "x" give "b/x", while base "b" and url "x" give "bx".
        return primaryApi.value_or("") + url;
    case ApiTypes::secondary:
        return secondaryApi.value_or("") + url;
    case ApiTypes::tertiary:
        return tertiaryApi.value_or("") + url;
    case ApiTypes::custom:
        return url;
    }
    // Reached only for a value outside the four enumerators.
    return url;
}

HeaderList LayerBase::headersFor(const std::optional<HeaderList>& headers, ApiTypes apiType) const
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (headers)
        return *headers;
    return freshHeaders(apiType);
}

HeaderList LayerBase::freshHeaders(ApiTypes apiType) const
{
    LUMETTA_MAIN_THREAD_ONLY();
    // A destroyed delegate fails lock() and counts as absent. A delegate answering nullopt also
    // leads to the empty list.
    if (auto delegate = headerDelegate.lock()) {
        if (auto headers = delegate->httpHeaderCustomization(apiType))
            return *headers;
    }
    return {};
}

} // namespace lumetta
