// Any bytes through the remote-configuration decoders and both colour parsers: never a crash,
// never an exception, never a colour component outside 0...1.
#include "platform/remoteconfig/RemoteConfigDocument.h"
#include "platform/runtime/Console.h"
#include "state/remoteconfig/ColorParsers.h"
#include "state/remoteconfig/RemoteConfigManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkRange(const std::optional<lumetta::Rgba>& c)
{
    if (!c)
        return;
    for (double v : { c->red, c->green, c->blue, c->alpha }) {
        if (!(v >= 0 && v <= 1))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const lumetta::Console::ScopedSink quiet([](const std::string&) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto parameters = lumetta::decodeRemoteConfigDocument(text)) {
        auto find = [&](const char* key) -> std::optional<std::string> {
            auto it = parameters->find(key);
            return it == parameters->end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        const auto record = lumetta::remoteConfigData(find("api_info"), find("keyboard_colors"));
        (void)lumetta::dumpJson(record.encode());
        if (lumetta::decodeRemoteConfigDocument(lumetta::encodeRemoteConfigDocument(*parameters))
            != parameters)
            std::abort();
    }
    // The same bytes as a parameter value and as a stored record.
    (void)lumetta::remoteConfigData(std::string(text), std::string(text));
    (void)lumetta::decodeJson<lumetta::RemoteConfigData>(text);

    if (lumetta::color(text, 1).has_value() == text.empty()
        || lumetta::toolkitColor(text).has_value() == text.empty())
        std::abort();
    checkRange(lumetta::color(text, 1));
    checkRange(lumetta::toolkitColor(text));
    return 0;
}
