#pragma once

#include "state/remoteconfig/Rgba.h"

#include <optional>
#include <string_view>

namespace lumetta {

// Platform colour from a theme string such as "#037AFF": nothing for the empty string; otherwise
// white space and line breaks are trimmed from both ends, every "#" is removed and the rest is
// read as a hex number up to the first non-hex character. Red, green and blue are its low 24 bits;
// higher bits are ignored, and text without hex digits gives black. Never fails otherwise.
std::optional<Rgba> color(std::string_view hex, double alpha);

// Toolkit colour (the toolbar's): nothing for the empty string; otherwise everything that is not
// a letter or digit is trimmed from both ends and the rest read as hex. Eight characters are
// AARRGGBB, six RRGGBB, three RGB (each digit doubled); any other length gives the near-transparent
// colour (1, 1, 0, 1)/255.
std::optional<Rgba> toolkitColor(std::string_view hex);

} // namespace lumetta
