/*
 * Runs the setup screen's three-step checklist: loads and styles the layout, fills the three item
 * views from constant models, and in refreshTable moves them to success or error according to the
 * keyboard's permissions. viewWillAppear refreshes when permissions are granted or the screen has
 * been shown before, records that it was shown, and observes foreground notifications so the steps
 * are read again after the user returns. The open and fix buttons share didTapOpenSettings, which
 * finishes when permissions are granted and otherwise opens the settings URL. finish dismisses the
 * screen when it came from the settings; otherwise it switches to home once.
 */
#include "app/setup/KeyboardSetupController.h"

#include "app/common/AppNotifications.h"
#include "app/common/AppStyle.h"
#include "app/setup/SetupSupport.h"
#include "platform/typing/UrlRouter.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/settings/ApplicationStorageManager.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QPointer>
#include <QPushButton>

namespace lumetta::app {

struct KeyboardSetupController::Parts {
    QAbstractButton* backButton;
    QAbstractButton* skipButton;
    QLabel* titleLabel;
    KeyboardSetupItemView* firstItemView;
    KeyboardSetupItemView* secondItemView;
    KeyboardSetupItemView* thirdItemView;
    QAbstractButton* openButton;
    QAbstractButton* fixButton;
    QAbstractButton* bottomSkipButton;
};

namespace {

// The model is copied into a new shared object, so later changes to the caller's model do not
// reach the view.
void configure(KeyboardSetupItemView& view, const KeyboardSetupItemViewModel& model)
{
    view.setData(std::make_shared<KeyboardSetupItemViewModel>(model));
    view.configure();
}

// The constant model with another case (and description).
KeyboardSetupItemViewModel withCase(const KeyboardSetupItemViewModel& model, KeyboardSetupItemCase state,
    std::optional<QString> description = std::nullopt)
{
    // Copies the constant model, replaces its left case, and sets the description to the given
    // one, or clears it when none is given.
    KeyboardSetupItemViewModel changed = model;
    changed.leftCase = state;
    changed.description = std::move(description);
    return changed;
}

void styleButton(QAbstractButton& button, const Rgba& title, const Rgba& background)
{
    setTitleColor(button, toQColor(title));
    setBackgroundColor(button, toQColor(background));
}

} // namespace

// keyboardState_ stays null when the services provide no factory.
KeyboardSetupController::KeyboardSetupController(bool isOnboardingSession, AppServices services)
    : isOnboardingSession_(isOnboardingSession)
    , services_(std::move(services))
    , keyboardState_(services_.makeKeyboardStateContext ? services_.makeKeyboardStateContext() : nullptr)
{
}

KeyboardSetupController::~KeyboardSetupController() = default;

const KeyboardSetupItemViewModel& KeyboardSetupController::firstItemModel()
{
    // A function-local static built on the first call; every call, from every instance, returns
    // this same model.
    static const KeyboardSetupItemViewModel model(LUMETTA_LOCALIZATION_KEY("KeyboardSetup.FirstItem.title"),
        QString(), std::nullopt, QStringLiteral("icon_keyboard_setup_gear"), QStringLiteral("1"),
        KeyboardSetupItemCase::nutural);
    return model;
}

const KeyboardSetupItemViewModel& KeyboardSetupController::secondItemModel()
{
    static const KeyboardSetupItemViewModel model(LUMETTA_LOCALIZATION_KEY("KeyboardSetup.SecondItem.title"),
        LUMETTA_LOCALIZATION_KEY("KeyboardSetup.SecondItem.titleHighlight"), std::nullopt,
        QStringLiteral("icon_keyboard_setup_keyboard"), QStringLiteral("2"), KeyboardSetupItemCase::nutural);
    return model;
}

const KeyboardSetupItemViewModel& KeyboardSetupController::thirdItemModel()
{
    // The third step has no icon name, unlike the other two.
    static const KeyboardSetupItemViewModel model(LUMETTA_LOCALIZATION_KEY("KeyboardSetup.ThirdItem.title"),
        QString(), std::nullopt, std::nullopt, QStringLiteral("3"), KeyboardSetupItemCase::nutural);
    return model;
}

// clang-format off
QAbstractButton* KeyboardSetupController::backButton() { loadViewIfNeeded(); return parts_->backButton; }
QAbstractButton* KeyboardSetupController::skipButton() { loadViewIfNeeded(); return parts_->skipButton; }
QLabel* KeyboardSetupController::titleLabel() { loadViewIfNeeded(); return parts_->titleLabel; }
KeyboardSetupItemView* KeyboardSetupController::firstItemView() { loadViewIfNeeded(); return parts_->firstItemView; }
KeyboardSetupItemView* KeyboardSetupController::secondItemView() { loadViewIfNeeded(); return parts_->secondItemView; }
KeyboardSetupItemView* KeyboardSetupController::thirdItemView() { loadViewIfNeeded(); return parts_->thirdItemView; }
QAbstractButton* KeyboardSetupController::openButton() { loadViewIfNeeded(); return parts_->openButton; }
QAbstractButton* KeyboardSetupController::fixButton() { loadViewIfNeeded(); return parts_->fixButton; }
QAbstractButton* KeyboardSetupController::bottomSkipButton() { loadViewIfNeeded(); return parts_->bottomSkipButton; }
// clang-format on

void KeyboardSetupController::loadView()
{
    // Called before the layout is loaded, since the layout holds KeyboardSetupItemView children.
    registerSetupNibClasses();
    std::unique_ptr<QWidget> view = setup::loadScreenView(className());
    view->setAccessibleName(className());
    using setup::requiredChild;
    parts_ = std::make_unique<Parts>(Parts {
        requiredChild<QAbstractButton>(*view, "backButton"),
        requiredChild<QAbstractButton>(*view, "skipButton"),
        requiredChild<QLabel>(*view, "titleLabel"),
        requiredChild<KeyboardSetupItemView>(*view, "firstItemView"),
        requiredChild<KeyboardSetupItemView>(*view, "secondItemView"),
        requiredChild<KeyboardSetupItemView>(*view, "thirdItemView"),
        requiredChild<QAbstractButton>(*view, "openButton"),
        requiredChild<QAbstractButton>(*view, "fixButton"),
        requiredChild<QAbstractButton>(*view, "bottomSkipButton"),
    });
    setView(std::move(view));
}

void KeyboardSetupController::viewDidLoad()
{
    Parts& p = *parts_;
    setBackgroundColor(*view(), toQColor(DynamicColor::appBackground));
    setTextColor(*p.titleLabel, toQColor(DynamicColor::appTextPrimary));
    // Secondary buttons use the accent title colour on the plain background; the open and fix
    // buttons use the inverted pair.
    for (QAbstractButton* button : { p.skipButton, p.backButton, p.bottomSkipButton })
        styleButton(*button, DynamicColor::appAccentTitle, DynamicColor::appPlainBackground);
    for (QAbstractButton* button : { p.openButton, p.fixButton })
        styleButton(*button, DynamicColor::appButtonTitle, DynamicColor::appAccentBackground);

    // Each step starts in its model's initial case, before any refresh.
    configure(*p.firstItemView, firstItemModel());
    configure(*p.secondItemView, secondItemModel());
    configure(*p.thirdItemView, thirdItemModel());

    // Until a refresh fails, only the open button leads on.
    p.fixButton->hide();
    p.bottomSkipButton->hide();
    p.backButton->hide();
    // Outside onboarding the top skip shows at once; during onboarding it appears only after
    // skipRevealDelay.
    p.skipButton->setVisible(!isOnboardingSession_);
    // From the settings, back replaces skip.
    if (cameFromSettings_) {
        p.skipButton->hide();
        p.backButton->show();
    }

    QPointer<KeyboardSetupController> self(this);
    // The delayed reveal holds the screen weakly and does nothing once the screen is gone or came
    // from the settings.
    MainQueue::main().asyncAfter(skipRevealDelay, [self] {
        if (!self.isNull() && !self->cameFromSettings_)
            self->parts_->skipButton->show();
    });

    connect(p.backButton, &QAbstractButton::clicked, this, [this] { didTapBack(); });
    // Both skip buttons finish the same way.
    connect(p.skipButton, &QAbstractButton::clicked, this, [this] { finish(); });
    connect(p.bottomSkipButton, &QAbstractButton::clicked, this, [this] { finish(); });
    // The open and fix buttons share one handler, which itself checks the permissions.
    connect(p.openButton, &QAbstractButton::clicked, this, [this] { didTapOpenSettings(); });
    connect(p.fixButton, &QAbstractButton::clicked, this, [this] { didTapOpenSettings(); });
}

void KeyboardSetupController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    const setup::KeyboardState state = setup::readKeyboardState(keyboardState_.get());
    ApplicationStorageManager* storage = services_.storage;
    // With no storage the screen counts as never shown before.
    const bool alreadyShown = storage != nullptr && storage->keyboardSettingsAlreadyShown;
    // On the first appearance without permissions, the steps stay in their initial case.
    if (state.permissionsGranted() || alreadyShown)
        refreshTable();

