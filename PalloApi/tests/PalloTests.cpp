/*
 * Exercises the Pallo facade against a real loopback server under virtual time, with the console
 * captured. The fixture tests drive requests through get or customRequest and wait for the
 * recorded completions, then inspect the network layers, their shared helper and what the server
 * received. The plain tests cover defaults, the shared instance under concurrent first use, and
 * asDictionary, all without a server. The remaining tests check how PalloApiSettings configures
 * the facade, how a very deep answer and a TLS backend are handled, and that main-thread checks
 * abort calls made from a worker.
 */
#include "PalloApi/PalloApiSettings.h"
#include "PalloApi/tests/PalloTestSupport.h"

#include <thread>

namespace lumetta::pallotest {
namespace {

using namespace std::chrono_literals;

// The request reaching the server at exactly "/v1/items" shows the tertiary base URL and the path
// were joined with nothing added between them.
TEST_F(PalloTest, BaseUrlIsJoinedWithoutSeparatorAndCustomStoresNothing)
{
    pallo.setApiBaseUrlWith(ApiTypes::tertiary, server.baseUrl());
    // A custom base URL is accepted but stored nowhere; the asserts below check that the primary
    // and secondary URLs stay empty.
    pallo.setApiBaseUrlWith(ApiTypes::custom, "http://ignored.invalid");
    server.respond("/v1/items", Reply::json(R"({"name":"x"})"));
    pallo.get("/v1/items", std::nullopt, DecodeObject<Item> {}, ApiTypes::tertiary, record());
    ASSERT_TRUE(waitForResults(1));
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(server.requests().at(0).path, "/v1/items");

    auto& layer = pallo.networkLayer();
    EXPECT_EQ(layer.tertiaryApi, server.baseUrl());
    EXPECT_FALSE(layer.primaryApi);
    EXPECT_FALSE(layer.secondaryApi);
    // With no primary base URL set, the path comes back unchanged, and a custom request's full URL
    // is used exactly as given.
    EXPECT_EQ(layer.joinedUrl(ApiTypes::primary, "/x"), "/x");
    EXPECT_EQ(layer.joinedUrl(ApiTypes::custom, "http://h/x"), "http://h/x");
    // The multipart layer keeps its own base URLs.
    EXPECT_FALSE(pallo.multipartNetworkLayer().tertiaryApi);
}

TEST_F(PalloTest, SessionTimeOutIsAtLeastOneSecond)
{
    // Each case pairs the value given to setTimeOut with the timeout in seconds both layers must
    // then hold.
    struct Case {
        int given;
        double seconds;
    };
    // Before any setter the request timeout is 10 seconds.
    EXPECT_EQ(pallo.networkLayer().sessionManager->configuration().requestTimeout, Seconds(10));
    // 0 is raised to 1 second, while 1, 2 and 10 are used as given.
    for (const Case c : { Case { 0, 1 }, Case { 1, 1 }, Case { 2, 2 }, Case { 10, 10 } }) {
        const auto* before = pallo.networkLayer().sessionManager.get();
        pallo.setTimeOut(c.given);
        for (LayerBase* layer : { static_cast<LayerBase*>(&pallo.networkLayer()),
                 static_cast<LayerBase*>(&pallo.multipartNetworkLayer()) }) {
            EXPECT_EQ(layer->sessionManager->configuration().requestTimeout, Seconds(c.seconds)) << c.given;
            EXPECT_EQ(layer->sessionManager->configuration().resourceTimeout, Seconds(c.seconds)) << c.given;
        }
        // setTimeOut installs a new session manager rather than changing the old one, so the
        // pointer taken before the call differs.
        EXPECT_NE(pallo.networkLayer().sessionManager.get(), before);
    }
}

TEST_F(PalloTest, SettingsAreSharedByBothLayers)
{
    pallo.setMaxNumberOfRetry(4);
    pallo.showResponseInDebug(true);
    // Both layers point at one helper object, so a setter called on the facade reaches the
    // multipart layer too.
    EXPECT_EQ(pallo.networkLayer().layerHelper, pallo.multipartNetworkLayer().layerHelper);
    EXPECT_EQ(pallo.multipartNetworkLayer().layerHelper->maxRetryCount, 4);
    EXPECT_TRUE(pallo.multipartNetworkLayer().layerHelper->showResponseInConsole);
}

TEST(Pallo, DefaultsBeforeAnySetter)
{
    // A facade of its own, outside the fixture, so no setter has run: one retry, console lines
    // off, a 10-second resource timeout, no header delegate.
    Pallo facade;
    EXPECT_EQ(facade.layerHelper()->maxRetryCount, 1);
    EXPECT_FALSE(facade.layerHelper()->showResponseInConsole);
    EXPECT_EQ(facade.networkLayer().sessionManager->configuration().resourceTimeout, Seconds(10));
    EXPECT_TRUE(facade.networkLayer().headerDelegate.expired());
}

TEST(Pallo, SharedIsMadeOnceUnderConcurrentFirstUse)
{
    // Eight threads call shared() at the same time, and every one must get the same address.
    std::vector<Pallo*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &Pallo::shared(); });
    for (auto& thread : threads)
        thread.join();
    for (auto* pallo : seen)
        EXPECT_EQ(pallo, seen.front());
}

