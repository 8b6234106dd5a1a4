#pragma once

#include "platform/http/HttpError.h"
#include "platform/json/Json.h"

#include <any>
#include <optional>
#include <string>

namespace lumetta {

// The failure record handed to a caller that expected a T.
template <class T> struct PalloError {
    // Why: transfer failure, status outside 200–299, or a body that did not decode.
    HttpError transportError;
    // The failure body decoded as T, when that worked.
    std::optional<T> response;
    // What the error-customization delegate made of the body (empty when none).
    std::any customErrorMessage;
    // The failure body parsed as a JSON object, when it is one.
    std::optional<Json> json;
    // The raw failure body, when one arrived.
    std::optional<std::string> data;
    // The HTTP status code, 0 when no HTTP response arrived. Always set by the layers.
    std::optional<int> statusCode;

    std::string description() const { return transportError.description(); }
};

} // namespace lumetta
