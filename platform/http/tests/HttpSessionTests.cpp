/*
 * Runs HttpSession against a local TestServer and checks both sides: the outcome the session
 * reports, and the requests the server recorded in arrival order through server.requests().
 * Completions are not read where they are called. Each test posts the outcome to the main queue
 * with MainQueue::main().async and lets queue.runUntil run that queue, bounded in real time, until
 * the awaited value is set. The cases cover a request's wire form, header filtering, URL
 * rejection, connection and handle reuse, size and time limits, cancellation, multipart upload and
 * TLS trust.
 */
#include "platform/http/HttpSession.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"
#include "testing/http/TestServer.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace lumetta {
namespace {

using testing::Reply;
using testing::TestServer;
using namespace std::chrono_literals;

// Each test gets a fresh server and a session with the default configuration; run is the
// one-request helper most tests share.
class HttpSessionTest : public testing::VirtualTimeTest {
protected:
    // Sends and waits (bounded, in real time) for the completion, handed over through the main
    // queue as the request library does.
    HttpOutcome run(HttpSession& session, HttpRequest request)
    {
        std::optional<HttpOutcome> result;
        // The completion only posts a task; result is assigned inside that task, which runUntil
        // gets to run while it waits.
        session.send(std::move(request), [&](HttpOutcome outcome) {
            MainQueue::main().async(
                [&result, outcome = std::move(outcome)]() mutable { result = std::move(outcome); });
        });
        // If runUntil gives up, this records a failure and a default HttpOutcome is returned, so
        // the caller's own assertions fail instead of an empty optional being read.
        EXPECT_TRUE(queue.runUntil([&] { return result.has_value(); }));
        return result.value_or(HttpOutcome {});
    }

    // Members are destroyed in reverse order, so session is torn down before server.
    TestServer server;
    HttpSession session;
};

TEST_F(HttpSessionTest, SendsMethodHeadersAndBodyAndReturnsTheResponse)
{
    server.respond("/echo", Reply { 201, { { "X-Reply", "yes" } }, R"({"ok":true})" });
    const auto outcome = run(session,
        { HttpMethod::put, server.url("/echo?a=1"),
            { { "Content-Type", "application/json" }, { "X-Token", "t0k" } }, R"({"k":"v"})" });

    ASSERT_FALSE(outcome.error) << outcome.error->description();
    EXPECT_EQ(outcome.statusCode(), 201);
    EXPECT_EQ(outcome.response->body, R"({"ok":true})");
    // Looking up x-reply finds the X-Reply header: names are matched without regard to case.
    EXPECT_EQ(outcome.response->headers.value("x-reply"), "yes");
    EXPECT_EQ(outcome.sentUrl, server.url("/echo?a=1"));

    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.query, "a=1");
    EXPECT_EQ(request.body, R"({"k":"v"})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-Token"), "t0k");
    // libcurl can add Expect: 100-continue to a request with a body; none may reach the server.
    EXPECT_FALSE(request.header("Expect"));
}

TEST_F(HttpSessionTest, BodyWithoutDeclaredTypeIsNotLabelledAForm)
{
    // libcurl labels a posted body application/x-www-form-urlencoded unless a type is given; with
    // none declared, no Content-Type may be sent.
    server.respond("/p", Reply::json("{}"));
    run(session, { HttpMethod::post, server.url("/p"), {}, "{}" });
    EXPECT_FALSE(server.requests().at(0).header("Content-Type"));
}

TEST_F(HttpSessionTest, HeaderThatCannotBeSentIsLeftOut)
{
    server.respond("/p", Reply::json("{}"));
    // An empty name and a value holding CR LF are each dropped on their own; the well-formed X-Ok
    // still goes out, and the CR LF never splits into an Injected header.
    run(session,
        { HttpMethod::get, server.url("/p"),
            { { "", "token" }, { "X-Bad", "a\r\nInjected: 1" }, { "X-Ok", "1" } }, {} });
    const auto request = server.requests().at(0);
    EXPECT_FALSE(request.header("Injected"));
    EXPECT_FALSE(request.header("X-Bad"));
    EXPECT_EQ(request.header("X-Ok"), "1");
}

