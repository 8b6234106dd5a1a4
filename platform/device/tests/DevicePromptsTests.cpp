// The device's prompts and badge over a temporary device home: answers come from system.json,
// every request leaves one "prompt" line in the event file, badge writes keep the rest of the file.
#include "platform/config/DeviceHome.h"
#include "platform/device/DevicePrompts.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

class DevicePromptsTest : public testing::VirtualTimeTest {
protected:
    // Writes the text as is, so a test can plant malformed or partial JSON.
    void writeState(const std::string& text) const { std::ofstream(home.path() / "system.json") << text; }
    nlohmann::json state() const
    {
        std::ifstream in(home.path() / "system.json");
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, text that is not JSON yields a discarded value instead of throwing.
        return nlohmann::json::parse(text.str(), nullptr, false);
    }
    std::vector<nlohmann::json> lines() const
    {
        std::vector<nlohmann::json> out;
        std::ifstream in(log->file());
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // Declared before log and prompts because members are built in declaration order and both use
    // home.path().
    testing::TemporaryHome home;
    std::shared_ptr<EventLog> log
        = std::make_shared<EventLog>(home.path() / "Analytics" / "app.lumetta.jsonl");
    // The prompts use the device home's system.json, the same file writeState and state() touch.
    DevicePrompts prompts { DeviceHome(home.path()).systemState(), log };
};

TEST_F(DevicePromptsTest, NotificationAnswerComesFromTheStateFileLaterOnTheMainQueue)
{
    const struct {
        std::optional<std::string> file;
        bool granted;
    } cases[] = {
        { std::nullopt, false },
        { R"({"notifications": "granted"})", true },
        { R"({"notifications": "denied"})", false },
        { R"({"notifications": true})", false },
        { "not json", false },
    };
    for (const auto& c : cases) {
        // Each case starts with no file, so the nullopt case really has none.
        std::filesystem::remove(home.path() / "system.json");
        if (c.file)
            writeState(*c.file);
        std::optional<bool> answer;
        prompts.requestNotificationAuthorization(
            { NotificationOption::alert, NotificationOption::badge, NotificationOption::sound },
            [&](bool granted) { answer = granted; });
        // The answer must not come synchronously; it stays empty until the queue is drained.
        EXPECT_FALSE(answer) << "answered inside the call";
        queue.runUntilIdle();
        // Only the text "granted" grants: a missing file, "denied", a boolean true and non-JSON
        // all answer false.
        EXPECT_EQ(answer, c.granted) << c.file.value_or("(no file)");
        EXPECT_EQ(prompts.notificationsAuthorized(), c.granted);
    }
    const auto recorded = lines();
    // One event line per request whatever the answer: five cases, five lines.
    ASSERT_EQ(recorded.size(), std::size(cases));
    // Index 1 is the "granted" case; the options are recorded in the order passed, together with
    // the answer.
    EXPECT_EQ(recorded[1]["client"], "prompt");
    EXPECT_EQ(recorded[1]["name"], "notificationAuthorization");
    EXPECT_EQ(recorded[1]["parameters"],
        nlohmann::json::parse(R"({"options":["alert","badge","sound"],"granted":true})"));
}

TEST_F(DevicePromptsTest, TrackingStatusComesFromTheStateFile)
{
    const struct {
        const char* file;
        TrackingAuthorizationStatus status;
    } cases[] = {
        { "{}", TrackingAuthorizationStatus::notDetermined },
        { R"({"tracking": "authorized"})", TrackingAuthorizationStatus::authorized },
        { R"({"tracking": "denied"})", TrackingAuthorizationStatus::denied },
        { R"({"tracking": "restricted"})", TrackingAuthorizationStatus::restricted },
        { R"({"tracking": "notDetermined"})", TrackingAuthorizationStatus::notDetermined },
        { R"({"tracking": "yes"})", TrackingAuthorizationStatus::notDetermined },
    };
    for (const auto& c : cases) {
        // Each case overwrites rather than removes the file, so "{}" is the case of a missing
        // member.
        writeState(c.file);
        std::optional<TrackingAuthorizationStatus> answer;
        prompts.requestTrackingAuthorization([&](TrackingAuthorizationStatus status) { answer = status; });
        EXPECT_FALSE(answer);
        queue.runUntilIdle();
        // Unknown text such as "yes" answers notDetermined, like a missing member.
        EXPECT_EQ(answer, c.status) << c.file;
    }
    const auto recorded = lines();
    ASSERT_EQ(recorded.size(), std::size(cases));
    // Index 3 is the "restricted" case, recorded as its raw text.
    EXPECT_EQ(recorded[3]["name"], "trackingAuthorization");
    EXPECT_EQ(recorded[3]["parameters"]["status"], "restricted");
}

TEST_F(DevicePromptsTest, ReviewAndRegistrationAreRecorded)
{
    // No queue draining follows, so these lines must already be in the event file when the calls
    // return.
    prompts.requestReview();
    prompts.registerForRemoteNotifications();
    const auto recorded = lines();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["client"], "prompt");
    EXPECT_EQ(recorded[0]["name"], "review");
    EXPECT_EQ(recorded[1]["name"], "remoteNotificationsRegistration");
}

