/*
 * Sets each palette colour from its mode's built-in text or, when a remote set is passed and the
 * colour names an item, from that item through a pointer to member. The entry's reading picks the
 * parser, and text that parses to nothing becomes clear.
 */
#include "state/remoteconfig/Palette.h"

#include "state/remoteconfig/ColorParsers.h"

namespace lumetta {
namespace {

std::string_view textOf(
    const PaletteColor& entry, bool dark, const KeyboardColorsResponseModel::Items* remote)
{
    if (remote == nullptr || entry.remoteItem == nullptr)
        return dark ? entry.dark : entry.light;
    const auto& item = remote->*entry.remoteItem;
    // A left-out item yields an empty view, which the parsers read as nothing, so that colour ends
    // clear.
    return item ? std::string_view(*item) : std::string_view();
}

} // namespace

void applyPalette(
    std::span<const PaletteColor> palette, bool dark, const KeyboardColorsResponseModel::Items* remote)
{
    for (const PaletteColor& entry : palette) {
        const std::string_view text = textOf(entry, dark, remote);
        const auto parsed
            = entry.reading == ColorReading::platform ? color(text, entry.alpha) : toolkitColor(text);
        // Both "clear" colours are fully transparent black.
        *entry.color = parsed.value_or(Rgba::clear());
    }
}

} // namespace lumetta
