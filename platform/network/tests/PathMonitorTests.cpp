// The monitor on this machine's own network: what holds whatever the machine's network is.
// The namespace tests (label e2e) drive a network of their own.
#include "platform/network/PathMonitor.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace lumetta {
namespace {

class PathMonitorTest : public testing::VirtualTimeTest {
protected:
    void setAirplane(bool on)
    {
        const auto file = home.path() / "system.json";
        const auto temporary = home.path() / "system.json.tmp";
        std::ofstream(temporary) << (on ? R"({"airplane": true})" : R"({"airplane": false})");
        std::filesystem::rename(temporary, file);
    }

    testing::TemporaryHome home;
};

TEST_F(PathMonitorTest, DeliversTheFirstPathOnItsOwnThreadAndStopsOnCancel)
{
    PathMonitor monitor(home.path() / "system.json");
    EXPECT_EQ(monitor.currentPath().status, PathStatus::unsatisfied) << "before start";

    std::vector<Path> delivered;
    std::thread::id deliveryThread;
    monitor.setPathUpdateHandler([&](const Path& path) {
        deliveryThread = std::this_thread::get_id(); // read only after the queue hop below
        queue.async([&delivered, path] { delivered.push_back(path); });
    });
    ASSERT_TRUE(monitor.start().has_value());
    ASSERT_TRUE(queue.runUntil([&] { return !delivered.empty(); }, std::chrono::seconds(5)));
    EXPECT_NE(deliveryThread, std::this_thread::get_id());
    EXPECT_EQ(delivered.front(), monitor.currentPath());

    EXPECT_TRUE(monitor.start().has_value()) << "a second start is a no-op";
    monitor.cancel();
    monitor.cancel();
}

TEST_F(PathMonitorTest, TheAirplaneSwitchIsReadAtEveryQuery)
{
    PathMonitor monitor(home.path() / "system.json");
    ASSERT_TRUE(monitor.start().has_value());
    setAirplane(true);
    EXPECT_EQ(monitor.currentPath().status, PathStatus::unsatisfied);
    std::filesystem::remove(home.path() / "system.json");
    const auto withoutSwitch = monitor.currentPath();
    setAirplane(false);
    EXPECT_EQ(monitor.currentPath(), withoutSwitch) << "a missing file means airplane off";
}

TEST_F(PathMonitorTest, DestroyingARunningMonitorFromAnotherThreadReturns)
{
    // Destruction must wake the thread out of its poll; a hang here fails by timeout.
    for (int i = 0; i < 20; ++i) {
        auto monitor = std::make_unique<PathMonitor>(home.path() / "system.json");
        ASSERT_TRUE(monitor->start().has_value());
        std::thread([m = std::move(monitor)]() mutable { m.reset(); }).join();
    }
}

TEST_F(PathMonitorTest, CancelFromTheHandlerEndsTheLoop)
{
    auto monitor = std::make_unique<PathMonitor>(home.path() / "system.json");
    int calls = 0;
    monitor->setPathUpdateHandler([&](const Path&) {
        monitor->cancel();
        queue.async([&calls] { ++calls; });
    });
    ASSERT_TRUE(monitor->start().has_value());
    ASSERT_TRUE(queue.runUntil([&] { return calls == 1; }, std::chrono::seconds(5)));
    monitor.reset(); // joins the thread that cancelled itself
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace lumetta
