/*
 * Maps each HttpMethod to its wire name. The final return answers "GET" for a value outside the
 * enumerators, such as one made by casting an integer.
 */
#include "platform/http/HttpMessage.h"

namespace lumetta {

std::string_view methodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::get:
        return "GET";
    case HttpMethod::post:
        return "POST";
    case HttpMethod::put:
        return "PUT";
    case HttpMethod::patch:
        return "PATCH";
    case HttpMethod::delete_:
        return "DELETE";
    case HttpMethod::head:
        return "HEAD";
    case HttpMethod::options:
        return "OPTIONS";
    }
    return "GET";
}

} // namespace lumetta
