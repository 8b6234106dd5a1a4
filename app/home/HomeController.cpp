/*
 * Drives the home screen: it loads its interface file, looks up its named widgets, styles them,
 * and shows the keyboard's status read from a KeyboardStateContext. loadView fills Parts;
 * viewDidLoad adds the two animatable constraints, colours, button wiring and a tap filter; each
 * appearance refreshes the status and re-observes the notification centre; the first appearance
 * also asks for notification permission. Keyboard notifications move the field's row above the
 * keyboard and then scroll to the bottom, and a foreground notification re-reads the keyboard's
 * state. The event filter turns focus changes into editing begin and end, and ends editing on a
 * tap outside the field's container.
 */
#include "app/home/HomeController.h"

#include "app/common/AppNotifications.h"
#include "app/common/AppStyle.h"
#include "shared/localization/Localizable.h"
#include "shared/localization/NibLoader.h"
#include "state/remoteconfig/AppDynamicColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QtGlobal>
#include <cmath>

namespace lumetta::app {

// Widgets found in the loaded view, which keeps owning them; the two constraints stay null until
// viewDidLoad makes them.
struct HomeController::Parts {
    QScrollArea* scrollView;
    QWidget* topContainerView;
    QAbstractButton* settingsButton;
    QAbstractButton* keyboardStatusContainerView;
    QLabel* keyboardStatusTitleLabel;
    QLabel* keyboardStatusDescriptionLabel;
    QLabel* keyboardStatusDescritionImageView;
    QLabel* howToUseLabel;
    QLabel* writeTitleLbael;
    QLabel* writeDescriptionLabel;
    QLabel* setupTitleLabel;
    QLabel* setupDescriptionLabel;
    QLabel* switchTitleLabel;
    QLabel* switchDescriptionLabel;
    QLabel* improveTitleLabel;
    QLabel* improveDescriptionLabel;
    QWidget* textFieldContainerView;
    QLineEdit* textField;
    QAbstractButton* textFieldCancelButton;
    QAbstractButton* textFieldClearButton;
    QWidget* textFieldAreaView; // whose bottom margin is the field's bottom distance
    LayoutConstraint* textFieldBottomConstraint;
    LayoutConstraint* scrollOffset; // the scroll view's vertical offset, animatable
};

namespace {

// Size of the status icon drawn in refreshStatus.
constexpr QSize statusIconSize { 32, 32 };
// The whole field font takes this size, so typed text gets it as well as the placeholder.
constexpr int placeholderPixelSize = 17;

// Returns the first child of type T with that object name and gives it the same accessible name;
// when there is none the process aborts, naming the file, the type and the name.
template <class T> T* requiredChild(const QWidget& root, const char* name)
{
    for (T* child : root.findChildren<T*>(QString::fromLatin1(name))) {
        child->setAccessibleName(QString::fromLatin1(name));
        return child;
    }
    qFatal("The interface file %s has no %s named %s", qPrintable(root.objectName()),
        T::staticMetaObject.className(), name);
}

struct StatusLook {
    const char* messageKey;
    const Rgba* color;
    const char* imageName;
};

// ready gives the success look, partly the warning look, and missing or any other value the
// failure look.
StatusLook look(HomeController::KeyboardStatus status)
{
    switch (status) {
    case HomeController::KeyboardStatus::ready:
        return { LUMETTA_LOCALIZATION_KEY("Home.KeyboardStatus.success"), &DynamicColor::appGreen,
            "icon_home_energy" };
    case HomeController::KeyboardStatus::partly:
        return { LUMETTA_LOCALIZATION_KEY("Home.KeyboardStatus.warning"), &DynamicColor::appOrange,
            "icon_home_warning" };
    case HomeController::KeyboardStatus::missing:
        break;
    }
    return { LUMETTA_LOCALIZATION_KEY("Home.KeyboardStatus.fail"), &DynamicColor::appRed, "icon_home_error" };
}

// What one edit of the field inserted: the text between the parts `before` and `after` share at
// their start and at their end. Empty for a deletion.
QString insertedText(const QString& before, const QString& after)
{
    // Example: "abc" to "abXc" gives prefix 2 ("ab") and suffix 1 ("c"), so mid(2, 1) is "X";
    // "abc" to "ac" gives prefix 1 and suffix 1, so mid(1, 0) is empty.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The bound keeps the suffix from overlapping the prefix: "aa" to "aaa" gives prefix 2, no
    // room for a suffix, and the inserted text "a".
    while (
        suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return after.mid(prefix, after.size() - prefix - suffix);
}

} // namespace

// With no factory the context stays null, and keyboardStatus then reports missing.
HomeController::HomeController(AppServices services)
    : services_(std::move(services))
    , keyboardState_(services_.makeKeyboardStateContext ? services_.makeKeyboardStateContext() : nullptr)
{
}

// The filters were installed only if the view loaded, so only then are there filters to remove.
HomeController::~HomeController()
{
    // The view outlives this part of the screen (the base deletes it): its widgets stop reporting here.
    if (isViewLoaded()) {
        view()->removeEventFilter(this);
        for (QWidget* child : view()->findChildren<QWidget*>())
            child->removeEventFilter(this);
    }
}

HomeController::KeyboardStatus HomeController::keyboardStatus(const KeyboardStateContext* context)
{
    // A null context, or a keyboard that is not enabled, counts as missing; an enabled keyboard
    // without full access is partly.
    if (context == nullptr || !context->isKeyboardEnabled())
        return KeyboardStatus::missing;
    return context->isFullAccessEnabled() ? KeyboardStatus::ready : KeyboardStatus::partly;
}

// clang-format off
QScrollArea* HomeController::scrollView() { loadViewIfNeeded(); return parts_->scrollView; }
// Each accessor loads the view first, so parts_ is set before it is read.
QWidget* HomeController::topContainerView() { loadViewIfNeeded(); return parts_->topContainerView; }
QAbstractButton* HomeController::settingsButton() { loadViewIfNeeded(); return parts_->settingsButton; }
QAbstractButton* HomeController::keyboardStatusContainerView() { loadViewIfNeeded(); return parts_->keyboardStatusContainerView; }
QLabel* HomeController::keyboardStatusTitleLabel() { loadViewIfNeeded(); return parts_->keyboardStatusTitleLabel; }
QLabel* HomeController::keyboardStatusDescriptionLabel() { loadViewIfNeeded(); return parts_->keyboardStatusDescriptionLabel; }
QLabel* HomeController::keyboardStatusDescritionImageView() { loadViewIfNeeded(); return parts_->keyboardStatusDescritionImageView; }
QLabel* HomeController::howToUseLabel() { loadViewIfNeeded(); return parts_->howToUseLabel; }
QLabel* HomeController::writeTitleLbael() { loadViewIfNeeded(); return parts_->writeTitleLbael; }
QLabel* HomeController::writeDescriptionLabel() { loadViewIfNeeded(); return parts_->writeDescriptionLabel; }
QLabel* HomeController::setupTitleLabel() { loadViewIfNeeded(); return parts_->setupTitleLabel; }
QLabel* HomeController::setupDescriptionLabel() { loadViewIfNeeded(); return parts_->setupDescriptionLabel; }
QLabel* HomeController::switchTitleLabel() { loadViewIfNeeded(); return parts_->switchTitleLabel; }
QLabel* HomeController::switchDescriptionLabel() { loadViewIfNeeded(); return parts_->switchDescriptionLabel; }
QLabel* HomeController::improveTitleLabel() { loadViewIfNeeded(); return parts_->improveTitleLabel; }
QLabel* HomeController::improveDescriptionLabel() { loadViewIfNeeded(); return parts_->improveDescriptionLabel; }
QWidget* HomeController::textFieldContainerView() { loadViewIfNeeded(); return parts_->textFieldContainerView; }
QLineEdit* HomeController::textField() { loadViewIfNeeded(); return parts_->textField; }
QAbstractButton* HomeController::textFieldCancelButton() { loadViewIfNeeded(); return parts_->textFieldCancelButton; }
QAbstractButton* HomeController::textFieldClearButton() { loadViewIfNeeded(); return parts_->textFieldClearButton; }
LayoutConstraint& HomeController::textFieldBottomConstraint() { loadViewIfNeeded(); return *parts_->textFieldBottomConstraint; }
// clang-format on

void HomeController::loadView()
{
    // The interface file is found by class name, and a missing one aborts.
    std::unique_ptr<QWidget> view = NibLoader::instantiate(className());
    if (!view)
        qFatal("Unable to load the interface file %s", qPrintable(className()));
    view->setAccessibleName(className());
    const QWidget& v = *view;
    // Aggregate initialisation fills the fields in declaration order, so these calls must keep
    // Parts' order; any missing widget aborts here.
    parts_ = std::make_unique<Parts>(Parts {
        requiredChild<QScrollArea>(v, "scrollView"),
        requiredChild<QWidget>(v, "topContainerView"),
        requiredChild<QAbstractButton>(v, "settingsButton"),
        requiredChild<QAbstractButton>(v, "keyboardStatusContainerView"),
        requiredChild<QLabel>(v, "keyboardStatusTitleLabel"),
        requiredChild<QLabel>(v, "keyboardStatusDescriptionLabel"),
        requiredChild<QLabel>(v, "keyboardStatusDescritionImageView"),
        requiredChild<QLabel>(v, "howToUseLabel"),
        requiredChild<QLabel>(v, "writeTitleLbael"),
        requiredChild<QLabel>(v, "writeDescriptionLabel"),
        requiredChild<QLabel>(v, "setupTitleLabel"),
        requiredChild<QLabel>(v, "setupDescriptionLabel"),
        requiredChild<QLabel>(v, "switchTitleLabel"),
        requiredChild<QLabel>(v, "switchDescriptionLabel"),
        requiredChild<QLabel>(v, "improveTitleLabel"),
        requiredChild<QLabel>(v, "improveDescriptionLabel"),
        requiredChild<QWidget>(v, "textFieldContainerView"),
        requiredChild<QLineEdit>(v, "textField"),
        requiredChild<QAbstractButton>(v, "textFieldCancelButton"),
        requiredChild<QAbstractButton>(v, "textFieldClearButton"),
        requiredChild<QWidget>(v, "textFieldAreaView"),
        nullptr,
        nullptr,
    });
    // The view takes the widgets with it, and the Parts pointers stay valid as its descendants.
    setView(std::move(view));
}

void HomeController::viewDidLoad()
{
    Parts& p = *parts_;

    // The field's bottom distance is the bottom margin of its row; the view is laid out at once.
    QWidget* area = p.textFieldAreaView;
    // The setter rounds the constant into the row's bottom margin (336.4 becomes 336) and then
    // activates the root layout.
    p.textFieldBottomConstraint = new LayoutConstraint(
        textFieldBottomSpacing,
        [area, root = view()](double constant) {
            QMargins margins = area->layout()->contentsMargins();
            margins.setBottom(int(std::lround(constant)));
            area->layout()->setContentsMargins(margins);
            if (root->layout() != nullptr)
                root->layout()->activate();
        },
        this);
    QScrollBar* vertical = p.scrollView->verticalScrollBar();
    // Starts at the current scroll position; setting the constant scrolls, so animating it
    // animates the scroll.
    p.scrollOffset = new LayoutConstraint(
        vertical->value(), [vertical](double offset) { vertical->setValue(int(std::lround(offset))); }, this);

    QFont placeholderFont = p.textField->font();
    placeholderFont.setPixelSize(placeholderPixelSize);
    p.textField->setFont(placeholderFont);
    p.textField->setPlaceholderText(localized(u"Home.HowToUse.textFieldPlaceholder"));
    QPalette fieldPalette = p.textField->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, toQColor(DynamicColor::appTextSecondary));
    fieldPalette.setColor(QPalette::Base, Qt::transparent); // the container's fill shows
    p.textField->setPalette(fieldPalette);

