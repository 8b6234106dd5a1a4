/*
 * Table tests for the two colour parsers. Each text is parsed and compared channel by channel
 * within a small tolerance, and an empty optional means the text reads as nothing.
 */
#include "state/remoteconfig/ColorParsers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace lumetta {
namespace {

constexpr double eps = 1e-9;

void expectColor(const std::optional<Rgba>& actual, std::optional<Rgba> expected)
{
    // ASSERT, so a presence mismatch stops the check before it dereferences an empty optional.
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected)
        return;
    EXPECT_NEAR(actual->red, expected->red, eps);
    EXPECT_NEAR(actual->green, expected->green, eps);
    EXPECT_NEAR(actual->blue, expected->blue, eps);
    EXPECT_NEAR(actual->alpha, expected->alpha, eps);
}

// Channels are written as 0-255 integers and mapped to 0...1; for example, 0x7A becomes 122/255.
constexpr Rgba rgb255(int r, int g, int b, double a)
{
    return { r / 255.0, g / 255.0, b / 255.0, a };
}

struct Case {
    std::string hex;
    std::optional<Rgba> expected;
};

TEST(ColorParsersTest, PlatformParser)
{
    const Case cases[] = {
        { "#FF0000", rgb255(255, 0, 0, 1) },
        { "  00ff00\n", rgb255(0, 255, 0, 1) },
        { "\t#037AFF \r\n", rgb255(0x03, 0x7A, 0xFF, 1) },
        { "\xC2\xA0"
          "ABB0BA\xE2\x80\xA8",
            rgb255(0xAB, 0xB0, 0xBA, 1) }, // no-break space, line separator
        { "FF000080", rgb255(0, 0, 0x80, 1) }, // low 24 bits only
        { "xyz", rgb255(0, 0, 0, 1) },
        { "   ", rgb255(0, 0, 0, 1) }, // not empty: some colour
        { "##12#34#56", rgb255(0x12, 0x34, 0x56, 1) }, // every "#" goes
        { "12 3456", rgb255(0, 0, 0x12, 1) }, // stops at the first non-hex character
        { "1234567890ABCDEF0123", rgb255(0xFF, 0xFF, 0xFF, 1) }, // saturates past 64 bits
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.hex + "\"");
        expectColor(color(c.hex, 1), c.expected);
    }
    // The platform parser takes alpha from the caller rather than from the text, so 0.6 passes
    // through unchanged.
    expectColor(color("3C3C43", 0.6), rgb255(0x3C, 0x3C, 0x43, 0.6));
}

TEST(ColorParsersTest, ToolkitParser)
{
    // The toolkit parser reads eight-digit text with alpha as its leading byte, so 80FF0000 gives
    // red at 128/255. Three digits are each doubled, so 3a9 becomes 33AA99.
    const Case cases[] = {
        { "#6F6F6F", rgb255(0x6F, 0x6F, 0x6F, 1) },
        { "F00", rgb255(255, 0, 0, 1) },
        { "#3a9", rgb255(0x33, 0xAA, 0x99, 1) },
        { "80FF0000", rgb255(255, 0, 0, 128 / 255.0) },
        { "(ABB0BA);", rgb255(0xAB, 0xB0, 0xBA, 1) }, // anything not a letter or digit is trimmed
        { "12345", rgb255(1, 1, 0, 1 / 255.0) }, // other lengths: near transparent
        { "#", rgb255(1, 1, 0, 1 / 255.0) },
        { "GGGGGG", rgb255(0, 0, 0, 1) }, // six characters, no hex digits
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.hex + "\"");
        expectColor(toolkitColor(c.hex), c.expected);
    }
}

} // namespace
} // namespace lumetta
