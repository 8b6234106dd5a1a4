/*
 * Tests the tutorial screen, shown in a navigation stack by the onboarding fixture. The checks
 * cover its link sentence in several languages, its palette, link taps that present the web page
 * screen and never the system browser, the text refusing edit menus and copying, and the tracking
 * question starting attribution once. Tests drive the screen with real mouse, key and accessible
 * events, then drain the fixture's `queue` so queued work has run before they assert. The fixture
 * supplies the shared counters and store (trackingRequests, attributionStarts, settings), so a
 * test that loops over cases resets them by hand at the start of each pass.
 */
#include "OnboardingScreenTest.h"
#include "app/common/AppStyle.h"
#include "app/onboarding/TutorialController.h"
#include "platform/runtime/Console.h"
#include "testing/AccessibleWidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <optional>

namespace lumetta::app::testing {
namespace {

// Stands in for the system browser: records every URL handed to the desktop's URL opening.
class BrowserSpy : public QObject {
    Q_OBJECT
public:
    // Makes this object the desktop's handler for both schemes, so QDesktopServices calls the slot
    // named "open" with each URL; that is why open is declared as a Qt slot.
    BrowserSpy()
    {
        for (const char* scheme : { "http", "https" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Unsetting the handlers at destruction restores default handling, so later tests do not send
    // URLs to a destroyed object.
    ~BrowserSpy() override
    {
        for (const char* scheme : { "http", "https" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Every URL the desktop was asked to open, in call order; an empty list means nothing reached
    // a browser.
    std::vector<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.push_back(url); }
};

class TutorialControllerTest : public OnboardingScreenTest {
protected:
    // Each call builds a fresh screen and shows it through showInStack, which also points `stack`
    // at the new navigation controller.
    TutorialController& show() { return showInStack(std::make_unique<TutorialController>(services())); }

    // Where `text` is drawn in the text view's viewport, at its middle.
    static std::optional<QPoint> centreOf(LinkTextView& view, const QString& text)
    {
        // Offset of the first occurrence in the plain text, or -1 when the text is absent, e.g. a
        // translation without the link word; the caller then fails its assertion instead of
        // clicking somewhere wrong.
        const int at = int(view.toPlainText().indexOf(text));
        if (at < 0)
            return std::nullopt;
        QTextCursor cursor(view.document());
        // Aiming at the middle, e.g. offset 10 + 5 / 2 = 12 for a five-character word at offset
        // 10, keeps the click away from the link's edges, where a neighbouring plain character
        // could be hit.
        cursor.setPosition(at + int(text.size()) / 2);
        return view.cursorRect(cursor).center();
    }

    // The character format in the middle of `text`.
    static QTextCharFormat formatOf(LinkTextView& view, const QString& text)
    {
        QTextCursor cursor(view.document());
        // There is no check for absence here, so callers make sure the text is present before
        // asking for its format.
        cursor.setPosition(int(view.toPlainText().indexOf(text)) + int(text.size()) / 2);
        return cursor.charFormat();
    }
};

TEST_F(TutorialControllerTest, MarksTheTwoLinksInTheSentenceInEveryLanguage)
{
    // Each pass installs a language and builds a new screen under it, so the expected strings and
    // the screen's text come from the same language.
    for (const char* language : { "en", "de", "fr" }) {
        SCOPED_TRACE(language);
        LanguageInstallation installed { QString::fromLatin1(language) };
        TutorialController& screen = show();
        LinkTextView& view = *screen.termsAndPolicyTextView();
        EXPECT_EQ(view.toPlainText(), localized(u"Tutorial.termsAndPolicyFullText"));
        EXPECT_TRUE(view.isReadOnly());
        EXPECT_TRUE(view.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        // The view must not open links itself; taps are handed to the controller, as the link tap
        // test checks.
        EXPECT_FALSE(view.openExternalLinks());

        for (const QString& link : { localized(u"Tutorial.terms"), localized(u"Tutorial.policy") }) {
            SCOPED_TRACE(link.toStdString());
            ASSERT_TRUE(view.toPlainText().contains(link));
            const QTextCharFormat format = formatOf(view, link);
            EXPECT_TRUE(format.isAnchor());
            EXPECT_EQ(QUrl(format.anchorHref()).toString(),
                QString::fromLatin1(TutorialController::linkUrlPrefix) + QString(link).remove(' '));
            EXPECT_TRUE(format.fontUnderline());
            EXPECT_EQ(format.font().pixelSize(), 12);
            EXPECT_EQ(format.foreground().color().rgb(), toQColor(DynamicColor::appAccent).rgb());
        }
        // The first four characters serve as a sample of plain text, which holds while no
        // translation starts its sentence with a link.
        EXPECT_FALSE(formatOf(view, view.toPlainText().left(4)).isAnchor())
            << "the rest of the sentence is plain";
        // The mask keeps only the horizontal alignment bits, so a vertical flag set alongside the
        // centring does not fail the check.
        EXPECT_EQ(view.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
    }
}

TEST_F(TutorialControllerTest, DrawsInThePalette)
{
    TutorialController& screen = show();
    EXPECT_EQ(screen.titleLabel()->text(), localized(u"Tutorial.title"));
    // Grabbing renders the widget, so these checks compare the pixels actually painted with the
    // palette.
    const QImage button = screen.continueButton()->grab().toImage();
    EXPECT_EQ(
        button.pixelColor(button.width() / 2, 4).rgb(), toQColor(DynamicColor::appAccentBackground).rgb());
    const QImage text = screen.termsAndPolicyTextView()->grab().toImage();
    // The bottom-left corner of the text view, below its text, must show the app background.
    EXPECT_EQ(text.pixelColor(1, text.height() - 2).rgb(), toQColor(DynamicColor::appBackground).rgb());
    const QImage view = screen.view()->grab().toImage();
    EXPECT_EQ(view.pixelColor(2, 2).rgb(), toQColor(DynamicColor::appBackground).rgb());
}

TEST_F(TutorialControllerTest, TappingALinkPresentsItsPageAndNeverTheSystemBrowser)
{
    BrowserSpy browser;
    for (const char* language : { "en", "de" }) {
        LanguageInstallation installed { QString::fromLatin1(language) };
        // The back title and page titles are read in the installed language, so the expected
        // arguments change with each language while the URLs stay the same.
        const QString back = localized(u"WebView.BackButtonTitle.back");
        struct Case {
            const char* linkKey;
            QString arguments;
        };
        // The opened screen's recorded arguments are expected to be the title, the URL and the
        // back title, separated by single spaces.
        const Case cases[] = {
            { "Tutorial.terms", localized(u"WebView.Title.terms") + " http://127.0.0.1:9/terms " + back },
            { "Tutorial.policy", localized(u"WebView.Title.policy") + " http://127.0.0.1:9/privacy " + back },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << language << " " << c.linkKey);
            TutorialController& screen = show();
            LinkTextView& view = *screen.termsAndPolicyTextView();
            const std::optional<QPoint> at = centreOf(view, localized(QString::fromLatin1(c.linkKey)));
            ASSERT_TRUE(at.has_value());
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, *at);
            // Draining the queue lets any deferred presentation run before the check.
            queue.advanceUntilIdle();

            auto* opened = qobject_cast<OpenedScreen*>(screen.presentedViewController());
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->kind, "WebViewViewController");
            EXPECT_EQ(opened->arguments, c.arguments);
            // An empty source shows that the view stayed on its own document instead of navigating
            // to the anchor.
            EXPECT_EQ(view.source(), QUrl()) << "the text view does not follow the link";
        }
    }
    // A tap on the plain text opens nothing.
    TutorialController& screen = show();
    // The per-language installations have ended by now, leaving the fixture's English in place, so
    // this English phrase is found.
    const std::optional<QPoint> plain = centreOf(*screen.termsAndPolicyTextView(), "By continuing");
    ASSERT_TRUE(plain.has_value());
    QTest::mouseClick(screen.termsAndPolicyTextView()->viewport(), Qt::LeftButton, {}, *plain);
    queue.advanceUntilIdle();
    EXPECT_EQ(screen.presentedViewController(), nullptr);
    // Across all the taps above, neither the desktop handler nor the fixture's openedUrls received
    // a URL.
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(TutorialControllerTest, ShouldInteractRefusesEveryLinkAndMatchesOnTheLinkText)
{
    TutorialController& screen = show();
    // The method answers false, so the view never follows the URL itself; a URL that matches no
    // link text presents nothing.
    EXPECT_FALSE(screen.shouldInteractWith(QUrl("https://example.invalid/nothing")));
    queue.advanceUntilIdle();
    EXPECT_EQ(screen.presentedViewController(), nullptr);

    // The host is arbitrary here; a URL ending in the policy link text with its spaces removed
    // still presents the policy page.
    EXPECT_FALSE(screen.shouldInteractWith(QUrl("lumetta://any/PrivacyPolicy")));
    queue.advanceUntilIdle();
    auto* opened = qobject_cast<OpenedScreen*>(screen.presentedViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->arguments.contains("http://127.0.0.1:9/privacy"));
}

TEST_F(TutorialControllerTest, TheTextOffersNoEditMenuAndNoEditAction)
{
    TutorialController& screen = show();
    LinkTextView& view = *screen.termsAndPolicyTextView();
    QApplication::clipboard()->setText("before");
    // Without a working clipboard, an unchanged value at the end would prove nothing.
    ASSERT_EQ(QApplication::clipboard()->text(), "before") << "a clipboard that works, so a copy would show";

    QContextMenuEvent menu(
        QContextMenuEvent::Mouse, QPoint(5, 5), view.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view.viewport(), &menu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QTextCursor all(view.document());
    all.select(QTextCursor::Document);
    // With the whole document selected, a copy would change the clipboard and a cut would change
    // the text; both must stay as they were.
    view.setTextCursor(all);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    EXPECT_EQ(view.toPlainText(), localized(u"Tutorial.termsAndPolicyFullText"));
}

TEST_F(TutorialControllerTest, TheFirstTrackingAnswerStartsAttributionOnceAcrossAppearances)
{
    struct Case {
        TrackingAuthorizationStatus answer;
        std::vector<std::string> console;
    };
    // Every first answer starts attribution exactly once; only notDetermined also prints "Not
    // Determined" to the console.
    const Case cases[] = {
        { TrackingAuthorizationStatus::notDetermined, { "Not Determined" } },
        { TrackingAuthorizationStatus::authorized, {} },
        { TrackingAuthorizationStatus::denied, {} },
    };
    for (const Case& c : cases) {
        // The fixture lives across all the passes, so the flag and counters are reset to make each
        // case start as a fresh installation.
        ASSERT_TRUE(settings.setAttCompleted(false));
        attributionStarts.clear();
        trackingRequests = 0;
        trackingAnswer = c.answer;
        // Collects console output only for this case.
        Console::Capture console;

        TutorialController& screen = show();
        // Lets the tracking request and its answer finish before the counts are checked.
        queue.runUntilIdle();
        EXPECT_EQ(trackingRequests, 1);
        EXPECT_EQ(attributionStarts, std::vector<double> { 120 });
        EXPECT_TRUE(settings.attCompleted());
        EXPECT_EQ(console.lines(), c.console);

        // The screen appears again (the user came back to it): asked again, started no more.
        ASSERT_TRUE(pressControl("continueButton"));
        queue.advanceUntilIdle();
        ASSERT_NE(topOpened(), nullptr);
        EXPECT_EQ(topOpened()->kind, "HowToUseController");
        stack->popViewController(false);
        queue.advanceUntilIdle();
        // The same screen instance is back on top, so the second request comes from its
        // reappearance and not from a new screen.
        ASSERT_EQ(stack->topViewController(), &screen);
        EXPECT_EQ(trackingRequests, 2);
        EXPECT_EQ(attributionStarts, std::vector<double> { 120 });
    }
}

TEST_F(TutorialControllerTest, AnInstallationThatAnsweredBeforeStartsNothingHere)
{
    // With the flag already set, the screen still asks on appearing but does not start
    // attribution.
    ASSERT_TRUE(settings.setAttCompleted(true));
    show();
    queue.runUntilIdle();
    EXPECT_EQ(trackingRequests, 1);
    EXPECT_TRUE(attributionStarts.empty());
}

} // namespace
} // namespace lumetta::app::testing

#include "TutorialControllerTests.moc"
