/*
 * Exercises RemoteConfigManager against a local ConfigServer, an in-memory record store and a
 * clock the test moves by hand, checking which closure runs, what record ends up stored and which
 * console lines are written. The fixture builds one RemoteConfig client aimed at the server with a
 * folder under a temporary home. fetch() builds a new manager on that client for each call, so the
 * throttling seen in the later tests carries over from the client, not from a manager. The last
 * tests cover remoteConfigData's conversion of the two parameters and the Console's quoting.
 */
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/remoteconfig/tests/ConfigServer.h"
#include "platform/runtime/Console.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "testing/ConsoleRecorder.h"
#include "testing/TemporaryHome.h"

#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using testing::ConfigServer;

// One endpoint whose key "category" decodes to EndPoints::category.
const std::string apiInfo
    = R"([{"key":"category","url":"https://h/category","tokenKey":"access-token","token":"t"}])";
// Both schemes present; the colour test removes "dark" to make this fail to decode.
const std::string colors
    = R"({"light":{"keyboardBackgroundPrimary":"111111"},"dark":{"keyboardBackgroundPrimary":"222222"}})";

// The document the service sends: each parameter a JSON string holding JSON.
std::string document(std::optional<std::string> apiInfoText, std::optional<std::string> colorsText)
{
    // A JSON object even when both parameters are left out, so "parameters" is always sent; an
    // absent optional drops its parameter, which the "missing" case relies on.
    Json parameters = Json::object();
    if (apiInfoText)
        parameters["api_info"] = *apiInfoText;
    if (colorsText)
        parameters["keyboard_colors"] = *colorsText;
    return dumpJson(Json { { "parameters", parameters } });
}

// The settings store as the manager sees it, in memory, shared with the client's thread.
class MemoryStore {
public:
    // Adapts the store to the manager's getter and setter; the lambdas capture this, so the store
    // must outlive any manager built from the seam.
    RemoteConfigRecordStore seam()
    {
        return { [this] { return get(); }, [this](const RemoteConfigData& record) { set(record); } };
    }
    std::optional<RemoteConfigData> get() const
    {
        std::lock_guard lock(mutex_);
        return record_;
    }
    // Counts every write, the test's own seeding included, so one write after seeding means the
    // manager wrote nothing.
    void set(std::optional<RemoteConfigData> record)
    {
        std::lock_guard lock(mutex_);
        record_ = std::move(record);
        ++writes_;
    }
    int writes() const
    {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    // Mutable so the const readers can lock; the client's thread writes while the test thread
    // reads.
    mutable std::mutex mutex_;
    std::optional<RemoteConfigData> record_;
    int writes_ = 0;
};

// Which of the two closures the manager called.
enum class Ran { completion, failure };

class RemoteConfigManagerTest : public ::testing::Test {
protected:
    // The clock reads `now` as seconds since the epoch, so tests move time with `now +=` instead
    // of waiting; the 5-second request timeout is shorter than fetch()'s 10-second wait.
    RemoteConfigManagerTest()
    {
        RemoteConfigOptions o;
        o.url = server.url();
        o.folder = home.path() / "RemoteConfig" / "app.lumetta";
        o.clock = [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now.load())); };
        o.requestTimeout = Seconds(5);
        client.emplace(std::move(o));
    }

    // Runs one fetch and waits (bounded) for whichever closure the manager calls.
    Ran fetch()
    {
        // A new manager each call, given defaultRecord; after a fetch on an empty store the tests
        // find defaultRecord stored.
        RemoteConfigManager manager(*client, store.seam(), defaultRecord);
        std::promise<Ran> ran;
        auto outcome = ran.get_future();
        manager.fetchRemoteConfig(
            [&] { ran.set_value(Ran::completion); }, [&] { ran.set_value(Ran::failure); });
        // Throws instead of hanging, so a manager that calls neither closure fails the test.
        if (outcome.wait_for(10s) != std::future_status::ready)
            throw std::runtime_error("neither closure ran");
        return outcome.get();
    }

    // Declared before client, which uses server.url() and home.path(); members are destroyed in
    // reverse order, so the client goes before the server and the folder.
    testing::TemporaryHome home;
    ConfigServer server;
    // Atomic because the clock lambda can run on the client's thread while the test changes it.
    std::atomic<long long> now { 1'800'000'000 };
    std::optional<RemoteConfig> client;
    MemoryStore store;
    const RemoteConfigData defaultRecord = RemoteConfigData::builtInDefault("backend:1", "token");

    // The failure closure runs before its console line is written, on the client's thread.
    testing::ConsoleRecorder console;
};

