/*
 * Exercises the remote-config client end to end against a loopback ConfigServer, with a temporary
 * home for its folder and an atomic seconds counter as its clock so tests can move wall time. The
 * helpers turn the asynchronous fetch and activate into bounded waits, so a completion that never
 * comes becomes an exception rather than a hung suite. The cases cover activation, each failure
 * code, throttling, persistence across instances, corrupt files, storage errors, cancellation on
 * destruction and shutdown, TLS trust and document round trips.
 */
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/remoteconfig/tests/ConfigServer.h"
#include "testing/TemporaryHome.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;
using testing::ConfigServer;
using testing::goodDocument;

// Also records the thread the completion ran on, so a test can check that callbacks arrive off the
// caller's thread.
struct FetchOutcome {
    RemoteConfigFetchStatus status;
    std::optional<RemoteConfigError> error;
    std::thread::id thread;
};

struct ActivateOutcome {
    bool changed;
    std::optional<RemoteConfigError> error;
};

// The client calls back on its own thread; the test waits for it, bounded.
FetchOutcome fetchAndWait(RemoteConfig& client)
{
    std::promise<FetchOutcome> done;
    auto outcome = done.get_future();
    client.fetch([&done](RemoteConfigFetchStatus status, std::optional<RemoteConfigError> error) {
        done.set_value({ status, std::move(error), std::this_thread::get_id() });
    });
    // Ten seconds is far beyond any loopback request or the five-second request time-out, so
    // reaching it means a completion was lost.
    if (outcome.wait_for(10s) != std::future_status::ready)
        throw std::runtime_error("fetch never completed");
    return outcome.get();
}

ActivateOutcome activateAndWait(RemoteConfig& client)
{
    std::promise<ActivateOutcome> done;
    auto outcome = done.get_future();
    client.activate([&done](bool changed, std::optional<RemoteConfigError> error) {
        done.set_value({ changed, std::move(error) });
    });
    if (outcome.wait_for(10s) != std::future_status::ready)
        throw std::runtime_error("activate never completed");
    return outcome.get();
}

class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigOptions options(std::string url)
    {
        RemoteConfigOptions o;
        o.url = std::move(url);
        o.folder = home.path() / "RemoteConfig" / "app.lumetta";
        // The clock reads the fixture's counter on every call, so a test that changes now shifts
        // what the client sees as the current time.
        o.clock = [this] { return Clock::time_point(std::chrono::seconds(now.load())); };
        // Short enough to bound a stuck request, long enough for loopback.
        o.requestTimeout = Seconds(5);
        return o;
    }

    testing::TemporaryHome home;
    std::atomic<long long> now { 1'800'000'000 }; // seconds since the epoch, moved by the tests
    // Declared last, so it is destroyed before now and home; each test's clients are locals and
    // are destroyed before any fixture member.
    ConfigServer server;
};

TEST_F(RemoteConfigTest, FetchedParametersBecomeActiveOnlyOnActivate)
{
    RemoteConfig client(options(server.url()));
    // This body replaces goodDocument entirely; one value is itself JSON text carried as a string.
    server.answer(200, R"({"parameters":{"api_info":"[{\"url\":\"u\"}]","other":"x"}})");

    const auto fetched = fetchAndWait(client);
    EXPECT_EQ(fetched.status, RemoteConfigFetchStatus::success);
    EXPECT_FALSE(fetched.error);
    // The completion ran on the client's worker thread, not the test thread.
    EXPECT_NE(fetched.thread, std::this_thread::get_id());
    EXPECT_EQ(client.lastFetchTime(), Clock::time_point(std::chrono::seconds(now.load())));
    // Fetching alone never touches the active set.
    EXPECT_FALSE(client.configValue("api_info"));

    const auto first = activateAndWait(client);
    EXPECT_TRUE(first.changed);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(client.configValue("api_info"), R"([{"url":"u"}])");
    EXPECT_EQ(client.configValue("other"), "x");
    // The active set is exactly the fetched document, so keyboard_colors from the server's default
    // body is absent.
    EXPECT_FALSE(client.configValue("keyboard_colors"));

    const auto again = activateAndWait(client);
    // Activating the same fetched set again leaves the active set equal, so changed is false and
    // there is no error.
    EXPECT_FALSE(again.changed);
    EXPECT_FALSE(again.error);
}

TEST_F(RemoteConfigTest, ActivatingBeforeAnyFetchChangesNothing)
{
    RemoteConfig client(options(server.url()));
    const auto outcome = activateAndWait(client);
    // With no fetched set, activation succeeds with nothing changed rather than failing.
    EXPECT_FALSE(outcome.changed);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(client.activeParameters().empty());
}

