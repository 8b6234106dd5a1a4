// The assistant's requests through a RequestContext: real SQLite suites written by "the other
// program" (a second settings object on the same files), a keychain in files, a loopback server,
// on virtual time.
#include "platform/config/DeviceHome.h"
#include "platform/runtime/Console.h"
#include "platform/secrets/FileSecretStore.h"
#include "shared/services/KeyboardApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"
#include "testing/http/TestServer.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace lumetta {
namespace {

using testing::Reply;
using testing::TestServer;
using Suggestions = std::vector<SuggestionItemResponseModel>;

// A keychain whose reads wait until the test lets them go, as a Secret Service that is slow to
// answer would.
class HeldSecretStore final : public SecretStore {
public:
    // Wraps another store so that saves, removes and describe pass straight through, while each
    // read first counts itself and then blocks until release is called. The held flag starts true
    // and nothing sets it back, so every read before release waits and every read after it goes
    // straight through.
    explicit HeldSecretStore(std::shared_ptr<SecretStore> inner)
        : inner_(std::move(inner))
    {
    }
    // Clears the flag under the mutex and wakes every waiter, both blocked reads and a pending
    // waitForRead.
    void release()
    {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    int reads() const
    {
        // The count includes reads that are still blocked, because read raises it before it waits.
        std::lock_guard lock(mutex_);
        return reads_;
    }
    // Until a read is waiting here (bounded).
    bool waitForRead()
    {
        std::unique_lock lock(mutex_);
        // Returns true once at least one read has entered, or false after 10 seconds of real time,
        // so a test fails instead of hanging when no read ever starts.
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return reads_ > 0; });
    }

    SecretResult<void> save(const SecretItemKey& key, std::string_view value) override
    {
        return inner_->save(key, value);
    }
    SecretResult<std::optional<std::string>> read(const SecretItemKey& key) override
    {
        // The count is raised and announced before the wait, so waitForRead sees a read that is
        // still held. The wait gives up the mutex so release can take it. The inner read then runs
        // with the lock held, so concurrent reads through this store go one at a time.
        std::unique_lock lock(mutex_);
        ++reads_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        return inner_->read(key);
    }
    SecretResult<void> remove(const SecretItemKey& key) override { return inner_->remove(key); }
    std::string describe() const override { return "held " + inner_->describe(); }

private:
    std::shared_ptr<SecretStore> inner_;
    // Mutable so the const reads() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = true;
    int reads_ = 0;
};

// keyboardSettings and appSettings open the same shared.db, each with its own standard file, so a
// write by either one is a change the other sees. files is the one store behind appKeychain and
// every keychain a test builds, so appKeychain's saves are what the context later reads.
class RequestContextTest : public testing::VirtualTimeTest {
protected:
    RequestContextTest()
    {
        // Each path answers with a different suggestion, but the tests tell the endpoints apart by
        // the request path the server records.
        server.respond("/a", Reply::json(R"({"result":true,"data":[{"response":"A","match":"a"}]})"));
        server.respond("/b", Reply::json(R"({"result":true,"data":[{"response":"B","match":"b"}]})"));
        server.respond("/c", Reply::json(R"({"result":true,"data":[{"response":"C","match":"c"}]})"));
    }

    // Static and given the writer, so a test can store the table as either program. The ASSERT
    // ends only this helper on failure, not the calling test.
    static void storeTable(const UserDefaultsUtility& by, const std::string& url)
    {
        ASSERT_TRUE(by.setValue(remoteConfigDataSetting,
            RemoteConfigData {
                std::vector<ApiEndpointsModel> { { EndPoints::lustrel, url, "access-token", "t" } },
                std::nullopt }));
    }

    // One getSuggestions through the context, run to its answer; the request the server got.
    testing::RecordedRequest suggest(RequestContext& context)
    {
        // Taken before the call so the check below counts exactly one new request for this call,
        // whatever the test sent earlier.
        const std::size_t before = server.requestCount();
        bool answered = false;
        KeyboardApiService::getSuggestions(
            "grammar", "text",
            [&](ServiceResult<Suggestions> result) {
                EXPECT_TRUE(result) << result.error().description();
                answered = true;
            },
            context, pallo);
        // Drives the virtual-time queue until the completion has run; the failure is only EXPECTed
        // so the helper still goes on to return a request.
        EXPECT_TRUE(queue.runUntil([&] { return answered; }));
        EXPECT_EQ(server.requestCount(), before + 1);
        return server.requests().back();
    }

