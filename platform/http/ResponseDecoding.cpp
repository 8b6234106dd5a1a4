/*
 * Decides whether an outcome counts as a usable response: a transport error, a missing response or
 * a status outside 200–299 becomes an HttpError. It also holds the rules for when an empty body is
 * allowed.
 */
#include "platform/http/ResponseDecoding.h"

namespace lumetta {

std::expected<HttpResponse, HttpError> validatedResponse(const HttpOutcome& outcome)
{
    if (auto error = detail::validationError(outcome))
        return std::unexpected(std::move(*error));
    return *outcome.response;
}

namespace detail {

std::optional<HttpError> validationError(const HttpOutcome& outcome)
{
    // A transport error wins even when a response arrived. A 404 with no error becomes
    // unacceptableStatus(404).
    if (outcome.error)
        return *outcome.error;
    if (!outcome.response)
        return HttpError::fromCurl(0, "no response");
    const int status = outcome.response->statusCode;
    if (status < 200 || status > 299)
        return HttpError::unacceptableStatus(status);
    return std::nullopt;
}

bool emptyBodyAllowed(const HttpResponse& response, HttpMethod method)
{
    // HEAD, 204 and 205 responses may have no body.
    return method == HttpMethod::head || response.statusCode == 204 || response.statusCode == 205;
}

HttpError emptyResponseError(bool allowedButWrongType)
{
    return { HttpError::Kind::emptyResponse, 0, 0,
        allowedButWrongType
            ? "Empty response could not be serialized to the expected type; use EmptyResponse."
            : "Response could not be serialized, input data was nil or zero length." };
}

} // namespace detail
} // namespace lumetta
