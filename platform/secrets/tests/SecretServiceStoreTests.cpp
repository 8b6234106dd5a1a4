// Runs against a real gnome-keyring on a private session bus started for this binary.
#include "platform/secrets/CombinedSecretStore.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/SecretServiceStore.h"
#include "platform/secrets/SecretStoreFactory.h"
#include "platform/secrets/tests/SecretStoreBehaviour.h"
#include "testing/secrets/PrivateSecretService.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

// Registers the environment that starts the private bus and keyring before any test runs. The
// pointer is kept only so that the registration happens during static initialisation.
const auto* const secretService = ::testing::AddGlobalTestEnvironment(new testing::SecretServiceEnvironment);

struct MakeSecretServiceStore {
    static std::unique_ptr<SecretStore> make(const DeviceHome&)
    {
        // A failed open is recorded as a test failure together with its description, and the test
        // then gets a null store.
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
    // A command that cannot be started gives an empty string, which looks the same as empty
    // output.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // fread returns 0 at end of input or on error, and either one ends the loop.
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
    // With the private keyring answering, the factory must pick it.
    EXPECT_EQ(store->describe(), "Secret Service");

    const SecretItemKey key { "test.factory", "Zyl-ID", "group.app.a" };
    ASSERT_TRUE(store->save(key, "in the keyring").has_value());
    // Neither the keychain file nor a file store reading that home may find the item.
    EXPECT_FALSE(std::filesystem::exists(DeviceHome(home.path()).keychainFile("group.app.a")));
    EXPECT_EQ(FileSecretStore(DeviceHome(home.path())).read(key).value(), std::nullopt);
}

TEST(SecretServiceStoreTest, AnotherProcessFindsTheItemByItsThreeAttributes)
{
    auto store = SecretServiceStore::open();
    ASSERT_TRUE(store.has_value()) << store.error().description;
    const SecretItemKey key { "test.other-process", "Zyl-ID", "group.app.lumetta.shared" };
    ASSERT_TRUE((*store)->save(key, "9B2C6F1E-0D4A-4E8B-A1C3-5F6E7D8C9B0A").has_value());

    // A separate process looks the item up by its service, account and access-group attributes.
    // With a different access group it must find nothing.
    EXPECT_EQ(commandOutput("secret-tool lookup service test.other-process account Zyl-ID "
                            "access-group group.app.lumetta.shared"),
        "9B2C6F1E-0D4A-4E8B-A1C3-5F6E7D8C9B0A");
    EXPECT_EQ(commandOutput("secret-tool lookup service test.other-process account Zyl-ID "
                            "access-group group.app.other"),
        "");
}

// The user identifier saved by a process that could not open the keyring (locked, or a bus too
// slow) is found by the next process that can, and moves into the keyring; and an identifier in
// the keyring is found by a process whose keyring answers only later.
TEST(SecretServiceStoreTest, ProcessesAgreeOnOneItemWhicheverStoreEachCouldOpen)
{
    testing::TemporaryHome home;
    const DeviceHome deviceHome(home.path());
    bool answers = false;
    // A combined store whose keyring opener reports unavailable until answers is set, with the
    // file store as its fallback and a zero duration as its last argument.
    CombinedSecretStore lockedAtFirst(
        [&answers]() -> SecretResult<std::unique_ptr<SecretStore>> {
            if (!answers)
                return std::unexpected(SecretError { SecretError::Kind::unavailable, "locked" });
            auto opened = SecretServiceStore::open();
            if (!opened)
                return std::unexpected(opened.error());
            return std::unique_ptr<SecretStore>(std::move(*opened));
        },
        std::make_unique<FileSecretStore>(deviceHome), std::chrono::steady_clock::duration::zero());

    const SecretItemKey key { "test.agreement", "Zyl-ID", "group.app.lumetta.shared" };
    // While the keyring is locked the save goes to the file store, which describe reports.
    ASSERT_TRUE(lockedAtFirst.save(key, "11111111-2222-4333-8444-555555555555").has_value());
    EXPECT_TRUE(lockedAtFirst.describe().starts_with("file ")) << lockedAtFirst.describe();

    // A store that opens the keyring must find the item that is in the file. Afterwards the item
    // is in the keyring and gone from the file.
    auto opensTheKeyring = makeSecretStore(deviceHome);
    EXPECT_EQ(opensTheKeyring->read(key).value(), "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(commandOutput("secret-tool lookup service test.agreement account Zyl-ID "
                            "access-group group.app.lumetta.shared"),
        "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(FileSecretStore(deviceHome).read(key).value(), std::nullopt);

    // Once the keyring answers, the combined store must read the newer value from the keyring and
    // describe the keyring as its store.
    ASSERT_TRUE(opensTheKeyring->save(key, "66666666-7777-4888-9999-AAAAAAAAAAAA").has_value());
    answers = true;
    EXPECT_EQ(lockedAtFirst.read(key).value(), "66666666-7777-4888-9999-AAAAAAAAAAAA");
    EXPECT_EQ(lockedAtFirst.describe(), "Secret Service");
}

} // namespace
} // namespace lumetta
