#pragma once

#include "keyboard/icons/Image.h"

#include <string>
#include <utility>

namespace lumetta {

// A store of images by URL. Implementations may be used from any thread.
class ImageCacheType {
public:
    virtual ~ImageCacheType() = default;

    // The image stored for `url`, or null.
    virtual ImagePtr image(const std::string& url) = 0;
    // Stores `image` for `url`; a null image removes what is stored for `url`.
    virtual void insertImage(ImagePtr image, const std::string& url) = 0;
    virtual void removeImage(const std::string& url) = 0;
    virtual void removeAllImages() = 0;

    // cache[url] reads through image(url); cache[url] = image writes through insertImage().
    class Entry {
    public:
        Entry(ImageCacheType& cache, std::string url)
            : cache_(cache)
            , url_(std::move(url))
        {
        }
        operator ImagePtr() const { return cache_.image(url_); }
        Entry& operator=(ImagePtr image)
        {
            cache_.insertImage(std::move(image), url_);
            return *this;
        }

    private:
        ImageCacheType& cache_;
        std::string url_;
    };
    Entry operator[](std::string url) { return Entry(*this, std::move(url)); }
};

} // namespace lumetta
