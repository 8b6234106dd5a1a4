/*
 * Tests Publisher and CurrentValueSubject on the fixture's virtual-time queue. just() delivers its
 * value and its finish inside sink(). future() delivers through the main queue even when its
 * promise is called on a worker. Cancelling stops a delivery already posted. A subject gives its
 * current value on subscription, then each new value until the subscription is dropped.
 */
#include "platform/runtime/Publisher.h"
#include "testing/VirtualTimeTest.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using PublisherTest = testing::VirtualTimeTest;

TEST_F(PublisherTest, JustDeliversAtOnceThenFinishes)
{
    std::string log;
    // The finish block logs "|" after the value, so "4|" shows both the order and that nothing
    // waited for the queue.
    auto c = Publisher<int>::just(4).sink([&](int v) { log += std::to_string(v); }, [&] { log += "|"; });
    EXPECT_EQ(log, "4|");
}

TEST_F(PublisherTest, FutureDeliversOnTheMainQueueFromAWorker)
{
    std::optional<std::string> value;
    bool finished = false;
    std::thread worker;
    auto publisher = Publisher<std::string>::future([&](std::function<void(std::string)> promise) {
        // The promise is copied into the worker and called there; value is set only when runUntil
        // runs the posted delivery.
        worker = std::thread([promise] { promise("icon"); });
    });
    auto c = publisher.sink([&](const std::string& v) { value = v; }, [&] { finished = true; });
    EXPECT_TRUE(queue.runUntil([&] { return finished; }, 5000ms));
    worker.join();
    EXPECT_EQ(value, "icon");
}

TEST_F(PublisherTest, CancelStopsDelivery)
{
    std::function<void(int)> promise;
    auto publisher = Publisher<int>::future([&](std::function<void(int)> p) { promise = std::move(p); });
    int received = 0;
    auto c = publisher.sink([&](int) { ++received; });
    promise(1);
    // promise(1) only posts the delivery, so cancelling before runUntilIdle keeps it from
    // arriving.
    c.cancel();
    queue.runUntilIdle();
    EXPECT_EQ(received, 0);
}

TEST_F(PublisherTest, CurrentValueSubjectGivesCurrentThenEachNewValue)
{
    CurrentValueSubject<std::string> language("en");
    std::vector<std::string> seen;
    std::vector<Cancellable> cancellables;
    language.publisher().sink([&](const std::string& v) { seen.push_back(v); }).store(cancellables);
    language.send("de");
    // Clearing the vector destroys the stored Cancellable and ends the subscription, so "fr" is
    // not seen, though value() holds it.
    cancellables.clear();
    language.send("fr");
    EXPECT_EQ(seen, (std::vector<std::string> { "en", "de" }));
    EXPECT_EQ(language.value(), "fr");
}

} // namespace
} // namespace lumetta