TEST_F(DevicePromptsTest, BadgeWritesKeepEveryOtherMember)
{
    // Unrelated members sit beside the badge so the writes below can be shown to keep them.
    writeState(R"({"keyboards": ["app.lumetta.keys"], "airplane": true, "appearance": "dark", "badge": 2})");
    EXPECT_EQ(prompts.applicationIconBadgeNumber(), 2);

    auto added = prompts.addToApplicationIconBadgeNumber(3);
    ASSERT_TRUE(added) << added.error();
    // The add returns the new total: 2 + 3 = 5.
    EXPECT_EQ(*added, 5);
    EXPECT_EQ(prompts.applicationIconBadgeNumber(), 5);

    ASSERT_TRUE(prompts.setApplicationIconBadgeNumber(0));
    const auto json = state();
    // Setting zero still writes "badge": 0 rather than dropping the key.
    EXPECT_EQ(json["badge"], 0);
    EXPECT_EQ(json["keyboards"], nlohmann::json::array({ "app.lumetta.keys" }));
    EXPECT_EQ(json["airplane"], true);
    EXPECT_EQ(json["appearance"], "dark");
    // The rewritten file is readable and writable by its owner only.
    EXPECT_EQ(
        std::filesystem::status(home.path() / "system.json").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DevicePromptsTest, BadgeStartsAtZeroWithoutAFileOrWithAStrangeValue)
{
    EXPECT_EQ(prompts.applicationIconBadgeNumber(), 0);
    // With no file, the add starts from 0 and writes 4.
    EXPECT_EQ(prompts.addToApplicationIconBadgeNumber(4).value_or(-1), 4);
    writeState(R"({"badge": "seven", "airplane": false})");
    // A text badge reads as 0, so adding 1 gives 1.
    EXPECT_EQ(prompts.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(prompts.addToApplicationIconBadgeNumber(1).value_or(-1), 1);
    // 1 + -5 would be -4; the badge is clamped to 0.
    EXPECT_EQ(prompts.addToApplicationIconBadgeNumber(-5).value_or(-1), 0) << "a badge never goes below zero";
}

TEST_F(DevicePromptsTest, ConcurrentAddsLoseNothing)
{
    constexpr int threads = 4;
    constexpr int addsPerThread = 10;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this] {
            // Each thread has its own prompts and shares only the file and the log, so only the
            // file's lock can serialise the adds.
            DevicePrompts mine(DeviceHome(home.path()).systemState(), log); // as another process would
            for (int i = 0; i < addsPerThread; ++i)
                ASSERT_TRUE(mine.addToApplicationIconBadgeNumber(1));
        });
    }
    for (auto& worker : workers)
        worker.join();
    // 4 threads × 10 adds = 40, reached only if each read-modify-write saw the previous one.
    EXPECT_EQ(prompts.applicationIconBadgeNumber(), threads * addsPerThread);
}

TEST_F(DevicePromptsTest, AFailedBadgeWriteIsReportedAndChangesNothing)
{
    // A plain file named blocker makes blocker/system.json unreachable, since its parent is not a
    // folder.
    std::ofstream(home.path() / "blocker") << "a file where a folder should be";
    DevicePrompts blocked(home.path() / "blocker" / "system.json", log);
    auto written = blocked.setApplicationIconBadgeNumber(3);
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().empty());
    // After the failed write the badge still reads as the default 0.
    EXPECT_EQ(blocked.applicationIconBadgeNumber(), 0);
}

} // namespace
} // namespace lumetta
