/*
 * Tests the data layer of the facade against a local test server. The tests cover retry timing and
 * counts, the final-failure path with its status, error and unauthorized delegates, explicit
 * headers against delegate headers, and how GET and POST parameters are encoded. They also check
 * the console lines A to E, cancellation, connection reuse, and the exact JSON body. Completions
 * go through record() into `results`, and the fixture's queue is advanced by hand so that
 * retryDelay can be timed exactly.
 */
#include "PalloApi/tests/PalloTestSupport.h"
#include "platform/http/ParameterEncoding.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace lumetta::pallotest {
namespace {

using namespace std::chrono_literals;

// Numbers each token by the call that produced it, so a request carrying "token-2" shows that the
// delegate was asked a second time.
class CountingHeaders final : public HttpCustomizationProtocols {
public:
    std::optional<HeaderList> httpHeaderCustomization(ApiTypes) override
    {
        ++asked;
        return HeaderList { { "Authorization", "token-" + std::to_string(asked) } };
    }
    int asked = 0;
};

// Calls its completion twice and at once. The Pending flag in handleResponse lets only the first
// call schedule a resend.
class CompletingUnauthorized final : public UnauthorizedCustomizationProtocol {
public:
    void unauthorizedCustomization(ApiTypes apiType, std::function<void()> completion) override
    {
        calls.push_back(apiType);
        completion();
        completion(); // a second call must change nothing
    }
    std::vector<ApiTypes> calls;
};

// Serves as both the status handler and the error customizer. It returns "custom" only when it is
// given a JSON object body, and an empty any otherwise.
class RecordingStatus final : public StatusCodeHandlerProtocol, public ErrorCustomizationProtocol {
public:
    void handleStatusCodeFor(ApiTypes apiType, int statusCode) override
    {
        told.emplace_back(apiType, statusCode);
    }
    std::any errorCustomization(const std::optional<Json>& json, ApiTypes) override
    {
        seenJson.push_back(json);
        return json ? std::any(std::string("custom")) : std::any();
    }
    std::vector<std::pair<ApiTypes, int>> told;
    std::vector<std::optional<Json>> seenJson;
};

// The HTML body neither decodes as Item nor parses as a JSON object. So response and json stay
// empty, data keeps the raw text, and line E follows line D.
TEST_F(PalloTest, DefaultFailureIsSentOnceWithLinesADE)
{
    server.respond("/html", Reply::html(500, "<html>oops</html>"));
    pallo.customRequest(server.url("/html"), HeaderList {}, HttpMethod::post, Parameters { { "a", "b" } },
        DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(1));
    queue.advanceUntilIdle();

    EXPECT_EQ(console.lines(), (std::vector<std::string> { lineA(server.url("/html")), lineD, lineE }));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0]);
    const auto& error = results[0].error();
    EXPECT_EQ(error.transportError.kind, HttpError::Kind::unacceptableStatusCode);
    EXPECT_EQ(error.statusCode, 500);
    EXPECT_EQ(error.data, "<html>oops</html>");
    EXPECT_FALSE(error.json);
    EXPECT_FALSE(error.response);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(PalloTest, RetriesAreSentOneAndAHalfSecondsApartUpToTheMaximum)
{
    struct Case {
        int maxRetryCount;
        int sends;
    };
    // maxRetryCount 0 and 1 both give one send, because attempt 1 < 0 and 1 < 1 are both false.
    // With 3, attempts 1 and 2 retry, and attempt 3 < 3 ends the run.
    for (const Case c : { Case { 0, 1 }, Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 } }) {
        SCOPED_TRACE(c.maxRetryCount);
        Console::Capture lines;
        // A fresh facade for each case keeps its retry setting away from the fixture's `pallo`.
        Pallo facade;
        facade.setMaxNumberOfRetry(c.maxRetryCount);
        const std::string path = "/retry" + std::to_string(c.maxRetryCount);
        server.respond(path, Reply::empty(503));
        results.clear();
        facade.get(server.url(path), std::nullopt, DecodeObject<Item> {}, ApiTypes::custom, record());

        std::vector<std::string> expected { lineA(server.url(path)) };
        ASSERT_TRUE(queue.runUntil([&] { return lines.lines().size() >= expected.size(); }));
        for (int attempt = 2; attempt <= c.sends; ++attempt) {
            // At 1.499 seconds nothing new may be printed. The next millisecond reaches
            // retryDelay, and line C is printed just before the resend.
            queue.advance(1.499s);
            EXPECT_EQ(lines.lines(), expected) << "retried early";
            queue.advance(0.001s);
            expected.push_back(lineC(attempt));
            // The resend's answer may already have printed its line A, so only the prefix is
            // compared.
            const auto now = lines.lines(); // the answer may already be in as well
            ASSERT_GE(now.size(), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), now.begin()));
            expected.push_back(lineA(server.url(path)));
            ASSERT_TRUE(queue.runUntil([&] { return lines.lines().size() >= expected.size(); }));
        }
        ASSERT_TRUE(queue.runUntil([&] { return results.size() == 1; }));
        expected.push_back(lineD);
        expected.push_back(lineE);
        // Ten more seconds show that no further retry starts after lines D and E.
        queue.advance(10s);
        EXPECT_EQ(lines.lines(), expected);
        EXPECT_EQ(server.requestsTo(path).size(), static_cast<std::size_t>(c.sends));
        EXPECT_EQ(results.size(), 1u);
    }
}

