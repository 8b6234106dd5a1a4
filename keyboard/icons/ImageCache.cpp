/*
 * Image cache in two tiers behind one mutex: one tier is limited by entry count, the other by
 * total bytes. Reads look in the byte-limited tier first and then in the counted tier. A hit in
 * the counted tier is redrawn to opaque XRGB before it is returned.
 */
#include "keyboard/icons/ImageCache.h"

#include <algorithm>
#include <cstdint>

namespace lumetta {

ImageCache::ImageCache(Config config)
    : config_(config)
{
}

// Created on first use; every caller shown here holds lock_. It has a count limit only, and 0
// means no cost limit.
EvictingMemoryCache& ImageCache::imageCache()
{
    if (!imageCache_)
        imageCache_ = std::make_unique<EvictingMemoryCache>(config_.countLimit, 0);
    return *imageCache_;
}

// Created on first use under lock_; it has a byte limit only, and 0 means no count limit.
EvictingMemoryCache& ImageCache::decodedImageCache()
{
    if (!decodedImageCache_)
        decodedImageCache_ = std::make_unique<EvictingMemoryCache>(0, config_.memoryLimit);
    return *decodedImageCache_;
}

ImagePtr ImageCache::image(const std::string& url)
{
    std::lock_guard guard(lock_);
    if (auto image = decodedImageCache().object(url))
        return image;
    // A hit in the counted tier is redrawn and returned. An entry is also stored in the
    // byte-limited tier under the URL, costed by the redrawn image's size.
    if (auto image = imageCache().object(url)) {
        auto decoded = decodedImage(image);
        decodedImageCache().setObject(image, url, imageCost(*decoded));
        return decoded;
    }
    return nullptr;
}

void ImageCache::insertImage(ImagePtr image, const std::string& url)
{
    // A null image removes the URL from both tiers.
    if (!image) {
        removeImage(url);
        return;
    }
    // Redrawing and costing happen before the lock is taken, so other threads are not held up
    // during the pixel copy.
    auto decoded = decodedImage(image);
    const auto cost = imageCost(*decoded);
    std::lock_guard guard(lock_);
    imageCache().setObject(std::move(decoded), url, 1);
    decodedImageCache().setObject(std::move(image), url, cost);
}

void ImageCache::removeImage(const std::string& url)
{
    std::lock_guard guard(lock_);
    imageCache().removeObject(url);
    decodedImageCache().removeObject(url);
}

void ImageCache::removeAllImages()
{
    std::lock_guard guard(lock_);
    imageCache().removeAllObjects();
    decodedImageCache().removeAllObjects();
}

ImagePtr decodedImage(const ImagePtr& image)
{
    if (!image || !image->hasBitmap())
        return image;
    const auto rowBytes = static_cast<std::size_t>(image->bytesPerRow);
    const auto height = static_cast<std::size_t>(image->height);
    const auto width = static_cast<std::size_t>(image->width);
    if (image->bytesPerRow < 0 || rowBytes < width * 4 || image->pixels.size() < rowBytes * height)
        return image;

    auto decoded = std::make_shared<Image>();
    decoded->width = image->width;
    decoded->height = image->height;
    decoded->bytesPerRow = image->bytesPerRow;
    decoded->format = Image::PixelFormat::xrgb32;
    // Rows keep the source stride; padding bytes past width × 4 stay zero.
    decoded->pixels.assign(rowBytes * height, 0);
    // Premultiplied colour drawn over the zeroed context is the colour itself; the fourth byte
    // is skipped, written opaque so any 32-bit RGB reader takes it as is.
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* from = image->pixels.data() + y * rowBytes;
        std::uint8_t* to = decoded->pixels.data() + y * rowBytes;
        for (std::size_t x = 0; x < width; ++x, from += 4, to += 4) {
            // For example, a pixel B, G, R, A = 10, 20, 30, 128 becomes 10, 20, 30, 255.
            std::copy_n(from, 3, to);
            to[3] = 0xFF;
        }
    }
    return decoded;
}

// The cost is the bytes the bitmap takes. A 36-wide image with 144-byte rows and 46 rows costs
// 6,624; an image with no bitmap costs 0.
std::size_t imageCost(const Image& image)
{
    if (!image.hasBitmap() || image.bytesPerRow <= 0)
        return 0;
    return static_cast<std::size_t>(image.bytesPerRow) * static_cast<std::size_t>(image.height);
}

} // namespace lumetta
