/*
 * Runs the change screen: loads its layout, styles it with the app palette, shows how to switch
 * keyboards with the globe key, and polls whether the product's keyboard is in use. Parts holds
 * pointers to children of the loaded view. loadView fills it, and viewDidLoad and the accessors
 * read it, the accessors only after loadViewIfNeeded. Each appearance replaces any earlier poll
 * timer and fires it at once. Both the poll and the skip button leave through goHome, and
 * goingHome_ keeps that from running twice once the switch home has been started.
 */
#include "app/setup/KeyboardChangeController.h"

#include "app/common/AppStyle.h"
#include "app/setup/SetupSupport.h"
#include "platform/ui/RichText.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"

#include <QBuffer>
#include <QByteArray>
#include <QRegion>

namespace lumetta::app {

// Pointers to children found by object name in the loaded view; they are valid only while that
// view lives.
struct KeyboardChangeController::Parts {
    QAbstractButton* skipButton;
    QLabel* titleLabel;
    QLabel* previewImageView;
    QWidget* firstDotView;
    QLabel* firstDescriptionLabel;
    QWidget* secondDotView;
    QLabel* secondDescriptionLabel;
    QLineEdit* textField;
};

namespace {

// The size the preview image is shown at.
constexpr QSize previewSize { 358, 220 };
// Width and height in pixels of the inline globe image.
constexpr int globeSize = 18;

// The globe key's symbol as an inline image of rich text. Embedded as PNG data, so the label
// needs no image plug-in to draw it.
QString globeImageHtml()
{
    const QPixmap pixmap = appPixmap(
        QStringLiteral("globe"), QSize(globeSize, globeSize), toQColor(DynamicColor::appTextPrimary));
    // The pixmap is encoded as PNG into an in-memory buffer and then base64-embedded in the img
    // tag.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.toImage().save(&buffer, "PNG");
    // Both %2 placeholders are filled by the single arg(globeSize) call, so width and height
    // match.
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%2\" alt=\"globe\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(globeSize);
}

} // namespace

// keyboardState_ stays null when the services provide no factory.
KeyboardChangeController::KeyboardChangeController(bool cameFromSettings, AppServices services)
    : cameFromSettings_(cameFromSettings)
    , services_(std::move(services))
    , keyboardState_(services_.makeKeyboardStateContext ? services_.makeKeyboardStateContext() : nullptr)
{
}

KeyboardChangeController::~KeyboardChangeController()
{
    // Stops the poll when the screen is destroyed; the timer's lambda also checks its weak
    // pointer.
    if (timer_)
        timer_->invalidate();
}

KeyboardChangeControllerProtocol* KeyboardChangeController::delegate() const
{
    // Returns null when no delegate is set, when it has been destroyed, or when it does not
    // implement the protocol.
    return dynamic_cast<KeyboardChangeControllerProtocol*>(delegate_.data());
}

QString KeyboardChangeController::firstDescriptionText(const QString& text)
{
    // Only the first "$" is replaced. For "Tap $ now" the result is escaped "Tap ", the image tag,
    // then escaped " now". A later "$" stays as literal text, and escaping keeps any "<" or "&" in
    // the translation literal.
    const qsizetype marker = text.indexOf(QLatin1Char('$'));
    if (marker < 0)
        return text.toHtmlEscaped();
    return text.left(marker).toHtmlEscaped() + globeImageHtml() + text.mid(marker + 1).toHtmlEscaped();
}

// clang-format off
QAbstractButton* KeyboardChangeController::skipButton() { loadViewIfNeeded(); return parts_->skipButton; }
QLabel* KeyboardChangeController::titleLabel() { loadViewIfNeeded(); return parts_->titleLabel; }
QLabel* KeyboardChangeController::previewImageView() { loadViewIfNeeded(); return parts_->previewImageView; }
QWidget* KeyboardChangeController::firstDotView() { loadViewIfNeeded(); return parts_->firstDotView; }
QLabel* KeyboardChangeController::firstDescriptionLabel() { loadViewIfNeeded(); return parts_->firstDescriptionLabel; }
QWidget* KeyboardChangeController::secondDotView() { loadViewIfNeeded(); return parts_->secondDotView; }
QLabel* KeyboardChangeController::secondDescriptionLabel() { loadViewIfNeeded(); return parts_->secondDescriptionLabel; }
QLineEdit* KeyboardChangeController::textField() { loadViewIfNeeded(); return parts_->textField; }
// clang-format on

void KeyboardChangeController::loadView()
{
    std::unique_ptr<QWidget> view = setup::loadScreenView(className());
    // The view is named after the class, which lets accessibility lookups find the screen.
    view->setAccessibleName(className());
    using setup::requiredChild;
    parts_ = std::make_unique<Parts>(Parts {
        requiredChild<QAbstractButton>(*view, "skipButton"),
        requiredChild<QLabel>(*view, "titleLabel"),
        requiredChild<QLabel>(*view, "previewImageView"),
        requiredChild<QWidget>(*view, "firstDotView"),
        requiredChild<QLabel>(*view, "firstDescriptionLabel"),
        requiredChild<QWidget>(*view, "secondDotView"),
        requiredChild<QLabel>(*view, "secondDescriptionLabel"),
        requiredChild<QLineEdit>(*view, "textField"),
    });
    setView(std::move(view));
}

void KeyboardChangeController::viewDidLoad()
{
    Parts& p = *parts_;
    const QColor primary = toQColor(DynamicColor::appTextPrimary);
    setBackgroundColor(*view(), toQColor(DynamicColor::appBackground));
    for (QLabel* label : { p.titleLabel, p.firstDescriptionLabel, p.secondDescriptionLabel })
        setTextColor(*label, primary);
    setTitleColor(*p.skipButton, toQColor(DynamicColor::appAccentTitle));
    setBackgroundColor(*p.skipButton, toQColor(DynamicColor::appPlainBackground));
    for (QWidget* dot : { p.firstDotView, p.secondDotView }) {
        setBackgroundColor(*dot, toQColor(DynamicColor::appAccentBackground));
        // An elliptical mask the size of the dot's minimum size makes each dot round.
        dot->setMask(QRegion(QRect(QPoint(0, 0), dot->minimumSize()), QRegion::Ellipse));
    }

    // The image name comes from a dynamic property set on the label in the layout.
    setup::showImage(*p.previewImageView, p.previewImageView->property("imageName").toString(), previewSize);
    setRichText(*p.firstDescriptionLabel, firstDescriptionText(localized(u"KeyboardChange.FirstItem.title")));
    // Plain text format, so markup in the translation is shown as it stands.
    p.secondDescriptionLabel->setTextFormat(Qt::PlainText);
    p.secondDescriptionLabel->setText(localized(u"KeyboardChange.SecondItem.title"));
    p.textField->setPlaceholderText(localized(u"KeyboardChange.textFieldPlaceholder"));

    // Opened from the settings, the screen offers no skip; it closes some other way.
    if (cameFromSettings_)
        p.skipButton->hide();
    connect(p.skipButton, &QAbstractButton::clicked, this, [this] { didTapSkip(); });
}

void KeyboardChangeController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Onboarding is marked finished as soon as the screen appears, not only when the user leaves
    // it.
    setup::markOnboardingFinished(services_);
    // Focusing the field brings up a keyboard, so the user can switch to this one.
    parts_->textField->setFocus(Qt::OtherFocusReason);

