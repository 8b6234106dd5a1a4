// What every status panel shares: outlets from its interface file, accessible names, theme
// colours applied at construction, localized texts, and the return button's shadow.
#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/panels/AllowFullAccessView.h"
#include "keyboard/panels/ConnectionView.h"
#include "keyboard/panels/NothingRiseView.h"
#include "keyboard/panels/SorryView.h"
#include "keyboard/panels/tests/PanelTestSupport.h"
#include "shared/localization/Localizable.h"
#include "testing/VirtualTimeTest.h"

#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lumetta::testing {
namespace {

using keyboard::DynamicColor;

// Per-panel expectations that the typed tests read: the panel's accessible name, the accessible
// name of its settingsButton outlet, the German title and main-button texts, and whether the
// illustration is tinted with keyboardLabelPrimary. The primary template is only declared, so a
// panel type without a specialization does not compile.
template <class Panel> struct PanelTraits;
template <> struct PanelTraits<SorryView> {
    static constexpr const char* name = "sorryView";
    static constexpr const char* mainButton = "settingsButton";
    static constexpr const char* germanTitle = "Etwas ist schiefgelaufen";
    static constexpr const char* germanButton = "Weiterschreiben";
    static constexpr bool tintedIllustration = true;
};
template <> struct PanelTraits<NothingRiseView> {
    static constexpr const char* name = "nothingRiseView";
    static constexpr const char* mainButton = "settingsButton";
    static constexpr const char* germanTitle = "Noch nichts zu verbessern";
    static constexpr const char* germanButton = "Weiterschreiben";
    static constexpr bool tintedIllustration = true;
};
template <> struct PanelTraits<ConnectionView> {
    static constexpr const char* name = "connectionView";
    static constexpr const char* mainButton = "checkButton";
    static constexpr const char* germanTitle = "Keine Internetverbindung";
    static constexpr const char* germanButton = "Erneut versuchen";
    static constexpr bool tintedIllustration = true;
};
template <> struct PanelTraits<AllowFullAccessView> {
    static constexpr const char* name = "allowFullAccessView";
    static constexpr const char* mainButton = "settingsButton";
    static constexpr const char* germanTitle = "Vollen Zugriff erlauben";
    static constexpr const char* germanButton = "Einstellungen öffnen";
    // This artwork is full colour and chosen by theme darkness (see AllowFullAccessArtworkTest),
    // so the tint test expects its ink to differ from the label colour.
    static constexpr bool tintedIllustration = false;
};

// The colour of the most opaque pixel: what a tinted template shows.
QColor inkOf(const QPixmap& pixmap)
{
    // Converting to one known format means every pixel is read the same way, whatever format the
    // pixmap had.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The strict comparison keeps the first pixel found at the highest alpha, scanning row
            // by row. A fully transparent or null pixmap returns a default-constructed QColor.
            if (c.alpha() > alpha) {
                alpha = c.alpha();
                ink = c;
            }
        }
    return ink;
}

template <class Panel> class StatusPanelTest : public VirtualTimeTest {
protected:
    using Traits = PanelTraits<Panel>;
    // The tests write DynamicColor's static members directly, so each test starts and ends on the
    // light theme to stop one test's colours reaching the next.
    void SetUp() override { applyLightTheme(); }
    void TearDown() override { applyLightTheme(); }
};

using Panels = ::testing::Types<SorryView, NothingRiseView, ConnectionView, AllowFullAccessView>;
// Each TYPED_TEST below runs once per type in Panels, with TypeParam as the panel and
// TestFixture::Traits as its traits.
TYPED_TEST_SUITE(StatusPanelTest, Panels);

