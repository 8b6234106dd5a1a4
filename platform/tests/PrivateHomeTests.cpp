// Every writer of the device home, run for real under a umask that would let others read: the
// home's folders must come out 0700 and its files 0600.
#include "platform/analytics/EventLog.h"
#include "platform/analytics/FeedbackRecorder.h"
#include "platform/config/DeviceHome.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/storage/KeyValueSuite.h"
#include "testing/TemporaryHome.h"
#include "testing/http/TestServer.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumetta {
namespace {

TEST(PrivateHomeTest, EveryWriterCreatesFoldersAndFilesForTheOwnerOnly)
{
    const mode_t previous = ::umask(022);
    testing::TemporaryHome temporary;
    const DeviceHome home(temporary.path() / "device");

    {
        KeyValueSuite suite(home.sharedSuite("group.app.lumetta.shared"));
        ASSERT_TRUE(suite.setData("remoteConfigData", R"({"apiInfo":[]})"));
        ASSERT_TRUE(suite.setBool("flag", true)); // WAL and shared-memory files exist now
        ASSERT_TRUE(std::filesystem::exists(home.sharedSuite("group.app.lumetta.shared").string() + "-wal"));

        ASSERT_TRUE(EventLog(home.analyticsFile("app.lumetta")).append({ "analytics", "opened", {} }));
        ASSERT_TRUE(FileSecretStore(home).save({ "s", "a", "group" }, "secret"));

        std::ofstream(home.systemState()) << R"({"recordFeedback": true})";
        ::chmod(home.systemState().c_str(), 0600); // written by the device, which creates it private
        FeedbackRecorder recorder({ home.systemState(), home.feedbackFile("app.lumetta.keys") });
        recorder.record(keyClickRecord(true));
        recorder.flush();

        testing::TestServer server;
        server.respond("/remote_config", testing::Reply::json(R"({"parameters":{"api_info":"[]"}})"));
        RemoteConfig client({ server.url("/remote_config"), home.remoteConfigFolder("app.lumetta") });
        std::promise<void> fetched;
        client.fetch([&](RemoteConfigFetchStatus, std::optional<RemoteConfigError> error) {
            EXPECT_FALSE(error);
            client.activate([&](bool, std::optional<RemoteConfigError>) { fetched.set_value(); });
        });
        fetched.get_future().wait();
    }
    ::umask(previous);

    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.root())) {
        struct stat info { };
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        const mode_t expected = S_ISDIR(info.st_mode) ? 0700 : 0600;
        EXPECT_EQ(info.st_mode & 07777, expected) << entry.path();
        ++checked;
    }
    EXPECT_GE(checked, 12); // suite + WAL + SHM, event files, keychain, remote-config sets, folders
}

} // namespace
} // namespace lumetta
