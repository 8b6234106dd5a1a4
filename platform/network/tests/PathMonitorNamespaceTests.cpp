// The monitor against a real kernel network of the test's own: a network namespace with a veth
// pair, changed with `ip` while the monitor watches from inside it. Needs the right to create
// namespaces (root or CAP_SYS_ADMIN); skipped with the reason where that is missing.
#include "platform/network/PathMonitor.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace lumetta {
namespace {

constexpr auto bound = std::chrono::seconds(10);

bool shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class PathMonitorNamespaceTest : public testing::VirtualTimeTest {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter { 0 };
        name_ = "lmt-path-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (!shell("ip netns add " + name_))
            GTEST_SKIP() << "cannot create a network namespace here (`ip netns add` failed: needs root or "
                            "CAP_SYS_ADMIN and iproute2)";
        created_ = true;
        ASSERT_TRUE(ip("link add veth0 type veth peer name veth1"));
        ASSERT_TRUE(ip("addr add 10.200.0.1/30 dev veth0"));
        ASSERT_TRUE(ip("link set lo up"));
        ASSERT_TRUE(ip("link set veth0 up"));
        ASSERT_TRUE(ip("link set veth1 up"));

        monitor.setPathUpdateHandler(
            [this](const Path& path) { queue.async([this, path] { delivered.push_back(path); }); });
        std::string failure;
        // The sockets belong to the namespace of the thread that opens them: start from a thread
        // that entered the namespace, leaving this one where it is.
        std::thread([&] {
            const int fd = ::open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
                failure = "cannot enter the namespace";
            } else if (auto started = monitor.start(); !started) {
                failure = started.error().description;
            }
            if (fd >= 0)
                ::close(fd);
        }).join();
        ASSERT_EQ(failure, "");
    }

    void TearDown() override
    {
        monitor.cancel();
        if (created_)
            shell("ip netns del " + name_);
    }

    bool ip(const std::string& arguments) { return shell("ip -n " + name_ + " " + arguments); }

    bool waitFor(PathStatus status)
    {
        return queue.runUntil([&] { return !delivered.empty() && delivered.back().status == status; }, bound)
            && monitor.currentPath().status == status;
    }

    void setAirplane(bool on)
    {
        std::ofstream(home.path() / "system.json.tmp")
            << (on ? R"({"airplane": true})" : R"({"airplane": false})");
        std::filesystem::rename(home.path() / "system.json.tmp", home.path() / "system.json");
    }

    testing::TemporaryHome home;
    PathMonitor monitor { home.path() / "system.json" };
    std::vector<Path> delivered;

private:
    std::string name_;
    bool created_ = false;
};

TEST_F(PathMonitorNamespaceTest, SatisfiedWithADefaultRouteAndUnsatisfiedWhenTheLinkGoes)
{
    EXPECT_EQ(monitor.currentPath().status, PathStatus::unsatisfied) << "no default route yet";
    ASSERT_TRUE(waitFor(PathStatus::unsatisfied));

    ASSERT_TRUE(ip("route add default via 10.200.0.2"));
    ASSERT_TRUE(waitFor(PathStatus::satisfied));

    // The peer going down takes the carrier: the route stays (marked linkdown) but is useless.
    ASSERT_TRUE(ip("link set veth1 down"));
    ASSERT_TRUE(waitFor(PathStatus::unsatisfied));
    ASSERT_TRUE(ip("link set veth1 up"));
    ASSERT_TRUE(waitFor(PathStatus::satisfied));

    ASSERT_TRUE(ip("link set veth0 down"));
    ASSERT_TRUE(waitFor(PathStatus::unsatisfied));
}

TEST_F(PathMonitorNamespaceTest, ARouteRemovedSilentlyWithTheLinkIsNotBelievedWhenTheLinkReturns)
{
    ASSERT_TRUE(ip("route add default via 10.200.0.2"));
    ASSERT_TRUE(waitFor(PathStatus::satisfied));

    // Taking veth0 down removes its default route with no route message; bringing it back does
    // not restore the route. Only a fresh dump knows.
    ASSERT_TRUE(ip("link set veth0 down"));
    ASSERT_TRUE(waitFor(PathStatus::unsatisfied));
    ASSERT_TRUE(ip("link set veth0 up"));

    // A second way out, added and removed again with ordinary route messages: afterwards nothing
    // should be left. A monitor that kept the silently removed route would stay satisfied.
    ASSERT_TRUE(ip("link add veth2 type veth peer name veth3"));
    ASSERT_TRUE(ip("addr add 10.200.0.5/30 dev veth2"));
    ASSERT_TRUE(ip("link set veth2 up"));
    ASSERT_TRUE(ip("link set veth3 up"));
    ASSERT_TRUE(ip("route add default via 10.200.0.6 metric 500"));
    ASSERT_TRUE(waitFor(PathStatus::satisfied));
    ASSERT_TRUE(ip("route del default via 10.200.0.6 metric 500"));
    EXPECT_TRUE(waitFor(PathStatus::unsatisfied));
}

TEST_F(PathMonitorNamespaceTest, IPv6AloneIsSatisfied)
{
    ASSERT_TRUE(ip("-6 addr add 2001:db8:200::1/64 dev veth0 nodad"));
    ASSERT_TRUE(ip("-6 route add default via 2001:db8:200::2 dev veth0"));
    ASSERT_TRUE(waitFor(PathStatus::satisfied));
}

TEST_F(PathMonitorNamespaceTest, TheAirplaneSwitchForcesUnsatisfiedAndIsHeardWhenToggled)
{
    ASSERT_TRUE(ip("route add default via 10.200.0.2"));
    ASSERT_TRUE(waitFor(PathStatus::satisfied));

    setAirplane(true);
    EXPECT_EQ(monitor.currentPath().status, PathStatus::unsatisfied) << "read at the query";
    ASSERT_TRUE(waitFor(PathStatus::unsatisfied)) << "and delivered to the handler";

    setAirplane(false);
    ASSERT_TRUE(waitFor(PathStatus::satisfied));
}

} // namespace
} // namespace lumetta
