// What the device reads back of prompts and feedback, over files written by the real writers
// (DevicePrompts, EventLog, FeedbackRecorder) in a temporary device home; and the watcher that
// notices new prompts while the device runs.
#include "device/system/DeviceRecords.h"
#include "device/system/PromptWatcher.h"
#include "platform/analytics/FeedbackRecorder.h"
#include "platform/config/DeviceHome.h"
#include "platform/device/DevicePrompts.h"
#include "testing/TemporaryHome.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using lumetta::device::DeviceRecords;
using lumetta::device::PromptWatcher;
using nlohmann::json;

constexpr const char* app = "app.lumetta";
constexpr const char* keys = "app.lumetta.keys";
constexpr int waitMs = 5000;

class DeviceRecordsTest : public ::testing::Test {
protected:
    // Each call builds a fresh DevicePrompts that writes to that bundle's analytics file through
    // its own EventLog. This is the same writer whose output DeviceRecords and the watcher read.
    lumetta::DevicePrompts prompts(const char* bundleId) const
    {
        return lumetta::DevicePrompts(deviceHome.systemState(),
            std::make_shared<lumetta::EventLog>(deviceHome.analyticsFile(bundleId)));
    }
    // Raw appends let the tests write partial or malformed lines that the real writers would not
    // produce.
    void append(const char* bundleId, const std::string& text) const
    {
        std::ofstream(deviceHome.analyticsFile(bundleId), std::ios::app) << text;
    }
    // name and parameters of each record, and where it came from
    static json essentials(const json& records)
    {
        json out = json::array();
        for (const json& record : records) {
            EXPECT_TRUE(record.contains("time")) << record.dump();
            out.push_back({ record["from"], record["name"], record["parameters"] });
        }
        return out;
    }

    // Declaration order matters here: deviceHome and records are both built from home's path, so
    // home must come first.
    lumetta::testing::TemporaryHome home;
    lumetta::DeviceHome deviceHome { home.path() };
    DeviceRecords records { home.path(), app, keys };
};

TEST_F(DeviceRecordsTest, AnEmptyHomeHasNoRecordsAndAnUnknownKindListsTheKinds)
{
    // On an empty home, each known kind reads as an empty array, not an error.
    for (const char* kind : { "prompts", "reviews", "haptics" }) {
        auto read = records.records(kind);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, json::array()) << kind;
    }
    auto unknown = records.records("dialogs");
    ASSERT_FALSE(unknown);
    // The error quotes the unknown kind and lists the valid kinds in this order.
    EXPECT_NE(unknown.error().find("\"dialogs\""), std::string::npos) << unknown.error();
    EXPECT_NE(unknown.error().find("prompts, reviews, haptics"), std::string::npos) << unknown.error();
}

TEST_F(DeviceRecordsTest, PromptsAreEveryPromptLineOfBothProgramsInFileOrder)
{
    auto lumetta = prompts(app);
    lumetta.requestNotificationAuthorization(
        { lumetta::NotificationOption::alert, lumetta::NotificationOption::badge }, {});
    lumetta.requestReview();
    // Lines of other clients and a torn line are not prompts.
    ASSERT_TRUE(lumetta::EventLog(deviceHome.analyticsFile(app)).append({ "analytics", "k3s9fa", {} }));
    append(app, "{\"time\":\"2026-01-0\n");
    lumetta.requestTrackingAuthorization({});
    lumetta.requestReview();
    prompts(keys).registerForRemoteNotifications();

    auto all = records.records("prompts");
    ASSERT_TRUE(all) << all.error();
    // Both programs' prompts appear in one list, app first; reviews are the subset named review.
    EXPECT_EQ(essentials(*all), json::parse(R"([
        ["app.lumetta", "notificationAuthorization", {"options": ["alert", "badge"], "granted": false}],
        ["app.lumetta", "review", {}],
        ["app.lumetta", "trackingAuthorization", {"status": "notDetermined"}],
        ["app.lumetta", "review", {}],
        ["app.lumetta.keys", "remoteNotificationsRegistration", {}]
    ])"));

    auto reviews = records.records("reviews");
    ASSERT_TRUE(reviews) << reviews.error();
    EXPECT_EQ(essentials(*reviews),
        json::parse(R"([["app.lumetta", "review", {}], ["app.lumetta", "review", {}]])"));
}

