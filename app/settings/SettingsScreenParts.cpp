#include "app/settings/SettingsScreenParts.h"

#include "app/common/AppStyle.h"
#include "app/settings/SettingsNibClasses.h"
#include "shared/localization/Localizable.h"
#include "shared/localization/NibLoader.h"
#include "shared/remoteconfig/AppDynamicColor.h"

namespace lumetta::app {

bool isPermitted(const KeyboardStateContext& context)
{
    return context.isKeyboardEnabled() && context.isFullAccessEnabled();
}

std::unique_ptr<AlertController> makeUnavailableAlert()
{
    auto alert = std::make_unique<AlertController>(
        localized(u"Settings.Unavailable.title"), localized(u"Settings.Unavailable.description"));
    alert->addAction(AlertAction(QStringLiteral("Dismiss"), AlertAction::Style::cancel));
    // Found by its title key, whatever the language.
    alert->view()->setAccessibleName(QStringLiteral("Settings.Unavailable.title"));
    return alert;
}

std::unique_ptr<QWidget> loadScreenView(const QString& className)
{
    registerSettingsNibClasses();
    return NibLoader::instantiate(className);
}

void styleScreen(QWidget& view, QLabel* titleLabel, QAbstractButton* backButton)
{
    setBackgroundColor(view, toQColor(DynamicColor::appBackground));
    if (titleLabel != nullptr)
        setTextColor(*titleLabel, toQColor(DynamicColor::appTextPrimary));
    if (backButton != nullptr) {
        const QColor accent = toQColor(DynamicColor::appAccentTitle);
        setTitleColor(*backButton, accent);
        const QString image = backButton->property("imageName").toString();
        if (!image.isEmpty())
            backButton->setIcon(QIcon(appPixmap(image, backButton->iconSize(), accent)));
    }
}

} // namespace lumetta::app
