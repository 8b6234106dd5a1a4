#pragma once

#include "shared/services/EndPoints.h"

#include <optional>
#include <string>
#include <vector>

namespace lumetta {

// One row of the endpoint table: which operation, its full URL and its access header.
// Every field is read only when present and written only when set.
struct ApiEndpointsModel {
    std::optional<EndPoints> key;
    std::optional<std::string> url;
    std::optional<std::string> tokenKey;
    std::optional<std::string> token;

    static Decoded<ApiEndpointsModel> decode(const Json& json);
    Json encode() const;
    bool operator==(const ApiEndpointsModel&) const = default;
};

// The built-in table: lustrel, category, userCreation, suggestedApps on https://<backendHost>,
// each with the "access-token" header and the given token.
std::vector<ApiEndpointsModel> defaultEndpointTable(
    const std::string& backendHost, const std::string& accessToken);

} // namespace lumetta
