// One set-up step row: its card, its texts and the marks of each case.
#include "app/setup/KeyboardSetupItemView.h"
#include "app/setup/tests/SetupScreenTest.h"

#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

// apply does as the screen does: it hands the row a shared copy of the model with setData, then
// calls configure.
class KeyboardSetupItemViewTest : public SetupScreenTest {
protected:
    static void apply(KeyboardSetupItemView& view, const KeyboardSetupItemViewModel& model)
    {
        view.setData(std::make_shared<KeyboardSetupItemViewModel>(model));
        view.configure();
    }

    // Always the second step's texts and image; only the case and the description vary.
    static KeyboardSetupItemViewModel model(
        KeyboardSetupItemCase state, std::optional<QString> description = std::nullopt)
    {
        return KeyboardSetupItemViewModel(QStringLiteral("KeyboardSetup.SecondItem.title"),
            QStringLiteral("KeyboardSetup.SecondItem.titleHighlight"), std::move(description),
            QStringLiteral("icon_keyboard_setup_keyboard"), QStringLiteral("2"), state);
    }
};

// nutural shows the number with a transparent border, error shows the fail mark with a red border,
// and success shows the success mark with a transparent border.
TEST_F(KeyboardSetupItemViewTest, EachCaseShowsItsBorderAndMark)
{
    struct Case {
        KeyboardSetupItemCase state;
        QColor border;
        bool number;
        bool success;
        bool failure;
    };
    const Case cases[] = {
        { KeyboardSetupItemCase::nutural, Qt::transparent, true, false, false },
        { KeyboardSetupItemCase::error, color(DynamicColor::appRed), false, false, true },
        { KeyboardSetupItemCase::success, Qt::transparent, false, true, false },
    };
    KeyboardSetupItemView view; // one row, reconfigured as the screen does
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        apply(view, model(c.state));
        // Comparing rgba rather than rgb makes the alpha count, so transparent cannot pass as
        // black.
        EXPECT_EQ(view.borderColor().rgba(), c.border.rgba());
        EXPECT_EQ(!view.numberContainerView()->isHidden(), c.number);
        EXPECT_EQ(!view.successImageView()->isHidden(), c.success);
        EXPECT_EQ(!view.failImageView()->isHidden(), c.failure);
        EXPECT_FALSE(view.successImageView()->pixmap().isNull());
        // Both mark images are loaded in every case; a change of case only shows or hides them.
        EXPECT_FALSE(view.failImageView()->pixmap().isNull());
    }
}

TEST_F(KeyboardSetupItemViewTest, TheCardIsRoundedAndBorderedOnTheCardBackground)
{
    KeyboardSetupItemView view;
    apply(view, model(KeyboardSetupItemCase::error));
    EXPECT_EQ(KeyboardSetupItemView::cornerRadius, 10);
    EXPECT_EQ(KeyboardSetupItemView::borderWidth, 2);
    EXPECT_EQ(view.palette().color(QPalette::Window), color(DynamicColor::appCardBackground));

    // At 358 by 84, pixel (180, 1) lies in the middle of the 2-pixel top border, pixel (8, 42)
    // lies past the left border in the card's margin, and the corner (0, 0) lies outside the
    // 10-pixel rounding.
    view.resize(358, 84);
    const QImage image = view.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(180, 1)).rgb(), color(DynamicColor::appRed).rgb()) << "the top border";
    EXPECT_EQ(QColor(image.pixel(8, 42)).rgb(), color(DynamicColor::appCardBackground).rgb())
        << "inside the card, in its margin";
    EXPECT_FALSE(view.mask().contains(QPoint(0, 0))) << "the corners are clipped";
    EXPECT_TRUE(view.mask().contains(QPoint(180, 42)));
}

