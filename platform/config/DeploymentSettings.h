#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// The deployment's constants: each has a build-time default and an environment override.
// Read once per process through current(); tests build their own with fromEnvironment(lookup).
struct DeploymentSettings {
    std::filesystem::path deviceHome; // LUMETTA_HOME
    std::string backendHost; // LUMETTA_BACKEND_HOST, host[:port]
    int backendHttpsPort = 0; // LUMETTA_BACKEND_HTTPS_PORT
    int backendHttpPort = 0; // LUMETTA_BACKEND_HTTP_PORT
    std::string accessToken; // LUMETTA_ACCESS_TOKEN
    std::string remoteConfigUrl; // LUMETTA_REMOTE_CONFIG_URL
    std::optional<std::filesystem::path> caFile; // LUMETTA_CA_FILE
    std::string appGroup; // LUMETTA_APP_GROUP
    std::string keychainService; // LUMETTA_KEYCHAIN_SERVICE
    std::string keychainGroup; // LUMETTA_KEYCHAIN_GROUP
    std::string appBundleId;
    std::string keyboardBundleId;
    std::string privacyUrl; // LUMETTA_PRIVACY_URL
    std::string termsUrl; // LUMETTA_TERMS_URL
    std::optional<std::string> analyticsUrl; // LUMETTA_ANALYTICS_URL
    std::string attributionAppToken;
    std::string eventTokenKeyboardSetupFinished;
    std::string eventTokenKeyboardLanguageChanged;
    std::string eventTokenPredictiveState;
    std::string eventTokenAutoCorrectionState;
    // LUMETTA_DEBUG_BODIES=1: whole request and response bodies, which carry the user's text, go
    // to the console. Off unless a developer turns it on.
    bool debugBodies = false;

    // Looks a variable up; an empty value counts as unset.
    using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

    static DeploymentSettings fromEnvironment(const Lookup& lookup);
    static DeploymentSettings fromEnvironment(); // the process environment

    // The process's settings, read from the environment on first use.
    static const DeploymentSettings& current();
};

} // namespace lumetta
