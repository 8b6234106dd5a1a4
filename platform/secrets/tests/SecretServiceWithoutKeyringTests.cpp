// A session bus answers but offers no usable keyring (as on a CI machine that has a bus): the
// factory must still fall back to the file store, quickly.
#include "platform/secrets/SecretServiceStore.h"
#include "platform/secrets/SecretStoreFactory.h"
#include "testing/TemporaryHome.h"
#include "testing/secrets/PrivateSecretService.h"

#include <chrono>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

const auto* const busOnly = ::testing::AddGlobalTestEnvironment(
    new testing::SecretServiceEnvironment(testing::PrivateSecretService::Keyring::none));

TEST(SecretServiceWithoutKeyringTest, FallsBackToTheFileStore)
{
    auto opened = SecretServiceStore::open();
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind, SecretError::Kind::unavailable) << opened.error().description;

    testing::TemporaryHome home;
    const auto start = std::chrono::steady_clock::now();
    auto store = makeSecretStore(DeviceHome(home.path()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_TRUE(store->describe().starts_with("file ")) << store->describe();
    const SecretItemKey key { "app.lumetta.identity", "Zyl-ID", "group.app.lumetta.shared" };
    ASSERT_TRUE(store->save(key, "on disk").has_value());
    EXPECT_EQ(store->read(key).value(), "on disk");
}

} // namespace
} // namespace lumetta