    static Json body(const testing::RecordedRequest& request)
    {
        // A body that does not parse yields an empty Json instead of an error, so member checks
        // fail by comparison.
        return parseJson(request.body).value_or(Json());
    }

    testing::TemporaryHome home;
    std::filesystem::path shared = home.path() / "shared.db";
    UserDefaultsUtility keyboardSettings { shared, home.path() / "keyboard.db" };
    // The companion application: its own connections to the same app-group file.
    UserDefaultsUtility appSettings { shared, home.path() / "app.db" };
    std::shared_ptr<SecretStore> files = std::make_shared<FileSecretStore>(DeviceHome(home.path()));
    KeychainManager appKeychain { "app.lumetta.identity", "app.lumetta.shared", files };
    TestServer server;
    Console::Capture console;
    Pallo pallo;
};

// The context is refreshed once, at the start. Every later change below reaches the next request
// without another refresh.
TEST_F(RequestContextTest, TableAndLanguageStoredByEitherProgramReachTheNextRequest)
{
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared", files };
    RequestContext context(keyboardSettings, keychain);
    storeTable(appSettings, server.url("/a"));
    context.refresh();
    auto sent = suggest(context);
    EXPECT_EQ(sent.path, "/a");
    // No locale has been stored yet, so the language sent is "en".
    EXPECT_EQ(body(sent)["language"], "en");

    storeTable(appSettings, server.url("/b"));
    ASSERT_TRUE(appSettings.setPersistedLocaleId(std::string("de")));
    sent = suggest(context);
    EXPECT_EQ(sent.path, "/b");
    EXPECT_EQ(body(sent)["language"], "de");
    // The header's name is the row's tokenKey and its value the row's token, "t".
    EXPECT_EQ(sent.header("access-token"), "t");

    // The keyboard's own write (the remote configuration it fetches) counts as well.
    storeTable(keyboardSettings, server.url("/c"));
    EXPECT_EQ(suggest(context).path, "/c");

    // Without a table the request fails as before, sending nothing.
    ASSERT_TRUE(appSettings.setValue(remoteConfigDataSetting, std::nullopt));
    bool failed = false;
    KeyboardApiService::getSuggestions(
        "grammar", "text",
        [&](ServiceResult<Suggestions> result) {
            // Only an invalidUrl failure counts; any other outcome leaves failed false, and
            // runUntil below then reports a timeout.
            failed = !result && result.error().kind == HttpError::Kind::invalidUrl;
        },
        context, pallo);
    EXPECT_TRUE(queue.runUntil([&] { return failed; }));
    // The three requests are to /a, /b and /c; the failed call added none.
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(RequestContextTest, TheFirstRequestWaitsForASlowKeychainWithoutHoldingTheMainThread)
{
    // Saved through the unheld file store, so the held store's inner store already has the
    // identifier when its read is let go.
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "6F9619FF-8B86-4011-B42D-00C04FC964FF"));
    auto held = std::make_shared<HeldSecretStore>(files);
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared", held };
    RequestContext context(keyboardSettings, keychain);
    storeTable(appSettings, server.url("/a"));
    context.refresh();

    bool answered = false;
    KeyboardApiService::getSuggestions(
        "grammar", "text", [&](ServiceResult<Suggestions> result) { answered = result.has_value(); }, context,
        pallo);
    // The call came back with the keychain still held; nothing goes out until it answers.
    ASSERT_TRUE(held->waitForRead());
    // Running everything the main queue has still sends nothing, so the request waits for the read
    // rather than going out without an identifier.
    queue.runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(answered);

    held->release();
    ASSERT_TRUE(queue.runUntil([&] { return answered; }));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(body(server.requests()[0])["user_id"], "6F9619FF-8B86-4011-B42D-00C04FC964FF");

    // Known now: the next request reads the keychain no more.
    const int reads = held->reads();
    // The read count is unchanged after this second request, so the identifier from the first read
    // was kept and not fetched again.
    EXPECT_EQ(body(suggest(context))["user_id"], "6F9619FF-8B86-4011-B42D-00C04FC964FF");
    EXPECT_EQ(held->reads(), reads);
}

