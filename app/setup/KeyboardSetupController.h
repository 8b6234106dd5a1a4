#pragma once

#include "app/common/AppServices.h"
#include "app/setup/KeyboardSetupItemView.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <memory>

namespace lumetta::app {

// The keyboard set-up screen: three numbered steps that say whether the keyboard is added and has
// full access, a button that opens the application's page in the phone's Settings, and the way
// out of the onboarding (skip, or continue once everything is granted). Laid out in
// "KeyboardSetupController.ui".
//
// The steps are read again each time the screen will appear and each time the application comes
// back to the foreground; the first time the screen is ever shown they stay unmarked.
//
// Finishing ends the onboarding; opened from the settings or home screen (cameFromSettings) it
// then dismisses itself, otherwise the home screen becomes the key window's root.
//
// Main thread only. Delayed steps hold the screen weakly and do nothing once it is gone.
class KeyboardSetupController : public ViewController {
    Q_OBJECT
public:
    // The title-bar skip button of an onboarding session shows only after this.
    static constexpr Seconds skipRevealDelay { 5.0 };

    KeyboardSetupController(bool isOnboardingSession, AppServices services);
    ~KeyboardSetupController() override;

    bool isOnboardingSession() const { return isOnboardingSession_; }
    bool cameFromSettings() const { return cameFromSettings_; }
    // Set by the opener before the view loads.
    void setCameFromSettings(bool cameFromSettings) { cameFromSettings_ = cameFromSettings; }

    // The three steps' starting content.
    static const KeyboardSetupItemViewModel& firstItemModel();
    static const KeyboardSetupItemViewModel& secondItemModel();
    static const KeyboardSetupItemViewModel& thirdItemModel();

    // The laid-out parts (the view is loaded on first access).
    QAbstractButton* backButton();
    QAbstractButton* skipButton(); // in the title bar
    QLabel* titleLabel();
    KeyboardSetupItemView* firstItemView();
    KeyboardSetupItemView* secondItemView();
    KeyboardSetupItemView* thirdItemView();
    QAbstractButton* openButton();
    QAbstractButton* fixButton();
    QAbstractButton* bottomSkipButton();

    // Reads the keyboard state and marks the steps (and the buttons) after it.
    void refreshTable();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    struct Parts;

    void didTapBack();
    void didTapOpenSettings();
    void finish();

    const bool isOnboardingSession_;
    bool cameFromSettings_ = false;
    bool goingHome_ = false;
    AppServices services_;
    std::unique_ptr<KeyboardStateContext> keyboardState_;
    std::unique_ptr<Parts> parts_;
    ObservationScope foregroundObservation_;
};

} // namespace lumetta::app
