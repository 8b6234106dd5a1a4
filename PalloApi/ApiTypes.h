#pragma once

#include "platform/http/HeaderList.h"
#include "platform/json/Json.h"

#include <map>
#include <string>

namespace lumetta {

// Which base URL a request uses; `custom` means the URL given is already complete.
enum class ApiTypes { primary, secondary, tertiary, custom };

// A text-keyed dictionary of any JSON values: the parameters of a request.
using Parameters = std::map<std::string, Json>;

// Form fields of a multipart upload: texts only.
using MultipartParameters = std::map<std::string, std::string>;

// Names the type a response decodes into: `DecodeObject<BaseResponseModel<...>>{}`. The type
// needs a JsonCoding (a record with `static Decoded<R> decode(const Json&)` has one).
template <class T> struct DecodeObject {
};

} // namespace lumetta