    const QColor background = toQColor(DynamicColor::appBackground);
    setBackgroundColor(*view(), background);
    setBackgroundColor(*p.scrollView->viewport(), background);
    if (p.scrollView->widget() != nullptr)
        setBackgroundColor(*p.scrollView->widget(), background);
    setBackgroundColor(*p.topContainerView, toQColor(DynamicColor::appCardBackground));
    const QColor primary = toQColor(DynamicColor::appTextPrimary);
    // The text field also takes the primary colour for the text typed into it.
    for (QWidget* w :
        { static_cast<QWidget*>(p.keyboardStatusTitleLabel), static_cast<QWidget*>(p.writeTitleLbael),
            static_cast<QWidget*>(p.setupTitleLabel), static_cast<QWidget*>(p.switchTitleLabel),
            static_cast<QWidget*>(p.improveTitleLabel), static_cast<QWidget*>(p.textField) })
        setTextColor(*w, primary);
    const QColor secondary = toQColor(DynamicColor::appTextSecondary);
    for (QLabel* label : { p.howToUseLabel, p.writeDescriptionLabel, p.setupDescriptionLabel,
             p.switchDescriptionLabel, p.improveDescriptionLabel })
        setTextColor(*label, secondary);
    setBackgroundColor(*p.textFieldContainerView, toQColor(DynamicColor::appFillLight));
    setTitleColor(*p.textFieldCancelButton, toQColor(DynamicColor::appAccentTitle));
    setTitleColor(*p.textFieldClearButton, secondary);
    // The icon name comes from the button's "imageName" property in the interface file.
    p.settingsButton->setIcon(appImage(p.settingsButton->property("imageName").toString()));