TEST_F(RemoteConfigTest, FailedFetchesLeaveBothSetsAndTheIntervalAlone)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        RemoteConfigError::Code code;
        std::string inDescription;
    };
    // Each row scripts one server answer with the error code and a substring its description must
    // contain: two non-2xx statuses, then 200 answers that are not JSON, lack the key, hold a
    // number value, or are an array.
    const Case cases[] = {
        { "http 500", 500, goodDocument, RemoteConfigError::Code::httpStatus, "HTTP status 500" },
        { "http 404", 404, "", RemoteConfigError::Code::httpStatus, "HTTP status 404" },
        { "not json", 200, "<html>", RemoteConfigError::Code::malformedDocument, "not valid JSON" },
        { "no parameters", 200, R"({"params":{}})", RemoteConfigError::Code::malformedDocument,
            "\"parameters\"" },
        { "number parameter", 200, R"({"parameters":{"api_info":1}})",
            RemoteConfigError::Code::malformedDocument, "api_info" },
        { "array document", 200, "[]", RemoteConfigError::Code::malformedDocument, "malformed" },
    };
    RemoteConfig client(options(server.url()));
    // A day-long interval: if any failure started it, the next case would be throttled and the hit
    // count below would not grow.
    client.setConfigSettings({ Seconds(86400) });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(c.status, c.body);
        // Read before the fetch so each case checks exactly one new request.
        const int hitsBefore = server.hits();
        const auto outcome = fetchAndWait(client);
        EXPECT_EQ(outcome.status, RemoteConfigFetchStatus::failure);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, c.code);
        EXPECT_NE(outcome.error->localizedDescription.find(c.inDescription), std::string::npos)
            << outcome.error->localizedDescription;
        // A failure does not start the interval: every case above reached the server.
        EXPECT_EQ(server.hits(), hitsBefore + 1);
        EXPECT_FALSE(client.lastFetchTime());
        // Every case fails, so the fetched set stays empty and activation never reports a change.
        EXPECT_FALSE(activateAndWait(client).changed);
    }
}

TEST_F(RemoteConfigTest, AServerThatIsDownIsANetworkFailure)
{
    std::string url;
    {
        // The server is closed at the end of this scope, so the client's URL points at a port that
        // has stopped listening.
        ConfigServer gone;
        url = gone.url();
    }
    RemoteConfig client(options(url));
    const auto outcome = fetchAndWait(client);
    EXPECT_EQ(outcome.status, RemoteConfigFetchStatus::failure);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, RemoteConfigError::Code::network);
    EXPECT_NE(outcome.error->localizedDescription.find("could not be fetched"), std::string::npos);
}

TEST_F(RemoteConfigTest, AServerThatNeverAnswersTimesOut)
{
    auto o = options(server.url());
    // 0.3 s is far below the server's five-second hold, so only the client's time-out can end the
    // request.
    o.requestTimeout = Seconds(0.3);
    RemoteConfig client(std::move(o));
    server.hold();
    const auto outcome = fetchAndWait(client);
    // Released after the fetch returned, so the held handler can finish before the fixture stops
    // the server.
    server.release();
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, RemoteConfigError::Code::network);
    // Matching "imed out" accepts both "Timed out" and "timed out".
    EXPECT_NE(outcome.error->localizedDescription.find("imed out"), std::string::npos)
        << outcome.error->localizedDescription;
}

TEST_F(RemoteConfigTest, WithinTheMinimumIntervalAFetchIsThrottledWithoutARequest)
{
    RemoteConfig client(options(server.url()));
    client.setConfigSettings({ Seconds(86400) });
    ASSERT_EQ(fetchAndWait(client).status, RemoteConfigFetchStatus::success);
    EXPECT_EQ(server.hits(), 1);

    // One second short of the interval: 86399 < 86400, so the fetch is refused without a request.
    now += 86399;
    const auto throttled = fetchAndWait(client);
    EXPECT_EQ(throttled.status, RemoteConfigFetchStatus::failure);
    ASSERT_TRUE(throttled.error);
    EXPECT_EQ(throttled.error->code, RemoteConfigError::Code::throttled);
    // The message reports both the elapsed seconds and the interval in whole seconds.
    EXPECT_EQ(throttled.error->localizedDescription,
        "Fetch throttled: the last successful fetch was 86399 seconds ago and the minimum fetch "
        "interval is 86400 seconds.");
    EXPECT_EQ(server.hits(), 1);

    // Elapsed now equals the interval, 86400 of 86400, and that is no longer throttled.
    now += 1;
    EXPECT_EQ(fetchAndWait(client).status, RemoteConfigFetchStatus::success);
    EXPECT_EQ(server.hits(), 2);

    // A clock set back before the last fetch does not lock the client out.
    now -= 10 * 86400;
    // Elapsed is about minus 864000 seconds here.
    EXPECT_EQ(fetchAndWait(client).status, RemoteConfigFetchStatus::success);
    EXPECT_EQ(server.hits(), 3);

    // A zero interval turns throttling off: a fetch right after a successful one still makes a
    // request.
    client.setConfigSettings({ Seconds(0) });
    EXPECT_EQ(fetchAndWait(client).status, RemoteConfigFetchStatus::success);
    EXPECT_EQ(server.hits(), 4);
}

