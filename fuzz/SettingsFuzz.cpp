// Any bytes stored under a settings key: decoding never crashes or throws, and whatever decodes
// encodes and decodes back to the same value.
#include "state/remoteconfig/RemoteConfigData.h"
#include "state/settings/LanguageType.h"
#include "state/settings/StructStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

template <class T> void roundTrip(std::string_view bytes)
{
    auto value = lumetta::decodeStoredJson<T>(bytes);
    if (!value)
        return;
    auto text = lumetta::encodeStoredJson(*value);
    if (!text)
        std::abort(); // what decoded from valid JSON must encode
    auto again = lumetta::decodeStoredJson<T>(*text);
    if (!again || !(*again == *value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    roundTrip<std::vector<lumetta::LanguageType>>(bytes);
    roundTrip<lumetta::LanguageType>(bytes);
    roundTrip<bool>(bytes);
    roundTrip<std::optional<std::string>>(bytes);
    roundTrip<std::optional<lumetta::RemoteConfigData>>(bytes);
    return 0;
}
