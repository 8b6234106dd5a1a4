/*
 * Runs the application's one scene. shared() gathers the process-wide services. sceneWillConnect
 * builds the window around a first screen chosen from the onboarding flags, then fetches remote
 * configuration and makes sure a user identifier exists. openUrlContexts routes deep links behind
 * a one-second guard, and sceneDidBecomeActive clears the icon badge. Delayed work goes through
 * MainQueue and holds a QPointer, so it does nothing once its delegate or presenting screen is
 * gone. openUrlContexts can present settings only after sceneWillConnect has made the window.
 */
#include "app/startup/SceneDelegate.h"

#include "platform/device/DevicePrompts.h"
#include "platform/ipc/DeepLink.h"
#include "platform/runtime/MainQueue.h"
#include "platform/typing/UrlRouter.h"
#include "platform/ui/NavigationController.h"
#include "shared/services/MainApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "state/settings/ApplicationStorageManager.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QPointer>
#include <cstdio>

namespace lumetta::app {

SceneServices SceneServices::shared()
{
    SceneServices services;
    services.app = AppServices::shared();
    services.keychain = &KeychainManager::shared();
    services.device = &DevicePrompts::shared();
    // Both checks are closures over singletons, so a test can replace them or leave them empty,
    // which skips that check.
    services.fetchRemoteConfig = [] { RemoteConfigManager::shared().fetchRemoteConfig(); };
    services.createUser = [](std::string userId, ServiceCompletion<std::string> completion) {
        MainApiService::createUser(std::move(userId), std::move(completion));
    };
    return services;
}

SceneDelegate::SceneDelegate(SceneServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

SceneDelegate::~SceneDelegate() = default;

void SceneDelegate::sceneWillConnect()
{
    window_ = std::make_unique<Window>();
    window_->resize(services_.windowSize);

    auto navigation = std::make_unique<NavigationController>(makeFirstScreen());
    navigation->setNavigationBarHidden(true, false);
    window_->setRootViewController(std::move(navigation));
    window_->setOverrideUserInterfaceStyle(UserInterfaceStyle::light);
    window_->makeKeyAndVisible();

    // The checks run only after the window is visible.
    runStartupChecks();
}

std::unique_ptr<ViewController> SceneDelegate::makeFirstScreen() const
{
    const AppScreens& screens = services_.app.screens;
    std::unique_ptr<ViewController> screen;
    const char* wanted = nullptr;
    // Onboarding finished shows home; onboarding pending with keyboard setup reached resumes setup
    // as an onboarding session; otherwise it shows the tutorial. Example: shouldShowOnboarding
    // true with setup not reached gives the tutorial.
    if (!services_.app.storage->shouldShowOnboarding) {
        wanted = "HomeController";
        if (screens.home)
            screen = screens.home();
    } else if (services_.app.settings->onboardingKeyboardSetupReached()) {
        wanted = "KeyboardSetupController";
        if (screens.keyboardSetup)
            screen = screens.keyboardSetup(/*isOnboardingSession=*/true, /*cameFromSettings=*/false);
    } else {
        wanted = "TutorialController";
        if (screens.tutorial)
            screen = screens.tutorial();
    }
    // An unwired or null factory still leaves the navigation stack a root screen.
    if (!screen) {
        std::fprintf(stderr, "Lumetta: %s is not part of this build; showing an empty screen\n", wanted);
        screen = std::make_unique<ViewController>();
    }
    return screen;
}

void SceneDelegate::runStartupChecks()
{
    if (services_.fetchRemoteConfig)
        services_.fetchRemoteConfig();
    ensureUserIdentifier();
}

void SceneDelegate::ensureUserIdentifier()
{
    // A missing keychain or createUser skips the identifier entirely.
    if (services_.keychain == nullptr || !services_.createUser)
        return;
    // An empty identifier identifies nobody: it is made again like a missing one.
    if (auto stored = services_.keychain->read(KeychainKey::userId); stored && !stored->empty())
        return;
    std::string userId = makeUserIdentifier();
    // The completion captures the keychain pointer and the identifier, not the delegate. It saves
    // only on success, so a failed creation leaves the keychain empty and a new identifier is made
    // at the next connection.
    services_.createUser(userId, [keychain = services_.keychain, userId](ServiceResult<std::string> result) {
        if (result)
            (void)keychain->save(KeychainKey::userId, userId);
    });
}

std::expected<void, std::string> SceneDelegate::openUrlContexts(const QStringList& urls)
{
    // The guard is set before the links are examined, so an empty or unparsable list also blocks
    // links for deepLinkGuardDuration. Example: links at 0 s and 0.5 s give the second a refusal;
    // one at 1.2 s is handled.
    if (hasActiveDeepLink_)
        return std::unexpected("another link is being handled; links within 1 s of it are dropped");
    hasActiveDeepLink_ = true;
    MainQueue::main().asyncAfter(deepLinkGuardDuration, [self = QPointer<SceneDelegate>(this)] {
        if (self)
            self->hasActiveDeepLink_ = false;
    });

    if (urls.isEmpty())
        return std::unexpected("no link");
    const auto target = ipc::parseDeepLink(urls.first());
    if (!target)
        return std::unexpected(target.error());
    ViewController* top = window_ ? topMostViewController(window_->rootViewController()) : nullptr;

    switch (*target) {
    case ipc::DeepLinkTarget::settings:
        if (top == nullptr)
            return std::unexpected("no screen to present the settings from");
        if (!services_.app.screens.settings)
            return std::unexpected("the settings screen is not part of this build");
        // Settings already on top counts as success with nothing presented.
        if (top->className() != QLatin1String("SettingsController"))
            openSettingsScreen(top);
        return {};
    case ipc::DeepLinkTarget::phoneSettings: {
        const QString url = UrlRouter::openSettingsUrlString();
        // The check, its answer and the opener must all be present before the URL is handed over.
        if (!services_.app.canOpenUrl || !services_.app.canOpenUrl(url) || !services_.app.openUrl)
            return std::unexpected("the phone's Settings page cannot be opened");
        services_.app.openUrl(url, {});
        return {};
    }
    }
    return std::unexpected("unknown target");
}

void SceneDelegate::openSettingsScreen(ViewController* from)
{
    // The factory is copied when the work is scheduled. If the presenting screen is destroyed
    // during the 0.3 s delay, nothing is presented.
    MainQueue::main().asyncAfter(deepLinkPresentationDelay,
        [from = QPointer<ViewController>(from), make = services_.app.screens.settings] {
            if (!from || !make)
                return;
            // Editing in the presenting screen ends before the settings screen covers it.
            endEditing(from->view());
            if (auto settings = make())
                from->present(std::move(settings), true);
        });
}

void SceneDelegate::sceneDidBecomeActive()
{
    if (services_.device == nullptr)
        return;
    // A badge failure is only logged; activation goes on.
    if (auto reset = services_.device->setApplicationIconBadgeNumber(0); !reset)
        std::fprintf(stderr, "Lumetta: the badge could not be reset: %s\n", reset.error().c_str());
}

} // namespace lumetta::app
