// Lumetta, the companion application: one instance per user; a later start hands its deep links
// ("zylDeepLink://open=settings") to the running one and exits.
//
// When LUMETTA_AUTOMATION_SOCKET is set, the running instance also listens on that socket for
// automation commands (JSON lines: tap, waitFor, tree, text, type, screenshot, ...) over its own
// windows; the device and the end-to-end tests drive it there. Unset, there is no such socket.
#include "app/common/AppServices.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/AppWiring.h"
#include "app/startup/ApplicationLifecycleBridge.h"
#include "app/startup/FirstPaintReport.h"
#include "app/startup/SceneDelegate.h"
#include "app/startup/SingleInstance.h"
#include "platform/analytics/AnalyticsServiceSettings.h"
#include "platform/automation/AutomationServer.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/http/HttpSession.h"
#include "platform/ipc/QuitOnSignals.h"
#include "platform/ui/QtMainQueue.h"
#include "shared/localization/Localizable.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    using namespace lumetta;
    using namespace lumetta::app;

    // Web pages (Qt WebEngine) share the window's GL contexts; the video plays through GStreamer,
    // whose looping is reliable where the ffmpeg back end's is not.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumetta"));
    // The texts in the device's language (English when it is not one of ours).
    const LanguageInstallation language(preferredLanguage(QLocale::system().uiLanguages()));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumetta"));

    // SIGTERM ends the event loop, so the sockets below are removed on the way out.
    const ipc::QuitOnSignals quitOnSignals;
    const QStringList links = deepLinkArguments(QApplication::arguments().mid(1));
    SingleInstance instance;
    if (instance.start(links) == SingleInstance::Role::forwarded)
        return 0;

    AnalyticsServiceSettings::declareProcessBundle(DeploymentSettings::current().appBundleId);
    QtMainQueue mainQueue;
    MainQueue::Installation installation(mainQueue);

    auto appDelegate = AppDelegate::make(LaunchServices::shared());
    wireApplication(AppServices::shared(), appDelegate);
    appDelegate->didFinishLaunching();
    (void)appDelegate->configurationForConnecting(QStringLiteral("windowApplication"));

    SceneDelegate scene(SceneServices::shared());
    scene.sceneWillConnect();
    if (Window* window = scene.window())
        FirstPaintReport::installOn(*window);

    ApplicationLifecycleBridge lifecycle(
        *AppServices::shared().notificationCenter, [&scene] { scene.sceneDidBecomeActive(); });
    lifecycle.connectToApplication();

    instance.onUrl = [&scene](const QString& url) { return scene.openUrlContexts({ url }); };
    instance.onRemoteNotification = [&appDelegate](const nlohmann::json& payload) {
        appDelegate->didReceiveRemoteNotification(payload);
    };
    instance.onActivate = [&scene] {
        if (Window* window = scene.window()) {
            window->raise();
            window->activateWindow();
        }
    };
    std::unique_ptr<automation::AutomationCommands> automationCommands;
    std::unique_ptr<automation::AutomationServer> automationServer;
    if (const QString socket = qEnvironmentVariable("LUMETTA_AUTOMATION_SOCKET"); !socket.isEmpty()) {
        automationCommands = std::make_unique<automation::AutomationCommands>();
        automationServer = std::make_unique<automation::AutomationServer>(
            [commands = automationCommands.get()](const nlohmann::json& command, automation::Answer answer) {
                commands->run(command, std::move(answer));
            });
        if (auto listening = automationServer->listen(socket); !listening)
            std::fprintf(stderr, "Lumetta: %s\n", listening.error().c_str());
    }

    // A link that started the program is answered like one that arrives while it runs.
    if (!links.isEmpty()) {
        if (auto opened = scene.openUrlContexts(links); !opened)
            std::fprintf(stderr, "Lumetta: the link opens nothing: %s\n", opened.error().c_str());
    }

    const int status = application.exec();
    // Requests still in flight end here, while the main queue and everything their completions
    // reach are alive: a worker must not run on through the teardown below.
    HttpSession::stopAll();
    return status;
}
