// The keyboard extension as a plugin: libLumettaKeys.so, loaded by the host's keyboard loader.
#include "keyboard/controller/KeyboardViewController.h"
#include "platform/analytics/AnalyticsServiceSettings.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/runtime/Console.h"
#include "platform/typing/KeyboardControllerFactory.h"
#include "platform/ui/QtMainQueue.h"
#include "shared/localization/Localizable.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QCoreApplication>
#include <QLocale>
#include <QObject>
#include <memory>

namespace lumetta {

// The plugin keeps its own copies of the process-wide services (settings, main queue, request
// facade), as an extension process would; it sets them up once, at the first controller.
class LumettaKeysPlugin final : public QObject, public KeyboardControllerFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumettaKeyboardControllerFactory_iid FILE "LumettaKeys.json")
    Q_INTERFACES(lumetta::KeyboardControllerFactory)
public:
    std::unique_ptr<KeyboardInputViewController> makeController(
        KeyboardInputViewController::Environment environment) override
    {
        startOnce();
        return std::make_unique<KeyboardViewController>(std::move(environment));
    }

private:
    void startOnce()
    {
        if (started_)
            return;
        started_ = true;
        // A guest: the host's standard output is the host's own data.
        Console::setStream(Console::Stream::standardError);
        const std::string bundleId = DeploymentSettings::current().keyboardBundleId;
        UserDefaultsUtility::setCurrentBundleId(bundleId);
        AnalyticsServiceSettings::declareProcessBundle(bundleId);
        if (!MainQueue::hasMain()) {
            mainQueue_ = std::make_unique<QtMainQueue>();
            mainQueueInstallation_ = std::make_unique<MainQueue::Installation>(*mainQueue_);
        }
        // The keyboard's texts in the device's language, removed while the application still
        // exists (the plugin instance outlives it).
        language_ = new LanguageInstallation(preferredLanguage(QLocale::system().uiLanguages()));
        qAddPostRoutine([] { delete std::exchange(language_, nullptr); });
    }

    bool started_ = false;
    std::unique_ptr<QtMainQueue> mainQueue_;
    std::unique_ptr<MainQueue::Installation> mainQueueInstallation_;
    static inline LanguageInstallation* language_ = nullptr;
};

} // namespace lumetta

#include "LumettaKeysPlugin.moc"
