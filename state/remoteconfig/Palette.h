#pragma once

#include "state/remoteconfig/KeyboardColorsResponseModel.h"
#include "state/remoteconfig/Rgba.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumetta {

// How a colour's text is read (ColorParsers.h): the platform's hex reading, or the toolkit's.
enum class ColorReading { platform, toolkit };

// One named colour of a palette: the variable that holds it, its built-in text in light and dark
// mode (the same for a palette with one mode), how that text is read, and the item of a remote
// colour set that may replace it (none for a fixed palette).
struct PaletteColor {
    Rgba* color;
    std::string_view light;
    std::string_view dark;
    ColorReading reading = ColorReading::platform;
    double alpha = 1;
    std::optional<std::string> KeyboardColorsResponseModel::Items::*remoteItem = nullptr;
};

// Sets every colour of `palette`: from `remote`'s items when given (an item it leaves out gives the
// clear colour), else from the built-in text of the mode. Text that reads as nothing (the empty
// text) gives the clear colour too. Main thread: views read the colours there.
void applyPalette(std::span<const PaletteColor> palette, bool dark,
    const KeyboardColorsResponseModel::Items* remote = nullptr);

} // namespace lumetta
