// Any bytes through our JSON parser and nlohmann's: both accept or both reject, and accepted
// values are equal, with the same number types and the same compact text. The one difference
// allowed: ours refuses nesting deeper than kMaxJsonDepth, which nlohmann accepts.
#include "platform/json/JsonParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool sameTypes(const lumetta::Json& a, const lumetta::Json& b)
{
    // Iterative: the inputs may nest as deep as they are long.
    std::vector<std::pair<const lumetta::Json*, const lumetta::Json*>> pending { { &a, &b } };
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->type() != y->type() || x->size() != y->size())
            return false;
        if (x->is_structured()) {
            for (auto ix = x->begin(), iy = y->begin(); ix != x->end(); ++ix, ++iy) {
                if (x->is_object() && ix.key() != iy.key())
                    return false;
                pending.emplace_back(&*ix, &*iy);
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using lumetta::Json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ours = lumetta::parseJsonText(text);
    const Json theirs = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!ours && ours.error() == lumetta::JsonTextError::tooDeep)
        return 0;
    if (ours.has_value() == theirs.is_discarded())
        __builtin_trap();
    if (!ours)
        return 0;
    if (!sameTypes(*ours, theirs) || !(*ours == theirs))
        __builtin_trap();
    const auto dump
        = [](const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); };
    if (dump(*ours) != dump(theirs))
        __builtin_trap();
    return 0;
}