TEST_F(RemoteConfigManagerTest, FirstLaunchWithoutNetworkStoresTheDefaultAndReportsTheFailure)
{
    std::string url;
    {
        // Once this server is destroyed nothing answers at its URL, so the request fails.
        ConfigServer gone;
        url = gone.url();
    }
    // This client keeps RemoteConfigOptions' own clock and timeout, not the fixture's.
    RemoteConfigOptions o;
    o.url = url;
    o.folder = home.path() / "offline";
    client.emplace(std::move(o));

    EXPECT_EQ(fetch(), Ran::failure);
    // With an empty store the default record is written even though the fetch failed.
    EXPECT_EQ(store.get(), defaultRecord);
    const auto written = console.waitForLines(1);
    ASSERT_EQ(written.size(), 1u);
    const std::string prefix
        = "\"Remote Config verileri alınamadı. Hata: The remote configuration could not be fetched: ";
    // Only the prefix and the closing quote are checked, because the rest of the message depends
    // on the connection error; the quotes come from Console's debug form.
    EXPECT_EQ(written[0].rfind(prefix, 0), 0u) << written[0];
    EXPECT_EQ(written[0].back(), '"');
}

TEST_F(RemoteConfigManagerTest, AServiceErrorRunsFailureWithTheExactConsoleLineAndKeepsTheRecord)
{
    // An empty table without colours, unlike defaultRecord, so finding it afterwards shows the
    // default was not written over it.
    const auto previous = RemoteConfigData { std::vector<ApiEndpointsModel> {}, std::nullopt };
    store.set(previous);
    server.answer(500, document(apiInfo, colors));

    EXPECT_EQ(fetch(), Ran::failure);
    EXPECT_EQ(store.get(), previous);
    EXPECT_EQ(store.writes(), 1); // the existing record is not replaced by the default
    EXPECT_EQ(console.waitForLines(1),
        std::vector<std::string> {
            "\"Remote Config verileri alınamadı. Hata: The remote configuration service answered "
            "with HTTP status 500.\"" });
}

