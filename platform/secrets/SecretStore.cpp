/*
 * Validates item attributes as UTF-8: isValidUtf8 walks the text one encoded sequence at a time,
 * and checkAttributes applies it to all three fields of a key, turning any failure into
 * invalidAttributes.
 */
#include "platform/secrets/SecretStore.h"

#include <cstdint>

namespace lumetta::detail {

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is rejected.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // For C3 A9: 0x03 << 6 | 0x29 = 0xE9.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // Indexed by length: C0 80 decodes to 0, below 0x80, and is rejected as overlong.
        if (codePoint < smallest[length] || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

SecretResult<void> checkAttributes(const SecretItemKey& key)
{
    if (isValidUtf8(key.service) && isValidUtf8(key.account) && isValidUtf8(key.accessGroup))
        return {};
    return std::unexpected(
        SecretError { SecretError::Kind::invalidAttributes, "item attributes must be UTF-8" });
}

} // namespace lumetta::detail