TEST_F(HttpSessionTest, UnusableUrlFailsWithoutSending)
{
    // Empty, spaced, relative and ftp URLs all fail as invalidUrl with neither sentUrl nor
    // response, and nothing reaches the server.
    for (const char* url : { "", "no scheme", "/path", "ftp://127.0.0.1/" }) {
        const auto outcome = run(session, { HttpMethod::get, url, {}, {} });
        ASSERT_TRUE(outcome.error) << url;
        EXPECT_EQ(outcome.error->kind, HttpError::Kind::invalidUrl);
        EXPECT_FALSE(outcome.sentUrl);
        EXPECT_FALSE(outcome.response);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpSessionTest, NoServerListeningGivesNoResponse)
{
    // The inner server is destroyed at the brace, leaving a URL to a port with no listener.
    std::string url;
    {
        TestServer gone;
        url = gone.url("/x");
    }
    const auto outcome = run(session, { HttpMethod::get, url, {}, {} });
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::transport);
    EXPECT_EQ(outcome.error->curlCode, 7); // CURLE_COULDNT_CONNECT
    // With no response at all, statusCode() reports 0.
    EXPECT_EQ(outcome.statusCode(), 0);
}

TEST_F(HttpSessionTest, SequentialRequestsReuseOneConnection)
{
    server.respond("/r", Reply::json("{}"));
    // Five POSTs in a row on one session must share one connection.
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(run(session, { HttpMethod::post, server.url("/r"), {}, "{}" }).error);
    EXPECT_EQ(server.requestCount(), 5u);
    EXPECT_EQ(server.connectionCount(), 1u);
}

// Transfer handles are reused one after the other: nothing of a request may leak into the next.
TEST_F(HttpSessionTest, NothingOfOneRequestCarriesOverToTheNext)
{
    server.respond("/r", Reply::json(R"({"n":1})"));
    // Methods and payloads alternate so a reused handle would show leftovers: the GETs at 2 and 4
    // follow a PUT with headers and body, and a HEAD, and must send neither while still reading
    // the full body.
    const HttpRequest requests[] = {
        { HttpMethod::put, server.url("/r"), { { "X-Token", "t0k" }, { "Content-Type", "text/plain" } },
            "body" },
        { HttpMethod::head, server.url("/r"), {}, std::nullopt },
        { HttpMethod::get, server.url("/r"), {}, std::nullopt },
        { HttpMethod::delete_, server.url("/r"), {}, std::nullopt },
        { HttpMethod::get, server.url("/r"), {}, std::nullopt },
    };
    std::vector<HttpOutcome> outcomes;
    for (const auto& request : requests)
        outcomes.push_back(run(session, request));

    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[0].method, "PUT");
    EXPECT_EQ(recorded[1].method, "HEAD");
    // The HEAD outcome has no body although the route's reply is JSON; the GET after it must still
    // receive the body.
    EXPECT_TRUE(outcomes[1].response->body.empty());
    for (std::size_t index : { 2u, 4u }) {
        EXPECT_EQ(recorded[index].method, "GET");
        EXPECT_TRUE(recorded[index].body.empty());
        EXPECT_FALSE(recorded[index].header("X-Token"));
        EXPECT_FALSE(recorded[index].header("Content-Type"));
        ASSERT_TRUE(outcomes[index].response);
        EXPECT_EQ(outcomes[index].response->body, R"({"n":1})");
    }
    EXPECT_EQ(recorded[3].method, "DELETE");
    // The first and last requests share a connection, so the HEAD and DELETE in between did not
    // close it.
    EXPECT_EQ(recorded[0].connection, recorded[4].connection);
}

