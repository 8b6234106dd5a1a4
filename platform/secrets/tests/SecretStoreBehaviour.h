/*
 * Each instantiation supplies a maker. Before each test the fixture makes a fresh temporary home
 * and one store on it, and its helpers wrap reads and saves so that a failed call is reported with
 * the store's own error description. Keys take their service name from the running test's suite
 * and name, so the items of different tests never meet, even in a backend that keeps items between
 * tests. The tests cover absent items, byte-exact round trips, removal, separation by each of the
 * three key parts, visibility across store instances, refusal of attributes that are not text, and
 * use from several threads.
 */
#pragma once

// The behaviour every SecretStore must show, as a typed test suite. A test binary instantiates it
// with a maker type:
//   struct MakeMyStore { static std::unique_ptr<SecretStore> make(const DeviceHome& home); };
//   INSTANTIATE_TYPED_TEST_SUITE_P(MyStore, SecretStoreBehaviour, ::testing::Types<MakeMyStore>);

#include "platform/config/DeviceHome.h"
#include "platform/secrets/SecretStore.h"
#include "testing/TemporaryHome.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumetta {

template <class Maker> class SecretStoreBehaviour : public ::testing::Test {
protected:
    // Each call makes a new store on the same home, so two stores made in one test share the same
    // backing data.
    std::unique_ptr<SecretStore> makeStore() { return Maker::make(DeviceHome(home.path())); }

    // A service name of this test's own: the Secret Service keeps items across tests of a binary.
    SecretItemKey key(std::string account = "Zyl-ID", std::string group = "group.app.a")
    {
        // Uses the running test's info, so this must be called only while a test runs.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return { std::string("test.") + info->test_suite_name() + "." + info->name(), std::move(account),
            std::move(group) };
    }

    // A failed read is recorded as a test failure and then returned as absent, so the caller's own
    // comparison goes on without touching an error.
    std::optional<std::string> readValue(const SecretItemKey& k)
    {
        auto value = store->read(k);
        EXPECT_TRUE(value.has_value()) << value.error().description;
        return value ? *value : std::nullopt;
    }

    // ASSERT in a helper returns from the helper only. The test carries on after a failed save,
    // with the failure recorded.
    void saveValue(const SecretItemKey& k, std::string_view value)
    {
        auto saved = store->save(k, value);
        ASSERT_TRUE(saved.has_value()) << saved.error().description;
    }

    // home is declared before store, so it already exists when makeStore runs in store's
    // initialiser.
    testing::TemporaryHome home;
    std::unique_ptr<SecretStore> store = makeStore();
};

TYPED_TEST_SUITE_P(SecretStoreBehaviour);

TYPED_TEST_P(SecretStoreBehaviour, MissingItemReadsAsAbsentAndRemovesCleanly)
{
    EXPECT_EQ(this->readValue(this->key()), std::nullopt);
    EXPECT_TRUE(this->store->remove(this->key()).has_value());
}

TYPED_TEST_P(SecretStoreBehaviour, ValuesRoundTripAndASecondSaveReplaces)
{
    // Values are bytes: text in several scripts, the empty value, and bytes that are not text.
    const std::string values[] = {
        "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
        "Zürich · Ελλάδα · 日本語 · 👍🏽",
        "",
        std::string("\xff\xfe\x00 tail", 7),
    };
    // One key for every value, so each save replaces the previous value, including the empty one.
    const auto k = this->key();
    for (const auto& value : values) {
        // The byte string is built with an explicit length so the bytes after its embedded NUL are
        // kept, which the const char* constructor would drop.
        SCOPED_TRACE(::testing::PrintToString(value));
        this->saveValue(k, value);
        EXPECT_EQ(this->readValue(k), value);
    }
}

