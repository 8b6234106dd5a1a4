// The process's manager end to end: default client, settings store, built-in record. Its own
// binary, since the shared instances are built once from the process's settings.
#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/remoteconfig/tests/ConfigServer.h"
#include "platform/runtime/Console.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"

#include <future>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

TEST(RemoteConfigManagerSharedTest, FetchesFromTheConfiguredUrlIntoTheSharedSuite)
{
    testing::ConfigServer server;
    testing::TemporaryHome home;
    testing::ScopedEnvironment url("LUMETTA_REMOTE_CONFIG_URL", server.url());
    testing::ScopedEnvironment host("LUMETTA_BACKEND_HOST", "backend.test:9");
    Console::ScopedSink quiet([](const std::string&) {});
    server.answer(200, R"({"parameters":{"api_info":"[{\"url\":\"https://remote/category\"}]"}})");

    auto& manager = RemoteConfigManager::shared();
    EXPECT_EQ(&manager, &RemoteConfigManager::shared());

    std::promise<bool> done;
    server.hold();
    manager.fetchRemoteConfig([&] { done.set_value(true); }, [&] { done.set_value(false); });
    // While the service has not answered, the store holds the built-in record.
    EXPECT_EQ(UserDefaultsUtility::userDefaultsManager().value(remoteConfigDataSetting),
        RemoteConfigData::builtInDefault("backend.test:9", DeploymentSettings::current().accessToken));
    server.release();
    auto outcome = done.get_future();
    ASSERT_EQ(outcome.wait_for(10s), std::future_status::ready);
    ASSERT_TRUE(outcome.get());

    const auto stored = UserDefaultsUtility::userDefaultsManager().value(remoteConfigDataSetting);
    ASSERT_TRUE(stored && stored->apiInfo);
    ASSERT_EQ(stored->apiInfo->size(), 1u);
    EXPECT_EQ(stored->apiInfo->at(0).url, "https://remote/category");
    EXPECT_TRUE(
        std::filesystem::exists(DeviceHome(home.path()).remoteConfigFolder("app.lumetta") / "active.json"));
}

} // namespace
} // namespace lumetta