    // Inside the card (a button) the labels would take the button's text role.
    p.keyboardStatusTitleLabel->setForegroundRole(QPalette::WindowText);
    p.keyboardStatusDescriptionLabel->setForegroundRole(QPalette::WindowText);

    // Both stay hidden until the field gains focus.
    p.textFieldCancelButton->hide();
    p.textFieldClearButton->hide();

    connect(p.settingsButton, &QAbstractButton::clicked, this, [this] { didTapSettings(); });
    connect(p.keyboardStatusContainerView, &QAbstractButton::clicked, this, [this] { didTapStatus(); });
    // Losing focus reaches the event filter as FocusOut, which hides both buttons.
    connect(p.textFieldCancelButton, &QAbstractButton::clicked, this,
        [this] { parts_->textField->clearFocus(); });
    // clear() fires textChanged, but the button is hidden here whether or not the field has focus.
    connect(p.textFieldClearButton, &QAbstractButton::clicked, this, [this] {
        parts_->textField->clear();
        parts_->textFieldClearButton->hide();
    });
    connect(p.textField, &QLineEdit::returnPressed, this, [this] { parts_->textField->clearFocus(); });
    connect(p.textField, &QLineEdit::textChanged, this,
        [this](const QString& text) { textFieldDidChange(text); });