// The run goes like this. Attempt 1 gets a 500 and is retried with the same headers. Attempt 2 is
// the last: its 401 decodes, so the delegate is asked and the completion is held. After retryDelay
// the resend takes fresh headers as attempt 3, which is not flagged as last. Its 401 is final
// because 3 < 2 is false, and it is not handed to the delegate.
TEST_F(PalloTest, FinalUnauthorizedReSendsOnceWithFreshHeaders)
{
    auto headers = std::make_shared<CountingHeaders>();
    auto unauthorized = std::make_shared<CompletingUnauthorized>();
    pallo.setHeaderCompletion(headers);
    pallo.setUnauthorized(unauthorized);
    pallo.setMaxNumberOfRetry(2);
    server.respondInSequence("/auth",
        { Reply::json(R"({"name":"busy"})", 500), Reply::json(R"({"name":"who"})", 401),
            Reply::json(R"({"name":"still no"})", 401) });

    pallo.get(server.url("/auth"), std::nullopt, DecodeObject<Item> {}, ApiTypes::primary, record());
    ASSERT_TRUE(waitForLines(1));
    queue.advance(1.5s); // retry: attempt 2, same headers
    // There is no line E after D because the 401 body decodes as Item.
    ASSERT_TRUE(waitForLines(4)); // A, C, A, D (the 401 decodes: no E)
    EXPECT_EQ(unauthorized->calls, std::vector<ApiTypes> { ApiTypes::primary });
    // Nothing is delivered yet: the completion is parked with the pending resend.
    EXPECT_TRUE(results.empty());

    // The resend waits retryDelay as well, and it asks for headers only when it fires.
    queue.advance(1.499s);
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(headers->asked, 1);
    queue.advance(0.001s); // the re-send asks for fresh headers
    EXPECT_EQ(headers->asked, 2);
    ASSERT_TRUE(waitForResults(1));
    queue.advanceUntilIdle();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Authorization"), "token-1");
    EXPECT_EQ(requests[1].header("Authorization"), "token-1");
    EXPECT_EQ(requests[2].header("Authorization"), "token-2");
    EXPECT_EQ(unauthorized->calls.size(), 1u);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0]);
    EXPECT_EQ(results[0].error().statusCode, 401);
    EXPECT_EQ(results[0].error().response->name, "still no");
    const std::string url = server.url("/auth");
    EXPECT_EQ(console.lines(),
        (std::vector<std::string> { lineA(url), lineC(2), lineA(url), lineD, lineA(url), lineD }));
}

