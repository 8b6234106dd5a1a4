// Runs against a real gnome-keyring on a private session bus started for this binary.
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/SecretServiceStore.h"
#include "platform/secrets/SecretStoreFactory.h"
#include "platform/secrets/tests/SecretStoreBehaviour.h"
#include "testing/secrets/PrivateSecretService.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace lumetta {
namespace {

const auto* const secretService = ::testing::AddGlobalTestEnvironment(new testing::SecretServiceEnvironment);

struct MakeSecretServiceStore {
    static std::unique_ptr<SecretStore> make(const DeviceHome&)
    {
        auto store = SecretServiceStore::open();
        EXPECT_TRUE(store.has_value()) << store.error().description;
        return store ? std::move(*store) : nullptr;
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(SecretService, SecretStoreBehaviour, ::testing::Types<MakeSecretServiceStore>);

// Output of a command run with this process's environment (which names the private bus).
std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST(SecretServiceStoreTest, FactoryChoosesTheSecretServiceAndWritesNoFile)
{
    testing::TemporaryHome home;
    auto store = makeSecretStore(DeviceHome(home.path()));
    EXPECT_EQ(store->describe(), "Secret Service");

    const SecretItemKey key{"test.factory", "Zyl-ID", "group.app.a"};
    ASSERT_TRUE(store->save(key, "in the keyring").has_value());
    EXPECT_FALSE(std::filesystem::exists(DeviceHome(home.path()).keychainFile("group.app.a")));
    EXPECT_EQ(FileSecretStore(DeviceHome(home.path())).read(key).value(), std::nullopt);
}

TEST(SecretServiceStoreTest, AnotherProcessFindsTheItemByItsThreeAttributes)
{
    auto store = SecretServiceStore::open();
    ASSERT_TRUE(store.has_value()) << store.error().description;
    const SecretItemKey key{"test.other-process", "Zyl-ID", "group.app.lumetta.shared"};
    ASSERT_TRUE((*store)->save(key, "9B2C6F1E-0D4A-4E8B-A1C3-5F6E7D8C9B0A").has_value());

    EXPECT_EQ(commandOutput("secret-tool lookup service test.other-process account Zyl-ID "
                            "access-group group.app.lumetta.shared"),
        "9B2C6F1E-0D4A-4E8B-A1C3-5F6E7D8C9B0A");
    EXPECT_EQ(commandOutput("secret-tool lookup service test.other-process account Zyl-ID "
                            "access-group group.app.other"),
        "");
}

}  // namespace
}  // namespace lumetta