// A handle that served a request serves the next one of the same method and body kind with its
// options, and its header list when the headers are the same: only the new request's URL,
// headers and body may reach the wire.
TEST_F(HttpSessionTest, RequestsOfOneShapeSendOnlyTheirOwnUrlHeadersAndBody)
{
    server.respond("/r", Reply::json("{}"));
    struct Case {
        HttpRequest request;
        const char* method;
        const char* body;
        const char* query;
        bool firstHeaders; // X-First and the declared Content-Type
        std::optional<std::string> second; // X-Second
    };
    // Cases 1 and 2 repeat the same headers, so a header list may be kept; case 3 changes X-Second
    // to 3, which must be sent. A bodyless POST or PUT sends an empty body, and HEAD sends none
    // even when given "ignored".
    const Case cases[] = {
        { { HttpMethod::post, server.url("/r?first=1"),
              { { "X-First", "1" }, { "Content-Type", "application/json" } }, R"({"long":"first body"})" },
            "POST", R"({"long":"first body"})", "first=1", true, std::nullopt },
        { { HttpMethod::post, server.url("/r"), { { "X-Second", "2" } }, "ab" }, "POST", "ab", "", false,
            "2" },
        { { HttpMethod::post, server.url("/r"), { { "X-Second", "2" } }, "cd" }, "POST", "cd", "", false,
            "2" },
        { { HttpMethod::post, server.url("/r"), { { "X-Second", "3" } }, "ef" }, "POST", "ef", "", false,
            "3" },
        { { HttpMethod::post, server.url("/r"), {}, std::nullopt }, "POST", "", "", false, std::nullopt },
        { { HttpMethod::put, server.url("/r"), {}, "put" }, "PUT", "put", "", false, std::nullopt },
        { { HttpMethod::put, server.url("/r"), {}, std::nullopt }, "PUT", "", "", false, std::nullopt },
        { { HttpMethod::head, server.url("/r"), {}, "ignored" }, "HEAD", "", "", false, std::nullopt },
        { { HttpMethod::head, server.url("/r"), {}, std::nullopt }, "HEAD", "", "", false, std::nullopt },
        { { HttpMethod::post, server.url("/r"), {}, "last" }, "POST", "last", "", false, std::nullopt },
    };
    for (const auto& c : cases)
        ASSERT_FALSE(run(session, c.request).error) << c.method << " " << c.body;

    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), std::size(cases));
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorded[i].method, cases[i].method);
        EXPECT_EQ(recorded[i].body, cases[i].body);
        EXPECT_EQ(recorded[i].query, cases[i].query);
        EXPECT_EQ(recorded[i].header("X-First").has_value(), cases[i].firstHeaders);
        EXPECT_EQ(recorded[i].header("Content-Type").has_value(), cases[i].firstHeaders);
        EXPECT_EQ(recorded[i].header("X-Second"), cases[i].second);
        // Content-Length must follow each body: 21 bytes for the first, then 2 for "ab" and 0 for
        // the bodyless POST, never a length left from an earlier request; HEAD is skipped.
        if (recorded[i].method != "HEAD") {
            EXPECT_EQ(
                recorded[i].header("Content-Length"), std::to_string(std::string_view(cases[i].body).size()));
        }
    }
    // All ten requests, across POST, PUT and HEAD, use one connection.
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(HttpSessionTest, RepeatedResponseHeaderIsFoldedIntoOne)
{
    server.respond("/h", Reply { 200, { { "X-Multi", "a" }, { "X-Multi", "b" }, { "X-One", "c" } }, "{}" });
    const auto outcome = run(session, { HttpMethod::get, server.url("/h"), {}, {} });
    ASSERT_TRUE(outcome.response);
    // Both X-Multi lines are joined in arrival order with a comma and a space.
    EXPECT_EQ(outcome.response->headers.value("x-multi"), "a, b");
    EXPECT_EQ(outcome.response->headers.value("X-One"), "c");
}

TEST_F(HttpSessionTest, ResponseBodyPastTheSessionLimitFailsClearly)
{
    HttpSession limited(HttpSessionConfiguration { .maximumResponseSize = 4096 });
    // /exact serves 4097 bytes, one past the limit, and /at-limit serves 4096: a body exactly at
    // maximumResponseSize is accepted, while one byte more is responseTooLarge.
    server.respond("/exact", Reply::json(std::string(4096, ' ') + "1"));
    server.respond("/at-limit", Reply::json(std::string(4095, ' ') + "1"));

    const auto tooLarge = run(limited, { HttpMethod::get, server.url("/exact") });
    ASSERT_TRUE(tooLarge.error);
    EXPECT_EQ(tooLarge.error->kind, HttpError::Kind::responseTooLarge);
    EXPECT_EQ(tooLarge.error->description(), "The response body is larger than 4096 bytes.");

    const auto fits = run(limited, { HttpMethod::get, server.url("/at-limit") });
    ASSERT_FALSE(fits.error) << fits.error->description();
    EXPECT_EQ(fits.response->body.size(), 4096u);

    // The default limit lets a few MiB through.
    server.respond("/large", Reply::json(std::string(3 * 1024 * 1024, ' ') + "1"));
    const auto large = run(session, { HttpMethod::get, server.url("/large") });
    ASSERT_FALSE(large.error) << large.error->description();
}

TEST_F(HttpSessionTest, ConnectionClosedMidBodyIsATransportFailure)
{
    server.respond("/cut", Reply { 200, {}, std::string(1000, 'x'), "text/plain", 0ms, true });
    const auto outcome = run(session, { HttpMethod::get, server.url("/cut"), {}, {} });
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->curlCode, 18); // CURLE_PARTIAL_FILE
    // The status line had already arrived, so the outcome keeps 200 next to the CURLE_PARTIAL_FILE
    // error, unlike the 0 after a failed connect.
    EXPECT_EQ(outcome.statusCode(), 200);
}

