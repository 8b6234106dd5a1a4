#pragma once

#include "platform/http/HeaderList.h"
#include "platform/http/HttpError.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

enum class HttpMethod { get, post, put, patch, delete_, head, options };

// "GET", "POST", ...
std::string_view methodName(HttpMethod method);

// One request as it goes on the wire. `body` absent means no body at all (a GET); present and
// empty means "Content-Length: 0" (a POST without parameters). Headers are sent in list order;
// a header without a name cannot be sent and is left out.
struct HttpRequest {
    HttpMethod method = HttpMethod::get;
    std::string url;
    HeaderList headers;
    std::optional<std::string> body;
};

// A multipart form: plain text fields first, then file parts, each in list order.
struct MultipartField {
    std::string name;
    std::string value; // sent as UTF-8 text, without file name or content type
};

struct MultipartFile {
    std::string name;
    std::string fileName;
    std::string mimeType;
    std::string data;
};

struct MultipartForm {
    std::vector<MultipartField> fields;
    std::vector<MultipartFile> files;
};

struct HttpResponse {
    int statusCode = 0;
    HeaderList headers;
    std::string body;
};

// What one transfer ended with. `sentUrl` is absent when nothing was sent (unusable URL);
// `response` is absent when no HTTP response arrived (status 0); `error` is absent when the
// transfer completed (whatever the status code).
struct HttpOutcome {
    std::optional<std::string> sentUrl;
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;

    int statusCode() const { return response ? response->statusCode : 0; }
};

} // namespace lumetta
