// The request context with the keychain the programs use: a real gnome-keyring on a private
// session bus (started for this binary) behind the file store, and real SQLite suites, so the
// identifier's read off the main thread is the D-Bus round trip the keyboard makes.
#include "platform/config/DeviceHome.h"
#include "platform/runtime/Console.h"
#include "platform/secrets/SecretStoreFactory.h"
#include "shared/services/KeyboardApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"
#include "testing/http/TestServer.h"
#include "testing/secrets/PrivateSecretService.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

const auto* const secretService = ::testing::AddGlobalTestEnvironment(new testing::SecretServiceEnvironment);

using testing::Reply;
using testing::TestServer;
using Suggestions = std::vector<SuggestionItemResponseModel>;
using Sent = std::pair<std::string, std::string>; // path, user_id

class RequestContextKeyringTest : public testing::VirtualTimeTest {
protected:
    RequestContextKeyringTest()
    {
        server.respond("/a", Reply::json(R"({"result":true,"data":[]})"));
        server.respond("/b", Reply::json(R"({"result":true,"data":[]})"));
    }

    void storeTable(const std::string& path)
    {
        ASSERT_TRUE(appSettings.setValue(remoteConfigDataSetting,
            RemoteConfigData { std::vector<ApiEndpointsModel> {
                                   { EndPoints::lustrel, server.url(path), "access-token", "t" } },
                std::nullopt }));
    }

    // One getSuggestions, run to its answer: the path and the user_id the server got.
    Sent suggest()
    {
        bool answered = false;
        KeyboardApiService::getSuggestions(
            "grammar", "text", [&](ServiceResult<Suggestions>) { answered = true; }, context, pallo);
        EXPECT_TRUE(queue.runUntil([&] { return answered; }));
        if (server.requestCount() == 0)
            return {};
        const auto request = server.requests().back();
        return { request.path, parseJson(request.body).value_or(Json())["user_id"].get<std::string>() };
    }

    testing::TemporaryHome home;
    UserDefaultsUtility keyboardSettings { home.path() / "shared.db", home.path() / "keyboard.db" };
    UserDefaultsUtility appSettings { home.path() / "shared.db", home.path() / "app.db" };
    // Each program with its own store, as each process opens one.
    KeychainManager appKeychain { "test.request-context", "group.app.lumetta.shared",
        makeSecretStore(DeviceHome(home.path())) };
    KeychainManager keyboardKeychain { "test.request-context", "group.app.lumetta.shared",
        makeSecretStore(DeviceHome(home.path())) };
    RequestContext context { keyboardSettings, keyboardKeychain };
    TestServer server;
    Console::Capture console;
    Pallo pallo;
};

TEST_F(RequestContextKeyringTest, IdentifierAndTableStoredByTheCompanionApplicationReachTheNextRequest)
{
    ASSERT_EQ(makeSecretStore(DeviceHome(home.path()))->describe(), "Secret Service");
    storeTable("/a");
    context.refresh();
    EXPECT_EQ(suggest(), (Sent { "/a", "" }));

    // Registration done: the identifier goes into the keyring, and a new remote configuration
    // arrives in the suite.
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "1D3C5B7A-9E8F-4A6B-8C2D-0E1F2A3B4C5D"));
    EXPECT_EQ(suggest(), (Sent { "/a", "1D3C5B7A-9E8F-4A6B-8C2D-0E1F2A3B4C5D" }));
    storeTable("/b");
    EXPECT_EQ(suggest(), (Sent { "/b", "1D3C5B7A-9E8F-4A6B-8C2D-0E1F2A3B4C5D" }));

    // A new identifier in the keyring reaches the next appearance.
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "5F4E3D2C-1B0A-4987-B654-3210FEDCBA98"));
    context.refresh();
    EXPECT_EQ(suggest(), (Sent { "/b", "5F4E3D2C-1B0A-4987-B654-3210FEDCBA98" }));
}

} // namespace
} // namespace lumetta
