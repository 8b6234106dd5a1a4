#include "platform/http/ResponseDecoding.h"

namespace lumetta {

std::expected<HttpResponse, HttpError> validatedResponse(const HttpOutcome& outcome)
{
    if (outcome.error)
        return std::unexpected(*outcome.error);
    if (!outcome.response)
        return std::unexpected(HttpError::fromCurl(0, "no response"));
    const int status = outcome.response->statusCode;
    if (status < 200 || status > 299)
        return std::unexpected(HttpError::unacceptableStatus(status));
    return *outcome.response;
}

namespace detail {

bool emptyBodyAllowed(const HttpResponse& response, HttpMethod method)
{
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
