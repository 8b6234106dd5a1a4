/*
 * Tests ImageLoader against a local test server, with decodePpm as the decoder and a virtual-time
 * main queue. Gate holds the server's replies inside its handler, so a test can see how many
 * transfers overlap and can cancel or destroy the loader while requests are still in flight.
 * subscribe records each delivered value and each completion in a Received. load drives the main
 * queue until that subscription finishes. The fixture opens the gate when it is torn down, so
 * handlers still held are let go.
 */
#include "keyboard/icons/ImageCache.h"
#include "keyboard/icons/ImageLoader.h"
#include "keyboard/icons/tests/TestImages.h"
#include "platform/runtime/Console.h"
#include "testing/VirtualTimeTest.h"
#include "testing/http/TestServer.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

namespace lumetta {
namespace {

using testing::decodePpm;
using testing::ppm;
using testing::Reply;
using testing::TestServer;
using namespace std::chrono_literals;

// The status is a parameter so that a test can serve a valid image on an error code, as the 404
// case does.
Reply ppmReply(int width, int height, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = ppm(width, height);
    reply.contentType = "image/x-portable-pixmap";
    return reply;
}

// Holds the server's answers until opened, counting the requests inside the handler.
class Gate {
public:
    // Runs on the server's handler thread. It counts the arrival and the overlap, wakes
    // waitForArrivals, then blocks until open(). With eight gated requests and a loader limit of
    // five, peak_ reaches 5.
    Reply pass(Reply reply)
    {
        std::unique_lock lock(mutex_);
        ++arrived_;
        // inside_ is raised before the max, so the peak counts this request too.
        peak_ = std::max(peak_, ++inside_);
        changed_.notify_all();
        // Bounded so a loader that never lets go still ends the test, marked.
        if (!changed_.wait_for(lock, 20s, [&] { return opened_; }))
            timedOut_ = true;
        // inside_ is lowered only after the wait, so peak_ measures requests that were held at the
        // same time.
        --inside_;
        return reply;
    }
    // Opening is permanent: every later pass returns without waiting.
    void open()
    {
        std::lock_guard lock(mutex_);
        opened_ = true;
        changed_.notify_all();
    }
    // Returns false if fewer than `count` requests arrive within 10 seconds. Callers assert on
    // this.
    bool waitForArrivals(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return arrived_ >= count; });
    }
    int arrived() const
    {
        std::lock_guard lock(mutex_);
        return arrived_;
    }
    int peak() const
    {
        std::lock_guard lock(mutex_);
        return peak_;
    }
    bool timedOut() const
    {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    // Mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false, timedOut_ = false;
    int arrived_ = 0, inside_ = 0, peak_ = 0;
};

// What one subscription received, all on the main thread.
struct Received {
    // One entry per delivered value. A failed load shows up here as a single nullptr, not as a
    // missing entry.
    std::vector<ImagePtr> values;
    int finished = 0;
    // Set if any value callback ran off the main queue's thread. It stays set once true.
    bool offMain = false;
};

class ImageLoaderTest : public testing::VirtualTimeTest {
protected:
    // Releases handlers still parked in pass, so the server and loader members are not torn down
    // while requests wait out the 20-second bound.
    ~ImageLoaderTest() override { gate.open(); }

    // The callbacks capture `received` by reference, so it must outlive the returned subscription.
    Cancellable subscribe(const std::string& url, Received& received)
    {
        return loader->load(url).sink(
            [&](const ImagePtr& image) {
                received.offMain |= !queue.isCurrentThread();
                received.values.push_back(image);
            },
            [&] { ++received.finished; });
    }

    // Loads `url` and waits (bounded, in real time) for the subscription to finish.
    Received load(const std::string& url)
    {
        Received received;
        auto subscription = subscribe(url, received);
        // EXPECT rather than ASSERT, so a hung load is reported with its url and the caller still
        // gets what arrived.
        EXPECT_TRUE(queue.runUntil([&] { return received.finished > 0; })) << url;
        return received;
    }

    void gateEveryRequestTo(const std::string& path)
    {
        // Every request to `path` parks in the gate and then answers with a 2x2 image.
        server.respondWith(
            path, [this](const testing::RecordedRequest&) { return gate.pass(ppmReply(2, 2)); });
    }

