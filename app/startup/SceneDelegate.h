#pragma once

#include "app/common/AppServices.h"
#include "platform/ui/Window.h"
#include "shared/services/ServiceRequest.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace lumetta {
class DevicePrompts;
class KeychainManager;
} // namespace lumetta

namespace lumetta::app {

// What the scene reaches besides the screens' services. shared() gives the process's instances;
// tests build their own. Pointed-to objects outlive the scene delegate and its requests.
struct SceneServices {
    AppServices app; // settings, first-run flags, screens, URL opening
    const KeychainManager* keychain = nullptr;
    DevicePrompts* device = nullptr; // the icon badge
    // One remote-configuration fetch whose closures do nothing; it runs on its own.
    std::function<void()> fetchRemoteConfig;
    // MainApiService::createUser; completes once, on the main queue.
    std::function<void(std::string userId, ServiceCompletion<std::string>)> createUser;
    QSize windowSize { 390, 844 }; // the scene's coordinate space

    static SceneServices shared();
};

// The scene delegate: builds the application's only window, chooses its first screen, runs the
// start-up checks and answers the deep links the keyboard sends.
//
// Main thread only; every delay goes through the main queue. Owns its window.
class SceneDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr Seconds deepLinkPresentationDelay { 0.3 };
    static constexpr Seconds deepLinkGuardDuration { 1.0 };

    explicit SceneDelegate(SceneServices services, QObject* parent = nullptr);
    ~SceneDelegate() override;

    // Window set-up (light style), the first screen from the onboarding flags in a navigation
    // stack with a hidden bar, key and visible, then the start-up checks: a remote-configuration
    // fetch, and the user identifier, made and registered with the backend when the keychain has
    // none (saved only when the backend accepted it, so a failure is retried at the next
    // connection). A first screen whose factory is not wired shows as an empty screen.
    void sceneWillConnect();

    // Deep links: "zylDeepLink://open=settings" presents a new settings screen from the top-most
    // screen 0.3 s later (not when the settings screen is already on top); "...open=phoneSettings"
    // opens this application's page in the phone's Settings when that can be opened. The first
    // link is read as a URL (ipc::parseDeepLink): anything else opens nothing. Links arriving
    // within 1.0 s of the previous one are dropped.
    //
    // Returns whether the link was taken (its screen is presented, or already on top, or the page
    // was asked to open), or why nothing opens.
    std::expected<void, std::string> openUrlContexts(const QStringList& urls);

    // Sets the application icon's badge number to 0.
    void sceneDidBecomeActive();

    Window* window() const { return window_.get(); }
    bool hasActiveDeepLink() const { return hasActiveDeepLink_; }

private:
    std::unique_ptr<ViewController> makeFirstScreen() const;
    void runStartupChecks();
    void ensureUserIdentifier();
    void openSettingsScreen(ViewController* from);

    SceneServices services_;
    std::unique_ptr<Window> window_;
    bool hasActiveDeepLink_ = false;
};

} // namespace lumetta::app