    // Recorded both in memory and in the user defaults; the result of the write is ignored.
    if (storage != nullptr)
        storage->keyboardSettingsAlreadyShown = true;
    if (services_.settings != nullptr)
        (void)services_.settings->userDefaults->setBool(
            rawValue(ApplicationStorageKey::keyboardSettingsAlreadyShown), true);

    // One observation however often the screen appears.
    if (services_.notificationCenter != nullptr) {
        QPointer<KeyboardSetupController> self(this);
        foregroundObservation_ = ObservationScope(*services_.notificationCenter,
            services_.notificationCenter->addObserver(
                std::string(applicationWillEnterForegroundNotification), [self](const Notification&) {
                    // The weak pointer keeps a notification after the screen is gone from reaching
                    // it.
                    if (!self.isNull())
                        self->refreshTable();
                }));
    }
}

void KeyboardSetupController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Records that onboarding reached the keyboard setup step.
    if (services_.settings != nullptr)
        (void)services_.settings->setOnboardingKeyboardSetupReached(true);
}

void KeyboardSetupController::refreshTable()
{
    // Loads the view first, because a foreground notification can arrive before anything else has
    // loaded it.
    loadViewIfNeeded();
    Parts& p = *parts_;
    using Case = KeyboardSetupItemCase;
    // The first two steps always show success after a refresh; only the third depends on the
    // permissions.
    configure(*p.firstItemView, withCase(firstItemModel(), Case::success));
    configure(*p.secondItemView, withCase(secondItemModel(), Case::success));

    if (setup::readKeyboardState(keyboardState_.get()).permissionsGranted()) {
        configure(*p.thirdItemView, withCase(thirdItemModel(), Case::success));
        // With permissions granted, the open button reads continue, and tapping it finishes
        // through didTapOpenSettings.
        p.openButton->setText(localized(u"KeyboardSetup.Button.continue"));
        return;
    }
    configure(*p.thirdItemView,
        withCase(
            thirdItemModel(), Case::error, LUMETTA_LOCALIZATION_KEY("KeyboardSetup.ThirdItem.description")));
    // From the settings the open button stays; otherwise it is replaced by the fix and bottom skip
    // buttons.
    if (!cameFromSettings_) {
        p.openButton->hide();
        p.bottomSkipButton->show();
        p.fixButton->show();
    }
}

