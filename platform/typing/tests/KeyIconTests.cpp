/*
 * Checks that function keys draw vector icons instead of font glyphs, tinted with the palette's
 * button-text colour in light and dark appearance. It also checks that a host's style override
 * beats the device's appearance. The fixture tests write the device state, rebuild the controller,
 * attach a line edit and inspect keys by name. The pixel checks grab each key into an ARGB32 image
 * and count near-matching pixels in its centre. The shift key's three case states must give three
 * different images, and a separate test renders each icon resource directly to check its size,
 * device pixel ratio and tint.
 */
#include "platform/typing/KeyIcons.h"
#include "platform/typing/tests/TypingFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QSvgRenderer>

namespace lumetta::testing {
namespace {

using namespace std::chrono_literals;

// Pixels within `tolerance` of `color` in the middle half of `image` (where an icon sits).
int pixelsOfColorInTheMiddle(const QImage& image, const QColor& color, int tolerance = 40)
{
    // The centre rectangle starts a quarter of the way in and spans half of each side. For a 40×40
    // image it runs from (10,10) to (29,29) inclusive, which is 400 pixels, because bottom() and
    // right() are the last row and column inside.
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    int count = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Distance is the sum of the absolute RGB differences, with alpha ignored; with the
            // default 40, a pixel of (20,20,0) still counts as black.
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green())
                    + std::abs(c.blue() - color.blue())
                <= tolerance)
                ++count;
        }
    }
    return count;
}

QImage rendered(QWidget* widget)
{
    // Converting every grab to one format gives pixelColor reads and image comparisons a common
    // pixel layout.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

class KeyIconTest : public TypingTest { };

TEST_F(KeyIconTest, IconKeysPaintTheirIconInTheTextColourInLightAndDark)
{
    for (const bool dark : { false, true }) {
        // A new controller is built after each write, so every pass checks keys created under that
        // appearance.
        writeSystemState(dark ? R"({"appearance": "dark"})" : R"({"appearance": "light"})");
        controller = std::make_unique<KeyboardInputViewController>(environment());
        attachHost<QLineEdit>();
        for (const char* name : { "nextKeyboard", "shift", "backspace", "emojis" }) {
            KeyboardKey* k = key(name);
            ASSERT_NE(k, nullptr);
            EXPECT_TRUE(k->keyIcon().has_value()) << name;
            EXPECT_TRUE(k->text().isEmpty()) << name; // no glyph drawn from a font
            const QColor text = k->palette().color(QPalette::ButtonText);
            EXPECT_EQ(text, dark ? QColor(Qt::white) : QColor(Qt::black));
            // More than 20 near-matching centre pixels shows that the icon is drawn in the text
            // colour, not merely present.
            EXPECT_GT(pixelsOfColorInTheMiddle(rendered(k), text), 20) << name << (dark ? " dark" : " light");
        }
        // A key with a title draws no icon.
        EXPECT_FALSE(key("space")->keyIcon().has_value());
    }
}

// A host with a colour scheme of its own (a Wayland session's) overrides the device's; unspecified
// leaves the device's.
TEST_F(KeyIconTest, TheHostsOverrideDecidesLightOrDarkOverTheDevice)
{
    // Each case gives the appearance written to the device state, the override set on the
    // controller, and whether white (dark) text is expected.
    const struct {
        const char* device;
        UserInterfaceStyle override;
        bool dark;
    } cases[] = {
        { R"({"appearance": "dark"})", UserInterfaceStyle::light, false },
        { R"({"appearance": "light"})", UserInterfaceStyle::dark, true },
        { R"({"appearance": "dark"})", UserInterfaceStyle::unspecified, true },
    };
    for (const auto& c : cases) {
        writeSystemState(c.device);
        controller = std::make_unique<KeyboardInputViewController>(environment());
        controller->setOverrideUserInterfaceStyle(c.override);
        attachHost<QLineEdit>();
        EXPECT_EQ(key("shift")->palette().color(QPalette::ButtonText),
            c.dark ? QColor(Qt::white) : QColor(Qt::black))
            << c.device << " " << int(c.override);
    }
}

TEST_F(KeyIconTest, ShiftShowsItsThreeStatesDifferently)
{
    attachHost<QLineEdit>();
    const QImage lower = rendered(key("shift"));
    tap("shift");
    ASSERT_EQ(controller->keyboardContext().keyboardCase(), KeyboardCase::uppercased);
    const QImage upper = rendered(key("shift"));
    // Advancing 0.1 s puts the second tap inside the double-tap interval, so it locks caps instead
    // of returning to lowercase.
    queue.advance(0.1s);
    tap("shift");
    ASSERT_EQ(controller->keyboardContext().keyboardCase(), KeyboardCase::capsLocked);
    const QImage locked = rendered(key("shift"));
    EXPECT_EQ(key("shift")->keyIcon(), KeyIcon::capsLock);
    EXPECT_NE(lower, upper);
    EXPECT_NE(upper, locked);
    EXPECT_NE(lower, locked);
    // The filled arrow covers more of the key than the outline.
    EXPECT_GT(pixelsOfColorInTheMiddle(upper, Qt::black), pixelsOfColorInTheMiddle(lower, Qt::black));
}

TEST(KeyIconPixmapTest, EveryIconRendersTintedAtTheDevicePixelRatio)
{
    const QColor red(220, 20, 30);
    for (auto icon : { KeyIcon::globe, KeyIcon::shift, KeyIcon::shiftFilled, KeyIcon::capsLock,
             KeyIcon::backspace, KeyIcon::emoji }) {
        // Each icon's resource must parse as SVG before its pixmap is checked.
        EXPECT_TRUE(QSvgRenderer(keyIconResource(icon)).isValid()) << int(icon);
        const QPixmap pixmap = keyIconPixmap(icon, QSize(23, 23), 2.0, red);
        ASSERT_FALSE(pixmap.isNull()) << int(icon);
        // A logical 23×23 size at ratio 2.0 yields 46×46 device pixels.
        EXPECT_EQ(pixmap.size(), QSize(46, 46)) << int(icon); // device pixels
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0, otherColour = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only fully opaque pixels are checked for colour; antialiased edge pixels with
                // partial alpha are skipped and may differ from the tint.
                if (c.alpha() == 255) {
                    ++opaque;
                    if (c.rgb() != red.rgb())
                        ++otherColour;
                }
            }
        }
        EXPECT_GT(opaque, 40) << int(icon); // solid strokes, not a blur
        EXPECT_EQ(otherColour, 0) << int(icon); // only the requested colour
    }
}

} // namespace
} // namespace lumetta::testing