TYPED_TEST(StatusPanelTest, OutletsComeFromTheInterfaceFileAndCarryTheirAccessibleNames)
{
    using Traits = typename TestFixture::Traits;
    TypeParam panel;
    EXPECT_EQ(panel.accessibleName(), Traits::name);
    // This is an ASSERT so that a panel whose interface file fails to load stops here, before the
    // outlet accessors are used.
    ASSERT_NE(panel.contentView(), nullptr) << "the interface file loads";

    // All four panels share these seven outlets, and each outlet's object name must equal its
    // field name.
    const std::vector<std::pair<QWidget*, QString>> outlets {
        { panel.toolbarView(), "toolbarView" },
        { panel.containerView(), "containerView" },
        { panel.imageView(), "imageView" },
        { panel.titleLabel(), "titleLabel" },
        { panel.descriptionLabel(), "descriptionLabel" },
        { panel.settingsButton(), "settingsButton" },
        { panel.keyboardButton(), "keyboardButton" },
    };
    for (const auto& [widget, field] : outlets) {
        ASSERT_NE(widget, nullptr) << field.toStdString();
        EXPECT_EQ(widget->objectName(), field);
        // isAncestorOf checks that the outlet sits inside this panel's widget tree, not just that
        // it exists.
        EXPECT_TRUE(panel.isAncestorOf(widget)) << field.toStdString();
        // Only the main button's accessible name varies: "checkButton" for ConnectionView,
        // "settingsButton" for the others. Every other outlet's accessible name is its object
        // name.
        const QString expectedName = field == "settingsButton" ? QString(Traits::mainButton) : field;
        EXPECT_EQ(widget->accessibleName(), expectedName) << field.toStdString();
    }
    EXPECT_TRUE(panel.titleLabel()->wordWrap());
    EXPECT_TRUE(panel.descriptionLabel()->wordWrap());
    EXPECT_FALSE(panel.imageView()->pixmap().isNull()) << "the illustration is drawn";
    EXPECT_FALSE(panel.keyboardButton()->icon().isNull()) << "the return button shows the keyboard image";
}

TYPED_TEST(StatusPanelTest, TakesTheThemeColoursOnceAtConstruction)
{
    // Each theme entry gets a distinct colour, so each palette role can be traced to one entry.
    // For example, the title's WindowText must equal toQColor of {0.9, 0.1, 0.2, 1}.
    DynamicColor::keyboardBackgroundPrimary = { 0.1, 0.2, 0.3, 1 };
    DynamicColor::keyboardBackgroundSecondry = { 0.4, 0.5, 0.6, 1 };
    DynamicColor::keyboardLabelPrimary = { 0.9, 0.1, 0.2, 1 };
    DynamicColor::keyboardButtonTitleColor = { 0.2, 0.9, 0.1, 1 };
    DynamicColor::keyboardButtonBackgroundColor = { 0.1, 0.3, 0.9, 1 };
    DynamicColor::keyboardOpenKeyboardButtonbackgroundColor = { 0.7, 0.6, 0.5, 1 };
    DynamicColor::keyboardOpenKeyboardButtonShadowColor = { 0.3, 0, 0.3, 0.4 };

    TypeParam panel;
    auto expectColour = [](QWidget* widget, QPalette::ColorRole role, const Rgba& colour, const char* what) {
        ASSERT_NE(widget, nullptr) << what;
        // An ASSERT inside the lambda returns only from the lambda, so a null widget fails the
        // test but the later checks still run.
        EXPECT_EQ(widget->palette().color(role), toQColor(colour)) << what;
    };
    expectColour(panel.toolbarView(), QPalette::Window, DynamicColor::keyboardBackgroundPrimary, "toolbar");
    expectColour(
        panel.containerView(), QPalette::Window, DynamicColor::keyboardBackgroundSecondry, "container");
    expectColour(panel.titleLabel(), QPalette::WindowText, DynamicColor::keyboardLabelPrimary, "title");
    expectColour(
        panel.descriptionLabel(), QPalette::WindowText, DynamicColor::keyboardLabelPrimary, "description");
    expectColour(
        panel.settingsButton(), QPalette::ButtonText, DynamicColor::keyboardButtonTitleColor, "main title");
    expectColour(
        panel.settingsButton(), QPalette::Button, DynamicColor::keyboardButtonBackgroundColor, "main body");
    expectColour(panel.keyboardButton(), QPalette::Button,
        DynamicColor::keyboardOpenKeyboardButtonbackgroundColor, "return button");
    // The shadow colour is a KeyboardButton property rather than a palette role, so it gets its
    // own check.
    EXPECT_EQ(
        panel.keyboardButton()->shadowColor(), toQColor(DynamicColor::keyboardOpenKeyboardButtonShadowColor))
        << "the shadow styling is applied after the background";
    EXPECT_TRUE(panel.toolbarView()->autoFillBackground());
    EXPECT_TRUE(panel.containerView()->autoFillBackground());

    // For a template tinted at construction, the most opaque pixel carries the tint. rgb() drops
    // alpha, so only the colour channels are compared.
    const QColor ink = inkOf(panel.imageView()->pixmap());
    // if constexpr chooses the assertion per panel type at compile time.
    if constexpr (TestFixture::Traits::tintedIllustration)
        EXPECT_EQ(ink.rgb(), toQColor(DynamicColor::keyboardLabelPrimary).rgb()) << "illustration tinted";
    else
        EXPECT_NE(ink.rgb(), toQColor(DynamicColor::keyboardLabelPrimary).rgb()) << "full-colour artwork";

    // A later theme does not reach a panel already built.
    DynamicColor::keyboardBackgroundPrimary = { 1, 1, 0, 1 };
    // The theme entries are changed after the panel exists. The checks below compare against the
    // construction-time literals, not the members, which now hold the new values.
    DynamicColor::keyboardLabelPrimary = { 0, 1, 1, 1 };
    expectColour(panel.toolbarView(), QPalette::Window, { 0.1, 0.2, 0.3, 1 }, "toolbar kept");
    expectColour(panel.titleLabel(), QPalette::WindowText, { 0.9, 0.1, 0.2, 1 }, "title kept");
}

