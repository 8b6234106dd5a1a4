#include "osk/input/ContentType.h"

namespace lumetta::osk {

namespace {

// text-input v3's values (zwp_text_input_v3 content_hint and content_purpose); the protocol
// fixes them, so they are spelt here rather than pulled from the generated Wayland header.
constexpr std::uint32_t hintHiddenText = 0x40;
constexpr std::uint32_t hintSensitiveData = 0x80;

enum Purpose : std::uint32_t {
    normal = 0,
    alpha = 1,
    digits = 2,
    number = 3,
    phone = 4,
    url = 5,
    email = 6,
    name = 7,
    password = 8,
    pin = 9,
    date = 10,
    time = 11,
    datetime = 12,
    terminal = 13,
};

} // namespace

TextInputTraits textInputTraits(std::uint32_t contentHint, std::uint32_t contentPurpose)
{
    using ContentType = TextInputTraits::ContentType;
    TextInputTraits traits;
    traits.secure = contentPurpose == password || contentPurpose == pin
        || (contentHint & (hintHiddenText | hintSensitiveData)) != 0;
    switch (contentPurpose) {
    case digits:
    case number:
    case pin:
    case date:
    case time:
    case datetime:
        traits.contentType = ContentType::number;
        break;
    case phone:
        traits.contentType = ContentType::phone;
        break;
    case url:
        traits.contentType = ContentType::url;
        break;
    case email:
        traits.contentType = ContentType::email;
        break;
    default:
        traits.contentType = ContentType::text;
        break;
    }
    return traits;
}

} // namespace lumetta::osk
