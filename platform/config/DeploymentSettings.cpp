/*
 * Builds the process's deployment settings from environment variables, falling back to build-time
 * defaults, through a Lookup so tests can supply their own variables. fromEnvironment(lookup)
 * reads each variable in turn, turns port text into numbers, derives the web URLs from the backend
 * host and picks a device home from LUMETTA_HOME, XDG_DATA_HOME, HOME or the temporary folder.
 * fromEnvironment() binds this to the real environment. current() builds the result once and keeps
 * it, so later environment changes are not seen.
 */
#include "platform/config/DeploymentSettings.h"

#include "platform/config/DeploymentDefaults.h"

#include <charconv>
#include <cstdlib>

namespace lumetta {
namespace {

// Unset and empty variables both come back as nullopt, which is the Lookup rule the header states.
std::optional<std::string> processLookup(std::string_view name)
{
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// Only a whole decimal number from 1 to 65535 is taken: "8443x" stops parsing before the end, and
// "0", "70000" and "" all fail, so each returns the fallback.
int toPort(const std::string& text, int fallback)
{
    int port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc {} || end != text.data() + text.size() || port <= 0 || port > 65535)
        return fallback;
    return port;
}

// XDG_DATA_HOME comes first, then HOME/.local/share, then the system temporary folder; each gets a
// "lumetta-device" folder.
std::filesystem::path defaultDeviceHome(const DeploymentSettings::Lookup& lookup)
{
    if (auto xdg = lookup("XDG_DATA_HOME"))
        return std::filesystem::path(*xdg) / "lumetta-device";
    if (auto home = lookup("HOME"))
        return std::filesystem::path(*home) / ".local" / "share" / "lumetta-device";
    return std::filesystem::temp_directory_path() / "lumetta-device";
}

} // namespace

DeploymentSettings DeploymentSettings::fromEnvironment(const Lookup& lookup)
{
    // Always yields a string: the variable's value, or the build default.
    auto setting = [&](std::string_view variable, const char* fallback) {
        return lookup(variable).value_or(fallback);
    };
    // An empty build default counts as absent, so the field can stay unset or be derived later
    // from the host.
    auto optionalSetting
        = [&](std::string_view variable, const char* fallback) -> std::optional<std::string> {
        if (auto value = lookup(variable))
            return value;
        if (*fallback != '\0')
            return std::string(fallback);
        return std::nullopt;
    };

    DeploymentSettings s;
    // defaultDeviceHome runs even when LUMETTA_HOME is set, because value_or's argument is
    // evaluated before the call.
    s.deviceHome = lookup("LUMETTA_HOME")
                       .transform([](std::string v) { return std::filesystem::path(v); })
                       .value_or(defaultDeviceHome(lookup));
    s.backendHost = setting("LUMETTA_BACKEND_HOST", defaults::backendHost);
    // The fixed 8443 and 8080 are also used when the build default itself is not a usable port.
    s.backendHttpsPort = toPort(setting("LUMETTA_BACKEND_HTTPS_PORT", defaults::backendHttpsPort), 8443);
    s.backendHttpPort = toPort(setting("LUMETTA_BACKEND_HTTP_PORT", defaults::backendHttpPort), 8080);
    s.accessToken = setting("LUMETTA_ACCESS_TOKEN", defaults::accessToken);
    const std::string hostBase = "https://" + s.backendHost;
    s.remoteConfigUrl = optionalSetting("LUMETTA_REMOTE_CONFIG_URL", defaults::remoteConfigUrl)
                            .value_or(hostBase + "/remote_config");
    s.caFile = optionalSetting("LUMETTA_CA_FILE", defaults::caFile).transform([](std::string v) {
        return std::filesystem::path(v);
    });
    s.appGroup = setting("LUMETTA_APP_GROUP", defaults::appGroup);
    s.keychainService = setting("LUMETTA_KEYCHAIN_SERVICE", defaults::keychainService);
    s.keychainGroup = setting("LUMETTA_KEYCHAIN_GROUP", defaults::keychainGroup);
    // Bundle identifiers and the tokens below have no environment override.
    s.appBundleId = defaults::appBundleId;
    s.keyboardBundleId = defaults::keyboardBundleId;
    s.privacyUrl
        = optionalSetting("LUMETTA_PRIVACY_URL", defaults::privacyUrl).value_or(hostBase + "/privacy");
    s.termsUrl = optionalSetting("LUMETTA_TERMS_URL", defaults::termsUrl).value_or(hostBase + "/terms");
    s.analyticsUrl = optionalSetting("LUMETTA_ANALYTICS_URL", defaults::analyticsUrl);
    // Only the exact text "1" turns this on; "true" or "yes" leave it off.
    s.debugBodies = lookup("LUMETTA_DEBUG_BODIES") == "1";
    s.attributionAppToken = defaults::attributionAppToken;
    s.eventTokenKeyboardSetupFinished = defaults::eventTokenKeyboardSetupFinished;
    s.eventTokenKeyboardLanguageChanged = defaults::eventTokenKeyboardLanguageChanged;
    s.eventTokenPredictiveState = defaults::eventTokenPredictiveState;
    s.eventTokenAutoCorrectionState = defaults::eventTokenAutoCorrectionState;
    return s;
}

DeploymentSettings DeploymentSettings::fromEnvironment()
{
    return fromEnvironment(processLookup);
}

const DeploymentSettings& DeploymentSettings::current()
{
    // As a function-local static, the environment is read on the first call, and the language
    // guarantees that concurrent first calls initialize it only once.
    static const DeploymentSettings settings = fromEnvironment();
    return settings;
}

} // namespace lumetta
