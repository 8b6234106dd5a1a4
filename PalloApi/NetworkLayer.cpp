#include "PalloApi/NetworkLayer.h"

#include "platform/http/ParameterEncoding.h"

namespace lumetta {
namespace {

// The parameters as the JSON object encodeJsonBody would write for Json(parameters), written
// straight from the map: converting to Json first deep-copies every value for each request.
// One serializer writes every member (same escaping, invalid UTF-8 replaced the same way).
std::string jsonBody(const Parameters& parameters)
{
    std::string body;
    nlohmann::detail::serializer<Json> serializer(
        nlohmann::detail::output_adapter<char>(body), ' ', Json::error_handler_t::replace);
    Json key = std::string(); // reused for every name: one allocation, not one per member
    body.push_back('{');
    bool first = true;
    for (const auto& [name, value] : parameters) {
        if (!first)
            body.push_back(',');
        first = false;
        key.get_ref<std::string&>() = name;
        serializer.dump(key, false, false, 0);
        body.push_back(':');
        serializer.dump(value, false, false, 0);
    }
    body.push_back('}');
    return body;
}

} // namespace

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
        request.body = jsonBody(*parameters);
        if (!request.headers.contains("Content-Type"))
            request.headers.add("Content-Type", "application/json");
    }
    return request;
}

} // namespace lumetta