TEST_F(DeviceRecordsTest, HapticsAreTheApplicationsTapsThenTheKeyboardsKeysOldestFileFirst)
{
    // The recorder reads this system state path, and the file switches recordFeedback on.
    std::ofstream(deviceHome.systemState()) << R"({"recordFeedback": true})";
    // The application's tap, as HapticsManager writes it into its event file.
    ASSERT_TRUE(
        lumetta::EventLog(deviceHome.analyticsFile(app)).append(lumetta::hapticImpactRecord("medium")));
    {
        // A file so small that every record after the first moves the previous one to ".1".
        lumetta::FeedbackRecorder recorder({ deviceHome.systemState(), deviceHome.feedbackFile(keys), 1 });
        recorder.record(lumetta::hapticImpactRecord("light"));
        recorder.flush();
        recorder.record(lumetta::keyClickRecord(true)); // a sound, not a haptic
        recorder.flush();
        recorder.record(lumetta::hapticImpactRecord("heavy"));
        recorder.flush();
    }
    auto rotated = deviceHome.feedbackFile(keys);
    rotated += ".1";
    // A size limit of 1 forces a rotation on each later record, so the .1 file must exist before
    // the read.
    ASSERT_TRUE(std::filesystem::exists(rotated));

    auto haptics = records.records("haptics");
    ASSERT_TRUE(haptics) << haptics.error();
    // The ".1" file holds the click; the light impact went with the rotation before it.
    EXPECT_EQ(essentials(*haptics), json::parse(R"([
        ["app.lumetta", "impact", {"style": "medium"}],
        ["app.lumetta.keys", "impact", {"style": "heavy"}]
    ])"));
}

TEST_F(DeviceRecordsTest, HapticsOfTheRotatedFileComeBeforeTheCurrentOnes)
{
    std::ofstream(deviceHome.systemState()) << R"({"recordFeedback": true})";
    {
        // With a limit of 150, some records are rotated into .1. The three styles still read back
        // in the order they were written.
        lumetta::FeedbackRecorder recorder({ deviceHome.systemState(), deviceHome.feedbackFile(keys), 150 });
        for (const char* style : { "light", "medium", "heavy" }) {
            recorder.record(lumetta::hapticImpactRecord(style));
            recorder.flush();
        }
    }
    auto rotated = deviceHome.feedbackFile(keys);
    rotated += ".1";
    ASSERT_TRUE(std::filesystem::exists(rotated));
    auto haptics = records.records("haptics");
    ASSERT_TRUE(haptics) << haptics.error();
    std::vector<std::string> styles;
    for (const json& record : *haptics)
        styles.push_back(record["parameters"]["style"]);
    EXPECT_EQ(styles, (std::vector<std::string> { "light", "medium", "heavy" }));
}

class PromptWatcherTest : public DeviceRecordsTest { };

TEST_F(PromptWatcherTest, EachNewPromptLineIsReportedOnce)
{
    auto lumetta = prompts(app);
    lumetta.requestReview(); // before the watcher: not new
    // The review written before construction sets the starting offset, so it is never reported.
    PromptWatcher watcher(home.path(), { app, keys });
    QSignalSpy spy(&watcher, &PromptWatcher::promptRecorded);

    lumetta.requestTrackingAuthorization({});
    // qWaitFor runs the event loop so that QFileSystemWatcher signals can arrive; each wait is
    // bounded by waitMs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, waitMs));
    auto first = spy.at(0).at(0).value<json>();
    EXPECT_EQ(first["name"], "trackingAuthorization");
    EXPECT_EQ(first["from"], app);

    // Another client's line is no prompt; the keyboard's file appears later.
    ASSERT_TRUE(lumetta::EventLog(deviceHome.analyticsFile(app)).append({ "analytics", "k3s9fa", {} }));
    // The keyboard's file did not exist at construction, so its offset is 0 and its first line
    // arrives through the folder watch.
    prompts(keys).requestReview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, waitMs));
    auto second = spy.at(1).at(0).value<json>();
    EXPECT_EQ(second["name"], "review");
    EXPECT_EQ(second["from"], keys);
    // A direct check with no new bytes returns early in readNew and emits nothing.
    watcher.check(); // nothing new: nothing again
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PromptWatcherTest, AnUnfinishedLineWaitsForItsEndAndAReplacedFileIsReadFromItsStart)
{
    PromptWatcher watcher(home.path(), { app, keys });
    QSignalSpy spy(&watcher, &PromptWatcher::promptRecorded);

    append(app, R"({"client":"prompt","name":"review",)");
    // There is no newline yet, so readNew finds none in the chunk and leaves the offset where it
    // was.
    watcher.check();
    EXPECT_EQ(spy.count(), 0);
    // The tail completes the line, which is then read whole from the stored offset.
    append(app, "\"parameters\":{}}\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, waitMs));
    EXPECT_EQ(spy.at(0).at(0).value<json>()["name"], "review");

    // A shorter file in its place (a fresh home's): its lines are all new.
    std::filesystem::remove(deviceHome.analyticsFile(app));
    append(app, "{\"client\":\"prompt\",\"name\":\"x\"}\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, waitMs));
    EXPECT_EQ(spy.at(1).at(0).value<json>()["name"], "x");
    // Exactly two are reported: the line from the removed file is not reported again.
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
