/*
 * Tests the settings parser through an in-memory Lookup, and checks that DeviceHome turns any
 * identifier into a single path component. Leaving a variable out of the map exercises its build
 * default. Providing one shows that it overrides the default, or that an unusable value falls back
 * to it.
 */
#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"

#include <gtest/gtest.h>
#include <map>

namespace lumetta {
namespace {

DeploymentSettings::Lookup lookupIn(std::map<std::string, std::string> env)
{
    // An empty value counts as unset, as processLookup in the settings code treats it.
    return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
        auto it = env.find(std::string(name));
        if (it == env.end() || it->second.empty())
            return std::nullopt;
        return it->second;
    };
}

TEST(DeploymentSettingsTest, DefaultsDeriveUrlsFromTheBackendHost)
{
    // Only XDG_DATA_HOME is given, so every other field shows its build default, and the URLs are
    // derived from the default host.
    auto s = DeploymentSettings::fromEnvironment(lookupIn({ { "XDG_DATA_HOME", "/x/data" } }));
    EXPECT_EQ(s.deviceHome, "/x/data/lumetta-device");
    EXPECT_EQ(s.backendHost, "127.0.0.1:8443");
    EXPECT_EQ(s.remoteConfigUrl, "https://127.0.0.1:8443/remote_config");
    EXPECT_EQ(s.privacyUrl, "https://127.0.0.1:8443/privacy");
    // Token defaults are checked only by their length.
    EXPECT_EQ(s.accessToken.size(), 17u);
    EXPECT_EQ(s.appGroup, "group.app.lumetta.shared");
    EXPECT_FALSE(s.caFile.has_value());
    EXPECT_FALSE(s.analyticsUrl.has_value());
    EXPECT_EQ(s.attributionAppToken.size(), 12u);
    EXPECT_EQ(s.eventTokenPredictiveState.size(), 6u);
}

TEST(DeploymentSettingsTest, EnvironmentOverridesEachSetting)
{
    // LUMETTA_HOME is given and XDG_DATA_HOME is not, so the home is taken as given, without the
    // lumetta-device suffix.
    auto s = DeploymentSettings::fromEnvironment(lookupIn({
        { "LUMETTA_HOME", "/tmp/h" },
        { "LUMETTA_BACKEND_HOST", "example.test:9443" },
        { "LUMETTA_ACCESS_TOKEN", "tok" },
        { "LUMETTA_CA_FILE", "/tmp/ca.pem" },
        { "LUMETTA_APP_GROUP", "group.x" },
        { "LUMETTA_KEYCHAIN_SERVICE", "svc" },
        { "LUMETTA_KEYCHAIN_GROUP", "grp" },
        { "LUMETTA_TERMS_URL", "http://t/terms" },
        { "LUMETTA_ANALYTICS_URL", "http://collector/" },
        { "LUMETTA_BACKEND_HTTP_PORT", "not-a-port" },
    }));
    EXPECT_EQ(s.deviceHome, "/tmp/h");
    // No remote-config URL is given, so it follows the overridden host and port.
    EXPECT_EQ(s.remoteConfigUrl, "https://example.test:9443/remote_config");
    EXPECT_EQ(s.accessToken, "tok");
    EXPECT_EQ(s.caFile, std::filesystem::path("/tmp/ca.pem"));
    EXPECT_EQ(s.appGroup, "group.x");
    EXPECT_EQ(s.keychainService, "svc");
    EXPECT_EQ(s.keychainGroup, "grp");
    EXPECT_EQ(s.termsUrl, "http://t/terms");
    EXPECT_EQ(s.analyticsUrl, "http://collector/");
    EXPECT_EQ(s.backendHttpPort, 8080); // an unusable value keeps the default
}

TEST(DeviceHomeTest, PathsStayInsideTheHomeWhateverTheIdentifier)
{
    DeviceHome home("/h");
    EXPECT_EQ(home.sharedSuite("group.app.lumetta.shared"), "/h/AppGroups/group.app.lumetta.shared/suite.db");
    EXPECT_EQ(home.standardSuite("app.lumetta"), "/h/Apps/app.lumetta/defaults.db");
    EXPECT_EQ(home.keychainFile("app.lumetta.shared"), "/h/Keychain/app.lumetta.shared.json");
    EXPECT_EQ(home.analyticsFile("app.lumetta.keys"), "/h/Analytics/app.lumetta.keys.jsonl");
    // Both separators in "../../etc" become underscores, which leaves one component ".._.._etc".
    EXPECT_EQ(home.standardSuite("../../etc"), "/h/Apps/.._.._etc/defaults.db");
    // ".." alone gets an underscore in front, so it no longer names the parent folder.
    EXPECT_EQ(home.remoteConfigFolder(".."), "/h/RemoteConfig/_..");
}

} // namespace
} // namespace lumetta
