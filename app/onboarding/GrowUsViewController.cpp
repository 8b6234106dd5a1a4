/*
 * Runs the rating screen's continue button. The first tap asks for a review, shows the loading
 * overlay and schedules a block on the main queue for continueDelay later. That block hides the
 * overlay and pushes the keyboard set-up screen. Later taps return at once.
 */
#include "app/onboarding/GrowUsViewController.h"

#include "app/onboarding/OnboardingScreenParts.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

namespace lumetta::app {

GrowUsViewController::GrowUsViewController(AppServices services)
    : services_(std::move(services))
{
}

void GrowUsViewController::loadView()
{
    setView(loadOnboardingView(className()));
}

void GrowUsViewController::viewDidLoad()
{
    continueButton_ = view()->findChild<QAbstractButton*>(QStringLiteral("continueButton"));
    styleOnboardingScreen(*view(), view()->findChild<QLabel*>(QStringLiteral("titleLabel")), continueButton_);
    if (continueButton_ != nullptr)
        connect(continueButton_, &QAbstractButton::clicked, this, &GrowUsViewController::didTapContinue);
}

void GrowUsViewController::didTapContinue()
{
    // isFirstContinue_ is cleared at the end of the first call, before the delay runs out, so a
    // second tap during the delay returns here and schedules nothing.
    if (!isFirstContinue_)
        return;
    if (services_.requestReview)
        services_.requestReview();
    LoadingOverlay::show();
    // The QPointer becomes null if this screen is destroyed before the delay ends. The overlay is
    // hidden before that check, so it goes away even then.
    MainQueue::main().asyncAfter(continueDelay, [self = QPointer<GrowUsViewController>(this)] {
        LoadingOverlay::hide();
        if (self == nullptr || self->navigationController() == nullptr
            || !self->services_.screens.keyboardSetup)
            return;
        self->navigationController()->pushViewController(
            self->services_.screens.keyboardSetup(true, false), true);
    });
    isFirstContinue_ = false;
}

} // namespace lumetta::app
