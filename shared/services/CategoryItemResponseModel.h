#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

namespace lumetta {

// One writing feature as the backend sends it.
struct CategoryItemResponseModel {
    std::optional<std::string> feature; // identifier, sent back as "category"
    std::optional<std::string> name; // display name
    std::optional<std::string> iconURL; // address of the feature's icon

    static Decoded<CategoryItemResponseModel> decode(const Json& json);
    Json encode() const;
    bool operator==(const CategoryItemResponseModel&) const = default;
};

} // namespace lumetta
