/*
 * Builds each kind of HttpError with its one-line message. Only fromCurl sets curlCode and only
 * unacceptableStatus sets statusCode; the other builders leave both at 0.
 */
#include "platform/http/HttpError.h"

#include <curl/curl.h>

namespace lumetta {

HttpError HttpError::invalidUrl(std::string_view url)
{
    return { Kind::invalidUrl, 0, 0, "URL is not valid: " + std::string(url) };
}

HttpError HttpError::cancelled()
{
    return { Kind::cancelled, 0, 0, "Request explicitly cancelled." };
}

HttpError HttpError::unacceptableStatus(int statusCode)
{
    return { Kind::unacceptableStatusCode, 0, statusCode,
        "Response status code was unacceptable: " + std::to_string(statusCode) + "." };
}

HttpError HttpError::fromCurl(int curlCode, std::string_view detail)
{
    const auto code = static_cast<CURLcode>(curlCode);
    std::string message = curl_easy_strerror(code);
    // For example, detail "peer closed" gives libcurl's text followed by ": peer closed". An empty
    // detail leaves libcurl's text as it is.
    if (!detail.empty())
        message += ": " + std::string(detail);
    // Only CURLE_OPERATION_TIMEDOUT becomes timedOut; every other libcurl code is reported as
    // transport.
    const Kind kind = code == CURLE_OPERATION_TIMEDOUT ? Kind::timedOut : Kind::transport;
    return { kind, curlCode, 0, std::move(message) };
}

HttpError HttpError::responseTooLarge(std::size_t limit)
{
    return { Kind::responseTooLarge, 0, 0,
        "The response body is larger than " + std::to_string(limit) + " bytes." };
}

} // namespace lumetta
