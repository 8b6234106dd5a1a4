/*
 * Builds the console lines A to E and the upload percentage that the shared response handling and
 * the layers print. It also turns a received body into the two forms that line B and the failure
 * record need. Each function is pure and builds a fresh string.
 */
#include "PalloApi/ResponseHandling.h"

#include <charconv>

namespace lumetta::detail {

std::string requestLine(std::string_view url)
{
    // Built in one allocation: this line is written for every response.
    static constexpr std::string_view head = "\n\n ********* PalloApi Request send to = ";
    static constexpr std::string_view tail = " ********* \n\n";
    std::string line;
    line.reserve(head.size() + url.size() + tail.size());
    line.append(head).append(url).append(tail);
    return line;
}

std::string responseLine(std::string_view description)
{
    return "************************* Pallo Api Response ***************************** \n\n "
        + std::string(description) + " \n\n";
}

std::string retryLine(int attempt)
{
    return "\n\n ********* PalloApi Going to retry last request with #: " + std::to_string(attempt)
        + " ********* \n\n";
}

std::string failedLine()
{
    return "\n\n ********* PalloApi Request Failed with many retry attempts. *********";
}

std::string decodingFailureLine()
{
    return "\n\n ********* PalloApi has decoding failure. Usually the cause of the error is due to the wrong "
           "variable type in the object. ********* \n\n";
}

// The float conversion sets how many digits print: 0.5 gives 50.0f, which to_chars writes as "50",
// so ".0" is added to give "50.0"; 0.123 gives "12.3", which is kept as it is.
std::string progressLine(double fraction)
{
    // A single-precision number as the platform prints one: shortest form, "50.0" not "50".
    const float percent = static_cast<float>(fraction * 100.0);
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, percent);
    std::string text(buffer, error == std::errc {} ? end : buffer);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

// Only objects and arrays whose every element is an object get a description: "[{...}]" and "[]"
// are dumped, "[1,2]", a bare string, a number or an unparsable body give nothing, so line B is
// skipped.
std::optional<std::string> responseDescription(const std::string& body)
{
    auto json = parseJson(body);
    if (!json)
        return std::nullopt;
    if (json->is_object())
        return dumpJson(*json);
    if (json->is_array()) {
        for (const auto& element : *json) {
            if (!element.is_object())
                return std::nullopt;
        }
        return dumpJson(*json);
    }
    return std::nullopt;
}

// Feeds PalloError::json and the error-customization delegate; an array body counts as absent here
// even though line B may still show it.
std::optional<Json> jsonObject(const std::string& body)
{
    auto json = parseJson(body);
    if (!json || !json->is_object())
        return std::nullopt;
    return std::move(*json);
}

} // namespace lumetta::detail
