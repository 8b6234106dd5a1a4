#pragma once

#include "platform/http/HttpMessage.h"
#include "platform/json/Json.h"

#include <expected>
#include <optional>
#include <type_traits>

namespace lumetta {

// The value of a response that has no body. Only a HEAD request or a 204/205 response may
// decode to it; any other empty body is an `emptyResponse` error, whatever the type.
struct EmptyResponse {
    static Decoded<EmptyResponse> decode(const Json&) { return EmptyResponse {}; }
    Json encode() const { return Json::object(); }
    bool operator==(const EmptyResponse&) const = default;
};

// The response when the transfer completed with a status in 200–299; otherwise the transfer's
// error, or `unacceptableStatusCode`.
std::expected<HttpResponse, HttpError> validatedResponse(const HttpOutcome& outcome);

namespace detail {
// Why the outcome gives no acceptable response; absent when it does.
std::optional<HttpError> validationError(const HttpOutcome& outcome);
bool emptyBodyAllowed(const HttpResponse& response, HttpMethod method);
HttpError emptyResponseError(bool allowedButWrongType);
} // namespace detail

// Decodes a body as T with the JsonCoding rules; an empty body follows EmptyResponse's rule.
template <class T> std::expected<T, HttpError> decodeBody(const HttpResponse& response, HttpMethod method)
{
    if (response.body.empty()) {
        const bool allowed = detail::emptyBodyAllowed(response, method);
        if constexpr (std::is_same_v<T, EmptyResponse>) {
            if (allowed)
                return EmptyResponse {};
        }
        return std::unexpected(detail::emptyResponseError(allowed));
    }
    auto value = decodeJson<T>(std::string_view(response.body));
    if (!value)
        return std::unexpected(HttpError { HttpError::Kind::decodingFailed, 0, 0,
            "Response could not be decoded because of error:\n" + value.error().description });
    return std::move(*value);
}

// Validation, then decoding: what a caller expecting a T gets from one transfer.
template <class T> std::expected<T, HttpError> decodeResponse(const HttpOutcome& outcome, HttpMethod method)
{
    // Decodes from the outcome's own response: no copy of the body per request.
    if (auto error = detail::validationError(outcome))
        return std::unexpected(std::move(*error));
    return decodeBody<T>(*outcome.response, method);
}

} // namespace lumetta