TEST_F(RequestContextTest, AnIdentifierStoredWhileNoneWasReachesTheNextRequest)
{
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared", files };
    RequestContext context(keyboardSettings, keychain);
    storeTable(appSettings, server.url("/a"));
    context.refresh();
    // Nothing is saved yet, so user_id goes out as the empty string.
    EXPECT_EQ(body(suggest(context))["user_id"], "");

    // The companion application registered the installation meanwhile.
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11"));
    // There is no refresh between the two requests, yet the new identifier is sent, so an absent
    // identifier is looked up again rather than kept as final.
    EXPECT_EQ(body(suggest(context))["user_id"], "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11");
}

TEST_F(RequestContextTest, AChangedIdentifierReachesTheNextAppearanceOrTheNextSuiteChange)
{
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared", files };
    RequestContext context(keyboardSettings, keychain);
    storeTable(appSettings, server.url("/a"));
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "first"));
    context.refresh();
    EXPECT_EQ(body(suggest(context))["user_id"], "first");

    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "second"));
    context.refresh();
    EXPECT_EQ(body(suggest(context))["user_id"], "second");

    // This time no refresh follows; the locale write to the suite is what lets "third" be read,
    // and the same request carries the new language.
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "third"));
    ASSERT_TRUE(appSettings.setPersistedLocaleId(std::string("fr")));
    const auto sent = suggest(context);
    EXPECT_EQ(body(sent)["user_id"], "third");
    EXPECT_EQ(body(sent)["language"], "fr");
}

TEST_F(RequestContextTest, ARequestBeforeAnyRefreshReadsEverythingFirst)
{
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared", files };
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "early"));
    storeTable(appSettings, server.url("/b"));
    // The context is made after both writes and never refreshed; the first request still reads the
    // table and the keychain before sending.
    RequestContext context(keyboardSettings, keychain);
    const auto sent = suggest(context);
    EXPECT_EQ(sent.path, "/b");
    EXPECT_EQ(body(sent)["user_id"], "early");
}

TEST_F(RequestContextTest, TheKeychainIsMadeAndReadOffTheMainThread)
{
    ASSERT_TRUE(appKeychain.save(KeychainKey::userId, "made-elsewhere"));
    std::optional<KeychainManager> keychain;
    std::vector<bool> askedOnMainThread;
    // The overload that takes a function returning the keychain; the function records whether it
    // runs on the main queue's thread and builds the keychain on its first call.
    RequestContext context(keyboardSettings, [&]() -> const KeychainManager& {
        askedOnMainThread.push_back(queue.isCurrentThread());
        if (!keychain)
            keychain.emplace("app.lumetta.identity", "app.lumetta.shared", files);
        return *keychain;
    });
    storeTable(appSettings, server.url("/a"));
    context.refresh();
    EXPECT_EQ(body(suggest(context))["user_id"], "made-elsewhere");
    // A single false: across the refresh and the request, the function ran exactly once, and off
    // the main thread.
    EXPECT_EQ(askedOnMainThread, std::vector<bool> { false });
}

TEST_F(RequestContextTest, AReadUnderWayWhenTheContextGoesIsDropped)
{
    auto held = std::make_shared<HeldSecretStore>(files);
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared", held };
    bool called = false;
    {
        RequestContext context(keyboardSettings, keychain);
        context.refresh();
        // Asks for the identifier, which starts a keychain read that the held store blocks.
        context.withUserId([&](const std::string&) { called = true; });
        ASSERT_TRUE(held->waitForRead());
        held->release(); // the destructor waits for the read, whose answer finds no context
    }
    // The read's answer is still queued after the context is gone; running it leaves the callback
    // uncalled.
    EXPECT_GT(queue.pendingCount(), 0u);
    queue.runUntilIdle();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace lumetta