    Gate gate;
    TestServer server;
    HttpSession session;
    std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>();
    // Tests may replace `loader` to give it a different cache over the same session.
    std::unique_ptr<ImageLoader> loader = std::make_unique<ImageLoader>(cache, &decodePpm, session);
};

TEST_F(ImageLoaderTest, FetchesDecodesCachesAndDeliversOnTheMainQueue)
{
    server.respond("/a", ppmReply(3, 2));
    const auto url = server.url("/a");

    const auto received = load(url);
    ASSERT_EQ(received.values.size(), 1u);
    ASSERT_NE(received.values[0], nullptr);
    EXPECT_EQ(received.values[0]->width, 3);
    EXPECT_EQ(received.values[0]->height, 2);
    EXPECT_EQ(received.finished, 1);
    EXPECT_FALSE(received.offMain);
    // The cache holds the very pointer that was delivered, not a copy.
    EXPECT_EQ(cache->image(url), received.values[0]);
}

TEST_F(ImageLoaderTest, SecondLoadComesFromTheCacheAtOnceWithoutARequest)
{
    server.respond("/a", ppmReply(3, 2));
    const auto url = server.url("/a");
    const auto first = load(url);

    Received second;
    auto subscription = subscribe(url, second); // no queue turn: delivered during sink()
    ASSERT_EQ(second.values.size(), 1u);
    EXPECT_EQ(second.values[0], first.values[0]);
    EXPECT_EQ(second.finished, 1);
    // One request in total: the second value came from the cache.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageLoaderTest, WhatComesBackDecidesTheImageNotTheStatus)
{
    struct Case {
        const char* name;
        std::optional<Reply> reply; // none: nothing listens
        bool image;
    };
    // Only the decoding decides. A valid image on 404 is delivered and cached, while HTML on 200
    // gives null. Every failure still delivers exactly one null value and finishes once.
    const Case cases[] = {
        { "an HTML page", Reply::html(200, "<!doctype html><html><body>icon</body></html>"), false },
        { "an image on an error status", ppmReply(4, 1, 404), true },
        { "an empty error", Reply::empty(500), false },
        { "a truncated image", Reply { 200, {}, ppm(4, 4).substr(0, 30), "image/x-portable-pixmap" }, false },
        { "no server", std::nullopt, false },
    };
    int index = 0;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A distinct path per case keeps the cache entries of the cases apart.
        const auto path = "/case" + std::to_string(index++);
        // Port 1 on localhost has no listener, so the connection itself fails.
        const auto url = test.reply ? server.url(path) : "http://127.0.0.1:1/icon";
        if (test.reply)
            server.respond(path, *test.reply);

        const auto received = load(url);
        ASSERT_EQ(received.values.size(), 1u);
        EXPECT_EQ(received.values[0] != nullptr, test.image);
        EXPECT_EQ(received.finished, 1);
        EXPECT_EQ(cache->image(url) != nullptr, test.image);
    }
}

TEST_F(ImageLoaderTest, ForgottenImagesAreFetchedAgain)
{
    server.respond("/a", ppmReply(3, 2));
    const auto url = server.url("/a");
    load(url);
    // Emptying the cache forces the next load to fetch again, which is the second request counted
    // below.
    cache->removeAllImages();
    const auto again = load(url);
    ASSERT_EQ(again.values.size(), 1u);
    EXPECT_NE(again.values[0], nullptr);
    EXPECT_EQ(server.requestCount(), 2u);

    // Evicted by the limits: the same.
    auto small = std::make_shared<ImageCache>(ImageCache::Config { 1, 24 }); // room for one 3x2 image
    // The old loader is destroyed here, and the new one shares the session but uses the small
    // cache.
    loader = std::make_unique<ImageLoader>(small, &decodePpm, session);
    server.respond("/b", ppmReply(3, 2));
    load(url);
    load(server.url("/b"));
    load(url);
    // Two requests came from the first half. Then /a is fetched, /b evicts it, and /a is fetched
    // again, so 2 + 2 = 4.
    EXPECT_EQ(server.requestsTo("/a").size(), 4u);
}

TEST_F(ImageLoaderTest, TwoLoadsOfOneUrlAtOnceBothFetch)
{
    gateEveryRequestTo("/a");
    Received first, second;
    auto a = subscribe(server.url("/a"), first);
    auto b = subscribe(server.url("/a"), second);
    // Both requests reach the server before either is answered, so concurrent loads of one url are
    // not merged.
    EXPECT_TRUE(gate.waitForArrivals(2));
    gate.open();
    EXPECT_TRUE(queue.runUntil([&] { return first.finished && second.finished; }));
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_NE(cache->image(server.url("/a")), nullptr);
}

TEST_F(ImageLoaderTest, AResultThatArrivesAfterCancellingIsNotDelivered)
{
    server.respond("/a", ppmReply(3, 2));
    Received received;
    auto subscription = subscribe(server.url("/a"), received);
    // Blocks until the worker has posted its result to the main queue. Cancelling before the queue
    // runs shows that an already-queued delivery is dropped.
    ASSERT_TRUE(queue.waitForWork(10s)); // the value is on its way to the main queue
    subscription.cancel();
    queue.runUntilIdle();
    EXPECT_TRUE(received.values.empty());
    EXPECT_EQ(received.finished, 0);
}

TEST_F(ImageLoaderTest, CancellingStopsTheTransferAndFreesItsPlace)
{
    gateEveryRequestTo("/slow");
    server.respond("/fast", ppmReply(1, 1));
    // One held load per concurrent slot, so the limit is fully taken.
    std::vector<Received> slow(ImageLoader::maxConcurrentLoads);
    std::vector<Cancellable> subscriptions;
    for (auto& received : slow)
        subscriptions.push_back(subscribe(server.url("/slow"), received));
    ASSERT_TRUE(gate.waitForArrivals(static_cast<int>(slow.size())));

    for (auto& subscription : subscriptions)
        subscription.cancel();
    // Every place was taken by a held transfer; the fast load gets one only when a cancelled
    // transfer has really ended, while the server still holds all of them.
    const auto fast = load(server.url("/fast"));
    // The fast load finished while the gate was still closed, so a cancelled transfer must have
    // released its slot.
    ASSERT_EQ(fast.values.size(), 1u);
    EXPECT_NE(fast.values[0], nullptr);

    gate.open();
    queue.runUntilIdle();
    for (const auto& received : slow) {
        EXPECT_TRUE(received.values.empty());
        EXPECT_EQ(received.finished, 0);
    }
    // The slow replies arrive after cancellation and are neither delivered nor cached.
    EXPECT_EQ(cache->image(server.url("/slow")), nullptr);
}

TEST_F(ImageLoaderTest, AtMostFiveTransfersRunAtOnce)
{
    gateEveryRequestTo("/icon");
    std::vector<Received> received(8);
    std::vector<Cancellable> subscriptions;
    for (auto& one : received)
        subscriptions.push_back(subscribe(server.url("/icon"), one));

    // Five requests reach the gate. The other three wait in the loader until a slot frees.
    ASSERT_TRUE(gate.waitForArrivals(5));
    gate.open();
    EXPECT_TRUE(queue.runUntil([&] {
        return std::ranges::all_of(received, [](const Received& one) { return one.finished == 1; });
    }));
    EXPECT_EQ(gate.arrived(), 8);
    // All eight ran, but never more than five at once.
    EXPECT_EQ(gate.peak(), 5);
}

TEST_F(ImageLoaderTest, DestroyingTheLoaderCancelsRunningLoadsAndDropsWaitingOnes)
{
    gateEveryRequestTo("/icon");
    std::vector<Received> received(7);
    std::vector<Cancellable> subscriptions;
    for (auto& one : received)
        subscriptions.push_back(subscribe(server.url("/icon"), one));
    ASSERT_TRUE(gate.waitForArrivals(5));

    loader.reset(); // returns while the server still holds the five
    // A true value would mean reset blocked until a held handler gave up after 20 seconds.
    EXPECT_FALSE(gate.timedOut());
    gate.open();
    queue.runUntilIdle();
    // Only the five running requests ever reached the server. The two waiting loads were dropped
    // without a request.
    EXPECT_EQ(gate.arrived(), 5);
    for (const auto& one : received)
        EXPECT_TRUE(one.values.empty());
}

TEST_F(ImageLoaderTest, EveryEventIsLoggedWithTheUrl)
{
    server.respond("/a", ppmReply(3, 2));
    gateEveryRequestTo("/held");
    const auto url = server.url("/a");
    // Collects console lines while it is alive.
    Console::Capture capture;

    load(url);
    Received cancelled;
    auto subscription = subscribe(server.url("/held"), cancelled);
    ASSERT_TRUE(gate.waitForArrivals(1));
    subscription.cancel();

    // Every log line has the form "Image loading <url>: <event>". Any line matching neither url
    // fails the test.
    const std::string prefix = "Image loading " + url + ": ";
    const std::string heldPrefix = "Image loading " + server.url("/held") + ": ";
    std::vector<std::string> loaded, held;
    for (const auto& line : capture.lines()) {
        if (line.starts_with(prefix))
            loaded.push_back(line.substr(prefix.size()));
        else if (line.starts_with(heldPrefix))
            held.push_back(line.substr(heldPrefix.size()));
        else
            ADD_FAILURE() << "unexpected line: " << line;
    }
    // The exact event sequence of one successful load, in order.
    EXPECT_EQ(loaded,
        (std::vector<std::string> { "receive subscription: (DataTask)", "request unlimited",
            "receive value: (Image(3x2))", "receive finished" }));
    ASSERT_FALSE(held.empty());
    // The held load's last event is its cancellation.
    EXPECT_EQ(held.back(), "receive cancel");
}

} // namespace
} // namespace lumetta
