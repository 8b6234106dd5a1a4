#pragma once

// Small images for the core tests: made in memory, or decoded from binary PPM ("P6") bytes, the
// simplest format a test server can serve.

#include "keyboard/icons/Image.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace lumetta::testing {

// width x height, every pixel the premultiplied B, G, R, A given; rows padded by `padding` bytes.
inline ImagePtr makeImage(int width, int height, std::uint8_t b = 10, std::uint8_t g = 20,
    std::uint8_t r = 30, std::uint8_t a = 255, int padding = 0)
{
    auto image = std::make_shared<Image>();
    image->width = width;
    image->height = height;
    image->bytesPerRow = width * 4 + padding;
    image->pixels.assign(static_cast<std::size_t>(image->bytesPerRow * height), 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* pixel = image->pixels.data() + y * image->bytesPerRow + x * 4;
            pixel[0] = b, pixel[1] = g, pixel[2] = r, pixel[3] = a;
        }
    }
    return image;
}

inline std::string ppm(int width, int height, std::uint8_t r = 30, std::uint8_t g = 20, std::uint8_t b = 10)
{
    std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int i = 0; i < width * height; ++i)
        bytes += { static_cast<char>(r), static_cast<char>(g), static_cast<char>(b) };
    return bytes;
}

// Null for anything but a complete 8-bit P6 file.
inline ImagePtr decodePpm(std::string_view bytes)
{
    std::istringstream in { std::string(bytes) };
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255 || width <= 0
        || height <= 0 || width > 4096 || height > 4096)
        return nullptr;
    in.get(); // the single whitespace before the samples
    if (!in)
        return nullptr;
    const auto start = static_cast<std::size_t>(in.tellg());
    if (bytes.size() - start != static_cast<std::size_t>(width * height * 3))
        return nullptr;
    auto image = std::make_shared<Image>(*makeImage(width, height));
    for (int i = 0; i < width * height; ++i) {
        const auto* rgb = reinterpret_cast<const std::uint8_t*>(bytes.data() + start + i * 3);
        auto* pixel = image->pixels.data() + i * 4;
        pixel[0] = rgb[2], pixel[1] = rgb[1], pixel[2] = rgb[0], pixel[3] = 255;
    }
    return image;
}

} // namespace lumetta::testing
