#pragma once

#include "platform/typing/TextDocumentProxy.h"

#include <cstdint>

namespace lumetta::osk {

// text-input v3's content type of a field (hint bits and purpose) as the keyboard's traits:
// password and PIN purposes, and the hidden-text and sensitive-data hints, make it secure; the
// purpose picks the kind of text (digits, numbers, PINs, dates and times take the number keys).
TextInputTraits textInputTraits(std::uint32_t contentHint, std::uint32_t contentPurpose);

} // namespace lumetta::osk
