#pragma once

// How every route answers: JSON envelopes with a status, the failure texts shared by the server
// and its routes, and the body of an API call read as one JSON document. Any thread.

#include "platform/json/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

namespace lumetta::routes {

inline constexpr std::string_view jsonType = "application/json; charset=utf-8";

void answer(httplib::Response& res, int status, const Json& body);
// A failure envelope carrying `message`.
void fail(httplib::Response& res, int status, std::string_view message);

// The message a bare status is answered with ("Not found", "Method not allowed", ...).
std::string_view statusMessage(int status);
const std::string& tooLargeMessage();

// The body as JSON; nullopt after answering 400 when it is malformed.
std::optional<Json> jsonBody(const std::string& body, httplib::Response& res);

} // namespace lumetta::routes
