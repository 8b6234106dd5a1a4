/*
 * Builds the first onboarding screen. It fills the terms-and-policy view with the localized
 * sentence and turns the localized terms and policy words into anchors. Link taps go to
 * shouldInteractWith, which presents the matching web page. Continue pushes the how-to-use screen.
 * On each appearance the screen asks for tracking authorization; on the main queue, only while
 * attCompleted is unset, the answer sets it and starts attribution with 120.
 */
#include "app/onboarding/TutorialController.h"

#include "app/common/AppStyle.h"
#include "app/onboarding/OnboardingScreenParts.h"
#include "platform/runtime/Console.h"
#include "platform/ui/NavigationController.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

namespace lumetta::app {

namespace {

// The text is taken by value, so remove() edits a copy; for example, "Terms of Use" becomes
// "TermsofUse".
QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

TutorialController::TutorialController(AppServices services)
    : services_(std::move(services))
{
}

void TutorialController::loadView()
{
    setView(loadOnboardingView(className()));
}

void TutorialController::viewDidLoad()
{
    titleLabel_ = view()->findChild<QLabel*>(QStringLiteral("titleLabel"));
    continueButton_ = view()->findChild<QAbstractButton*>(QStringLiteral("continueButton"));
    termsAndPolicyTextView_ = view()->findChild<LinkTextView*>(QStringLiteral("termsAndPolicyTextView"));
    styleOnboardingScreen(*view(), titleLabel_, continueButton_);
    if (continueButton_ != nullptr) {
        connect(continueButton_, &QAbstractButton::clicked, this, [this] {
            if (navigationController() != nullptr && services_.screens.howToUse)
                navigationController()->pushViewController(services_.screens.howToUse(), true);
        });
    }
    if (termsAndPolicyTextView_ != nullptr) {
        markLinks();
        connect(termsAndPolicyTextView_, &LinkTextView::linkTapped, this,
            [this](const QUrl& url) { (void)shouldInteractWith(url); });
    }
}

void TutorialController::markLinks()
{
    LinkTextView& textView = *termsAndPolicyTextView_;
    const QString fullText = localized(u"Tutorial.termsAndPolicyFullText");
    textView.setPlainText(fullText);
    setTextColor(textView, toQColor(DynamicColor::appTextSecondary));
    QPalette palette = textView.palette();
    palette.setColor(QPalette::Base, toQColor(DynamicColor::appBackground));
    textView.setPalette(palette);

    QFont linkFont = textView.font();
    linkFont.setPixelSize(linkFontSize);
    for (const QString& link : { localized(u"Tutorial.terms"), localized(u"Tutorial.policy") }) {
        // An empty link would match at position 0, so it is treated as absent. Only the first
        // occurrence of each word in the sentence is marked.
        const qsizetype at = link.isEmpty() ? -1 : fullText.indexOf(link);
        if (at < 0)
            continue; // not in this language's sentence: left as plain text
        QTextCharFormat format;
        format.setFont(linkFont, QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setFontUnderline(true);
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setForeground(toQColor(DynamicColor::appAccent));
        format.setAnchor(true);
        format.setAnchorHref(QUrl(QString::fromLatin1(linkUrlPrefix) + withoutSpaces(link)).toString());
        QTextCursor cursor(textView.document());
        // The cursor selects the span from at to at + link.size(). Merging, rather than setting,
        // keeps the secondary text colour on the rest of the sentence.
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + link.size()), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    // Centring is merged into every block after the links are marked.
    QTextCursor all(textView.document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

bool TutorialController::shouldInteractWith(const QUrl& url)
{
    const QString tapped = url.toString();
    // open does nothing when no webPage factory was supplied. Otherwise it presents the page
    // screen with a localized title and back-button text.
    const auto open = [this](const char* titleKey, const QString& pageUrl) {
        if (services_.screens.webPage)
            present(services_.screens.webPage({ localized(QString::fromLatin1(titleKey)), pageUrl,
                        localized(u"WebView.BackButtonTitle.back") }),
                true);
    };
    const QString terms = withoutSpaces(localized(u"Tutorial.terms"));
    const QString policy = withoutSpaces(localized(u"Tutorial.policy"));
    // Empty words are skipped because contains("") is always true. Terms is checked first, so a
    // URL containing both words opens the terms page.
    if (!terms.isEmpty() && tapped.contains(terms))
        open(LUMETTA_LOCALIZATION_KEY("WebView.Title.terms"), services_.termsOfUseUrl);
    else if (!policy.isEmpty() && tapped.contains(policy))
        open(LUMETTA_LOCALIZATION_KEY("WebView.Title.policy"), services_.privacyPolicyUrl);
    return false;
}

void TutorialController::viewDidAppear(bool)
{
    // This runs on every appearance; the attCompleted check in the callback keeps later answers
    // from starting attribution again.
    requestTracking();
}

void TutorialController::requestTracking()
{
    // Without a tracking service nothing is asked and attCompleted is not set here.
    if (!services_.requestTrackingAuthorization)
        return;
    // The answer may come on any thread and after this screen is gone: it needs only the store
    // and the attribution starter, which live for the process.
    services_.requestTrackingAuthorization(
        [settings = services_.settings, startAttribution = services_.startAttribution](
            TrackingAuthorizationStatus status) {
            // notDetermined is only logged. Every status, granted or not, then goes on to the same
            // completion step.
            if (status == TrackingAuthorizationStatus::notDetermined)
                Console::print("Not Determined");
            // The check and the write happen on the main queue, one answer after another, so only
            // the first answer finds attCompleted unset.
            MainQueue::main().async([settings, startAttribution] {
                if (settings->attCompleted())
                    return;
                (void)settings->setAttCompleted(true);
                // The result of setAttCompleted is discarded. Attribution starts with 120 whenever
                // a starter was supplied.
                if (startAttribution)
                    startAttribution(120);
            });
        });
}

} // namespace lumetta::app
