#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumetta {

// Why a request did not produce a usable value: the transfer failed, the status was not
// acceptable, or the body did not decode. `curlCode` is libcurl's CURLcode for transfer
// failures and 0 otherwise.
struct HttpError {
    enum class Kind {
        invalidUrl, // empty or malformed URL; nothing was sent
        transport, // connection refused, reset, TLS failure, ...
        timedOut, // the idle or the total limit of the session ran out
        cancelled, // cancel() / cancelAll() / the session went away
        localFile, // an upload's temporary file could not be written
        unacceptableStatusCode, // a response outside 200–299
        emptyResponse, // nothing to decode
        decodingFailed, // the body is not the expected JSON
        responseTooLarge, // the body passed the session's maximumResponseSize
    };

    Kind kind = Kind::transport;
    int curlCode = 0;
    int statusCode = 0; // for unacceptableStatusCode
    std::string message;

    static HttpError invalidUrl(std::string_view url);
    static HttpError cancelled();
    static HttpError unacceptableStatus(int statusCode);
    static HttpError fromCurl(int curlCode, std::string_view detail);
    // "The response body is larger than 8388608 bytes."
    static HttpError responseTooLarge(std::size_t limit);

    // One readable line, e.g. "Response status code was unacceptable: 500."
    std::string description() const { return message; }
    bool operator==(const HttpError&) const = default;
};

} // namespace lumetta
