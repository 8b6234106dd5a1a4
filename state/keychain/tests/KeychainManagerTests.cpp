/*
 * Exercises KeychainManager against file stores in a temporary home. The fixture models the
 * companion application and the keyboard as two managers with separate store objects over the same
 * directory, so a value saved by one must be read by the other. The cases cover first launch, item
 * naming, replacement, UTF-8 rejection on read and save, isolation by service and access group,
 * store failure, the identifier format and the process-wide shared manager.
 */
#include "platform/config/DeploymentSettings.h"
#include "platform/secrets/FileSecretStore.h"
#include "state/keychain/KeychainManager.h"
#include "testing/TemporaryHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

namespace lumetta {
namespace {

using ::testing::MatchesRegex;

class KeychainManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<SecretStore> newStore()
    {
        // Each call makes a fresh store over the same home, so sharing happens through the files,
        // not through memory.
        return std::make_shared<FileSecretStore>(DeviceHome(home.path()));
    }

    testing::TemporaryHome home;
    std::shared_ptr<SecretStore> store = newStore();
    // The companion application and the keyboard: two managers, each with its own store.
    KeychainManager app { "app.lumetta.identity", "group.app.lumetta.shared", store };
    KeychainManager keyboard { "app.lumetta.identity", "group.app.lumetta.shared", newStore() };
    // The raw key the managers should write, used to inspect items or plant them directly in the
    // store.
    const SecretItemKey item { "app.lumetta.identity", "Zyl-ID", "group.app.lumetta.shared" };
};

TEST_F(KeychainManagerTest, FirstLaunchHasNoIdentifierThenBothProgramsReadTheSavedOne)
{
    EXPECT_EQ(app.read(KeychainKey::userId), std::nullopt);
    EXPECT_EQ(keyboard.read(KeychainKey::userId), std::nullopt);

    const std::string identifier = makeUserIdentifier();
    ASSERT_TRUE(app.save(KeychainKey::userId, identifier));
    EXPECT_EQ(app.read(KeychainKey::userId), identifier);
    // The keyboard's store is a separate object, so this read shows that the value reached the
    // files.
    EXPECT_EQ(keyboard.read(KeychainKey::userId), identifier);
    EXPECT_EQ(identifier.size(), 36u);
}

TEST_F(KeychainManagerTest, ItemIsTheGenericPasswordUnderAccountZylId)
{
    ASSERT_TRUE(app.save(KeychainKey::userId, "6F9619FF-8B86-4011-B42D-00C04FC964FF"));
    EXPECT_EQ(store->read(item).value(), "6F9619FF-8B86-4011-B42D-00C04FC964FF");
    EXPECT_EQ(accountName(KeychainKey::userId), "Zyl-ID");
}

TEST_F(KeychainManagerTest, SecondSaveReplacesTheValue)
{
    ASSERT_TRUE(app.save(KeychainKey::userId, "first"));
    ASSERT_TRUE(app.save(KeychainKey::userId, "second"));
    EXPECT_EQ(keyboard.read(KeychainKey::userId), "second");
}

TEST_F(KeychainManagerTest, ItemWhoseBytesAreNotUtf8ReadsAsAbsent)
{
    // Each value is written straight to the store, bypassing save's check, to show that read still
    // refuses malformed bytes.
    for (const std::string bytes : { "\xff\xfe", "abc\xc3", "\xed\xa0\x80" /* a surrogate */, "\xc0\xaf" }) {
        ASSERT_TRUE(store->save(item, bytes).has_value());
        EXPECT_EQ(keyboard.read(KeychainKey::userId), std::nullopt) << ::testing::PrintToString(bytes);
    }
}

TEST_F(KeychainManagerTest, ValueThatIsNotUtf8IsNotSavedAndKeepsThePreviousOne)
{
    ASSERT_TRUE(app.save(KeychainKey::userId, "kept"));
    // save rejects this value before touching the store, so the earlier value survives.
    EXPECT_FALSE(app.save(KeychainKey::userId, "bad\xff"));
    EXPECT_EQ(app.read(KeychainKey::userId), "kept");
}

TEST_F(KeychainManagerTest, OtherServiceOrAccessGroupDoesNotSeeTheItem)
{
    ASSERT_TRUE(app.save(KeychainKey::userId, "mine"));
    // These use the same store and account, with only the service or the access group differing;
    // either difference alone hides the item.
    EXPECT_EQ(KeychainManager("other.service", "group.app.lumetta.shared", store).read(KeychainKey::userId),
        std::nullopt);
    EXPECT_EQ(KeychainManager("app.lumetta.identity", "group.other", store).read(KeychainKey::userId),
        std::nullopt);
}

TEST_F(KeychainManagerTest, StoreFailureIsFalseOnSaveAndAbsentOnRead)
{
    // A folder where the keychain file belongs: it can be neither read nor replaced.
    const auto blocked = home.path() / "blocked";
    std::filesystem::create_directories(blocked / "Keychain" / "group.app.lumetta.shared.json");
    KeychainManager broken("app.lumetta.identity", "group.app.lumetta.shared",
        std::make_shared<FileSecretStore>(DeviceHome(blocked)));
    EXPECT_FALSE(broken.save(KeychainKey::userId, "value"));
    EXPECT_EQ(broken.read(KeychainKey::userId), std::nullopt);
}

TEST(UserIdentifierTest, IsARandomCanonicalUpperCaseUuid)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string identifier = makeUserIdentifier();
        EXPECT_THAT(
            identifier, MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
        seen.insert(identifier);
    }
    // Fifty distinct results show that the identifier is not fixed; the regex also checks the
    // version digit 4 and a variant digit from 8 to B.
    EXPECT_EQ(seen.size(), 50u);
}

// Must be the only test of this binary that touches DeploymentSettings::current(): the settings
// are read once per process, and must be this test's by then.
TEST(KeychainManagerSharedTest, IsBuiltOnceFromTheDeploymentSettings)
{
    testing::TemporaryHome home;
    testing::ScopedEnvironment service { "LUMETTA_KEYCHAIN_SERVICE", "test.lumetta.identity" };
    testing::ScopedEnvironment group { "LUMETTA_KEYCHAIN_GROUP", "group.test.shared" };
    // No bus answers, so the shared instance uses the file store under the temporary home.
    testing::ScopedEnvironment bus { "DBUS_SESSION_BUS_ADDRESS",
        "unix:path=" + (home.path() / "no-bus").string() };
    KeychainManager& shared = KeychainManager::shared();
    // A second call returns the same address, so the manager is built only once.
    EXPECT_EQ(&shared, &KeychainManager::shared());
    EXPECT_EQ(shared.service(), DeploymentSettings::current().keychainService);
    EXPECT_EQ(shared.service(), "test.lumetta.identity");
    EXPECT_EQ(shared.accessGroup(), "group.test.shared");

    ASSERT_TRUE(shared.save(KeychainKey::userId, "0E984725-C51C-4BF4-9960-E1C80E27ABA0"));
    // Reading the file store directly shows that the shared manager fell back to the files under
    // the temporary home.
    FileSecretStore file { DeviceHome(home.path()) };
    EXPECT_EQ(file.read({ "test.lumetta.identity", "Zyl-ID", "group.test.shared" }).value(),
        "0E984725-C51C-4BF4-9960-E1C80E27ABA0");
}

} // namespace
} // namespace lumetta
