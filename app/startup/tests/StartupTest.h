#pragma once

#include "PalloApi/Pallo.h"
#include "PalloApi/PalloApiSettings.h"
#include "app/common/tests/AppScreenTest.h"
#include "app/startup/AppDelegate.h"
#include "app/startup/SceneDelegate.h"
#include "platform/analytics/AttributionClient.h"
#include "platform/config/DeviceHome.h"
#include "platform/device/DevicePrompts.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/runtime/Console.h"
#include "platform/secrets/FileSecretStore.h"
#include "shared/services/MainApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "testing/http/TestServer.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lumetta::app::testing {

// A settings screen for deep-link tests: its class name is the one the scene looks for.
class SettingsController : public ViewController {
    Q_OBJECT
};

// The application's start-up over a temporary device home: real settings suites, keychain file
// store, device prompts, remote-configuration client and request library, all talking to one
// loopback server that plays the backend ("/user_creation") and the remote configuration
// ("/remote_config"). The process-wide clients (reachability, analytics) are recorded instead.
class StartupTest : public AppScreenTest {
protected:
    // What the first fetch stores when the suite has no record: the server's endpoint table.
    static RemoteConfigData tableOf(const lumetta::testing::TestServer& server)
    {
        RemoteConfigData record;
        record.apiInfo = std::vector<ApiEndpointsModel> {
            { EndPoints::userCreation, server.url("/user_creation"), std::string("access-token"),
                std::string("tok") },
        };
        return record;
    }

    LaunchServices launchServices()
    {
        LaunchServices s;
        s.settings = &settings;
        s.device = &device;
        s.palloApiSettings = palloApiSettings.get();
        s.fetchRemoteConfig = [this] { remoteConfigManager.fetchRemoteConfig(); };
        s.startReachability = [this] { steps.push_back("reachability"); };
        s.configureAnalytics = [this] { steps.push_back("analytics"); };
        s.startAttribution = [this](std::weak_ptr<AttributionDelegate> delegate) {
            steps.push_back("attribution");
            attributionDelegate = delegate;
        };
        s.setAttributionPushToken = [this](const std::string& token) { pushTokens.push_back(token); };
        return s;
    }

    SceneServices sceneServices()
    {
        SceneServices s;
        s.app = services();
        s.app.screens.settings = [] { return std::make_unique<SettingsController>(); };
        s.keychain = &keychain;
        s.device = &device;
        s.fetchRemoteConfig = [this] { remoteConfigManager.fetchRemoteConfig(); };
        s.createUser = [this](std::string userId, ServiceCompletion<std::string> completion) {
            ++createUserCalls;
            MainApiService::createUser(std::move(userId),
                [this, completion = std::move(completion)](ServiceResult<std::string> result) mutable {
                    completion(std::move(result));
                    ++createUserCompletions;
                },
                { settings, keychain, pallo });
        };
        return s;
    }

    // For what happens on other threads without waking the main queue (the server receiving a
    // request): runs the queue in short slices until `done` holds, at most 10 s.
    bool eventually(const std::function<bool()>& done)
    {
        for (int slice = 0; slice < 500; ++slice) {
            if (queue.runUntil(done, std::chrono::milliseconds(20)))
                return true;
        }
        return false;
    }

    void writeSystemState(const std::string& json) const
    {
        std::ofstream(DeviceHome(home.path()).systemState()) << json;
    }

    std::vector<nlohmann::json> eventLines() const
    {
        std::vector<nlohmann::json> lines;
        std::ifstream in(eventLog->file());
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    lumetta::testing::TestServer server;
    Console::Capture console;
    std::shared_ptr<EventLog> eventLog
        = std::make_shared<EventLog>(home.path() / "Analytics" / "app.lumetta.jsonl");
    DevicePrompts device { DeviceHome(home.path()).systemState(), eventLog };
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared",
        std::make_shared<FileSecretStore>(DeviceHome(home.path())) };
    Pallo pallo;
    std::shared_ptr<PalloApiSettings> palloApiSettings = PalloApiSettings::make(pallo);
    RemoteConfig remoteConfig { { server.url("/remote_config"),
        home.path() / "RemoteConfig" / "app.lumetta" } };
    RemoteConfigData defaultRecord = tableOf(server);
    RemoteConfigManager remoteConfigManager { remoteConfig, RemoteConfigRecordStore::in(settings),
        defaultRecord };

    std::vector<std::string> steps;
    std::weak_ptr<AttributionDelegate> attributionDelegate;
    std::vector<std::string> pushTokens;
    int createUserCalls = 0;
    int createUserCompletions = 0; // counted after the scene's own completion ran
};

} // namespace lumetta::app::testing
