#include "PalloApi/NetworkLayer.h"

#include "platform/http/ParameterEncoding.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumetta {
namespace {

// Appends `text` as a JSON string when it needs no escaping (printable ASCII without quote or
// backslash): what the serializer writes for it, without its per-character UTF-8 decoding.
bool appendPlainString(std::string& out, std::string_view text)
{
    for (const char character : text) {
        const auto c = static_cast<unsigned char>(character);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\')
            return false;
    }
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return true;
}

// The parameters as the JSON object encodeJsonBody would write for Json(parameters), written
// straight from the map: converting to Json first deep-copies every value for each request.
// Plain strings, Booleans and integers are written here; anything else goes through the one
// serializer (same escaping, invalid UTF-8 replaced the same way), made only when needed.
std::string jsonBody(const Parameters& parameters)
{
    std::string body;
    body.reserve(128); // most bodies fit: no regrowth while writing
    std::optional<nlohmann::detail::serializer<Json>> serializer;
    auto serialized = [&](const Json& value) {
        if (!serializer)
            serializer.emplace(
                nlohmann::detail::output_adapter<char>(body), ' ', Json::error_handler_t::replace);
        serializer->dump(value, false, false, 0);
    };
    Json key; // made only for a key that needs escaping
    body.push_back('{');
    bool first = true;
    for (const auto& [name, value] : parameters) {
        if (!first)
            body.push_back(',');
        first = false;
        if (!appendPlainString(body, name)) {
            key = name;
            serialized(key);
        }
        body.push_back(':');
        switch (value.type()) {
        case Json::value_t::string:
            if (!appendPlainString(body, value.get_ref<const std::string&>()))
                serialized(value);
            break;
        case Json::value_t::boolean:
            body.append(value.get<bool>() ? "true" : "false");
            break;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            char digits[24];
            const auto [end, error] = value.is_number_unsigned()
                ? std::to_chars(digits, digits + sizeof digits, value.get<std::uint64_t>())
                : std::to_chars(digits, digits + sizeof digits, value.get<std::int64_t>());
            body.append(digits, end);
            break;
        }
        default:
            serialized(value);
        }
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