TYPED_TEST(StatusPanelTest, ShowsItsTextsInTheInstalledLanguage)
{
    using Traits = typename TestFixture::Traits;
    // The language is installed before the panel is built, and the guard keeps it installed for
    // the whole test.
    LanguageInstallation german(QStringLiteral("de"));
    ASSERT_TRUE(german.isLoaded());
    TypeParam panel;
    EXPECT_EQ(panel.titleLabel()->text(), QString::fromUtf8(Traits::germanTitle));
    EXPECT_EQ(panel.settingsButton()->text(), QString::fromUtf8(Traits::germanButton));
    EXPECT_EQ(panel.keyboardButton()->text(), QStringLiteral("Tastatur"));
    const QString description = panel.descriptionLabel()->text();
    EXPECT_FALSE(description.isEmpty());
    // A text starting with "Keyboard." would be an untranslated lookup key shown as it is.
    EXPECT_FALSE(description.startsWith(QStringLiteral("Keyboard."))) << "a key without a German text";
}

TYPED_TEST(StatusPanelTest, ADelegateThatIsNotKeyboardShowableIsNoDelegate)
{
    TypeParam panel;
    QObject plain;
    // setDelegate takes any QObject, but one that does not implement the keyboard-showable
    // interface leaves the delegate null instead of being stored.
    panel.setDelegate(&plain);
    EXPECT_EQ(panel.delegate(), nullptr);
    ShowKeyboardSpy spy;
    panel.setDelegate(&spy);
    EXPECT_EQ(panel.delegate(), &spy);
}

class AllowFullAccessArtworkTest : public VirtualTimeTest {
protected:
    // There is no SetUp reset here, because each case sets the theme itself through
    // DynamicColor::configure.
    void TearDown() override { applyLightTheme(); }
};

