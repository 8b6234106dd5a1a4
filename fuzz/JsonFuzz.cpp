// Any bytes through the JSON helpers: never a crash, never an exception.
#include "platform/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto json = lumetta::parseJson(text)) {
        (void)lumetta::dumpJson(*json);
        (void)lumetta::decodeJson<std::vector<std::string>>(*json);
        (void)lumetta::optionalMember<int>(*json, "a");
    }
    return 0;
}