TEST_F(HttpSessionTest, IdleLimitFiresWhileTheServerIsSilent)
{
    // The server waits 5000 ms before answering, far past the 200 ms idle limit but well inside
    // the 30 s total, so only the idle limit can end the transfer; the 3 s bound checks that it
    // did so promptly.
    HttpSession impatient({ .requestTimeout = 200ms, .resourceTimeout = 30s });
    server.respond("/slow", Reply { 200, {}, "{}", "application/json", 5000ms });
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = run(impatient, { HttpMethod::get, server.url("/slow"), {}, {} });
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST_F(HttpSessionTest, TotalLimitFiresWhileDataKeepsComing)
{
    // A byte every 50 ms keeps the idle limit happy; the total limit still ends it.
    HttpSession bounded({ .requestTimeout = 1s, .resourceTimeout = 400ms });
    // 100 bytes at one every 50 ms would take about 5 s, more than the 400 ms total allows, while
    // no gap reaches the 1 s idle limit.
    Reply drip = Reply::json(std::string(100, ' '));
    drip.byteInterval = 50ms;
    server.respond("/drip", drip);
    const auto outcome = run(bounded, { HttpMethod::get, server.url("/drip"), {}, {} });
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::timedOut);
    // 28 is CURLE_OPERATION_TIMEDOUT; the 200 status had arrived before the limit ended the body.
    EXPECT_EQ(outcome.error->curlCode, 28);
    EXPECT_EQ(outcome.statusCode(), 200);
}

TEST_F(HttpSessionTest, CancelAllEndsRunningTasksAsCancelled)
{
    // arrived is changed only by tasks on the main queue, so runUntil can read it without a lock.
    int arrived = 0;
    server.respondWith("/slow", [&](const testing::RecordedRequest&) {
        MainQueue::main().async([&arrived] { ++arrived; });
        return Reply { 200, {}, "{}", "application/json", 10000ms };
    });
    std::vector<HttpError::Kind> kinds;
    for (int i = 0; i < 3; ++i) {
        session.send({ HttpMethod::get, server.url("/slow"), {}, {} }, [&](HttpOutcome outcome) {
            MainQueue::main().async(
                [&kinds, kind = outcome.error ? outcome.error->kind : HttpError::Kind::transport] {
                    kinds.push_back(kind);
                });
        });
    }
    // All three requests must reach the server before cancelAll, so it ends transfers that are
    // running rather than ones not yet sent.
    ASSERT_TRUE(queue.runUntil([&] { return arrived == 3; }));
    session.cancelAll();
    // 3000 ms is well under the server's 10000 ms delay, so these completions cannot come from
    // answers.
    ASSERT_TRUE(queue.runUntil([&] { return kinds.size() == 3; }, std::chrono::milliseconds(3000)));
    for (auto kind : kinds)
        EXPECT_EQ(kind, HttpError::Kind::cancelled);
    // The session still works afterwards.
    server.respond("/fast", Reply::json("{}"));
    EXPECT_FALSE(run(session, { HttpMethod::get, server.url("/fast"), {}, {} }).error);
}

TEST_F(HttpSessionTest, DestroyingTheSessionCompletesItsTasks)
{
    server.respond("/slow", Reply { 200, {}, "{}", "application/json", 10000ms });
    std::atomic<int> completions = 0;
    {
        HttpSession shortLived;
        shortLived.send({ HttpMethod::get, server.url("/slow"), {}, {} }, [&](HttpOutcome outcome) {
            EXPECT_EQ(outcome.error->kind, HttpError::Kind::cancelled);
            ++completions;
        });
    }
    // The count is already 1 when the block ends: destroying a session with a running task
    // completes that task as cancelled before the destructor returns.
    EXPECT_EQ(completions, 1);
}