void KeyboardSetupController::didTapBack()
{
    dismiss(true);
}

void KeyboardSetupController::didTapOpenSettings()
{
    // The haptic fires before the permission check, whichever way the tap goes.
    if (services_.impact)
        services_.impact();
    if (setup::readKeyboardState(keyboardState_.get()).permissionsGranted()) {
        finish();
        return;
    }
    // The steps are read again when the user comes back (foreground notification).
    const QString url = UrlRouter::openSettingsUrlString();
    // The URL opens only when both callbacks exist and canOpenUrl accepts it; otherwise the tap
    // does nothing more.
    if (services_.canOpenUrl && services_.canOpenUrl(url) && services_.openUrl)
        services_.openUrl(url, {});
}

void KeyboardSetupController::finish()
{
    // A second tap while the home screen is on its way changes nothing.
    if (goingHome_)
        return;
    // Logged once for each finish that passes the guard above.
    if (services_.logEvent)
        services_.logEvent(AnalyticsEvent::keyboardSetupFinished, {});
    setup::markOnboardingFinished(services_);
    if (cameFromSettings_) {
        // From the settings the screen is only dismissed and goingHome_ is not set.
        dismiss(true);
        return;
    }
    // goingHome_ takes setup::goHome's result, so a switch that did not happen leaves finish free
    // to try again.
    goingHome_ = setup::goHome(*this, services_);
}

} // namespace lumetta::app