// The first two cases end on a first attempt and the delegate is not asked. The last two reach
// attempt 2, but {"name":7} and an empty body do not decode, and the delegate is only asked with a
// decoded body.
TEST_F(PalloTest, UnauthorizedDelegateIsNotAskedOnAFirstAttemptOrAnUndecodableBody)
{
    struct Case {
        int maxRetryCount;
        const char* body;
    };
    auto unauthorized = std::make_shared<CompletingUnauthorized>();
    pallo.setUnauthorized(unauthorized);
    int index = 0;
    for (const Case c : { Case { 1, R"({"name":"x"})" }, Case { 0, R"({"name":"x"})" },
             Case { 2, R"({"name":7})" }, Case { 2, "" } }) {
        SCOPED_TRACE(index);
        pallo.setMaxNumberOfRetry(c.maxRetryCount);
        const std::string path = "/u" + std::to_string(index++);
        server.respond(path, Reply::json(c.body, 401));
        results.clear();
        pallo.get(server.url(path), std::nullopt, DecodeObject<Item> {}, ApiTypes::custom, record());
        // Each poll moves the clock by retryDelay, so any pending retry fires until a result
        // arrives.
        ASSERT_TRUE(queue.runUntil([&] {
            queue.advance(1.5s);
            return !results.empty();
        }));
        ASSERT_FALSE(results[0]);
        EXPECT_EQ(results[0].error().statusCode, 401);
    }
    EXPECT_TRUE(unauthorized->calls.empty());
}

// A supplied HeaderList, whether full or empty, bypasses the header delegate. Only std::nullopt
// makes the layer ask it.
TEST_F(PalloTest, ExplicitHeadersNeverAskTheHeaderDelegate)
{
    auto headers = std::make_shared<CountingHeaders>();
    pallo.setHeaderCompletion(headers);
    server.respond("/h", Reply::json(R"({"name":"ok"})"));

    pallo.customRequest(server.url("/h"), HeaderList { { "accept", "application/json" }, { "X-Key", "k" } },
        HttpMethod::post, std::nullopt, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(1));
    pallo.customRequest(
        server.url("/h"), HeaderList {}, HttpMethod::post, std::nullopt, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(headers->asked, 0);
    EXPECT_EQ(server.requests().at(0).header("X-Key"), "k");

    pallo.customRequest(
        server.url("/h"), std::nullopt, HttpMethod::post, std::nullopt, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(3));
    EXPECT_EQ(headers->asked, 1);
    EXPECT_EQ(server.requests().at(2).header("Authorization"), "token-1");
}

// GET puts the parameters in the query in key order, with arrays as repeated "ids[]" and true as
// "1". POST sends them as a JSON body with that content type and no query.
TEST_F(PalloTest, GetSendsParametersAsQueryAndPostAsJsonBody)
{
    server.respond("/p", Reply::json(R"({"name":"ok"})"));
    const Parameters parameters { { "text", "a b" }, { "ids", Json::array({ 1, 2 }) }, { "flag", true } };
    pallo.get(server.url("/p"), parameters, DecodeObject<Item> {}, ApiTypes::custom, record());
    ASSERT_TRUE(waitForResults(1));
    pallo.post(server.url("/p"), parameters, DecodeObject<Item> {}, ApiTypes::custom, record());
    ASSERT_TRUE(waitForResults(2));

    const auto requests = server.requests();
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].queryItems(),
        (testing::Headers { { "flag", "1" }, { "ids[]", "1" }, { "ids[]", "2" }, { "text", "a b" } }));
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_TRUE(requests[1].query.empty());
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(parseJson(requests[1].body).value(), Json(parameters));
    EXPECT_EQ(results[0]->name, "ok");
    EXPECT_EQ(results[1]->name, "ok");
}

// Destroying the server leaves a URL that nothing listens on. No HTTP response arrives, so the
// status code is 0 and there is no data.
TEST_F(PalloTest, NoServerListeningGivesStatusZeroAndNoData)
{
    std::string url;
    {
        TestServer gone;
        url = gone.url("/nothing");
    }
    pallo.customRequest(url, HeaderList {}, HttpMethod::post, std::nullopt, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(1));
    const auto& error = results.at(0).error();
    EXPECT_EQ(error.statusCode, 0);
    EXPECT_FALSE(error.data);
    EXPECT_EQ(error.transportError.kind, HttpError::Kind::transport);
    EXPECT_EQ(console.lines(), (std::vector<std::string> { lineA(url), lineD, lineE }));
}

