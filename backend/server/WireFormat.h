#pragma once

// The backend's side of the wire. Answers are built from the clients' own records
// (BaseResponseModel, CategoryItemResponseModel, SuggestionItemResponseModel, ApiEndpointsModel,
// KeyboardColorsResponseModel and the remote-configuration document), so what the server writes
// is what the clients read by construction. Here live only the shapes no client record covers:
// the request bodies the server reads and the suggested-apps item.

#include "platform/json/Json.h"
#include "shared/services/ApiEndpointsModel.h"
#include "shared/services/BaseResponseModel.h"
#include "state/remoteconfig/KeyboardColorsResponseModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta::wire {

// The envelope of a refused request: result false, the message, no data.
Json failure(std::string_view responseMessage);

// The envelope of an answer: result true, the message and `data`.
template <class T> Json success(std::string_view responseMessage, T data)
{
    return BaseResponseModel<T> { true, std::string(responseMessage), std::move(data) }.encode();
}

struct SuggestedApp {
    std::string name;
    std::string bundleId;
    std::string iconURL;
    static Decoded<SuggestedApp> decode(const Json& json);
    Json encode() const;
    bool operator==(const SuggestedApp&) const = default;
};

// POST /category
struct CategoryRequest {
    std::string language = "en"; // absent means English
    static Decoded<CategoryRequest> decode(const Json& json);
};

// POST /lustrel_result_v2
struct SuggestionRequest {
    std::string language = "en";
    std::string category;
    std::string text;
    std::string userId; // "user_id"; the empty text when the device has none yet
    static Decoded<SuggestionRequest> decode(const Json& json);
};

// Request members the decoders above read.
inline constexpr std::string_view languageKey = "language";
inline constexpr std::string_view categoryKey = "category";
inline constexpr std::string_view textKey = "text";
inline constexpr std::string_view userIdKey = "user_id";

// The endpoint table rows (lustrel, category, userCreation, suggestedApps) on `baseUrl`
// ("https://host:port"), each with the access header name and token.
std::vector<ApiEndpointsModel> endpointTable(
    std::string_view baseUrl, std::string_view tokenKey, std::string_view token);
// The built-in theme: light and dark sets with all fifteen keyboard colours.
KeyboardColorsResponseModel keyboardColors();
// The remote-configuration document: "api_info" is the table and "keyboard_colors" the colours,
// each as JSON text, in the client's document form.
std::string remoteConfigDocument(std::string_view baseUrl, std::string_view tokenKey, std::string_view token);

} // namespace lumetta::wire
