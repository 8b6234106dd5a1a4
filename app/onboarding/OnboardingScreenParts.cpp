/*
 * Holds helpers for the onboarding screens. One helper registers the custom widget classes with
 * NibLoader, once per process. Another loads a screen's interface by class name after that
 * registration. A third applies the dynamic palette colours to a view, its title and its continue
 * button.
 */
#include "app/onboarding/OnboardingScreenParts.h"

#include "app/common/AppStyle.h"
#include "app/onboarding/HowToUseVideoView.h"
#include "app/onboarding/LinkTextView.h"
#include "shared/localization/NibLoader.h"
#include "state/remoteconfig/AppDynamicColor.h"

#include <QWebEngineView>

namespace lumetta::app {

void registerOnboardingNibClasses()
{
    // The function-local static initializer runs the registration only on the first call; the
    // language makes that initialization thread-safe.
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
    // Registration comes first so the loader can create the custom classes named in the file.
    registerOnboardingNibClasses();
    return NibLoader::instantiate(className);
}

void styleOnboardingScreen(QWidget& view, QLabel* titleLabel, QAbstractButton* continueButton)
{
    setBackgroundColor(view, toQColor(DynamicColor::appBackground));
    if (titleLabel != nullptr)
        setTextColor(*titleLabel, toQColor(DynamicColor::appTextPrimary));
    if (continueButton != nullptr) {
        // Both colours are read once and used by the setters and the style sheet. The sheet's
        // selector matches only QPushButton, and name(HexArgb) writes each colour as #AARRGGBB.
        const QColor title = toQColor(DynamicColor::appButtonTitle);
        const QColor fill = toQColor(DynamicColor::appAccentBackground);
        setTitleColor(*continueButton, title);
        setBackgroundColor(*continueButton, fill);
        // A filled, rounded button: the style sheet takes the colours as they are now.
        continueButton->setStyleSheet(QStringLiteral(
            "QPushButton { background-color: %1; color: %2; border: none; border-radius: 14px; }")
                                          .arg(fill.name(QColor::HexArgb), title.name(QColor::HexArgb)));
    }
}

} // namespace lumetta::app
