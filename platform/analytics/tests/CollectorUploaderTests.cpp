/*
 * Tests CollectorUploader against a real cpp-httplib server on loopback. The Collector fixture
 * answers POSTs on /events with scripted statuses and keeps the bodies of accepted requests plus
 * every request's Content-Type. Each request notifies a condition variable, so tests wait for the
 * uploader's thread with a bounded timeout. The tests cover a full batch, the flush at
 * destruction, and a refused batch resent with the next one.
 */
#include "platform/analytics/CollectorUploader.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

// A loopback collector on an ephemeral port that records the bodies it is sent and answers
// with scripted statuses (200 once the script runs out).
class Collector {
public:
    explicit Collector(std::vector<int> statuses = {})
        : statuses_(std::move(statuses))
    {
        // The handler runs on the server's thread; the mutex orders it against the test thread's
        // reads.
        server_.Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            int status = 200;
            // Each request takes the next scripted status: with { 500 }, the first request is
            // refused and all later ones get 200.
            if (!statuses_.empty()) {
                status = statuses_.front();
                statuses_.erase(statuses_.begin());
            }
            // Only accepted bodies are kept, so waitForBatches counts accepted batches and ignores
            // refused ones.
            if (status == 200)
                bodies_.push_back(nlohmann::ordered_json::parse(request.body));
            // Kept for every request, refused ones too.
            contentTypes_.push_back(request.get_header_value("Content-Type"));
            response.status = status;
            changed_.notify_all();
        });
        // The OS picks a free port. Binding before the thread starts means url() is valid once the
        // constructor returns; connections wait in the backlog until listen_after_bind runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Collector()
    {
        // stop() makes listen_after_bind return, so the join ends.
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }

    // Bounded real-time wait for work done on the uploader's thread.
    bool waitForBatches(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        // Returns false after ten seconds if the count is not reached, so a lost batch fails the
        // test instead of hanging it.
        return changed_.wait_for(lock, 10s, [&] { return bodies_.size() >= count; });
    }
    std::vector<nlohmann::ordered_json> bodies()
    {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> contentTypes()
    {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> statuses_;
    std::vector<nlohmann::ordered_json> bodies_;
    std::vector<std::string> contentTypes_;
};

nlohmann::ordered_json record(int i)
{
    // "i" tells the records apart, so the tests can check their order.
    return { { "client", "analytics" }, { "name", "abc123" }, { "parameters", { { "i", i } } } };
}

TEST(CollectorUploaderTest, PostsAFullBatchAsOneJsonArrayInOrder)
{
    Collector collector;
    // With a one-hour delay, only reaching three records can start the post.
    CollectorUploader uploader(collector.url(), { .batchSize = 3, .flushDelay = 1h });
    for (int i = 0; i < 3; ++i)
        uploader.enqueue(record(i));
    // Three enqueues fill one batch, so exactly one accepted body is expected first.
    ASSERT_TRUE(collector.waitForBatches(1));
    const auto body = collector.bodies().at(0);
    ASSERT_TRUE(body.is_array());
    ASSERT_EQ(body.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(body[i]["parameters"]["i"], i);
    EXPECT_EQ(collector.contentTypes().at(0), "application/json");
}

TEST(CollectorUploaderTest, DestructionSendsWhatWaits)
{
    Collector collector;
    {
        // Neither the size (50) nor the delay (1h) will trigger a post, so only destruction can
        // send record 7.
        CollectorUploader uploader(collector.url(), { .batchSize = 50, .flushDelay = 1h });
        uploader.enqueue(record(7));
    }
    // No wait here: the body must already be in when the destructor returns, since it posts and
    // joins.
    ASSERT_EQ(collector.bodies().size(), 1u);
    EXPECT_EQ(collector.bodies()[0][0]["parameters"]["i"], 7);
}

TEST(CollectorUploaderTest, ARefusedBatchGoesAgainWithTheNext)
{
    // The first request is answered 500 and the rest 200.
    Collector collector({ 500 });
    // Records 0 and 1 fill the first batch, which is refused; record 2 comes next, and the 20 ms
    // delay sends whatever waits after it.
    CollectorUploader uploader(collector.url(), { .batchSize = 2, .flushDelay = 20ms });
    uploader.enqueue(record(0));
    uploader.enqueue(record(1));
    uploader.enqueue(record(2));
    ASSERT_TRUE(collector.waitForBatches(2));
    std::vector<int> received;
    for (const auto& body : collector.bodies())
        for (const auto& r : body)
            received.push_back(r["parameters"]["i"]);
    // The two accepted bodies together must hold 0, 1, 2 in this order: refused records come back
    // neither lost, duplicated nor behind record 2.
    EXPECT_EQ(received, (std::vector<int> { 0, 1, 2 }));
}

} // namespace
} // namespace lumetta
