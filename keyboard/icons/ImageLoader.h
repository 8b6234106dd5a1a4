#pragma once

#include "keyboard/icons/Image.h"
#include "keyboard/icons/ImageCacheType.h"
#include "platform/http/HttpSession.h"
#include "platform/runtime/Publisher.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumetta {

// Turns the bytes of a response into an image; null when they are not an image. Called on the
// loader's background workers, so it must be safe to call from several threads at once.
using ImageDecoder = std::function<ImagePtr(std::string_view bytes)>;

// Loads feature icons over the network into a cache.
//
// load(url) answers at once from the cache when it holds the URL. Otherwise each subscription
// runs on the loader's background queue (at most 5 at a time, worker threads made on first
// use; a subscription holds its worker until its transfer ends): a GET of `url` on the session,
// the body decoded whatever the HTTP status, a present image stored in the cache under `url`,
// and the image (null for a failed transfer or bytes that are not an image) delivered on the
// main queue, then finished. Every event is written to the Console as
// "Image loading <url>: <event>". Two loads of one URL share nothing: both fetch, the later
// one's image stays in the cache.
//
// Cancelling (or destroying) the subscription's Cancellable cancels its transfer if it is still
// running and drops a result not yet delivered. The publisher never fails.
//
// Threads: load() and the subscription may be made on any thread; values arrive on the main
// queue (MainQueue::main() at subscription time), or during sink() for a cache hit.
// Ownership: the loader shares the cache and borrows the session, which must outlive it.
// Destroying the loader cancels the running transfers and drops the loads not yet started (their
// subscribers receive nothing); it must not happen on one of its own workers.
class ImageLoader {
public:
    static constexpr std::size_t maxConcurrentLoads = 5;

    ImageLoader(std::shared_ptr<ImageCacheType> cache, ImageDecoder decoder,
        HttpSession& session = HttpSession::shared());
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    Publisher<ImagePtr> load(const std::string& url);

    ImageCacheType& cache() const;

    // The process's loader, made on first use over ImageCache(ImageCache::Config::defaultConfig()),
    // HttpSession::shared() and the Qt image decoder, and kept until the process ends. Decoding
    // needs Qt, so this is defined in Lumetta::KeyboardIconsQt (keyboard/icons/QtImageDecoding.h):
    // link that library to call it.
    static ImageLoader& shared();

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace lumetta
