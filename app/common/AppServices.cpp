#include "app/common/AppServices.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/keyboardkit/UrlRouter.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/analytics/HapticsManager.h"
#include "shared/settings/ApplicationStorageManager.h"
#include "shared/settings/UserDefaultsUtility.h"

namespace lumetta::app {

AppServices& AppServices::shared()
{
    static AppServices* services = [] {
        const DeploymentSettings& deployment = DeploymentSettings::current();
        auto* made = new AppServices; // lives for the process, like the application object
        made->settings = &UserDefaultsUtility::userDefaultsManager();
        made->storage = &ApplicationStorageManager::shared();
        made->notificationCenter = &NotificationCenter::defaultCenter();
        made->makeKeyboardStateContext = [pattern = deployment.appBundleId + ".*"] {
            return std::make_unique<KeyboardStateContext>(pattern, NotificationCenter::defaultCenter());
        };
        made->openUrl = [](const QString& url, std::function<void(bool)> completion) {
            UrlRouter::shared().open(url, std::move(completion));
        };
        made->canOpenUrl = [](const QString& url) { return UrlRouter::shared().canOpen(url); };
        made->impact = [] { HapticsManager::shared().impact(); };
        made->logEvent = [](AnalyticsEvent event, const AnalyticsParameters& parameters) {
            AnalyticsManager::shared().log(event, parameters);
        };
        made->privacyPolicyUrl = QString::fromStdString(deployment.privacyUrl);
        made->termsOfUseUrl = QString::fromStdString(deployment.termsUrl);
        return made;
    }();
    return *services;
}

} // namespace lumetta::app
