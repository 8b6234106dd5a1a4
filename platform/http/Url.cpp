/*
 * Accepts text only when libcurl's URL parser takes it whole and its scheme is http or https, then
 * keeps the text unchanged.
 */
#include "platform/http/Url.h"

#include "platform/http/HeaderList.h"

#include <curl/curl.h>
#include <memory>

namespace lumetta {

std::optional<Url> Url::parse(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle)
        return std::nullopt;
    // curl_url_set needs a NUL-terminated string; this same copy also becomes the stored text.
    const std::string owned(text);
    if (curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    char* scheme = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return std::nullopt;
    const bool web = equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https");
    curl_free(scheme);
    if (!web)
        return std::nullopt;
    return Url(owned);
}

} // namespace lumetta
