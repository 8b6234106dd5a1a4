#pragma once

#include "platform/json/Json.h"

#include <map>
#include <string>
#include <string_view>

namespace lumetta {

// One set of remote parameters: key to string value.
using RemoteConfigParameters = std::map<std::string, std::string>;

// Reads the service's document, {"parameters": {"<key>": "<string>", ...}}. Anything else (not
// JSON, no "parameters" object, a value that is not a string) is an error saying what is wrong.
Decoded<RemoteConfigParameters> decodeRemoteConfigDocument(std::string_view text);

// The same document form, as written back to disk and served by the reference backend.
std::string encodeRemoteConfigDocument(const RemoteConfigParameters& parameters);

} // namespace lumetta