struct Row {
    std::string key;
    int count = 0;
    // Encodes to a JSON object, so asDictionary keeps its members.
    Json encode() const { return Json { { "key", key }, { "count", count } }; }
    static Decoded<Row> decode(const Json&) { return Row {}; }
};

struct Listed {
    // Encodes to an array, so asDictionary yields an empty dictionary.
    Json encode() const { return Json::array({ 1, 2 }); }
    static Decoded<Listed> decode(const Json&) { return Listed {}; }
};

TEST(AsDictionary, ObjectsBecomeDictionariesAndAnythingElseIsEmpty)
{
    const Parameters row = asDictionary(Row { "k", 3 });
    EXPECT_EQ(row, (Parameters { { "key", "k" }, { "count", 3 } }));
    EXPECT_TRUE(asDictionary(Listed {}).empty());
    EXPECT_TRUE(asDictionary(std::string("text")).empty());
}

TEST_F(PalloTest, SettingsConfigureTheFacadeAndRefetchOnlyAfterCustomFailures)
{
    int fetches = 0;
    auto settings = PalloApiSettings::make(pallo, [&] { ++fetches; });
    pallo.setMaxNumberOfRetry(5);
    pallo.showResponseInDebug(true);
    // configure overrides the 5 retries and console lines set just before it, leaving 0 retries
    // and lines off.
    settings->configure();
    EXPECT_EQ(pallo.layerHelper()->maxRetryCount, 0);
    // Bodies carry the user's text: hidden unless asked for.
    EXPECT_FALSE(pallo.layerHelper()->showResponseInConsole);
    // A second settings object asking for shownInConsole turns the lines on.
    PalloApiSettings::make(pallo, {}, PalloApiSettings::ResponseBodies::shownInConsole)->configure();
    EXPECT_TRUE(pallo.layerHelper()->showResponseInConsole);
    // Configuring the first settings object again makes it the status-code delegate checked below.
    settings->configure();
    EXPECT_EQ(pallo.multipartNetworkLayer().sessionManager->configuration().requestTimeout, Seconds(10));
    EXPECT_EQ(pallo.networkLayer().statusCodeDelegate.lock(), settings);

    server.respond("/fail", Reply::empty(500));
    pallo.customRequest(
        server.url("/fail"), HeaderList {}, HttpMethod::post, std::nullopt, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(1));
    // A failed custom request calls the fetch callback once, and with 0 retries the server sees
    // the request only once.
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(server.requestCount(), 1u);

    pallo.setApiBaseUrlWith(ApiTypes::primary, server.baseUrl());
    // The same 500 returned through a request on the primary base URL leaves the fetch count at 1.
    pallo.get("/fail", std::nullopt, DecodeObject<Item> {}, ApiTypes::primary, record());
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(fetches, 1);
}

