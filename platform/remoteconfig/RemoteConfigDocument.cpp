/*
 * Converts between the service's document text and a parameter map, passing any error from the
 * JSON helpers through unchanged.
 */
#include "platform/remoteconfig/RemoteConfigDocument.h"

namespace lumetta {

Decoded<RemoteConfigParameters> decodeRemoteConfigDocument(std::string_view text)
{
    auto json = parseJson(text);
    if (!json)
        return std::unexpected(json.error());
    auto parameters = requiredMember<RemoteConfigParameters>(*json, "parameters");
    if (!parameters)
        return std::unexpected(parameters.error());
    return std::move(*parameters);
}

std::string encodeRemoteConfigDocument(const RemoteConfigParameters& parameters)
{
    // Wraps the map under the single "parameters" key, the shape the decoder above requires.
    return dumpJson(Json { { "parameters", encodeJson(parameters) } });
}

} // namespace lumetta
