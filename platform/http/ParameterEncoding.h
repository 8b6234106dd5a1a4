#pragma once

// Only nlohmann/json here, so the encoder also builds where <expected> is missing (the fuzzers).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lumetta {

using Json = nlohmann::json;

// URL query encoding of a parameter object, as the requests of this system expect it:
//  - keys in ascending byte order;
//  - an array is written once per element under "key[]", an object as "key[member]";
//  - Booleans as 1 and 0, numbers in their shortest form, null as an empty value;
//  - keys and values percent-escaped: everything but ALPHA, DIGIT, "-._~/?" is escaped.
// A top level that is not an object gives the empty text.
std::string encodeQuery(const Json& parameters);

// Percent-escapes `text` for a query component (see above).
std::string escapeQueryComponent(std::string_view text);

// `url` with `query` appended to its query string ("?" or "&"), before any fragment.
// An empty query leaves the URL as it is.
std::string appendQuery(std::string_view url, std::string_view query);

// JSON body text of a parameter object (compact, never throws).
std::string encodeJsonBody(const Json& parameters);

} // namespace lumetta