    // A tap anywhere ends editing; the filter lets every event through, so buttons still work.
    view()->installEventFilter(this);
    // Only the children present now are filtered.
    for (QWidget* child : view()->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void HomeController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Each appearance reads the status again and rebuilds the observations.
    refreshStatus();
    observe();
}

void HomeController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Only the first request shows the platform's prompt; the answer changes nothing here.
    if (services_.requestNotificationAuthorization)
        services_.requestNotificationAuthorization([](bool) {});
}

void HomeController::observe()
{
    // Dropping the previous observations first lets repeated appearances replace them instead of
    // adding to them.
    observations_.clear();
    NotificationCenter* center = services_.notificationCenter;
    if (center == nullptr)
        return;
    // A handler that fires after the controller is destroyed finds the pointer null and does
    // nothing.
    QPointer<HomeController> self(this);
    auto add = [&](std::string_view name, std::function<void(HomeController&, const Notification&)> handle) {
        observations_.emplace_back(*center,
            center->addObserver(std::string(name), [self, handle = std::move(handle)](const Notification& n) {
                if (!self.isNull())
                    handle(*self, n);
            }));
    };
    add(keyboardWillShowNotification,
        [](HomeController& home, const Notification& n) { home.keyboardWillShow(n); });
    add(keyboardWillHideNotification,
        [](HomeController& home, const Notification&) { home.keyboardWillHide(); });
    add(applicationWillEnterForegroundNotification,
        [](HomeController& home, const Notification&) { home.applicationWillEnterForeground(); });
}

void HomeController::refreshStatus()
{
    // Reads the status through the no-argument keyboardStatus overload.
    const StatusLook status = look(keyboardStatus());
    Parts& p = *parts_;
    p.keyboardStatusDescriptionLabel->setText(localized(QString::fromLatin1(status.messageKey)));
    setTextColor(*p.keyboardStatusDescriptionLabel, toQColor(*status.color));
    // The image name is stored on the widget as well as drawn.
    p.keyboardStatusDescritionImageView->setProperty("imageName", QString::fromLatin1(status.imageName));
    p.keyboardStatusDescritionImageView->setPixmap(
        appPixmap(QString::fromLatin1(status.imageName), statusIconSize));
}

void HomeController::didTapSettings()
{
    if (services_.screens.settings)
        present(services_.screens.settings(), true);
}

void HomeController::didTapStatus()
{
    // A ready keyboard makes the tap do nothing; otherwise keyboard setup opens as not onboarding,
    // came from settings.
    if (keyboardStatus() == KeyboardStatus::ready || !services_.screens.keyboardSetup)
        return;
    present(services_.screens.keyboardSetup(false, true), true);
}

void HomeController::applicationWillEnterForeground()
{
    // Editing ends before the status is refreshed.
    endEditing(view());
    // Permissions granted in the phone's Settings meanwhile are read afresh.
    if (services_.makeKeyboardStateContext)
        keyboardState_ = services_.makeKeyboardStateContext();
    refreshStatus();
}

void HomeController::keyboardWillShow(const Notification& notification)
{
    const auto& info = notification.userInfo;
    // A notification without endFrame, without a height, or with a non-numeric height changes
    // nothing.
    if (!info.is_object() || !info.contains(keyboardFrameEndUserInfoKey))
        return;
    const auto& frame = info[std::string(keyboardFrameEndUserInfoKey)];
    if (!frame.is_object() || !frame.contains("height") || !frame["height"].is_number())
        return;
    // The window has no unsafe area at its bottom edge.
    constexpr double bottomSafeAreaInset = 0;
    // An end frame 336 high gives a target of 336, and the constraint animates to 336 plus
    // textFieldBottomSpacing.
    const double target = frame["height"].get<double>() - bottomSafeAreaInset;

    LayoutConstraint* constraint = parts_->textFieldBottomConstraint;
    animate(keyboardAnimationDuration, [constraint, target](AnimationChanges& changes) {
        changes.constant(*constraint, target + textFieldBottomSpacing);
    });

    QPointer<HomeController> self(this);
    // The scroll waits scrollToBottomDelay, and is skipped if the controller is gone by then.
    MainQueue::main().asyncAfter(scrollToBottomDelay, [self] {
        if (!self.isNull())
            self->scrollToBottom();
    });
}

void HomeController::keyboardWillHide()
{
    LayoutConstraint* constraint = parts_->textFieldBottomConstraint;
    // Goes back to the spacing alone, without the keyboard's height.
    animate(keyboardAnimationDuration,
        [constraint](AnimationChanges& changes) { changes.constant(*constraint, textFieldBottomSpacing); });
}

void HomeController::scrollToBottom()
{
    QScrollArea& scroll = *parts_->scrollView;
    if (scroll.widget() == nullptr)
        return;
    constexpr int bottomContentInset = 0;
    // Content 1200 high in an 800-high viewport gives 400; content that fits gives 0 or less, and
    // nothing scrolls.
    const int offset = scroll.widget()->height() - scroll.viewport()->height() + bottomContentInset;
    if (offset <= 0)
        return;
    LayoutConstraint* scrollOffset = parts_->scrollOffset;
    // The constraint is synced to where the user has scrolled, so the animation starts from there.
    scrollOffset->setConstant(scroll.verticalScrollBar()->value());
    animate(keyboardAnimationDuration,
        [scrollOffset, offset](AnimationChanges& changes) { changes.constant(*scrollOffset, offset); });
}

void HomeController::textFieldDidBeginEditing()
{
    parts_->textFieldCancelButton->show();
    // The clear button shows only when there is text to clear.
    parts_->textFieldClearButton->setVisible(!parts_->textField->text().isEmpty());
}

void HomeController::textFieldDidEndEditing()
{
    parts_->textFieldCancelButton->hide();
    parts_->textFieldClearButton->hide();
}

void HomeController::textFieldDidChange(const QString& text)
{
    // The edit is compared with the last text before that is replaced, and previousText_ follows
    // every change, programmatic ones included.
    const bool deletion = insertedText(previousText_, text).isEmpty();
    previousText_ = text;
    // Only the user's own edits, made while editing, move the clear button.
    if (parts_->textField->hasFocus())
        parts_->textFieldClearButton->setVisible(!deletion && !text.isEmpty());
}

bool HomeController::isInsideTextFieldContainer(const QPointF& globalPosition)
{
    // The widget under the tap, whichever widget the event has propagated to.
    QWidget* root = view();
    // childAt gives the deepest child under the point, or null outside every child.
    QWidget* tapped = root->childAt(root->mapFromGlobal(globalPosition.toPoint()));
    QWidget* container = parts_->textFieldContainerView;
    return tapped != nullptr && (tapped == container || container->isAncestorOf(tapped));
}

bool HomeController::eventFilter(QObject* watched, QEvent* event)
{
    // Events arriving before loadView has filled parts_ pass through untouched.
    if (!parts_)
        return false;
    // Focus changes on the field stand for editing beginning and ending.
    if (watched == parts_->textField) {
        if (event->type() == QEvent::FocusIn)
            textFieldDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            textFieldDidEndEditing();
    }
    // Taps on the field itself or its clear button keep editing going.
    if (event->type() == QEvent::MouseButtonRelease
        && !isInsideTextFieldContainer(static_cast<QMouseEvent*>(event)->globalPosition()))
        endEditing(view());
    // Returning false lets every event continue to its widget.
    return false;
}

} // namespace lumetta::app
