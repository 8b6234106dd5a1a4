/*
 * Tests the shared palette routine and the two dynamic-colour modules built on it. They cover how
 * each colour picks built-in or remote text, how the keyboard palette chooses light or dark from
 * appearance and style, its built-in values, per-colour parsers and shadow rules for remote sets,
 * and the app palette at launch. The colour holders are globals, so the tests configure them
 * before reading.
 */
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"
#include "state/remoteconfig/Palette.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace lumetta {
namespace {

using keyboard::DynamicColor;
using Items = KeyboardColorsResponseModel::Items;

constexpr Rgba rgb255(int r, int g, int b, double a = 1)
{
    return { r / 255.0, g / 255.0, b / 255.0, a };
}
// Splits a 24-bit value into its bytes before scaling; for example, 0x037AFF gives 3, 122 and 255.
constexpr Rgba hex(unsigned value, double a = 1)
{
    return rgb255((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, a);
}

::testing::AssertionResult near(const Rgba& actual, const Rgba& expected)
{
    constexpr double eps = 1e-9;
    if (std::abs(actual.red - expected.red) < eps && std::abs(actual.green - expected.green) < eps
        && std::abs(actual.blue - expected.blue) < eps && std::abs(actual.alpha - expected.alpha) < eps)
        return ::testing::AssertionSuccess();
    // Reports channels multiplied back to 0-255, so a mismatch reads in the same units as the hex
    // literals.
    return ::testing::AssertionFailure()
        << "got (" << actual.red * 255 << ", " << actual.green * 255 << ", " << actual.blue * 255 << ", a "
        << actual.alpha << "), want (" << expected.red * 255 << ", " << expected.green * 255 << ", "
        << expected.blue * 255 << ", a " << expected.alpha << ")";
}

// Builds a record with an empty endpoint table and both colour sets, so it counts as holding
// remote colours.
RemoteConfigData recordWithColors(Items light, Items dark)
{
    return RemoteConfigData { std::vector<ApiEndpointsModel> {},
        KeyboardColorsResponseModel { std::move(light), std::move(dark) } };
}

// Items with only the primary background set; every other item stays absent.
Items background(const char* value)
{
    Items items;
    items.keyboardBackgroundPrimary = value;
    return items;
}

// The one implementation behind both palettes: each colour takes its mode's built-in text, or its
// remote item when a remote set is given and the colour has one; what reads as nothing is clear.
TEST(PaletteTest, ModeTextRemoteItemAndClearFallback)
{
    Rgba plain, toolkit, faint;
    // In light mode faint's text is empty, so it reads as nothing and ends clear even without a
    // remote set.
    const PaletteColor palette[] = {
        { &plain, "111111", "222222" }, // no remote item: always built-in
        { &toolkit, "#F00", "#0F0", ColorReading::toolkit, 1, &Items::keyboardLabelPrimary },
        { &faint, "", "333333", ColorReading::platform, 0.5, &Items::keyboardBackgroundPrimary },
    };
    Items remote;
    remote.keyboardLabelPrimary = "00F"; // keyboardBackgroundPrimary left out
    struct Case {
        bool dark;
        const Items* remote;
        Rgba plain, toolkit, faint;
    };
    // With a remote set, faint takes the missing background item and is clear in both modes, and
    // toolkit takes 00F in both modes. Plain has no item and keeps its built-in text.
    const Case cases[] = {
        { false, nullptr, hex(0x111111), hex(0xFF0000), Rgba::clear() },
        { true, nullptr, hex(0x222222), hex(0x00FF00), hex(0x333333, 0.5) },
        { false, &remote, hex(0x111111), hex(0x0000FF), Rgba::clear() },
        { true, &remote, hex(0x222222), hex(0x0000FF), Rgba::clear() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.dark ? "dark" : "light") << (c.remote ? ", remote" : ""));
        // Resetting to white before each call exposes a colour left unwritten instead of showing
        // the previous case's value.
        plain = toolkit = faint = Rgba::white();
        applyPalette(palette, c.dark, c.remote);
        EXPECT_TRUE(near(plain, c.plain));
        EXPECT_TRUE(near(toolkit, c.toolkit));
        EXPECT_TRUE(near(faint, c.faint));
    }
}

TEST(KeyboardDynamicColorTest, ThemeFollowsAppearanceThenStyleAndRemoteColoursBeatDefaults)
{
    enum class Mode { light, dark, none };
    struct Case {
        std::optional<KeyboardAppearance> appearance;
        UserInterfaceStyle style;
        Mode mode;
    };
    // A cast value that is none of the named appearances; the cases expect configure to change
    // nothing for it.
    const auto other = static_cast<KeyboardAppearance>(7);
    // An explicit light or dark appearance wins over the style. With no appearance or the default
    // one, the style decides, and unspecified counts as light.
    const Case cases[] = {
        { std::nullopt, UserInterfaceStyle::unspecified, Mode::light },
        { std::nullopt, UserInterfaceStyle::light, Mode::light },
        { std::nullopt, UserInterfaceStyle::dark, Mode::dark },
        { KeyboardAppearance::defaultAppearance, UserInterfaceStyle::unspecified, Mode::light },
        { KeyboardAppearance::defaultAppearance, UserInterfaceStyle::light, Mode::light },
        { KeyboardAppearance::defaultAppearance, UserInterfaceStyle::dark, Mode::dark },
        { KeyboardAppearance::light, UserInterfaceStyle::unspecified, Mode::light },
        { KeyboardAppearance::light, UserInterfaceStyle::dark, Mode::light },
        { KeyboardAppearance::dark, UserInterfaceStyle::light, Mode::dark },
        { KeyboardAppearance::dark, UserInterfaceStyle::unspecified, Mode::dark },
        { other, UserInterfaceStyle::dark, Mode::none },
        { other, UserInterfaceStyle::light, Mode::none },
    };
    // Each case runs against no record, a record without colours and one with colours; only the
    // last should replace the built-in background.
    const std::optional<RemoteConfigData> records[] = {
        std::nullopt,
        RemoteConfigData::builtInDefault("h", "t"), // endpoint table, no colours
        recordWithColors(background("111111"), background("222222")),
    };
    const Rgba sentinel = rgb255(9, 9, 9);

    for (const auto& c : cases) {
        for (const auto& record : records) {
            SCOPED_TRACE(::testing::Message()
                << "appearance " << (c.appearance ? int(*c.appearance) : -1) << ", style " << int(c.style)
                << ", record "
                << (record ? (record->keyboardColors ? "with colours" : "without colours") : "absent"));
            DynamicColor::keyboardBackgroundPrimary = sentinel;
            // isDark starts opposite to the expected mode, so the check below fails unless
            // configure writes it.
            DynamicColor::isDark = c.mode != Mode::dark; // the opposite of what should be applied
            DynamicColor::configure(record, c.appearance, c.style);
            if (c.mode == Mode::none) {
                EXPECT_TRUE(near(DynamicColor::keyboardBackgroundPrimary, sentinel));
                continue;
            }
            const bool dark = c.mode == Mode::dark;
            EXPECT_EQ(DynamicColor::isDark, dark);
            const bool remote = record && record->keyboardColors;
            const Rgba expected
                = remote ? (dark ? hex(0x222222) : hex(0x111111)) : (dark ? hex(0x313131) : hex(0xCED0D5));
            EXPECT_TRUE(near(DynamicColor::keyboardBackgroundPrimary, expected));
        }
    }
}

TEST(KeyboardDynamicColorTest, BuiltInDefaults)
{
    struct Row {
        const char* name;
        const Rgba* color;
        Rgba light;
        Rgba dark;
    };
    // Some rows, such as the button title and background, hold the same value in both columns, and
    // both border rows are clear in each mode.
    const Row rows[] = {
        { "keyboardBackgroundPrimary", &DynamicColor::keyboardBackgroundPrimary, hex(0xCED0D5),
            hex(0x313131) },
        { "keyboardBackgroundSecondry", &DynamicColor::keyboardBackgroundSecondry, hex(0xABB0BA),
            hex(0x4A4A4A) },
        { "keyboardLabelPrimary", &DynamicColor::keyboardLabelPrimary, hex(0x000000), hex(0xFFFFFF) },
        { "keyboardCategoryBackgroundUnSelected", &DynamicColor::keyboardCategoryBackgroundUnSelected,
            hex(0xCED0D5), hex(0x606060) },
        { "keyboardCategoryBackgroundSelected", &DynamicColor::keyboardCategoryBackgroundSelected,
            hex(0xFCFCFE), hex(0x808080) },
        { "keyboardCategorySelectedBorder", &DynamicColor::keyboardCategorySelectedBorder, Rgba::clear(),
            Rgba::clear() },
        { "keyboardSuggestionSelectedBorder", &DynamicColor::keyboardSuggestionSelectedBorder, Rgba::clear(),
            Rgba::clear() },
        { "keyboardButtonTitleColor", &DynamicColor::keyboardButtonTitleColor, hex(0xFFFFFF), hex(0xFFFFFF) },
        { "keyboardButtonBackgroundColor", &DynamicColor::keyboardButtonBackgroundColor, hex(0x037AFF),
            hex(0x037AFF) },
        { "keyboardToolbarButtonBackground", &DynamicColor::keyboardToolbarButtonBackground, hex(0xABB0BA),
            hex(0x6F6F6F) },
        { "keyboardToolbarButtonTitle", &DynamicColor::keyboardToolbarButtonTitle, hex(0x000000),
            hex(0xFFFFFF) },
        { "keyboardOpenKeyboardButtonbackgroundColor",
            &DynamicColor::keyboardOpenKeyboardButtonbackgroundColor, hex(0xABB0BA), hex(0x818181) },
        { "keyboardOpenKeyboardButtonShadowColor", &DynamicColor::keyboardOpenKeyboardButtonShadowColor,
            Rgba::black(0.4), Rgba::white().withAlpha(0.4) },
        { "keyboardSuggestionTextColor", &DynamicColor::keyboardSuggestionTextColor, hex(0x000000),
            hex(0xFFFFFF) },
        { "keyboardSuggestionTextHighlightedColor", &DynamicColor::keyboardSuggestionTextHighlightedColor,
            hex(0x000000), hex(0xFFFFFF) },
    };
    for (const bool dark : { false, true }) {
        // With no record and no appearance, the style alone chooses the mode.
        DynamicColor::configure(
            std::nullopt, std::nullopt, dark ? UserInterfaceStyle::dark : UserInterfaceStyle::light);
        EXPECT_EQ(DynamicColor::isDark, dark);
        for (const auto& row : rows)
            EXPECT_TRUE(near(*row.color, dark ? row.dark : row.light))
                << row.name << (dark ? " (dark)" : " (light)");
    }
}

TEST(KeyboardDynamicColorTest, RemoteSetsUseEachColoursParserAndTheShadowExceptions)
{
    Items light;
    light.keyboardLabelPrimary = "xyz"; // platform parser: black
    light.keyboardButtonTitleColor = ""; // empty: transparent
    light.keyboardToolbarButtonBackground = "12345"; // toolkit parser: near transparent
    light.keyboardToolbarButtonTitle = "#F00"; // toolkit three digits: red
    light.keyboardOpenKeyboardButtonbackgroundColor = "FF000080"; // platform: low 24 bits
    // keyboardCategorySelectedBorder and the shadow are missing
    Items dark = light;
    dark.keyboardOpenKeyboardButtonShadowColor = "FF0000";

    // Light appearance with dark style selects the light set, so only the light items are read
    // here.
    DynamicColor::configure(
        recordWithColors(light, dark), KeyboardAppearance::light, UserInterfaceStyle::dark);
    EXPECT_FALSE(DynamicColor::isDark);
    EXPECT_TRUE(near(DynamicColor::keyboardLabelPrimary, Rgba::black()));
    EXPECT_TRUE(near(DynamicColor::keyboardButtonTitleColor, Rgba::clear()));
    EXPECT_TRUE(near(DynamicColor::keyboardToolbarButtonBackground, rgb255(1, 1, 0, 1 / 255.0)));
    EXPECT_TRUE(near(DynamicColor::keyboardToolbarButtonTitle, hex(0xFF0000)));
    EXPECT_TRUE(near(DynamicColor::keyboardOpenKeyboardButtonbackgroundColor, hex(0x000080)));
    EXPECT_TRUE(near(DynamicColor::keyboardCategorySelectedBorder, Rgba::clear()));
    // keyboardSuggestionTextColor is absent from the set, so it is clear rather than its built-in
    // black.
    EXPECT_TRUE(near(DynamicColor::keyboardSuggestionTextColor, Rgba::clear()));
    // The light shadow with no remote value falls back to the built-in 40% black instead of clear,
    // unlike other missing items.
    EXPECT_TRUE(near(DynamicColor::keyboardOpenKeyboardButtonShadowColor, Rgba::black(0.4)));

    // An empty light shadow also keeps the built-in value, while a non-empty one is used as given.
    light.keyboardOpenKeyboardButtonShadowColor = "";
    DynamicColor::configure(recordWithColors(light, dark), std::nullopt, UserInterfaceStyle::light);
    EXPECT_TRUE(near(DynamicColor::keyboardOpenKeyboardButtonShadowColor, Rgba::black(0.4)));

    light.keyboardOpenKeyboardButtonShadowColor = "00FF00";
    DynamicColor::configure(recordWithColors(light, dark), std::nullopt, UserInterfaceStyle::light);
    EXPECT_TRUE(near(DynamicColor::keyboardOpenKeyboardButtonShadowColor, hex(0x00FF00)));

    // The dark set's shadow is never taken from the record.
    DynamicColor::configure(
        recordWithColors(light, dark), KeyboardAppearance::dark, UserInterfaceStyle::light);
    EXPECT_TRUE(DynamicColor::isDark);
    // In dark mode with remote colours the shadow is the 40% black, not the built-in dark 40%
    // white.
    EXPECT_TRUE(near(DynamicColor::keyboardOpenKeyboardButtonShadowColor, Rgba::black(0.4)));
    // The dark set copied light's toolbar title, so this red is read from the dark set.
    EXPECT_TRUE(near(DynamicColor::keyboardToolbarButtonTitle, hex(0xFF0000)));
}

TEST(AppDynamicColorTest, PaletteAtLaunch)
{
    // The colour holders are globals set by this call, so the palette is read only after it.
    app::DynamicColor::configureAppPalette();
    struct Row {
        const char* name;
        const Rgba* color;
        Rgba expected;
    };
    const Row rows[] = {
        { "appBackground", &app::DynamicColor::appBackground, hex(0xF2F2F7) },
        { "appCardBackground", &app::DynamicColor::appCardBackground, hex(0xFFFFFF) },
        { "appFill", &app::DynamicColor::appFill, hex(0x747480) },
        { "appAccentBackground", &app::DynamicColor::appAccentBackground, hex(0x007AFF) },
        { "appPlainBackground", &app::DynamicColor::appPlainBackground, Rgba::clear() },
        { "appButtonTitle", &app::DynamicColor::appButtonTitle, hex(0xFFFFFF) },
        { "appAccentTitle", &app::DynamicColor::appAccentTitle, hex(0x007AFF) },
        { "appTextPrimary", &app::DynamicColor::appTextPrimary, hex(0x000000) },
        { "appTextSecondary", &app::DynamicColor::appTextSecondary, hex(0x3C3C43, 0.6) },
        { "appAccent", &app::DynamicColor::appAccent, hex(0x007AFF) },
        { "appRed", &app::DynamicColor::appRed, hex(0xFF7474) },
        { "appOrange", &app::DynamicColor::appOrange, hex(0xFF9500) },
        { "appGreen", &app::DynamicColor::appGreen, hex(0x34C759) },
        { "appFillLight", &app::DynamicColor::appFillLight, hex(0x767680, 0.12) },
    };
    for (const auto& row : rows)
        EXPECT_TRUE(near(*row.color, row.expected)) << row.name;
}

} // namespace
} // namespace lumetta