TEST_F(RemoteConfigManagerTest, AFullRecordIsStoredAndCompletionRuns)
{
    server.answer(200, document(apiInfo, colors));
    EXPECT_EQ(fetch(), Ran::completion);
    const auto stored = store.get();
    ASSERT_TRUE(stored && stored->apiInfo && stored->keyboardColors);
    ASSERT_EQ(stored->apiInfo->size(), 1u);
    EXPECT_EQ((*stored->apiInfo)[0].key, EndPoints::category);
    EXPECT_EQ(stored->keyboardColors->dark.keyboardBackgroundPrimary, "222222");
    // A successful fetch writes no console line.
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(RemoteConfigManagerTest, AnEmptyEndpointTableIsPresentAndStored)
{
    // "[]" decodes to a present, empty table, which is stored as such.
    server.answer(200, document("[]", std::nullopt));
    EXPECT_EQ(fetch(), Ran::completion);
    ASSERT_TRUE(store.get());
    ASSERT_TRUE(store.get()->apiInfo);
    EXPECT_TRUE(store.get()->apiInfo->empty());
    EXPECT_FALSE(store.get()->keyboardColors);
}

TEST_F(RemoteConfigManagerTest, ColoursThatDoNotDecodeAreDroppedAndReplaceThePreviousColours)
{
    store.set(RemoteConfigData { std::vector<ApiEndpointsModel> {},
        decodeJson<KeyboardColorsResponseModel>(std::string_view(colors)).value() });
    // Light colours only, so the "dark" member is missing and the colours do not decode.
    server.answer(200, document(apiInfo, R"({"light":{"keyboardBackgroundPrimary":"111111"}})"));

    EXPECT_EQ(fetch(), Ran::completion);
    const auto stored = store.get();
    ASSERT_TRUE(stored && stored->apiInfo);
    EXPECT_EQ(stored->apiInfo->size(), 1u);
    // The undecodable colours are dropped and the stored colours from before are not kept.
    EXPECT_FALSE(stored->keyboardColors);
    // Read without waiting, so the decode line is already written when the completion closure
    // runs.
    EXPECT_EQ(console.lines(),
        std::vector<std::string> { "JSON decode hatası: No value associated with key \"dark\"." });
}

TEST_F(RemoteConfigManagerTest, AnEndpointTableWithoutColoursRemovesThePreviousColours)
{
    store.set(RemoteConfigData { std::vector<ApiEndpointsModel> {},
        decodeJson<KeyboardColorsResponseModel>(std::string_view(colors)).value() });
    // The colours parameter is left out entirely, which clears the previous colours without any
    // console line.
    server.answer(200, document(apiInfo, std::nullopt));
    EXPECT_EQ(fetch(), Ran::completion);
    ASSERT_TRUE(store.get());
    EXPECT_EQ(store.get()->apiInfo->size(), 1u);
    EXPECT_FALSE(store.get()->keyboardColors);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(RemoteConfigManagerTest, AnEndpointTableThatDoesNotDecodeStoresNothing)
{
    struct Case {
        const char* name;
        std::optional<std::string> apiInfo;
        std::vector<std::string> console;
    };
    // An unknown key value, broken JSON and a missing parameter: each still runs completion and
    // leaves the previous record.
    const Case cases[] = {
        { "raw key", R"([{"key":"lustrel"}])", { "JSON decode hatası: Invalid value: lustrel" } },
        { "not json", "[{", { "JSON decode hatası: The given data was not valid JSON." } },
        { "missing", std::nullopt, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto previous = RemoteConfigData::builtInDefault("previous", "p");
        store.set(previous);
        // So that each case sees only its own console lines.
        console.clear();
        server.answer(200, document(c.apiInfo, colors));
        // Together with the clock advance below, lets each iteration fetch again after the
        // previous one.
        client->setConfigSettings({ Seconds(0) });
        now += 86400; // past the manager's interval
        EXPECT_EQ(fetch(), Ran::completion);
        EXPECT_EQ(store.get(), previous);
        EXPECT_EQ(console.lines(), c.console);
    }
}

TEST_F(RemoteConfigManagerTest, AnActivationErrorRunsCompletionAndStoresNothing)
{
    // A non-empty folder where the active set goes: activation cannot save it.
    std::filesystem::create_directories(
        home.path() / "RemoteConfig" / "app.lumetta" / "active.json" / "blocker");
    server.answer(200, document(apiInfo, colors));
    EXPECT_EQ(fetch(), Ran::completion);
    // The fetched record is not stored when activation fails, yet completion runs and nothing is
    // logged.
    EXPECT_EQ(store.get(), defaultRecord);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(RemoteConfigManagerTest, ASecondFetchWithinADayIsThrottledAndKeepsTheRecord)
{
    server.answer(200, document(apiInfo, std::nullopt));
    EXPECT_EQ(fetch(), Ran::completion);
    const auto stored = store.get();

    // One hour after the first fetch: failure with "Fetch throttled", and the server still counts
    // a single request.
    now += 3600;
    server.answer(200, document("[]", std::nullopt));
    EXPECT_EQ(fetch(), Ran::failure);
    EXPECT_EQ(store.get(), stored);
    EXPECT_EQ(server.hits(), 1);
    const auto written = console.waitForLines(1);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("Hata: Fetch throttled"), std::string::npos) << written[0];

    // A day later the fetch goes through and the empty table "[]" replaces the earlier endpoint.
    now += 86400;
    EXPECT_EQ(fetch(), Ran::completion);
    EXPECT_TRUE(store.get()->apiInfo->empty());
}

TEST(RemoteConfigRecordTest, ParametersBecomeTheRecord)
{
    std::vector<std::string> console;
    // Collects console lines so the test can check that none were written.
    Console::ScopedSink sink([&](const std::string& line) { console.push_back(line); });
    const auto record
        = remoteConfigData(std::optional<std::string>(apiInfo), std::optional<std::string>(colors));
    ASSERT_TRUE(record.apiInfo && record.keyboardColors);
    EXPECT_EQ((*record.apiInfo)[0].url, "https://h/category");
    EXPECT_EQ(record.keyboardColors->light.keyboardBackgroundPrimary, "111111");
    // Both parameters absent give a default-constructed record.
    EXPECT_EQ(remoteConfigData(std::nullopt, std::nullopt), RemoteConfigData {});
    EXPECT_TRUE(console.empty());
}

TEST(ConsoleTest, DebugFormQuotesAndEscapes)
{
    EXPECT_EQ(Console::debugForm("Hata: \"x\"\n\\ ı\t\x01"), "\"Hata: \\\"x\\\"\\n\\\\ ı\\t\\u{1}\"");
}

// Without a sink the console writes to standard output, one line each.
TEST(ConsoleTest, LinesGoToStandardOutputWithoutASink)
{
    ::testing::internal::CaptureStdout();
    // debugPrint writes the debug form and print writes the text unchanged, each followed by a
    // newline.
    Console::debugPrint("Hata: \"x\"");
    Console::print("plain");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\"Hata: \\\"x\\\"\"\nplain\n");
}

} // namespace
} // namespace lumetta