TYPED_TEST_P(SecretStoreBehaviour, RemoveDeletesOnlyThatItem)
{
    // Differs from key() in the account only.
    const auto kept = this->key("Other-ID");
    this->saveValue(this->key(), "first");
    this->saveValue(kept, "second");

    ASSERT_TRUE(this->store->remove(this->key()).has_value());
    EXPECT_EQ(this->readValue(this->key()), std::nullopt);
    EXPECT_EQ(this->readValue(kept), "second");
}

TYPED_TEST_P(SecretStoreBehaviour, AccountsServicesAndAccessGroupsAreSeparateItems)
{
    // Each of the three others differs from base in exactly one part. They must read absent after
    // base is saved. Each then gets a value that names its own parts, so any mix-up between items
    // shows as a wrong value.
    const auto base = this->key("Zyl-ID", "group.app.a");
    auto otherService = base;
    otherService.service += ".other";
    const SecretItemKey others[]
        = { this->key("Other-ID", "group.app.a"), this->key("Zyl-ID", "group.app.b"), otherService };

    this->saveValue(base, "base");
    for (const auto& other : others)
        EXPECT_EQ(this->readValue(other), std::nullopt)
            << other.service << "/" << other.account << "/" << other.accessGroup;
    for (const auto& other : others)
        this->saveValue(other, other.account + "|" + other.accessGroup + "|" + other.service);
    EXPECT_EQ(this->readValue(base), "base");
    for (const auto& other : others)
        EXPECT_EQ(this->readValue(other), other.account + "|" + other.accessGroup + "|" + other.service);
}

TYPED_TEST_P(SecretStoreBehaviour, AnotherStoreInstanceSeesSavesAndRemovals)
{
    // The second store is made before the save, so it must see data written after it was opened.
    auto other = this->makeStore();
    this->saveValue(this->key(), "shared value");
    EXPECT_EQ(other->read(this->key()).value(), "shared value");

    ASSERT_TRUE(other->remove(this->key()).has_value());
    EXPECT_EQ(this->readValue(this->key()), std::nullopt);
}

TYPED_TEST_P(SecretStoreBehaviour, AttributesThatAreNotTextAreRefused)
{
    auto k = this->key();
    k.account = "bad\xff";
    // The initializer list is built before the loop, so save and remove both run, and each must be
    // refused with invalidAttributes.
    for (auto result : { this->store->save(k, "v"), this->store->remove(k) }) {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, SecretError::Kind::invalidAttributes);
    }
    auto read = this->store->read(k);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, SecretError::Kind::invalidAttributes);
}

TYPED_TEST_P(SecretStoreBehaviour, CallsFromSeveralThreadsDoNotInterfere)
{
    // Four threads share the one store, and each saves and then reads its own account ten times. A
    // failed call or a wrong value adds to the atomic counter.
    constexpr int threads = 4;
    constexpr int rounds = 10;
    std::atomic<int> failures = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, key = this->key("Thread-" + std::to_string(t))] {
            for (int round = 0; round < rounds; ++round) {
                const std::string value = key.account + ":" + std::to_string(round);
                auto saved = this->store->save(key, value);
                auto read = this->store->read(key);
                if (!saved || !read || *read != value)
                    ++failures;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures, 0);
    // The last round is 9, so each account must end holding its ":9" value.
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(
            this->readValue(this->key("Thread-" + std::to_string(t))), "Thread-" + std::to_string(t) + ":9");
}

// Every TYPED_TEST_P defined above must be listed here, or gtest reports the suite as not fully
// registered.
REGISTER_TYPED_TEST_SUITE_P(SecretStoreBehaviour, CallsFromSeveralThreadsDoNotInterfere,
    MissingItemReadsAsAbsentAndRemovesCleanly, ValuesRoundTripAndASecondSaveReplaces,
    RemoveDeletesOnlyThatItem, AccountsServicesAndAccessGroupsAreSeparateItems,
    AnotherStoreInstanceSeesSavesAndRemovals, AttributesThatAreNotTextAreRefused);

} // namespace lumetta
