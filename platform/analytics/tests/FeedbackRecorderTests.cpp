/*
 * Tests FeedbackRecorder, which writes key-click and haptic records as JSON lines only while
 * system.json sets recordFeedback to true. The fixture writes that setting into a temporary home
 * and reads the recorded file back line by line. The tests check that otherwise nothing is
 * written, not even the folder, that changes to the setting are followed, that the record rolls
 * over into a ".1" file near the size bound, and that records from several threads all arrive
 * whole.
 */
#include "platform/analytics/FeedbackRecorder.h"
#include "platform/json/Json.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

class FeedbackRecorderTest : public ::testing::Test {
protected:
    // With asks false the file still exists and parses, but it has no recordFeedback key.
    void deviceAsks(bool asks) const
    {
        std::ofstream(home.path() / "system.json")
            << (asks ? R"({"recordFeedback": true})" : R"({"keyboards": []})");
    }

    // Each line must parse as JSON; value() on a failed parse makes the test fail instead of
    // skipping the line.
    static std::vector<Json> lines(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        std::vector<Json> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(parseJson(line).value());
        return out;
    }

    // 64 KiB is large enough that the tests not about rollover never reach it.
    FeedbackRecorder::Options options(std::uintmax_t maximumFileSize = 64 * 1024) const
    {
        return { home.path() / "system.json", home.path() / "Feedback" / "app.lumetta.keys.jsonl",
            maximumFileSize };
    }

    testing::TemporaryHome home;
};

TEST_F(FeedbackRecorderTest, NothingIsWrittenUnlessTheDeviceAsks)
{
    // The first state, an empty string, writes no system.json at all; the others are a truncated
    // object, a non-boolean value and false, and none may let anything be written.
    for (const char* state : { "", "{", R"({"recordFeedback": "yes"})", R"({"recordFeedback": false})" }) {
        if (*state != '\0')
            std::ofstream(home.path() / "system.json") << state;
        FeedbackRecorder recorder(options());
        recorder.record(keyClickRecord(true));
        recorder.record(hapticImpactRecord("light"));
        recorder.flush();
        EXPECT_FALSE(std::filesystem::exists(options().file)) << state;
        EXPECT_FALSE(std::filesystem::exists(options().file.parent_path())) << state;
    }
}

TEST_F(FeedbackRecorderTest, RecordsInTheSharedFormatWhileTheDeviceAsks)
{
    // The recorder exists before the setting is written, and the record made after
    // deviceAsks(false) is missing from the file, so the setting is read again after construction
    // rather than fixed by it.
    FeedbackRecorder recorder(options());
    deviceAsks(true);
    recorder.record(keyClickRecord(false));
    recorder.record(hapticImpactRecord("medium"));
    recorder.flush();
    deviceAsks(false);
    recorder.record(keyClickRecord(true));
    recorder.flush();

    const auto recorded = lines(options().file);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["client"], "sound");
    EXPECT_EQ(recorded[0]["name"], "keyClick");
    EXPECT_EQ(recorded[0]["parameters"], (Json { { "played", false } }));
    EXPECT_EQ(recorded[1]["client"], "haptics");
    EXPECT_EQ(recorded[1]["name"], "impact");
    EXPECT_EQ(recorded[1]["parameters"], (Json { { "style", "medium" } }));
}

TEST_F(FeedbackRecorderTest, TheRecordIsBoundedToTwoFilesOfTheMaximumSize)
{
    deviceAsks(true);
    // 500 light-impact records at a 1000-byte bound are far more than one file holds, so the file
    // rolls over; the check for two entries in the folder shows only one older file (".1") is
    // kept.
    constexpr std::uintmax_t maximum = 1000;
    {
        FeedbackRecorder recorder(options(maximum));
        for (int i = 0; i < 500; ++i)
            recorder.record(hapticImpactRecord("light"));
    } // the destructor writes what was queued

    auto previous = options().file;
    previous += ".1";
    // The average line length: each file may pass the bound by at most one line, and the older
    // file was rolled only once it had reached the bound.
    const auto lineSize = std::filesystem::file_size(options().file) / lines(options().file).size();
    EXPECT_LT(std::filesystem::file_size(options().file), maximum + lineSize);
    EXPECT_LT(std::filesystem::file_size(previous), maximum + lineSize);
    EXPECT_GE(std::filesystem::file_size(previous), maximum);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(options().file.parent_path()), {}), 2);
}

TEST_F(FeedbackRecorderTest, RecordsFromManyThreadsAreAllWrittenWhole)
{
    deviceAsks(true);
    FeedbackRecorder recorder(options());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&recorder] {
            for (int i = 0; i < 100; ++i)
                recorder.record(keyClickRecord(true));
        });
    for (auto& thread : threads)
        thread.join();
    recorder.flush();
    EXPECT_EQ(lines(options().file).size(), 400u); // each line parses, none is lost
}

} // namespace
} // namespace lumetta
