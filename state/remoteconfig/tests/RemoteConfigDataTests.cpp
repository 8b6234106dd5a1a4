#include "state/remoteconfig/RemoteConfigData.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

TEST(RemoteConfigDataTest, BuiltInDefaultHasTheTableAndNoColoursAndRoundTrips)
{
    const auto record = RemoteConfigData::builtInDefault("h:1", "t");
    ASSERT_TRUE(record.apiInfo);
    EXPECT_EQ(record.apiInfo->size(), 4u);
    EXPECT_FALSE(record.keyboardColors);
    const Json json = record.encode();
    EXPECT_FALSE(json.contains("keyboardColors"));
    auto back = decodeJson<RemoteConfigData>(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
}

TEST(RemoteConfigDataTest, ARowWithARawKeyFailsTheWholeRecord)
{
    auto record = decodeJson<RemoteConfigData>(std::string_view(R"({"apiInfo":[{"key":"lustrel"}]})"));
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error().description, "Invalid value: lustrel");
}

TEST(KeyboardColorsResponseModelTest, BothSetsAreRequiredAndItemsAreOptional)
{
    auto lightOnly = decodeJson<KeyboardColorsResponseModel>(std::string_view(R"({"light":{}})"));
    ASSERT_FALSE(lightOnly);
    EXPECT_EQ(lightOnly.error().description, "No value associated with key \"dark\".");

    auto colors = decodeJson<KeyboardColorsResponseModel>(std::string_view(
        R"({"light":{"keyboardBackgroundSecondry":"#ABB0BA"},"dark":{"keyboardLabelPrimary":"FFFFFF"}})"));
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->light.keyboardBackgroundSecondry, "#ABB0BA");
    EXPECT_FALSE(colors->light.keyboardLabelPrimary);
    EXPECT_EQ(colors->dark.keyboardLabelPrimary, "FFFFFF");
    EXPECT_EQ(dumpJson(colors->encode()),
        R"({"dark":{"keyboardLabelPrimary":"FFFFFF"},"light":{"keyboardBackgroundSecondry":"#ABB0BA"}})");
}

TEST(KeyboardColorsResponseModelTest, AColourThatIsNotTextFailsTheSet)
{
    auto colors = decodeJson<KeyboardColorsResponseModel>(
        std::string_view(R"({"light":{"keyboardLabelPrimary":0},"dark":{}})"));
    ASSERT_FALSE(colors);
    EXPECT_NE(colors.error().description.find("keyboardLabelPrimary"), std::string::npos);
}

} // namespace
} // namespace lumetta
