// The combined store over two real file stores: one in the device home (the fallback) and one in a
// folder of its own standing in for the Secret Service, which a test lets open or not. Each
// CombinedSecretStore plays one process.
#include "platform/secrets/CombinedSecretStore.h"
#include "platform/secrets/tests/SecretStoreBehaviour.h"
#include "testing/TemporaryHome.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

// Gives the shared behaviour suite a combined store whose service back end is a second file store
// under home/keyring, so it always opens.
struct MakeCombinedStore {
    static std::unique_ptr<SecretStore> make(const DeviceHome& home)
    {
        auto keyring = DeviceHome(home.root() / "keyring");
        return std::make_unique<CombinedSecretStore>(
            [keyring]() -> SecretResult<std::unique_ptr<SecretStore>> {
                return std::make_unique<FileSecretStore>(keyring);
            },
            std::make_unique<FileSecretStore>(home));
    }
};

// Runs every SecretStoreBehaviour test against that combined store.
INSTANTIATE_TYPED_TEST_SUITE_P(Combined, SecretStoreBehaviour, ::testing::Types<MakeCombinedStore>);

class CombinedSecretStoreTest : public ::testing::Test {
protected:
    // One process's store; its service opens only while `serviceAnswers` is true.
    std::unique_ptr<CombinedSecretStore> process(std::chrono::steady_clock::duration retryInterval = {})
    {
        // Each call builds a new store whose open function reads this fixture's flags, so changing
        // serviceAnswers changes what later open attempts see.
        return std::make_unique<CombinedSecretStore>(
            [this]() -> SecretResult<std::unique_ptr<SecretStore>> {
                ++openAttempts;
                if (!serviceAnswers)
                    return std::unexpected(SecretError { SecretError::Kind::unavailable, "keyring locked" });
                return std::make_unique<FileSecretStore>(keyringHome);
            },
            std::make_unique<FileSecretStore>(DeviceHome(home.path())), retryInterval);
    }

    // Reads each back end directly, past the combined store, to show where the item actually
    // lives.
    std::optional<std::string> inFile() { return FileSecretStore(DeviceHome(home.path())).read(key).value(); }
    std::optional<std::string> inService() { return FileSecretStore(keyringHome).read(key).value(); }

    testing::TemporaryHome home;
    DeviceHome keyringHome { home.path() / "keyring" };
    const SecretItemKey key { "app.lumetta.identity", "Zyl-ID", "group.app.lumetta.shared" };
    // False by default: a test starts with the service not opening.
    bool serviceAnswers = false;
    int openAttempts = 0;
};

TEST_F(CombinedSecretStoreTest, SavedWhileTheServiceWasLockedIsFoundByAProcessThatOpensItAndMovesThere)
{
    auto application = process(); // the keyring is locked when the application starts
    ASSERT_TRUE(application->save(key, "7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
    EXPECT_EQ(inFile(), "7C9E6679-7425-40DE-944B-E07FC1F90AE7");

    serviceAnswers = true;
    auto keyboard = process();
    // The keyboard's service opens, and reading moves the item from the file into the keyring, as
    // the next two checks show.
    EXPECT_EQ(keyboard->read(key).value(), "7C9E6679-7425-40DE-944B-E07FC1F90AE7");
    EXPECT_EQ(inService(), "7C9E6679-7425-40DE-944B-E07FC1F90AE7");
    EXPECT_EQ(inFile(), std::nullopt);
    // The application, whose service now answers too, still reads the same one item.
    EXPECT_EQ(application->read(key).value(), "7C9E6679-7425-40DE-944B-E07FC1F90AE7");
}

TEST_F(CombinedSecretStoreTest, SavedInTheServiceIsFoundByAProcessOnceItsServiceAnswers)
{
    serviceAnswers = true;
    auto application = process();
    ASSERT_TRUE(application->save(key, "in the keyring"));
    EXPECT_EQ(inFile(), std::nullopt);

    serviceAnswers = false; // the keyboard starts on a bus too slow to answer
    auto keyboard = process();
    // With the service not opening only the empty file is consulted; once it answers, the next
    // read opens it and finds the item.
    EXPECT_EQ(keyboard->read(key).value(), std::nullopt);
    serviceAnswers = true;
    EXPECT_EQ(keyboard->read(key).value(), "in the keyring");
}

TEST_F(CombinedSecretStoreTest, TheNewestValueWinsWhereverEachWasWritten)
{
    serviceAnswers = true;
    ASSERT_TRUE(process()->save(key, "first, in the keyring"));
    serviceAnswers = false;
    ASSERT_TRUE(process()->save(key, "second, in the file"));
    EXPECT_EQ(process()->read(key).value(), "second, in the file");

    serviceAnswers = true;
    auto later = process();
    // The file value is newer than the keyring one and wins; saving then writes the keyring and
    // clears the file copy.
    EXPECT_EQ(later->read(key).value(), "second, in the file");
    ASSERT_TRUE(later->save(key, "third"));
    EXPECT_EQ(inService(), "third");
    EXPECT_EQ(inFile(), std::nullopt);
}

TEST_F(CombinedSecretStoreTest, RemoveReachesBothStores)
{
    serviceAnswers = true;
    ASSERT_TRUE(FileSecretStore(keyringHome).save(key, "keyring copy"));
    ASSERT_TRUE(FileSecretStore(DeviceHome(home.path())).save(key, "file copy"));
    auto store = process();
    // One remove clears the item from both back ends.
    ASSERT_TRUE(store->remove(key));
    EXPECT_EQ(inService(), std::nullopt);
    EXPECT_EQ(inFile(), std::nullopt);
    EXPECT_EQ(store->read(key).value(), std::nullopt);
}

TEST_F(CombinedSecretStoreTest, AnUnansweringServiceIsAskedAgainOnlyAfterTheRetryInterval)
{
    auto store = process(std::chrono::hours(1));
    // With one hour between attempts, only the first read tries to open the service; the later
    // reads do not try again even once serviceAnswers is true, as openAttempts shows, and describe
    // still names the file store.
    EXPECT_EQ(store->read(key).value(), std::nullopt);
    EXPECT_EQ(store->read(key).value(), std::nullopt);
    serviceAnswers = true;
    EXPECT_EQ(store->read(key).value(), std::nullopt);
    EXPECT_EQ(openAttempts, 1);
    EXPECT_TRUE(store->describe().starts_with("file ")) << store->describe();
}

} // namespace
} // namespace lumetta
