#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumetta::osk {

// The text around the cursor as the application reported it: UTF-8, with the cursor and the
// selection's other end (anchor) as byte offsets into it. Equal offsets: no selection.
struct SurroundingText {
    std::string text;
    std::uint32_t cursor = 0;
    std::uint32_t anchor = 0;
    bool operator==(const SurroundingText&) const = default;
};

// The focused field as of the last `done` of the input method: whether one is active, its text
// when it offers any, and its content type (text-input v3's hint bits and purpose).
struct FieldState {
    bool active = false;
    std::optional<SurroundingText> surrounding; // nullopt: the field offers no text
    std::uint32_t contentHint = 0;
    std::uint32_t contentPurpose = 0;
    bool operator==(const FieldState&) const = default;
};

} // namespace lumetta::osk
