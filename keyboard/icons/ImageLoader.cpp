#include "keyboard/icons/ImageLoader.h"

#include "keyboard/icons/OperationQueue.h"
#include "platform/runtime/Console.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace lumetta {
namespace {

// One subscription of one load: shared by its operation, its transfer's completion, its
// Cancellable and its delivery on the main queue.
struct Load {
    explicit Load(std::string url)
        : url(std::move(url))
    {
    }

    void log(std::string_view event) const
    {
        Console::print("Image loading " + url + ": " + std::string(event));
    }

    const std::string url;
    std::mutex mutex;
    std::condition_variable transferEnded;
    std::optional<HttpTaskId> task; // once sent
    std::optional<HttpOutcome> outcome; // once the transfer has ended
    bool completed = false; // the value went to the main queue
    std::atomic<bool> cancelled { false }; // written under mutex, read anywhere
};

std::string describe(const ImagePtr& image)
{
    if (!image)
        return "nil";
    return "Image(" + std::to_string(image->width) + "x" + std::to_string(image->height) + ")";
}

} // namespace

struct ImageLoader::Core {
    Core(std::shared_ptr<ImageCacheType> cache, ImageDecoder decoder, HttpSession& session)
        : cache(std::move(cache))
        , decoder(std::move(decoder))
        , session(session)
    {
    }

    OperationQueue& backgroundQueue()
    {
        std::call_once(queueMade, [this] { queue = std::make_unique<OperationQueue>(maxConcurrentLoads); });
        return *queue;
    }

    void run(const std::shared_ptr<Load>& load, MainQueue& main, Publisher<ImagePtr>::Receive receive,
        Publisher<ImagePtr>::Finished finished);
    void cancel(const std::shared_ptr<Load>& load);

    const std::shared_ptr<ImageCacheType> cache;
    const ImageDecoder decoder;
    HttpSession& session;

    std::once_flag queueMade;
    std::unique_ptr<OperationQueue> queue;

    // Loads between the start and the end of their operation, so destruction can cancel them.
    std::mutex runningMutex;
    std::unordered_set<std::shared_ptr<Load>> running;
    bool stopping = false;
};

void ImageLoader::Core::run(const std::shared_ptr<Load>& load, MainQueue& main,
    Publisher<ImagePtr>::Receive receive, Publisher<ImagePtr>::Finished finished)
{
    {
        std::lock_guard lock(runningMutex);
        if (stopping || load->cancelled)
            return;
        running.insert(load);
    }
    struct Unregister {
        Core& core;
        const std::shared_ptr<Load>& load;
        ~Unregister()
        {
            std::lock_guard lock(core.runningMutex);
            core.running.erase(load);
        }
    } unregister { *this, load };

    load->log("receive subscription: (DataTask)");
    load->log("request unlimited");
    // Sent without holding the load's lock: the completion takes it on the session's worker.
    const HttpTaskId task = session.send(
        HttpRequest { HttpMethod::get, load->url, {}, std::nullopt }, [load](HttpOutcome outcome) {
            std::lock_guard lock(load->mutex);
            load->outcome = std::move(outcome);
            load->transferEnded.notify_all();
        });
    std::unique_lock lock(load->mutex);
    load->task = task;
    if (load->cancelled) {
        lock.unlock();
        session.cancel(task);
        lock.lock();
    }
    // Cancelling ends the transfer too, so this wait is short once the load is cancelled.
    load->transferEnded.wait(lock, [&] { return load->outcome.has_value(); });
    const HttpOutcome outcome = std::move(*load->outcome);
    if (load->cancelled)
        return;
    lock.unlock();

    // The status is not looked at: an error page that is an image is an image.
    ImagePtr image;
    if (!outcome.error && outcome.response)
        image = decoder(outcome.response->body);
    if (image)
        (*cache)[load->url] = image;

    lock.lock();
    if (load->cancelled)
        return;
    load->completed = true;
    lock.unlock();
    load->log("receive value: (" + describe(image) + ")");
    load->log("receive finished");
    main.async(
        [load, image = std::move(image), receive = std::move(receive), finished = std::move(finished)] {
            if (load->cancelled)
                return;
            receive(image);
            if (!load->cancelled)
                finished();
        });
}

void ImageLoader::Core::cancel(const std::shared_ptr<Load>& load)
{
    std::optional<HttpTaskId> task;
    {
        std::lock_guard lock(load->mutex);
        if (load->cancelled.exchange(true) || load->completed)
            return;
        task = load->task;
    }
    load->log("receive cancel");
    if (task)
        session.cancel(*task);
}

ImageLoader::ImageLoader(std::shared_ptr<ImageCacheType> cache, ImageDecoder decoder, HttpSession& session)
    : core_(std::make_shared<Core>(std::move(cache), std::move(decoder), session))
{
}

ImageLoader::~ImageLoader()
{
    std::unordered_set<std::shared_ptr<Load>> running;
    {
        std::lock_guard lock(core_->runningMutex);
        core_->stopping = true;
        running = core_->running;
    }
    for (const auto& load : running)
        core_->cancel(load);
    core_->queue.reset(); // drops what has not started, waits for the cancelled transfers
}

ImageCacheType& ImageLoader::cache() const
{
    return *core_->cache;
}

Publisher<ImagePtr> ImageLoader::load(const std::string& url)
{
    if (ImagePtr cached = (*core_->cache)[url])
        return Publisher<ImagePtr>::just(std::move(cached));

    std::weak_ptr<Core> weakCore = core_;
    return Publisher<ImagePtr>(
        [weakCore, url](Publisher<ImagePtr>::Receive receive, Publisher<ImagePtr>::Finished finished) {
            auto core = weakCore.lock();
            if (!core)
                return Cancellable();
            auto load = std::make_shared<Load>(url);
            MainQueue& main = MainQueue::main();
            // The queue lives inside the core and is emptied before the core goes, so the operation
            // may use it unowned.
            core->backgroundQueue().addOperation(
                [core = core.get(), load, &main, receive = std::move(receive),
                    finished = std::move(finished)] { core->run(load, main, receive, finished); });
            return Cancellable([weakCore, load] {
                if (auto owner = weakCore.lock())
                    owner->cancel(load);
                else
                    load->cancelled = true;
            });
        });
}

} // namespace lumetta
