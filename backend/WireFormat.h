#pragma once

// Every JSON shape the backend reads or writes, in one place: the response envelope, the
// feature and suggestion items, the request bodies, the endpoint table, the keyboard colours and
// the remote-configuration document. Member names are the clients' wire names, letter for letter.

#include "platform/json/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumetta::wire {

// {"result": …, "responseMessage": …, "data": …}; `data` null when there is nothing to send.
Json envelope(bool result, std::string_view responseMessage, Json data = nullptr);

struct CategoryItem {
    std::string feature;
    std::string name;
    std::string iconURL;
    Json encode() const;
};

struct SuggestionItem {
    std::string response;
    std::string match;
    Json encode() const;
};

struct SuggestedApp {
    std::string name;
    std::string bundleId;
    std::string iconURL;
    Json encode() const;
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
Json endpointTable(std::string_view baseUrl, std::string_view tokenKey, std::string_view token);
// {"light": {...}, "dark": {...}} with the fifteen keyboard colours.
Json keyboardColors();
// {"parameters": {"api_info": "<table as JSON text>", "keyboard_colors": "<colours as JSON text>"}}
Json remoteConfigDocument(std::string_view baseUrl, std::string_view tokenKey, std::string_view token);

} // namespace lumetta::wire
