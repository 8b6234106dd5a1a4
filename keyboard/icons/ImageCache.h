#pragma once

#include "keyboard/icons/EvictingMemoryCache.h"
#include "keyboard/icons/ImageCacheType.h"

#include <cstddef>
#include <memory>
#include <mutex>

namespace lumetta {

// The in-memory icon cache: images are redrawn for drawing when they enter, so a chip that takes
// one from the cache never decodes on the main thread. No disk: entries live until evicted or
// removed.
//
// Two evicting memory caches, each created on first use:
//  - imageCache_ holds the redrawn image under each URL, cost 1, at most config.countLimit entries;
//  - decodedImageCache_ holds the image as it was inserted, costed at the redrawn image's
//    bytesPerRow x height, at most config.memoryLimit bytes in all.
// A lookup answers from decodedImageCache_ first; when only imageCache_ still has the URL, it
// redraws that image, puts it back into decodedImageCache_ and returns the redrawn copy.
//
// Threads: every member may be called from any thread. One mutex guards both caches; insertImage
// redraws before taking it, a lookup that has to redraw does so while holding it.
class ImageCache final : public ImageCacheType {
public:
    // A limit of 0 means none.
    struct Config {
        std::size_t countLimit = 0; // entries of imageCache_
        std::size_t memoryLimit = 0; // total cost of decodedImageCache_, in bytes

        // 100 entries, 100 MiB.
        static Config defaultConfig() { return Config { 100, 100 * 1024 * 1024 }; }
    };

    explicit ImageCache(Config config = Config::defaultConfig());

    ImagePtr image(const std::string& url) override;
    void insertImage(ImagePtr image, const std::string& url) override;
    void removeImage(const std::string& url) override;
    void removeAllImages() override;

    const Config& config() const { return config_; }

private:
    EvictingMemoryCache& imageCache(); // under lock_
    EvictingMemoryCache& decodedImageCache(); // under lock_

    std::unique_ptr<EvictingMemoryCache> imageCache_;
    std::unique_ptr<EvictingMemoryCache> decodedImageCache_;
    std::mutex lock_;
    Config config_;
};

// The image redrawn into opaque 32-bit pixels (Image::PixelFormat::xrgb32, same size and
// bytesPerRow, colour channels kept as premultiplied, i.e. drawn over black). The image itself
// when it has no bitmap or a bitmap that cannot be redrawn (rows shorter than width x 4 bytes,
// fewer bytes than bytesPerRow x height). Null for null.
ImagePtr decodedImage(const ImagePtr& image);

// bytesPerRow x height of the image's bitmap; 0 without one.
std::size_t imageCost(const Image& image);

} // namespace lumetta
