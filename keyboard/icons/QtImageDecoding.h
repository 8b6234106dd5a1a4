#pragma once

#include "keyboard/icons/Image.h"

#include <QImage>
#include <string_view>

namespace lumetta {

// Decodes the bytes of an icon: any raster format Qt reads (PNG, JPEG, GIF, BMP, ...) as is, an
// SVG document rendered at its default size scaled so that the longer side is svgIconSide
// pixels. The bitmap is Image::PixelFormat::argb32Premultiplied. Null when the bytes are not an
// image (an HTML page, an empty body, a truncated file) or a raster too large for an icon (its
// decoded bitmap over maxRasterMegabytes: a hostile answer must not cost the keyboard's memory).
// Safe to call from any thread; SVG documents are all drawn on one thread, which the call waits
// for (so that a font their text needs is opened once in the process, not once per caller).
// This library also defines ImageLoader::shared() (keyboard/icons/ImageLoader.h), which decodes
// with it.
inline constexpr int svgIconSide = 64;
inline constexpr int maxRasterMegabytes = 32;
ImagePtr decodeImageData(std::string_view bytes);

// The image as a QImage for drawing: ARGB32 premultiplied or RGB32 after its format, sharing the
// image's pixels (kept alive by the QImage; a write detaches). A null QImage for a null image
// or one without a bitmap.
QImage toQImage(const ImagePtr& image);

} // namespace lumetta
