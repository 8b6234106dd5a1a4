#include "PalloApi/NetworkLayer.h"

#include "platform/http/ParameterEncoding.h"

namespace lumetta {

NetworkLayer::NetworkLayer(Key, std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase)
    : LayerBase(std::move(helper), std::move(sessionBase))
{
}

std::shared_ptr<NetworkLayer> NetworkLayer::create(
    std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase)
{
    return std::make_shared<NetworkLayer>(Key {}, std::move(helper), std::move(sessionBase));
}

HttpRequest NetworkLayer::makeRequest(const std::string& url, HttpMethod method, const HeaderList& headers,
    const std::optional<Parameters>& parameters, ApiTypes apiType) const
{
    HttpRequest request;
    request.method = method;
    request.url = joinedUrl(apiType, url);
    request.headers = headers;
    if (method == HttpMethod::get) {
        if (parameters && !parameters->empty())
            request.url = appendQuery(request.url, encodeQuery(Json(*parameters)));
    } else if (parameters) {
        request.body = encodeJsonBody(Json(*parameters));
        if (!request.headers.contains("Content-Type"))
            request.headers.add("Content-Type", "application/json");
    }
    return request;
}

} // namespace lumetta