TEST_F(AllowFullAccessArtworkTest, FollowsTheDarknessOfTheTheme)
{
    struct Case {
        std::optional<KeyboardAppearance> appearance;
        UserInterfaceStyle style;
        const char* image;
    };
    // An explicit dark or light appearance wins over the interface style: a dark appearance with a
    // light style still gives the Dark image. defaultAppearance or no appearance defers to the
    // style, and an unspecified style counts as light.
    const Case cases[] = {
        { KeyboardAppearance::dark, UserInterfaceStyle::light, "allowPermissionImageDark" },
        { KeyboardAppearance::light, UserInterfaceStyle::dark, "allowPermissionImageLight" },
        { KeyboardAppearance::defaultAppearance, UserInterfaceStyle::dark, "allowPermissionImageDark" },
        { std::nullopt, UserInterfaceStyle::dark, "allowPermissionImageDark" },
        { std::nullopt, UserInterfaceStyle::light, "allowPermissionImageLight" },
        { std::nullopt, UserInterfaceStyle::unspecified, "allowPermissionImageLight" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        DynamicColor::configure(std::nullopt, c.appearance, c.style);
        // Both the static image chooser and the built panel are checked: its recorded "imageName"
        // property and the pixels it actually draws.
        EXPECT_EQ(AllowFullAccessView::permissionImageName(), c.image);
        AllowFullAccessView panel;
        ASSERT_NE(panel.imageView(), nullptr);
        EXPECT_EQ(panel.imageView()->property("imageName").toString(), c.image);
        const QPixmap shown = panel.imageView()->pixmap();
        const QPixmap expected
            = keyboardPixmap(c.image, panel.imageView()->minimumSize(), shown.devicePixelRatio());
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(shown.toImage(), expected.toImage());
    }
}

TEST(KeyboardButtonTest, ItsShadowIsAOnePointStripUnderTheBottomEdgeAfterEachResize)
{
    applyLightTheme();
    KeyboardButton button;
    // A new button takes its shadow colour from the current theme when it is constructed.
    EXPECT_EQ(button.shadowColor(), toQColor(DynamicColor::keyboardOpenKeyboardButtonShadowColor));
    button.resize(120, 40);
    // The shadow strip is one point high, spans the full width and starts at y equal to the
    // height: 120×40 gives QRectF(0, 40, 120, 1), and a height of 0 still gives a 1-high strip at
    // y = 0.
    EXPECT_EQ(button.shadowPath(), QRectF(0, 40, 120, 1));
    button.resize(200, 30);
    EXPECT_EQ(button.shadowPath(), QRectF(0, 30, 200, 1));
    button.resize(200, 0);
    EXPECT_EQ(button.shadowPath(), QRectF(0, 0, 200, 1));

    // Laid out inside a shown panel: the strip follows the layout.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // Zero margins make the button fill the host, so the strip's rectangle follows the host's
    // size.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* laidOut = new KeyboardButton(&host);
    laidOut->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(laidOut);
    host.resize(150, 44);
    host.show();
    EXPECT_EQ(laidOut->shadowPath(), QRectF(0, 44, 150, 1));
    host.resize(180, 36);
    // activate() applies the layout now, so the button is already at 180×36 when the check runs.
    host.layout()->activate();
    EXPECT_EQ(laidOut->shadowPath(), QRectF(0, 36, 180, 1));
}

TEST(KeyboardImagesTest, EveryImageTheKeyboardNamesIsThereAndTemplatesAreSingleColour)
{
    for (const char* name :
        { "icon_keyboard_chat", "icon_keyboard_gear", "icon_keyboard_refresh", "icon_keyboard_return",
            "illustration_sorry", "illustration_nothing_rise", "illustration_connection" }) {
        SCOPED_TRACE(name);
        // Each image is rendered at 24×24 logical points with a device pixel ratio of 2.0.
        const QImage image
            = keyboardPixmap(name, { 24, 24 }, 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        int drawn = 0;
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                drawn += c.alpha() > 0 ? 1 : 0;
                // Masking with 0xFFFFFF drops the alpha byte, so a drawn pixel counts as coloured
                // when any colour channel is nonzero. A template must be pure black wherever it
                // draws.
                coloured += c.alpha() > 0 && (c.rgb() & 0xFFFFFF) != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(coloured, 0) << "a template is black on transparent";
        EXPECT_FALSE(keyboardImage(name).isNull());
    }
    // The permission artwork is full colour, so only its presence is checked.
    for (const char* name : { "allowPermissionImageLight", "allowPermissionImageDark" })
        EXPECT_FALSE(keyboardPixmap(name, { 160, 120 }).isNull()) << name;
    // An unknown name yields a null pixmap and a null image.
    EXPECT_TRUE(keyboardPixmap("no_such_image", { 24, 24 }).isNull());
    EXPECT_TRUE(keyboardImage("no_such_image").isNull());
}

} // namespace
} // namespace lumetta::testing