TEST_F(HttpSessionTest, UploadSendsFieldsThenFilesWithProgress)
{
    server.respond("/up", Reply::json("{}"));
    std::vector<double> progress;
    std::optional<HttpOutcome> result;
    // Two text fields and one 200000-byte file; the field value Grüße checks that non-ASCII text
    // arrives unchanged.
    MultipartForm form { { { "title", "Grüße" }, { "kind", "note" } },
        { { "file", "hello.txt", "text/plain", std::string(200000, 'z') } } };
    // The request declares text/plain, yet the server parses three form parts, so the body reaches
    // it as a multipart form.
    session.upload(
        { HttpMethod::post, server.url("/up"), { { "Content-Type", "text/plain" } }, {} }, std::move(form),
        [&](double fraction) {
            MainQueue::main().async([&progress, fraction] { progress.push_back(fraction); });
        },
        [&](HttpOutcome outcome) {
            MainQueue::main().async([&result, outcome = std::move(outcome)] { result = outcome; });
        });
    ASSERT_TRUE(queue.runUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->error) << result->error->description();

    ASSERT_EQ(result->statusCode(), 200) << result->response->body;
    const auto parts = server.requests().at(0).formParts;
    // Fields come first in their given order, then the file with its name and type.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "title");
    EXPECT_EQ(parts[0].content, "Grüße");
    EXPECT_FALSE(parts[0].fileName);
    EXPECT_EQ(parts[1].name, "kind");
    EXPECT_EQ(parts[2].name, "file");
    EXPECT_EQ(parts[2].fileName, "hello.txt");
    EXPECT_EQ(parts[2].contentType, "text/plain");
    EXPECT_EQ(parts[2].content, std::string(200000, 'z'));

    // Progress is reported at least once, never decreases and ends at exactly 1.0.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

// The caller may reuse or inspect the temporary folder as soon as it hears of the upload; and the
// handle that carried the form goes on to send plain requests without it.
TEST_F(HttpSessionTest, UploadFilesAreGoneWhenTheCallerHearsAndTheFormDoesNotCarryOver)
{
    testing::TemporaryHome temporary;
    // TMPDIR points at an empty folder of the test's own, so any file the upload writes goes there
    // and the folder's emptiness can be checked.
    testing::ScopedEnvironment tmpdir("TMPDIR", temporary.path().string());
    server.respond("/up", Reply::json("{}"));
    std::optional<bool> folderEmptyAtCompletion;
    session.upload({ HttpMethod::post, server.url("/up"), {}, {} },
        { { { "kind", "note" } },
            { { "file", "a.bin", "application/octet-stream", std::string(5000, 'a') } } },
        {}, [&](HttpOutcome outcome) {
            // This is checked inside the completion itself, not later on the main queue, so
            // leftover files would still be present.
            const bool empty = std::filesystem::is_empty(temporary.path());
            MainQueue::main().async(
                [&, empty, ok = !outcome.error] { folderEmptyAtCompletion = empty && ok; });
        });
    ASSERT_TRUE(queue.runUntil([&] { return folderEmptyAtCompletion.has_value(); }));
    EXPECT_TRUE(*folderEmptyAtCompletion);

    // The next plain POST on the same session carries no form parts and no Content-Type from the
    // upload.
    ASSERT_FALSE(run(session, { HttpMethod::post, server.url("/up"), {}, "{}" }).error);
    const auto plain = server.requests().at(1);
    EXPECT_EQ(plain.body, "{}");
    EXPECT_TRUE(plain.formParts.empty());
    EXPECT_FALSE(plain.header("Content-Type"));
}

// No session member: each test builds sessions with the trust it needs against an https server.
class HttpsSessionTest : public testing::VirtualTimeTest {
protected:
    TestServer server { TestServer::Scheme::https };
};

TEST_F(HttpsSessionTest, SelfSignedServerIsRefusedWithoutItsCaAndAcceptedWithIt)
{
    server.respond("/tls", Reply::json(R"({"secure":true})"));
    auto runWith = [&](HttpSession& session) {
        std::optional<HttpOutcome> result;
        session.send({ HttpMethod::get, server.url("/tls"), {}, {} }, [&](HttpOutcome outcome) {
            MainQueue::main().async([&result, outcome = std::move(outcome)] { result = outcome; });
        });
        EXPECT_TRUE(queue.runUntil([&] { return result.has_value(); }));
        return *result;
    };

    HttpSession untrusting;
    const auto refused = runWith(untrusting);
    ASSERT_TRUE(refused.error);
    // 60 is CURLE_PEER_FAILED_VERIFICATION; the handshake fails before any request, so the server
    // records none.
    EXPECT_EQ(refused.error->curlCode, 60); // CURLE_PEER_FAILED_VERIFICATION
    EXPECT_EQ(server.requestCount(), 0u);

    // Giving the server's own CA file as caFile is enough for the same self-signed server to be
    // accepted.
    HttpSession trusting({ .caFile = server.caFile() });
    const auto accepted = runWith(trusting);
    ASSERT_FALSE(accepted.error) << accepted.error->description();
    EXPECT_EQ(accepted.response->body, R"({"secure":true})");
}

} // namespace
} // namespace lumetta
