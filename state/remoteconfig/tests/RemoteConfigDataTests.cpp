/*
 * Tests the record's JSON form, its storage under remoteConfigData in the shared settings suite,
 * and decoding of keyboard colour sets. The storage test writes through the settings wrapper and
 * inspects the raw suite to check the stored bytes. It also checks the null written for an absent
 * record and that unreadable values read as absent without being removed.
 */
#include "state/remoteconfig/RemoteConfigData.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"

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
    // An absent field is left out of the JSON rather than written as null, and decoding restores
    // an equal record.
    EXPECT_FALSE(json.contains("keyboardColors"));
    auto back = decodeJson<RemoteConfigData>(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
}

TEST(RemoteConfigDataTest, ARowWithARawKeyFailsTheWholeRecord)
{
    // One bad row fails the whole record, and the error text names the bad value.
    auto record = decodeJson<RemoteConfigData>(std::string_view(R"({"apiInfo":[{"key":"lustrel"}]})"));
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error().description, "Invalid value: lustrel");
}

// The record in the shared suite, as the programs and tools keep it there.
TEST(RemoteConfigSettingTest, RecordRoundTripsThroughTheSharedSuiteAndAnythingElseReadsAsAbsent)
{
    testing::TemporaryHome home;
    const auto sharedPath = home.path() / "suite.db";
    // The wrapper gets the shared path and a separate standard path; the raw suite opens the same
    // shared file to see what was written.
    UserDefaultsUtility settings(sharedPath, home.path() / "standard.db");
    KeyValueSuite raw(sharedPath);
    EXPECT_EQ(settings.value(remoteConfigDataSetting), std::nullopt);

    const auto record = RemoteConfigData::builtInDefault("127.0.0.1:8443", "token");
    ASSERT_TRUE(settings.setValue(remoteConfigDataSetting, record));
    const auto bytes = raw.value("remoteConfigData").value();
    ASSERT_TRUE(bytes && bytes->dataBytes());
    EXPECT_EQ(parseJson(*bytes->dataBytes()).value(), record.encode());
    // A second wrapper with a different standard file still finds the record, because it lives in
    // the shared file.
    EXPECT_EQ(
        UserDefaultsUtility(sharedPath, home.path() / "other.db").value(remoteConfigDataSetting), record);

    ASSERT_TRUE(settings.setValue(remoteConfigDataSetting, std::nullopt));
    // Storing an absent record writes a JSON null as data rather than deleting the key.
    EXPECT_EQ(raw.value("remoteConfigData").value(), StoredValue::data("null"));

    for (const StoredValue& unreadable :
        { StoredValue::data(R"({"apiInfo":5})"), StoredValue::data("\xff\xfe"), StoredValue::string("{}") }) {
        ASSERT_TRUE(raw.set("remoteConfigData", unreadable));
        EXPECT_EQ(settings.value(remoteConfigDataSetting), std::nullopt);
        EXPECT_EQ(raw.value("remoteConfigData").value(), unreadable) << "a read leaves the value in place";
    }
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
    // Encoding keeps only the items present, and the dump orders keys with dark before light.
    EXPECT_EQ(dumpJson(colors->encode()),
        R"({"dark":{"keyboardLabelPrimary":"FFFFFF"},"light":{"keyboardBackgroundSecondry":"#ABB0BA"}})");
}

TEST(KeyboardColorsResponseModelTest, AColourThatIsNotTextFailsTheSet)
{
    auto colors = decodeJson<KeyboardColorsResponseModel>(
        std::string_view(R"({"light":{"keyboardLabelPrimary":0},"dark":{}})"));
    ASSERT_FALSE(colors);
    // Checks only that the error names the item, not its exact wording.
    EXPECT_NE(colors.error().description.find("keyboardLabelPrimary"), std::string::npos);
}

} // namespace
} // namespace lumetta
