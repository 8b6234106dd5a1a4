// Any JSON through the query encoder: never a crash, and the output only ever holds characters
// that are safe in a query (unreserved, "/", "?", "%", "=", "&", hex digits).
#include "platform/http/ParameterEncoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto json = std::make_unique<lumetta::Json>(
        lumetta::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false));
    if (json->is_discarded())
        return 0;
    const std::string query = lumetta::encodeQuery(*json);
    for (unsigned char c : query) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("-._~/?%=&").find(static_cast<char>(c)) != std::string_view::npos;
        if (!safe)
            std::abort();
    }
    if (!json->is_object() && !query.empty())
        std::abort();
    (void)lumetta::appendQuery(text, query);
    (void)lumetta::escapeQueryComponent(text);
    return 0;
}
