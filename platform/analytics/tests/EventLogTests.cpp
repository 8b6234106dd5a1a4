/*
 * Tests EventLog, which appends one JSON object per line to a file. The tests check the written
 * shape and key order, that appends from several threads at once neither split nor lose a line,
 * and that an unopenable path makes append return an error.
 */
#include "platform/analytics/EventLog.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace lumetta {
namespace {

// Reads the file back as its lines, without line endings; a missing file gives none.
std::vector<std::string> lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

TEST(EventLogTest, WritesOneOrderedJsonLinePerRecordCreatingTheFolder)
{
    testing::TemporaryHome home;
    const auto file = home.path() / "Analytics" / "app.lumetta.jsonl";
    EventLog log(file);
    OrderedJson parameters = OrderedJson::object();
    parameters["zeta"] = "last letter first";
    parameters["alpha"] = 1;
    // The parameters are set zeta before alpha, and the regex below expects that order, so the log
    // keeps insertion order rather than sorting keys.
    ASSERT_TRUE(log.append({ "attribution", "k3s9fa", parameters }).has_value());
    // A record without parameters is still written with an empty "parameters" object, as the
    // second check requires.
    ASSERT_TRUE(log.append({ "analytics", "configured" }).has_value());

    const auto written = lines(file);
    ASSERT_EQ(written.size(), 2u);
    const std::regex shape(
        R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","client":"attribution","name":"k3s9fa","parameters":\{"zeta":"last letter first","alpha":1\}\})");
    EXPECT_TRUE(std::regex_match(written[0], shape)) << written[0];
    EXPECT_NE(
        written[1].find(R"("client":"analytics","name":"configured","parameters":{})"), std::string::npos)
        << written[1];
}

TEST(EventLogTest, LinesFromManyThreadsStayWhole)
{
    testing::TemporaryHome home;
    const auto file = home.path() / "Analytics" / "x.jsonl";
    EventLog log(file);
    // 8 threads of 150 records give 1200 lines of over 5000 bytes each, so a write split between
    // threads would show as a line that fails to parse.
    constexpr int threads = 8, perThread = 150;
    const std::string padding(5000, 'p'); // lines longer than a page
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                OrderedJson parameters = { { "thread", t }, { "index", i }, { "padding", padding } };
                ASSERT_TRUE(log.append({ "analytics", "abc123", parameters }).has_value());
            }
        });
    }
    for (auto& w : workers)
        w.join();

    const auto written = lines(file);
    ASSERT_EQ(written.size(), std::size_t(threads * perThread));
    // next[t] is the index expected next from thread t: lines of different threads may mix, but
    // each thread's indices must come 0, 1, 2, ... in order.
    std::vector<int> next(threads, 0);
    for (const auto& line : written) {
        // Parsing without exceptions yields a discarded value for a torn or merged line, so the
        // assertion can print its start instead of throwing.
        const auto json = OrderedJson::parse(line, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << line.substr(0, 80);
        const int t = json["parameters"]["thread"];
        EXPECT_EQ(json["parameters"]["index"], next[t]++) << "each thread's lines in its own order";
        EXPECT_EQ(json["parameters"]["padding"], padding);
    }
}

TEST(EventLogTest, AFileThatCannotBeOpenedIsAnError)
{
    testing::TemporaryHome home;
    // A plain file named blocker stands where the log's folder would have to be created, so
    // opening the log file fails.
    std::ofstream(home.path() / "blocker") << "a file where the folder should be";
    EventLog log(home.path() / "blocker" / "events.jsonl");
    auto written = log.append({ "analytics", "abc123" });
    ASSERT_FALSE(written.has_value());
    EXPECT_NE(written.error().find("cannot open"), std::string::npos);
}

} // namespace
} // namespace lumetta
