#include "app/onboarding/OnboardingScreenParts.h"

#include "app/common/AppStyle.h"
#include "app/onboarding/HowToUseVideoView.h"
#include "app/onboarding/LinkTextView.h"
#include "shared/localization/NibLoader.h"
#include "shared/remoteconfig/AppDynamicColor.h"

#include <QWebEngineView>

namespace lumetta::app {

void registerOnboardingNibClasses()
{
    static const bool registered = [] {
        NibLoader::registerClass<LinkTextView>(QStringLiteral("LinkTextView"));
        NibLoader::registerClass<HowToUseVideoView>(QStringLiteral("HowToUseVideoView"));
        NibLoader::registerClass<QWebEngineView>(QStringLiteral("QWebEngineView"));
        return true;
    }();
    (void)registered;
}

std::unique_ptr<QWidget> loadOnboardingView(const QString& className)
{
    registerOnboardingNibClasses();
    return NibLoader::instantiate(className);
}

void styleOnboardingScreen(QWidget& view, QLabel* titleLabel, QAbstractButton* continueButton)
{
    setBackgroundColor(view, toQColor(DynamicColor::appBackground));
    if (titleLabel != nullptr)
        setTextColor(*titleLabel, toQColor(DynamicColor::appTextPrimary));
    if (continueButton != nullptr) {
        setTitleColor(*continueButton, toQColor(DynamicColor::appButtonTitle));
        setBackgroundColor(*continueButton, toQColor(DynamicColor::appAccentBackground));
    }
}

} // namespace lumetta::app
