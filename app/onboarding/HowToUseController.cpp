/*
 * Builds the how-to-use screen from its interface file, styles it, and wires continue to push the
 * screen made by services_.screens.growUs.
 */
#include "app/onboarding/HowToUseController.h"

#include "app/onboarding/OnboardingScreenParts.h"
#include "platform/ui/NavigationController.h"

namespace lumetta::app {

HowToUseController::HowToUseController(AppServices services)
    : services_(std::move(services))
{
}

void HowToUseController::loadView()
{
    setView(loadOnboardingView(className()));
}

void HowToUseController::viewDidLoad()
{
    titleLabel_ = view()->findChild<QLabel*>(QStringLiteral("titleLabel"));
    continueButton_ = view()->findChild<QAbstractButton*>(QStringLiteral("continueButton"));
    // videoView_ stays null when the layout has no widget of that name and class.
    videoView_ = view()->findChild<HowToUseVideoView*>(QStringLiteral("videoView"));
    styleOnboardingScreen(*view(), titleLabel_, continueButton_);
    if (continueButton_ != nullptr) {
        connect(continueButton_, &QAbstractButton::clicked, this, [this] {
            // Nothing is pushed when the screen is not in a navigation stack or no growUs factory
            // was supplied.
            if (navigationController() != nullptr && services_.screens.growUs)
                navigationController()->pushViewController(services_.screens.growUs(), true);
        });
    }
}

} // namespace lumetta::app
