/*
 * Checks AnalyticsManager, startAttribution and HapticsManager by pointing their clients at one
 * event file in a temporary device home. Each test then reads back the file's JSON lines, filtered
 * by their "client" field. Each test builds a new fixture with its own temporary home.
 */
#include "platform/analytics/AnalyticsServiceSettings.h"
#include "shared/analytics/AnalyticsManager.h"
#include "shared/analytics/AttributionStart.h"
#include "shared/analytics/HapticsManager.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace lumetta {
namespace {

// Settings whose only environment variable is LUMETTA_HOME; every other setting takes the value
// fromEnvironment gives for an unset variable.
DeploymentSettings settingsFor(const std::filesystem::path& home)
{
    return DeploymentSettings::fromEnvironment([home](std::string_view name) -> std::optional<std::string> {
        if (name == "LUMETTA_HOME")
            return home.string();
        return std::nullopt;
    });
}

class AnalyticsManagerTest : public ::testing::Test {
protected:
    // Rereads the whole file on every call and keeps only the given client's lines, in file order.
    // An unparsable line fails the test but is skipped.
    std::vector<OrderedJson> records(std::string_view client) const
    {
        std::ifstream in(file);
        std::vector<OrderedJson> out;
        for (std::string line; std::getline(in, line);) {
            // With exceptions disabled, parse returns a discarded value for a malformed line
            // instead of throwing.
            auto json = OrderedJson::parse(line, nullptr, false);
            EXPECT_FALSE(json.is_discarded()) << line;
            if (!json.is_discarded() && json["client"] == client)
                out.push_back(std::move(json));
        }
        return out;
    }

