// The shared instances read the process's settings once: this binary points the device home at
// a temporary folder before anything reads them.
#include "platform/analytics/AnalyticsServiceSettings.h"
#include "shared/analytics/AnalyticsManager.h"
#include "shared/analytics/HapticsManager.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

// The home, the environment and the bundle are set before the first shared() call, because each
// shared instance reads the settings only once.
TEST(AnalyticsSharedTest, SharedInstancesWriteTheDeclaredDeliverablesFileUnderTheDeviceHome)
{
    testing::TemporaryHome home;
    testing::ScopedEnvironment noCollector("LUMETTA_ANALYTICS_URL", std::nullopt);
    ASSERT_TRUE(AnalyticsServiceSettings::declareProcessBundle("app.lumetta.keys"));

    AnalyticsClient::shared().configure();
    AnalyticsManager::shared().log(AnalyticsEvent::autoCorrectionState, { { "isEnable", true } });
    HapticsManager::shared().impact();
    // Both calls return the object created on first use.
    EXPECT_EQ(&AnalyticsManager::shared(), &AnalyticsManager::shared());
    EXPECT_FALSE(AnalyticsServiceSettings::declareProcessBundle("app.lumetta")) << "fixed at first use";

    std::ifstream in(home.path() / "Analytics" / "app.lumetta.keys.jsonl");
    std::vector<OrderedJson> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(OrderedJson::parse(line));
    // Four lines in call order: the configure record, then analytics and attribution from the
    // single log call, then the haptics impact.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["name"], "configured");
    EXPECT_EQ(lines[1]["client"], "analytics");
    EXPECT_EQ(lines[1]["name"], rawValue(AnalyticsEvent::autoCorrectionState));
    // True reaches analytics as 1.
    EXPECT_EQ(lines[1]["parameters"].dump(), R"({"isEnable":1})");
    EXPECT_EQ(lines[2]["client"], "attribution");
    EXPECT_EQ(lines[3]["client"], "haptics");
}

} // namespace
} // namespace lumetta