TEST_F(RemoteConfigTest, SetsAndFetchTimeSurviveANewInstance)
{
    {
        RemoteConfig first(options(server.url()));
        server.answer(200, R"({"parameters":{"api_info":"one"}})");
        ASSERT_EQ(fetchAndWait(first).status, RemoteConfigFetchStatus::success);
        ASSERT_TRUE(activateAndWait(first).changed);
        // A day later, so the second fetch is not throttled by the default 43200-second interval.
        now += 86400;
        server.answer(200, R"({"parameters":{"api_info":"two"}})");
        ASSERT_EQ(fetchAndWait(first).status, RemoteConfigFetchStatus::success); // fetched, not activated
    }
    // A new instance over the same folder reads the active set and the last fetch time back from
    // disk.
    RemoteConfig second(options(server.url()));
    EXPECT_EQ(second.configValue("api_info"), "one");
    // The stored time is that of the second fetch, after now moved on by a day.
    EXPECT_EQ(second.lastFetchTime(), Clock::time_point(std::chrono::seconds(now.load())));

    second.setConfigSettings({ Seconds(86400) });
    now += 60;
    // Sixty seconds after the stored time with a day's interval: throttled, so the time read back
    // is in force.
    EXPECT_EQ(fetchAndWait(second).error->code, RemoteConfigError::Code::throttled);

    // The fetched but not activated set was persisted too, so activation now brings in "two".
    EXPECT_TRUE(activateAndWait(second).changed);
    EXPECT_EQ(second.configValue("api_info"), "two");
}

TEST_F(RemoteConfigTest, UnreadableFilesOnDiskCountAsNeverFetched)
{
    const auto o = options(server.url());
    std::filesystem::create_directories(o.folder);
    // A cut-off JSON object as the fetched file and an array where an object belongs as the active
    // file.
    std::ofstream(o.folder / "fetched.json") << "{\"fetchTime\":";
    std::ofstream(o.folder / "active.json") << "[1,2]";
    RemoteConfig client(o);
    EXPECT_FALSE(client.lastFetchTime());
    EXPECT_TRUE(client.activeParameters().empty());
    client.setConfigSettings({ Seconds(86400) });
    // Under a day's interval this fetch could only succeed if no fetch time was taken from the
    // broken file.
    EXPECT_EQ(fetchAndWait(client).status, RemoteConfigFetchStatus::success);
}

TEST_F(RemoteConfigTest, AnActiveSetThatCannotBeSavedIsAnActivationErrorAndStaysAsItWas)
{
    const auto o = options(server.url());
    RemoteConfig client(o);
    // Leaves a fetched set, so activation has something new to save.
    ASSERT_EQ(fetchAndWait(client).status, RemoteConfigFetchStatus::success);
    // A non-empty folder where the file goes: the rename over it fails, even for root.
    std::filesystem::create_directories(o.folder / "active.json" / "blocker");

    const auto outcome = activateAndWait(client);
    EXPECT_FALSE(outcome.changed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, RemoteConfigError::Code::storage);
    // The in-memory active set keeps its earlier, empty contents after the failed save.
    EXPECT_FALSE(client.configValue("api_info"));
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(o.folder))
        EXPECT_EQ(entry.path().filename().string().rfind(".", 0), std::string::npos) << entry.path();
}