TEST_F(PalloTest, DeeplyNestedAnswerIsADecodingFailureEvenWithConsoleLinesOn)
{
    auto settings = PalloApiSettings::make(
        pallo, [] {}, PalloApiSettings::ResponseBodies::shownInConsole);
    settings->configure();
    ASSERT_TRUE(pallo.layerHelper()->showResponseInConsole);
    // 300,000 nested arrays: about 600 KB, enough to overflow the stack of any routine that
    // recurses once per level.
    server.respond("/deep", Reply::json(std::string(300'000, '[') + std::string(300'000, ']')));
    pallo.customRequest(
        server.url("/deep"), HeaderList {}, HttpMethod::get, std::nullopt, DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(1));
    // The answer ends as a failed result instead of stopping the process, even though response
    // bodies are written to the console.
    EXPECT_FALSE(results.at(0).has_value());
}

} // namespace
} // namespace lumetta::pallotest

namespace lumetta::pallotest {
namespace {

TEST_F(PalloTest, HttpsBackendNeedsTheConfiguredCaFile)
{
    // The HTTPS server's certificate is checked against its own CA file, which a default facade
    // does not have.
    TestServer secure(TestServer::Scheme::https);
    secure.respond("/secure", Reply::json(R"({"name":"tls"})"));

    pallo.customRequest(secure.url("/secure"), HeaderList {}, HttpMethod::post, std::nullopt,
        DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(1));
    ASSERT_FALSE(results[0]);
    // 60 is libcurl's code for a peer certificate that no known CA verifies; the status code is 0
    // because no HTTP answer arrived.
    EXPECT_EQ(results[0].error().transportError.curlCode, 60);
    EXPECT_EQ(results[0].error().statusCode, 0);

    // This facade is built with the server's CA file in its session configuration.
    Pallo trusting(HttpSessionConfiguration { .caFile = secure.caFile() });
    trusting.setTimeOut(5); // sessions made later keep the CA file
    trusting.customRequest(secure.url("/secure"), HeaderList {}, HttpMethod::post, std::nullopt,
        DecodeObject<Item> {}, record());
    ASSERT_TRUE(waitForResults(2));
    ASSERT_TRUE(results[1]) << results[1].error().description();
    EXPECT_EQ(results[1]->name, "tls");
}

} // namespace
} // namespace lumetta::pallotest

namespace lumetta::pallotest {
namespace {

// A request started from a worker would race the main thread over the layer's session and
// delegates: builds with main-thread checks stop it at once, naming the entry point.
TEST_F(PalloTest, UsingTheFacadeFromAWorkerAborts)
{
#ifdef LUMETTA_MAIN_THREAD_CHECKS
    // The threadsafe style runs each death test in a freshly started copy of the test binary,
    // which the extra threads below need.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    pallo.setApiBaseUrlWith(ApiTypes::primary, server.baseUrl());
    // The message names networkLayer(), so get reaches that check first.
    EXPECT_DEATH(std::thread([&] {
        pallo.get("/v1/items", std::nullopt, DecodeObject<Item> {}, ApiTypes::primary, record());
    }).join(),
        "Pallo::networkLayer\\(\\) must be called on the main thread");
    // A setter checks the thread itself, and its message names it.
    EXPECT_DEATH(std::thread([&] { pallo.setMaxNumberOfRetry(3); }).join(),
        "Pallo::setMaxNumberOfRetry\\(int\\) must be called on the main thread");
#else
    GTEST_SKIP() << "built without LUMETTA_MAIN_THREAD_CHECKS (the debug and asan presets turn it on)";
#endif
}

} // namespace
} // namespace lumetta::pallotest