    // Members are initialised in declaration order: settings needs home, file needs settings, and
    // the clients need log.
    testing::TemporaryHome home;
    DeploymentSettings settings = settingsFor(home.path());
    std::filesystem::path file
        = AnalyticsServiceSettings::forBundle(settings.keyboardBundleId, settings).eventFile;
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>(file);
    // Both clients append to the same log, which is why records() filters by client.
    AnalyticsClient analytics { log };
    AttributionClient attribution { log };
    AnalyticsManager manager { analytics, attribution, settings };
};

TEST_F(AnalyticsManagerTest, EventsGoUnderTheDeviceHomeInTheDeliverablesFile)
{
    // The file is named after the keyboard bundle id and sits in the home's Analytics folder.
    EXPECT_EQ(file, home.path() / "Analytics" / "app.lumetta.keys.jsonl");
}

TEST_F(AnalyticsManagerTest, EachEventIsNamedByItsOwnToken)
{
    const std::map<AnalyticsEvent, std::string> tokens = {
        { AnalyticsEvent::keyboardSetupFinished, settings.eventTokenKeyboardSetupFinished },
        { AnalyticsEvent::keyboardLanguageChanged, settings.eventTokenKeyboardLanguageChanged },
        { AnalyticsEvent::predictiveState, settings.eventTokenPredictiveState },
        { AnalyticsEvent::autoCorrectionState, settings.eventTokenAutoCorrectionState },
    };
    // One log per event, and back() reads the newest line, so each pass checks only the event just
    // sent.
    for (const auto& [event, token] : tokens) {
        manager.log(event);
        EXPECT_EQ(records("analytics").back()["name"], token);
        EXPECT_EQ(records("attribution").back()["name"], token);
        EXPECT_TRUE(AttributionEvent::make(token).has_value())
            << "the deployment's token is valid: " << token;
    }
}

TEST_F(AnalyticsManagerTest, ABooleanReachesOnlyAnalyticsAsANumber)
{
    manager.log(AnalyticsEvent::predictiveState, { { "isEnable", false } });
    const auto analyticsLines = records("analytics");
    const auto attributionLines = records("attribution");
    ASSERT_EQ(analyticsLines.size(), 1u);
    ASSERT_EQ(attributionLines.size(), 1u);
    // False arrives as 0, while the attribution record has no parameters because only strings pass
    // there.
    EXPECT_EQ(analyticsLines[0]["parameters"].dump(), R"({"isEnable":0})");
    EXPECT_EQ(attributionLines[0]["name"], settings.eventTokenPredictiveState);
    EXPECT_EQ(attributionLines[0]["parameters"].dump(), "{}");
}

TEST_F(AnalyticsManagerTest, StringsReachBothInTheCallersOrderOtherValuesOnlyAnalytics)
{
    manager.log(AnalyticsEvent::keyboardLanguageChanged,
        { { "zlanguage", "de" }, { "count", 3 }, { "ratio", 0.5 }, { "on", true }, { "amode", "x" },
            { "list", Json::array({ 1 }) } });
    // Parameters follow the caller's vector, not key order: "zlanguage" stays before "amode".
    EXPECT_EQ(records("analytics").at(0)["parameters"].dump(),
        R"({"zlanguage":"de","count":3,"ratio":0.5,"on":1,"amode":"x","list":[1]})");
    EXPECT_EQ(records("attribution").at(0)["parameters"].dump(), R"({"zlanguage":"de","amode":"x"})");
}

TEST_F(AnalyticsManagerTest, AnEmptyDictionarySendsBothWithoutParameters)
{
    manager.log(AnalyticsEvent::keyboardSetupFinished, {});
    ASSERT_EQ(records("analytics").size(), 1u);
    ASSERT_EQ(records("attribution").size(), 1u);
    EXPECT_EQ(records("analytics")[0]["parameters"].dump(), "{}");
    EXPECT_EQ(records("attribution")[0]["parameters"].dump(), "{}");
}

TEST_F(AnalyticsManagerTest, ARejectedTokenStillReachesAnalyticsButTracksNothing)
{
    // Three names that make() rejects. Analytics still logs each one under that name, three lines
    // in all, while attribution records none.
    for (const char* bad : { "P5R1ST", "p5r1s", "p5-1st" }) {
        auto badSettings = settings;
        badSettings.eventTokenPredictiveState = bad;
        AnalyticsManager withBadToken(analytics, attribution, badSettings);
        withBadToken.log(AnalyticsEvent::predictiveState, { { "language", "en" } });
        EXPECT_EQ(records("analytics").back()["name"], bad);
    }
    EXPECT_EQ(records("analytics").size(), 3u);
    EXPECT_TRUE(records("attribution").empty());
}

TEST_F(AnalyticsManagerTest, LoggingFromManyThreadsLeavesWholeLines)
{
    // 6 × 100 = 600 calls with 2000-character strings. Both counts must come out exactly 600, so
    // no line was lost or split into unparsable pieces.
    constexpr int threads = 6, perThread = 100;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                manager.log(AnalyticsEvent::keyboardLanguageChanged,
                    { { "thread", std::to_string(t) }, { "text", std::string(2000, 'x') } });
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(records("analytics").size(), std::size_t(threads * perThread));
    EXPECT_EQ(records("attribution").size(), std::size_t(threads * perThread));
}

TEST_F(AnalyticsManagerTest, AttributionStartsWithTheDeploymentsTokenInProduction)
{
    auto delegate = std::make_shared<AttributionDelegate>();
    // The first start uses the valid token and sets the delegate. The second start, with "short"
    // rejected, launches unconfigured and leaves no delegate.
    startAttribution(delegate, attribution, settings);
    EXPECT_EQ(attribution.delegate().lock(), delegate);

    auto badSettings = settings;
    badSettings.attributionAppToken = "short";
    startAttribution(delegate, attribution, badSettings);
    EXPECT_EQ(attribution.delegate().lock(), nullptr);

    // Each launch writes one attribution record, so two starts give two lines.
    const auto launches = records("attribution");
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0]["name"], "launched");
    EXPECT_EQ(launches[0]["parameters"]["configured"], true);
    EXPECT_EQ(launches[0]["parameters"]["environment"], "production");
    EXPECT_EQ(launches[1]["parameters"].dump(), R"({"configured":false})");
}

TEST_F(AnalyticsManagerTest, HapticsImpactIsRecordedAsAMediumImpact)
{
    // Shares the fixture's log, so impacts land in the same file under the client "haptics".
    HapticsManager haptics(log);
    haptics.impact();
    haptics.impact();
    const auto impacts = records("haptics");
    ASSERT_EQ(impacts.size(), 2u);
    EXPECT_EQ(impacts[0]["name"], "impact");
    EXPECT_EQ(impacts[0]["parameters"].dump(), R"({"style":"medium"})");
}

} // namespace
} // namespace lumetta
