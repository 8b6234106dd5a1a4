#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumetta {

// An image as the icon cache keeps it: a bitmap of 32-bit pixels (bytes B, G, R, A/X in memory
// order, rows of bytesPerRow bytes), or no bitmap at all (an image the decoder could not
// rasterize). Immutable once made; shared between threads through ImagePtr.
struct Image {
    enum class PixelFormat {
        argb32Premultiplied, // as decoded: alpha in the fourth byte
        xrgb32, // redrawn for drawing: the fourth byte is skipped (opaque)
    };

    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    PixelFormat format = PixelFormat::argb32Premultiplied;
    std::vector<std::uint8_t> pixels; // bytesPerRow * height bytes; empty: no bitmap

    // A bitmap whose rows all lie inside `pixels`; anything else counts as none.
    bool hasBitmap() const
    {
        return width > 0 && height > 0 && bytesPerRow >= width * 4
            && pixels.size() >= std::size_t(bytesPerRow) * std::size_t(height);
    }
};

using ImagePtr = std::shared_ptr<const Image>;

} // namespace lumetta
