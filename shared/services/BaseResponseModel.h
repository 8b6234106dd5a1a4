#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

namespace lumetta {

// The envelope of every backend answer. All three members are read only when present, so {}
// decodes to an envelope with nothing set; a present member of the wrong type fails.
template <class T> struct BaseResponseModel {
    std::optional<bool> result;
    std::optional<std::string> responseMessage;
    std::optional<T> data;

    static Decoded<BaseResponseModel> decode(const Json& json)
    {
        auto result = optionalMember<bool>(json, "result");
        if (!result)
            return std::unexpected(result.error());
        auto message = optionalMember<std::string>(json, "responseMessage");
        if (!message)
            return std::unexpected(message.error());
        auto data = optionalMember<T>(json, "data");
        if (!data)
            return std::unexpected(data.error());
        return BaseResponseModel { *result, std::move(*message), std::move(*data) };
    }

    Json encode() const
    {
        Json json = Json::object();
        encodeMember(json, "result", result);
        encodeMember(json, "responseMessage", responseMessage);
        encodeMember(json, "data", data);
        return json;
    }

    bool operator==(const BaseResponseModel&) const = default;
};

} // namespace lumetta