TEST_F(KeyboardSetupItemViewTest, TextsNumberAndImageComeFromTheModel)
{
    KeyboardSetupItemView view;
    apply(view, model(KeyboardSetupItemCase::error, QStringLiteral("KeyboardSetup.ThirdItem.description")));

    EXPECT_EQ(view.numberLabel()->text(), "2");
    EXPECT_EQ(view.numberLabel()->palette().color(QPalette::WindowText), color(DynamicColor::appAccentTitle));
    const QColor badge = view.numberContainerView()->palette().color(QPalette::Window);
    EXPECT_EQ(badge.rgb(), color(DynamicColor::appFill).rgb());
    // The tolerance allows for 8-bit alpha: 0.08 × 255 = 20.4 is stored as 20, and 20/255 ≈ 0.078.
    EXPECT_NEAR(badge.alphaF(), 0.08, 0.01);

    const QString description = localized(u"KeyboardSetup.ThirdItem.description");
    // If the catalogue were missing, localized would return the key itself and the text checks
    // below would prove nothing.
    ASSERT_NE(description, "KeyboardSetup.ThirdItem.description") << "the English catalogue is installed";
    EXPECT_FALSE(view.descriptionLabel()->isHidden());
    EXPECT_EQ(view.descriptionLabel()->text(), description);
    EXPECT_EQ(view.descriptionLabel()->palette().color(QPalette::WindowText), color(DynamicColor::appRed));

    EXPECT_EQ(view.rightImageView()->property("imageName").toString(), "icon_keyboard_setup_keyboard");
    EXPECT_FALSE(view.rightImageView()->pixmap().isNull());

    // Reapplying a model with no description hides the label, even on the same row.
    apply(view, model(KeyboardSetupItemCase::success));
    EXPECT_TRUE(view.descriptionLabel()->isHidden()) << "no description hides the label";
}

// The title is rich text: the highlight is wrapped in a bold 20px span, and the plain text still
// equals the whole localized title.
TEST_F(KeyboardSetupItemViewTest, TheHighlightIsBoldAtTwentyAndFoundWhateverItsCase)
{
    KeyboardSetupItemView view;
    apply(view, model(KeyboardSetupItemCase::nutural));
    const QString title = localized(u"KeyboardSetup.SecondItem.title");
    const QString highlight = localized(u"KeyboardSetup.SecondItem.titleHighlight");
    const QString html = view.titleLabel()->text();
    EXPECT_EQ(view.titleLabel()->textFormat(), Qt::RichText);
    EXPECT_TRUE(
        html.contains(QStringLiteral("font-size:20px; font-weight:bold;\">") + highlight.toHtmlEscaped()))
        << html.toStdString();
    EXPECT_EQ(QTextDocumentFragment::fromHtml(html).toPlainText(), title) << "the whole title shows";
}

// highlightRange returns the start and length of the first case-insensitive match, or nullopt when
// the highlight is empty or absent. The 8 characters of "Turn on " give start 8, and the highlight
// is 12 long; in "keys, more keys" the match at 0 wins over the one at 11.
TEST_F(KeyboardSetupItemViewTest, HighlightRangeIsTheFirstCaseInsensitiveMatch)
{
    using Range = std::optional<std::pair<qsizetype, qsizetype>>;
    struct Case {
        const char* title;
        const char* highlight;
        Range range;
    };
    const Case cases[] = {
        { "Turn on Lumetta Keys", "Lumetta Keys", std::pair<qsizetype, qsizetype> { 8, 12 } },
        { "Turn on Lumetta Keys", "LUMETTA keys", std::pair<qsizetype, qsizetype> { 8, 12 } },
        { "keys, more keys", "Keys", std::pair<qsizetype, qsizetype> { 0, 4 } },
        { "Turn on Lumetta Keys", "", std::nullopt },
        { "Turn on Lumetta Keys", "Gboard", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highlight);
        EXPECT_EQ(
            KeyboardSetupItemView::highlightRange(QString::fromUtf8(c.title), QString::fromUtf8(c.highlight)),
            c.range);
    }
}

} // namespace
} // namespace lumetta::app::testing
