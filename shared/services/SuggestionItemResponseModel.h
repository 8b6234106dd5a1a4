#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

namespace lumetta {

// One suggestion: the suggested text and the part of it to highlight.
struct SuggestionItemResponseModel {
    std::optional<std::string> response;
    std::optional<std::string> match;

    static Decoded<SuggestionItemResponseModel> decode(const Json& json);
    Json encode() const;
    bool operator==(const SuggestionItemResponseModel&) const = default;
};

} // namespace lumetta