TEST_F(RemoteConfigTest, DestroyingTheClientCancelsARequestInProgressAndCompletesEverything)
{
    // Held before the client exists, so the first request stays inside the server's handler until
    // the client cancels it.
    server.hold();
    std::promise<std::optional<RemoteConfigError>> first;
    std::promise<std::optional<RemoteConfigError>> second;
    {
        RemoteConfig client(options(server.url()));
        client.fetch(
            [&](RemoteConfigFetchStatus, std::optional<RemoteConfigError> e) { first.set_value(e); });
        client.fetch(
            [&](RemoteConfigFetchStatus, std::optional<RemoteConfigError> e) { second.set_value(e); });
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (server.hits() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // Exactly one request: the second fetch is still queued behind the first on the worker.
        ASSERT_EQ(server.hits(), 1);
    }
    auto a = first.get_future();
    auto b = second.get_future();
    // Both futures are ready as soon as the destructor returned: one fetch was cancelled in
    // flight, the other while still queued.
    ASSERT_EQ(a.wait_for(0s), std::future_status::ready);
    ASSERT_EQ(b.wait_for(0s), std::future_status::ready);
    EXPECT_EQ(a.get()->code, RemoteConfigError::Code::cancelled);
    EXPECT_EQ(b.get()->code, RemoteConfigError::Code::cancelled);
}

TEST_F(RemoteConfigTest, ShutDownCancelsTheFetchInFlightAndAnswersLaterCallsAtOnce)
{
    server.hold();
    RemoteConfig client(options(server.url()));
    std::promise<std::optional<RemoteConfigError>> inFlight;
    client.fetch([&](RemoteConfigFetchStatus, std::optional<RemoteConfigError> e) { inFlight.set_value(e); });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.hits() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(server.hits(), 1);

    // shutDown waits for the fetch in flight to end before it returns.
    client.shutDown();
    auto a = inFlight.get_future();
    ASSERT_EQ(a.wait_for(0s), std::future_status::ready) << "shutDown returned with the fetch still running";
    EXPECT_EQ(a.get()->code, RemoteConfigError::Code::cancelled);

    std::optional<RemoteConfigError> later;
    bool answered = false;
    // After shutDown the completion runs at once on this thread, so plain locals need no
    // synchronisation.
    client.fetch([&](RemoteConfigFetchStatus, std::optional<RemoteConfigError> e) {
        answered = true;
        later = e;
    });
    ASSERT_TRUE(answered) << "a fetch after shutDown must complete at once";
    EXPECT_EQ(later->code, RemoteConfigError::Code::cancelled);
    // Neither the cancelled fetch nor the later one produced a second request.
    EXPECT_EQ(server.hits(), 1);
    client.shutDown(); // again: nothing
}

// A throw-away CA and a server certificate for 127.0.0.1 signed by it, made with the openssl tool.
ConfigServer::Tls makeCertificates(const std::filesystem::path& dir)
{
    const std::string d = dir.string();
    // Each key is a P-256 elliptic-curve key written without a passphrase (-nodes).
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    // The IP subject alternative name is what lets the certificate match a URL whose host is
    // 127.0.0.1.
    std::ofstream(dir / "san.ext") << "subjectAltName=IP:127.0.0.1\n";
    const std::string script = "cd '" + d + "' && openssl req -x509" + ec
        + " -keyout ca.key -out ca.pem -days 2 -subj '/CN=Lumetta Test CA'" + " && openssl req" + ec
        + " -keyout server.key -out server.csr -subj '/CN=127.0.0.1'"
        + " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
          "-days 2"
        + " -extfile san.ext";
    // Output is discarded; any non-zero exit, including a missing openssl, fails the test with an
    // exception.
    if (std::system(("(" + script + ") >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("openssl could not make the test certificates");
    // ca.pem stays in dir, where the test points caFile at it.
    return { dir / "server.pem", dir / "server.key" };
}

TEST_F(RemoteConfigTest, HttpsTrustsTheConfiguredCaAndRefusesAnUnknownOne)
{
    const auto tls = makeCertificates(home.path());
    ConfigServer secure(tls);

    auto withCa = options(secure.url());
    withCa.caFile = home.path() / "ca.pem";
    // Separate folders, so the two clients share no stored state.
    withCa.folder = home.path() / "with-ca";
    RemoteConfig trusting(std::move(withCa));
    const auto trusted = fetchAndWait(trusting);
    EXPECT_EQ(trusted.status, RemoteConfigFetchStatus::success)
        << (trusted.error ? trusted.error->localizedDescription : "");

    auto withoutCa = options(secure.url());
    withoutCa.folder = home.path() / "without-ca";
    RemoteConfig verifying(std::move(withoutCa));
    // Without the CA the server's chain cannot be verified, so the handshake fails.
    const auto refused = fetchAndWait(verifying);
    EXPECT_EQ(refused.status, RemoteConfigFetchStatus::failure);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, RemoteConfigError::Code::network);
    EXPECT_NE(refused.error->localizedDescription.find("certificate"), std::string::npos)
        << refused.error->localizedDescription;
    // Only the trusting client's request reached the handler; the refused one stopped at the
    // handshake.
    EXPECT_EQ(secure.hits(), 1);
}

TEST(RemoteConfigDocumentTest, RoundTripsAndRejectsNonStringValues)
{
    // Values that are themselves JSON text must come back as the same strings.
    const RemoteConfigParameters parameters { { "api_info", "[]" }, { "keyboard_colors", "{\"light\":{}}" } };
    auto back = decodeRemoteConfigDocument(encodeRemoteConfigDocument(parameters));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, parameters);
    // A null value, an array in place of the object, and empty input each fail to decode.
    EXPECT_FALSE(decodeRemoteConfigDocument(R"({"parameters":{"a":null}})"));
    EXPECT_FALSE(decodeRemoteConfigDocument(R"({"parameters":[]})"));
    EXPECT_FALSE(decodeRemoteConfigDocument(""));
}

} // namespace
} // namespace lumetta
