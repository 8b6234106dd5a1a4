/*
 * Tests the attribution client's input checks and what it and the AnalyticsClient write into a
 * shared event file. Each test appends through an EventLog under a temporary home, then reads the
 * file back with records(). It compares clients, names and the exact serialized parameter objects,
 * so member order matters. Event tokens and app tokens are checked case by case, and a launch line
 * is checked not to contain the app token.
 */
#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AttributionClient.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

// Parses every line of the file; a line that is not JSON throws from parse and fails the test.
std::vector<OrderedJson> records(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<OrderedJson> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(OrderedJson::parse(line));
    return out;
}

TEST(AttributionEventTest, OnlySixLowerCaseLettersOrDigitsMakeAnEvent)
{
    // Pairs of token and expected validity. The last two are six characters but not six plain
    // bytes: one ends in a two-byte UTF-8 sequence (seven bytes), the other is six bytes with an
    // embedded NUL.
    const std::vector<std::pair<std::string, bool>> cases = {
        { "k3s9fa", true },
        { "000000", true },
        { "zzzzzz", true },
        { "K3S9FA", false },
        { "k3s9f", false },
        { "k3s9fab", false },
        { "k3s-fa", false },
        { "", false },
        { "k3s9f\xc3\xa9", false },
        { std::string("k3s9f\0", 6), false },
    };
    // Streaming the token names the failing case in the test output.
    for (const auto& [token, valid] : cases)
        EXPECT_EQ(AttributionEvent::make(token).has_value(), valid) << token;
}

// Twelve characters are accepted; eleven and thirteen are refused, as is the environment
// "staging".
TEST(AttributionConfigTest, NeedsATwelveCharacterAppTokenAndAKnownEnvironment)
{
    EXPECT_TRUE(AttributionConfig::make("lmtk7q2w9x4z", "production").has_value());
    EXPECT_TRUE(AttributionConfig::make("lmtk7q2w9x4z", "sandbox").has_value());
    EXPECT_FALSE(AttributionConfig::make("lmtk7q2w9x4", "production").has_value());
    EXPECT_FALSE(AttributionConfig::make("lmtk7q2w9x4zz", "production").has_value());
    EXPECT_FALSE(AttributionConfig::make("lmtk7q2w9x4z", "staging").has_value());
}

class AttributionClientTest : public ::testing::Test {
protected:
    // Declared first because members initialize in order, and file is built from home.path().
    testing::TemporaryHome home;
    std::filesystem::path file = home.path() / "Analytics" / "app.lumetta.keys.jsonl";
    AttributionClient client { std::make_shared<EventLog>(file) };
};

TEST_F(AttributionClientTest, TracksCallbackParametersInTheOrderAdded)
{
    auto event = AttributionEvent::make("p5r1st");
    ASSERT_TRUE(event);
    event->addCallbackParameter("zone", "b");
    event->addCallbackParameter("area", "a");
    event->addCallbackParameter("zone", "c"); // replaces in place
    client.trackEvent(event);
    client.trackEvent(std::nullopt); // a rejected token: nothing is tracked

    const auto written = records(file);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["client"], "attribution");
    EXPECT_EQ(written[0]["name"], "p5r1st");
    // The whole object is compared as text: "zone" stays first though its value was replaced after
    // "area" was added.
    EXPECT_EQ(written[0]["parameters"].dump(), R"({"zone":"c","area":"a"})");
}

TEST_F(AttributionClientTest, RecordsLaunchWithAndWithoutConfiguration)
{
    auto config = AttributionConfig::make("lmtk7q2w9x4z", "production");
    ASSERT_TRUE(config);
    auto delegate = std::make_shared<AttributionDelegate>();
    config->delegate = delegate;
    // The level shows up as "logLevel" in the launch line below.
    config->setLogLevel(1);
    client.launch(config);
    // delegate() gives a weak pointer; the launch without a configuration below clears it.
    EXPECT_EQ(client.delegate().lock(), delegate);
    client.launch(std::nullopt);
    EXPECT_EQ(client.delegate().lock(), nullptr);

    const auto written = records(file);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["name"], "launched");
    EXPECT_EQ(
        written[0]["parameters"].dump(), R"({"configured":true,"environment":"production","logLevel":1})");
    // An unconfigured launch writes only configured:false, no environment or level.
    EXPECT_EQ(written[1]["parameters"].dump(), R"({"configured":false})");
    // Searches the whole first line, not only its parameters.
    EXPECT_EQ(written[0].dump().find("lmtk7q2w9x4z"), std::string::npos) << "the app token is not written";
}

TEST_F(AttributionClientTest, AnalyticsClientRecordsConfigurationAndEventsInTheSameFile)
{
    // A second client with its own EventLog on the same path; each line is one O_APPEND write, so
    // the clients' lines stay whole.
    AnalyticsClient analytics(std::make_shared<EventLog>(file));
    analytics.configure();
    analytics.logEvent("a7c4rs", OrderedJson { { "isEnable", 1 } });
    analytics.logEvent("l8c2ge", OrderedJson::array({ 1, 2 })); // not an object: no parameters

    const auto written = records(file);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["name"], "configured");
    EXPECT_EQ(written[1]["parameters"].dump(), R"({"isEnable":1})");
    EXPECT_EQ(written[2]["parameters"].dump(), "{}");
    // All three lines, the "configured" one included, carry client "analytics".
    for (const auto& r : written)
        EXPECT_EQ(r["client"], "analytics");
}

} // namespace
} // namespace lumetta
