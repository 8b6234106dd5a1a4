/*
 * Tests NetworkManager. shared() gives one instance across threads. The path stays unsatisfied in
 * an empty network namespace, or when system.json turns the airplane switch on.
 */
#include "shared/reachability/NetworkManager.h"
#include "testing/TemporaryHome.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>

namespace lumetta {
namespace {

TEST(NetworkManagerTest, SharedIsOneInstanceForTheProcess)
{
    testing::TemporaryHome home;
    NetworkManager* fromOtherThread = nullptr;
    // The instance is first created from another thread; the main thread must then get the same
    // object.
    std::thread([&] { fromOtherThread = &NetworkManager::shared(); }).join();
    EXPECT_EQ(&NetworkManager::shared(), fromOtherThread);
}

TEST(NetworkManagerTest, WithNoNetworkAtAllThePathIsNotSatisfied)
{
    testing::TemporaryHome home;
    NetworkManager manager(home.path() / "system.json");
    std::string skipped;
    // A fresh network namespace holds only a loopback link that is down: no usable network.
    std::thread([&] {
        // unshare moves only this thread into the new namespace, so start() is called from it.
        if (::unshare(CLONE_NEWNET) != 0) {
            // Creating a namespace can be refused, for example without privileges; the test is
            // then skipped rather than failed.
            skipped = std::string("cannot create a network namespace here (") + std::strerror(errno) + ")";
            return;
        }
        manager.start();
        manager.start(); // once per process: the second call changes nothing
    }).join();
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_NE(manager.monitor.currentPath().status, PathStatus::satisfied);
    EXPECT_EQ(manager.monitor.currentPath().status, PathStatus::unsatisfied);
}

TEST(NetworkManagerTest, TheAirplaneSwitchMakesTheDeviceOfflineWhateverTheNetwork)
{
    testing::TemporaryHome home;
    // Turns airplane mode on in the file the manager reads, so offline is expected whatever the
    // real network is.
    std::ofstream(home.path() / "system.json") << R"({"airplane": true})";
    NetworkManager manager(home.path() / "system.json");
    manager.start();
    EXPECT_EQ(manager.monitor.currentPath().status, PathStatus::unsatisfied);
}

} // namespace
} // namespace lumetta
