#pragma once

#include "PalloApi/ApiTypes.h"
#include "PalloApi/CustomizationProtocols.h"
#include "PalloApi/LayerHelper.h"
#include "platform/http/HttpSession.h"

#include <memory>
#include <optional>
#include <string>

namespace lumetta {

// The fields and the small rules both layers share: session, shared settings, weak delegates,
// base URLs. Main thread only. Layers live in a std::shared_ptr (see their create()), because
// pending attempts refer back to them weakly.
class LayerBase {
public:
    virtual ~LayerBase() = default;

    // The session every request of this layer uses; replaced by setTimeOut on the facade.
    std::shared_ptr<HttpSession> sessionManager;
    const std::shared_ptr<LayerHelper> layerHelper;
    std::weak_ptr<HttpCustomizationProtocols> headerDelegate;
    std::weak_ptr<UnauthorizedCustomizationProtocol> unauthorizedDelegate;
    std::weak_ptr<ErrorCustomizationProtocol> customErrorDelegate;
    std::weak_ptr<StatusCodeHandlerProtocol> statusCodeDelegate;
    std::optional<std::string> primaryApi;
    std::optional<std::string> secondaryApi;
    std::optional<std::string> tertiaryApi;

    // A new session whose request and resource time-outs are `timeOut` seconds (1 below 2).
    std::shared_ptr<HttpSession> makeSession(int timeOut) const;

    // The base URL of `apiType` followed by `url`, without a separator; `custom` keeps `url`.
    std::string joinedUrl(ApiTypes apiType, const std::string& url) const;
    // `headers` when given, else the header delegate's answer, else an empty list.
    HeaderList headersFor(const std::optional<HeaderList>& headers, ApiTypes apiType) const;
    // The header delegate's answer, or an empty list.
    HeaderList freshHeaders(ApiTypes apiType) const;

protected:
    // `sessionBase` carries what every session of the layer shares (the CA file); the
    // time-outs come from makeSession. The layer starts with a 10-second session.
    LayerBase(std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase);

private:
    HttpSessionConfiguration sessionBase_;
};

} // namespace lumetta
