// No session bus answers in this binary: the factory must fall back to the file store quickly.
// Its own binary because GLib keeps one session connection per process once one is made.
#include "platform/secrets/SecretServiceStore.h"
#include "platform/secrets/SecretStoreFactory.h"
#include "testing/TemporaryHome.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A unix socket at `path`: listening (accepts, never answers) or closed (refuses).
int bindSocket(const std::filesystem::path& path, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (listening) {
        EXPECT_EQ(::listen(fd, 4), 0);
        return fd;
    }
    ::close(fd);
    return -1;
}

class SecretStoreFallbackTest : public ::testing::Test {
protected:
    // No autolaunch, no $XDG_RUNTIME_DIR/bus, whatever the machine running the tests has.
    testing::TemporaryHome home;
    testing::ScopedEnvironment display { "DISPLAY", std::nullopt };
    testing::ScopedEnvironment runtime { "XDG_RUNTIME_DIR", home.path().string() };

    // Falls back to the file store within `bound`, which then works.
    void expectFileStoreWithin(std::chrono::milliseconds bound, SecretServiceOptions options = {})
    {
        const auto start = Clock::now();
        auto store = makeSecretStore(DeviceHome(home.path()), options);
        const auto took = Clock::now() - start;
        EXPECT_LT(took, bound) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                               << " ms";
        EXPECT_TRUE(store->describe().starts_with("file ")) << store->describe();

        const SecretItemKey key { "app.lumetta.identity", "Zyl-ID", "group.app.lumetta.shared" };
        ASSERT_TRUE(store->save(key, "fallback").has_value());
        EXPECT_EQ(store->read(key).value(), "fallback");
        EXPECT_TRUE(std::filesystem::exists(DeviceHome(home.path()).keychainFile(key.accessGroup)));
    }
};

TEST_F(SecretStoreFallbackTest, NoBusAddressAndNoDisplay)
{
    testing::ScopedEnvironment address { "DBUS_SESSION_BUS_ADDRESS", std::nullopt };
    auto opened = SecretServiceStore::open();
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind, SecretError::Kind::unavailable);
    expectFileStoreWithin(500ms);
}

TEST_F(SecretStoreFallbackTest, BusAddressOfADeadSocket)
{
    const auto path = home.path() / "dead-bus";
    bindSocket(path, false);
    testing::ScopedEnvironment address { "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.string() };
    auto opened = SecretServiceStore::open();
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind, SecretError::Kind::unavailable);
    expectFileStoreWithin(500ms);
}

TEST_F(SecretStoreFallbackTest, BusThatAcceptsAndNeverAnswersIsGivenUpOnAtTheBound)
{
    const auto path = home.path() / "silent-bus";
    const int listener = bindSocket(path, true);
    testing::ScopedEnvironment address { "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path.string() };
    const SecretServiceOptions options { .probeTimeout = 300ms };

    auto opened = SecretServiceStore::open(options);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind, SecretError::Kind::timedOut) << opened.error().description;
    // The bound, plus the short grace a cancelled call gets to finish.
    expectFileStoreWithin(300ms + 600ms, options);
    ::close(listener);
}

} // namespace
} // namespace lumetta
