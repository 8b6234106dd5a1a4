/*
 * Shared answer helpers for the routes. Every JSON reply goes through answer, which sets the
 * status and the JSON content type. Failures are wrapped by wire::failure, so refusals carry the
 * same envelope shape as successes.
 */
#include "backend/server/routes/Responses.h"

#include "backend/server/ServerOptions.h"
#include "backend/server/WireFormat.h"

#include <httplib.h>

namespace lumetta::routes {

void answer(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(dumpJson(body), std::string(jsonType));
}

void fail(httplib::Response& res, int status, std::string_view message)
{
    answer(res, status, wire::failure(message));
}

// Built once, on first use, from maximumBodyBytes; the end-to-end tests expect it to read "larger
// than 65536 bytes". Keeping it static is what lets statusMessage return a string_view to it.
const std::string& tooLargeMessage()
{
    static const std::string message
        = "Request body is larger than " + std::to_string(maximumBodyBytes) + " bytes";
    return message;
}

// Maps a bare status to its envelope text. A status that is not listed falls to the default: 500
// or above reads "Internal server error", and anything else, such as 403, reads "Request failed".
std::string_view statusMessage(int status)
{
    switch (status) {
    case 400:
        return "Bad request";
    case 401:
        return "Missing or wrong access token";
    case 404:
        return "Not found";
    case 405:
        return "Method not allowed";
    case 413:
        return tooLargeMessage();
    case 414:
        return "Request address is too long";
    default:
        return status >= 500 ? "Internal server error" : "Request failed";
    }
}

// Parses the body once. When parsing fails it has already written the 400 "Malformed JSON: ..."
// answer, so a caller that sees nullopt must return without writing anything more.
std::optional<Json> jsonBody(const std::string& body, httplib::Response& res)
{
    auto json = parseJson(body);
    if (!json) {
        fail(res, 400, "Malformed JSON: " + json.error().description);
        return std::nullopt;
    }
    return std::move(*json);
}

} // namespace lumetta::routes