    // A repeat appearance stops the previous timer, so at most one poll runs.
    if (timer_)
        timer_->invalidate();
    // Held weakly, so a timer that outlives the screen stops itself on its next tick.
    QPointer<KeyboardChangeController> self(this);
    timer_ = Timer::scheduled(pollInterval, true, [self](Timer& timer) {
        if (self.isNull()) {
            timer.invalidate();
            return;
        }
        self->tick();
    });
    // Fires at once so that the first check does not wait a full pollInterval.
    timer_->fire();
}

void KeyboardChangeController::tick()
{
    // Opened from the settings, the screen stays until the user closes it.
    if (cameFromSettings_ || !setup::readKeyboardState(keyboardState_.get()).active)
        return;
    // The poll stops before leaving, so no further tick runs while the home screen is shown.
    timer_->invalidate();
    setup::markOnboardingFinished(services_);
    // Ends editing so the text field's keyboard goes away before the switch home.
    endEditing(view());
    goHome();
}

void KeyboardChangeController::didTapSkip()
{
    endEditing(view());
    setup::markOnboardingFinished(services_);
    goHome();
}

void KeyboardChangeController::goHome()
{
    if (goingHome_)
        return;
    if (timer_)
        timer_->invalidate();
    // goingHome_ takes setup::goHome's result, so a switch that did not happen can be tried again
    // later.
    goingHome_ = setup::goHome(*this, services_);
}

} // namespace lumetta::app