// An empty URL and one with a space both fail as invalidUrl before anything is sent. With no sent
// URL, line A shows "-".
TEST_F(PalloTest, UnusableUrlFailsWithoutSendingAndShowsADash)
{
    for (const char* url : { "", "http://bad host/" }) {
        Console::Capture lines;
        results.clear();
        pallo.customRequest(
            url, HeaderList {}, HttpMethod::post, std::nullopt, DecodeObject<Item> {}, record());
        ASSERT_TRUE(waitForResults(1));
        EXPECT_EQ(results[0].error().transportError.kind, HttpError::Kind::invalidUrl);
        EXPECT_EQ(results[0].error().statusCode, 0);
        EXPECT_EQ(lines.lines(), (std::vector<std::string> { lineA("-"), lineD, lineE }));
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

// A 200 whose body does not decode still takes the final-failure path. The status handler is told
// 200, and because the body is an object the customizer returns "custom".
TEST_F(PalloTest, BodyThatDoesNotDecodeIsAFailureEvenWith200)
{
    auto status = std::make_shared<RecordingStatus>();
    pallo.setStatusCodeHandler(status);
    pallo.setCustomErrorManager(status);
    server.respond("/typed", Reply::json(R"({"name":5})"));
    pallo.post(server.url("/typed"), std::nullopt, DecodeObject<Item> {}, ApiTypes::custom, record());
    ASSERT_TRUE(waitForResults(1));

    const auto& error = results[0].error();
    EXPECT_EQ(error.transportError.kind, HttpError::Kind::decodingFailed);
    EXPECT_EQ(error.statusCode, 200);
    EXPECT_EQ(error.data, R"({"name":5})");
    EXPECT_EQ(error.json, parseJson(R"({"name":5})").value());
    EXPECT_FALSE(error.response);
    EXPECT_EQ(std::any_cast<std::string>(error.customErrorMessage), "custom");
    EXPECT_EQ(status->told, (std::vector<std::pair<ApiTypes, int>> { { ApiTypes::custom, 200 } }));
    EXPECT_EQ(console.lines().back(), lineE);
}

// The 400 body decodes, so it comes back in response and line E is not printed.
TEST_F(PalloTest, ErrorBodyThatDecodesIsHandedBackWithStatusAndDelegates)
{
    auto status = std::make_shared<RecordingStatus>();
    pallo.setStatusCodeHandler(status);
    pallo.setCustomErrorManager(status);
    server.respond("/bad", Reply::json(R"({"name":"invalid"})", 400));
    pallo.get(server.url("/bad"), std::nullopt, DecodeObject<Item> {}, ApiTypes::custom, record());
    ASSERT_TRUE(waitForResults(1));

    const auto& error = results[0].error();
    EXPECT_EQ(error.response->name, "invalid");
    EXPECT_EQ(error.statusCode, 400);
    EXPECT_EQ(status->told, (std::vector<std::pair<ApiTypes, int>> { { ApiTypes::custom, 400 } }));
    EXPECT_EQ(console.lines(), (std::vector<std::string> { lineA(server.url("/bad")), lineD }));
}

// The delegates are held weakly. Once the test drops its references they are not asked, and no
// Authorization header is sent.
TEST_F(PalloTest, ReleasedDelegatesAreNoLongerAsked)
{
    auto headers = std::make_shared<CountingHeaders>();
    auto status = std::make_shared<RecordingStatus>();
    pallo.setHeaderCompletion(headers);
    pallo.setStatusCodeHandler(status);
    headers.reset();
    status.reset();
    server.respond("/gone", Reply::empty(500));
    pallo.get(server.url("/gone"), std::nullopt, DecodeObject<Item> {}, ApiTypes::custom, record());
    ASSERT_TRUE(waitForResults(1));
    EXPECT_FALSE(server.requests().at(0).header("Authorization"));
    EXPECT_EQ(results[0].error().statusCode, 500);
}

TEST_F(PalloTest, ResponseLineBFollowsTheSetting)
{
    struct Case {
        bool show;
        const char* body;
        bool lineB;
    };
    int index = 0;
    // Case one has line B turned off. The next two cases have an object and an array of objects,
    // which get line B. The last is an array of numbers, which responseDescription rejects.
    for (const Case c : { Case { false, R"({"name":"a"})", false }, Case { true, R"({"name":"a"})", true },
             Case { true, R"([{"name":"a"}])", true }, Case { true, R"([1,2])", false } }) {
        SCOPED_TRACE(index);
        Console::Capture lines;
        pallo.showResponseInDebug(c.show);
        const std::string path = "/b" + std::to_string(index++);
        server.respond(path, Reply::json(c.body));
        results.clear();
        pallo.get(server.url(path), std::nullopt, DecodeObject<Item> {}, ApiTypes::custom, record());
        ASSERT_TRUE(waitForResults(1));
        queue.advanceUntilIdle();
        const auto written = lines.lines();
        ASSERT_GE(written.size(), 1u);
        // Line B, if printed, comes right after line A, so it is written[1].
        EXPECT_EQ(
            written.size() >= 2 && written[1].starts_with("************************* Pallo Api Response"),
            c.lineB);
        if (c.lineB) {
            EXPECT_EQ(written[1],
                "************************* Pallo Api Response ***************************** \n\n "
                    + dumpJson(parseJson(c.body).value()) + " \n\n");
        }
    }
}

TEST_F(PalloTest, SequentialRequestsShareOneConnection)
{
    server.respond("/r", Reply::json(R"({"name":"x"})"));
    // Each request waits for its result before the next one starts, so the idle connection can be
    // reused.
    for (int i = 0; i < 4; ++i) {
        pallo.customRequest(server.url("/r"), HeaderList {}, HttpMethod::post, Parameters { { "i", i } },
            DecodeObject<Item> {}, record());
        ASSERT_TRUE(waitForResults(i + 1));
    }
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(PalloTest, CancelAllFailsRunningRequestsWithoutRetry)
{
    int arrived = 0;
    // The reply is held back for 10 seconds. The arrival counter is bumped on the main queue, so
    // the test knows the request is in flight before it cancels.
    server.respondWith("/slow", [&](const testing::RecordedRequest&) {
        MainQueue::main().async([&arrived] { ++arrived; });
        Reply reply = Reply::json("{}");
        reply.delay = 10s;
        return reply;
    });
    pallo.setMaxNumberOfRetry(3);
    pallo.post(server.url("/slow"), std::nullopt, DecodeObject<Item> {}, ApiTypes::custom, record());
    ASSERT_TRUE(queue.runUntil([&] { return arrived == 1; }));
    // A cancelled error skips the retry, even though 3 tries are allowed.
    pallo.cancelAllRequests();
    ASSERT_TRUE(waitForResults(1));
    // Letting the held reply's delay pass shows that no late retry or second completion follows.
    queue.advance(10s);
    EXPECT_EQ(results[0].error().transportError.kind, HttpError::Kind::cancelled);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(results.size(), 1u);
}

// The body is written straight from the parameters; it must be byte for byte what the JSON
// encoding of the whole dictionary gives (escaping, number forms, invalid UTF-8 replaced).
TEST(NetworkLayerBody, JsonBodyIsExactlyTheDictionarysEncoding)
{
    // The cases cover escapes and control characters, invalid UTF-8 in keys and values, uint64 max
    // and int64 min, nested containers, long strings, and an empty dictionary.
    const std::vector<Parameters> cases {
        {},
        { { "a", "b" } },
        { { "quote\"and\\slash", "line\nbreak\ttab\x01" }, { "é", "日本" } },
        { { "bad", std::string("\xff\xfe ok") }, { std::string("k\xc3"), 1 } },
        { { "n", nullptr }, { "f", 0.1 }, { "i", -7 }, { "u", 18446744073709551615ull }, { "t", true } },
        { { "nested", Json { { "z", Json::array({ 1, "x", Json::object() }) }, { "a", Json::array() } } } },
        { { "a long key that does not fit in a short string buffer", std::string(600, 'v') } },
        { { " !#~/", "\x7f" }, { "plain", "ok" }, { "min", std::numeric_limits<std::int64_t>::min() },
            { "zero", 0 }, { "no", false } },
        { { "escaped key\n", "plain value" }, { "plain key", "escaped\"value" }, { "z", "" } },
    };
    // The layer is built directly with a fresh LayerHelper. makeRequest only builds the request,
    // so nothing is sent.
    auto layer = NetworkLayer::create(std::make_shared<LayerHelper>());
    for (const auto& parameters : cases) {
        const auto request
            = layer->makeRequest("http://h/p", HttpMethod::post, {}, parameters, ApiTypes::custom);
        ASSERT_TRUE(request.body.has_value());
        EXPECT_EQ(*request.body, encodeJsonBody(Json(parameters)));
    }
}

} // namespace
} // namespace lumetta::pallotest
