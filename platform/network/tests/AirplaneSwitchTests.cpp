/*
 * Checks that isAirplaneModeOn reports on only for a JSON object whose airplane member is boolean
 * true, and off for a missing file, other members, strings, numbers, arrays, broken JSON, an empty
 * file and a folder in the file's place.
 */
#include "platform/network/AirplaneSwitch.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

TEST(AirplaneSwitchTest, OnlyABooleanTrueTurnsItOn)
{
    testing::TemporaryHome home;
    const auto file = home.path() / "system.json";
    EXPECT_FALSE(isAirplaneModeOn(file)) << "missing file";

    const std::vector<std::pair<std::string, bool>> cases = {
        { R"({"airplane": true, "appearance": "dark"})", true },
        { R"({"airplane": false})", false },
        { R"({"keyboards": []})", false },
        { R"({"airplane": "true"})", false },
        { R"({"airplane": 1})", false },
        { R"([true])", false },
        { R"({"airplane": tru)", false },
        { "", false },
    };
    for (const auto& [text, expected] : cases) {
        // Truncates the file, so each case is read alone.
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_EQ(isAirplaneModeOn(file), expected) << text;
    }

    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(isAirplaneModeOn(file)) << "unreadable (a folder)";
}

} // namespace
} // namespace lumetta
