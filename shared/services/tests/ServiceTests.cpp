// The service operations against a real loopback server, a settings store and a keychain of
// the test's own, on virtual time.
#include "platform/config/DeviceHome.h"
#include "platform/runtime/Console.h"
#include "platform/secrets/FileSecretStore.h"
#include "shared/services/KeyboardApiService.h"
#include "shared/services/MainApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"
#include "testing/http/TestServer.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

using testing::Reply;
using testing::TestServer;
using Categories = std::vector<CategoryItemResponseModel>;
using Suggestions = std::vector<SuggestionItemResponseModel>;

// The value every row built by row() carries; tests compare header values against it.
const std::string token = "Qz4!pR7#kW2%xN8vB";

// The header name defaults to "access-token"; passing nullopt gives a row that has a token but no
// header name.
ApiEndpointsModel row(EndPoints key, std::string url, std::optional<std::string> tokenKey = "access-token")
{
    return { key, std::move(url), std::move(tokenKey), token };
}

class ServiceTest : public testing::VirtualTimeTest {
protected:
    // Hands the fixture's settings, keychain and pallo to each service call.
    ServiceEnvironment environment() { return { settings, keychain, pallo }; }

    void storeTable(std::vector<ApiEndpointsModel> table)
    {
        ASSERT_TRUE(
            settings.setValue(remoteConfigDataSetting, RemoteConfigData { std::move(table), std::nullopt }));
    }
    void storeStandardTable()
    {
        // Maps the three endpoints the tests use to server paths of matching names; each test
        // still sets the reply it needs.
        storeTable({ row(EndPoints::lustrel, server.url("/lustrel_result_v2")),
            row(EndPoints::category, server.url("/category")),
            row(EndPoints::userCreation, server.url("/user_creation")) });
    }

    // Records each result with the thread it arrived on and how many times the completion ran.
    template <class T> struct Outcome {
        std::vector<ServiceResult<T>> results;
        // Starts true and can only turn false: a single completion off the main queue's thread
        // leaves it false.
        bool onMainThread = true;
    };
    template <class T> ServiceCompletion<T> record(Outcome<T>& outcome)
    {
        // The completion holds outcome by reference, so the Outcome must outlive the call it is
        // given to.
        return [this, &outcome](ServiceResult<T> result) {
            outcome.onMainThread = outcome.onMainThread && queue.isCurrentThread();
            outcome.results.push_back(std::move(result));
        };
    }
    // Waits for the first result, then lets any stray second call show up.
    template <class T> const ServiceResult<T>& single(Outcome<T>& outcome)
    {
        EXPECT_TRUE(queue.runUntil([&] { return !outcome.results.empty(); }));
        // After the first result, the remaining virtual time is run out, so a second completion
        // call would show up in the count below.
        queue.advanceUntilIdle();
        EXPECT_EQ(outcome.results.size(), 1u);
        EXPECT_TRUE(outcome.onMainThread);
        // When nothing arrived, a default HttpError is pushed so front() has an element to return;
        // the EXPECTs above have already failed.
        if (outcome.results.empty())
            outcome.results.push_back(std::unexpected(HttpError {}));
        return outcome.results.front();
    }

    testing::TemporaryHome home;
    UserDefaultsUtility settings { home.path() / "shared.db", home.path() / "standard.db" };
    KeychainManager keychain { "app.lumetta.identity", "app.lumetta.shared",
        std::make_shared<FileSecretStore>(DeviceHome(home.path())) };
    TestServer server;
    Console::Capture console;
    Pallo pallo;
};

TEST_F(ServiceTest, CategoriesSendTheLanguageWithTheRowHeadersAndDecodeTheFeatures)
{
    storeStandardTable();
    ASSERT_TRUE(settings.setPersistedLocaleId(std::string("de")));
    // The second category has only a name; its feature and iconURL decode as empty.
    server.respond("/category", Reply::json(R"({"result":true,"responseMessage":"Success","data":[
        {"feature":"grammar","name":"Fix Grammar","iconURL":"http://x/grammar.svg"},{"name":"Only a name"}]})"));

    Outcome<Categories> outcome;
    KeyboardApiService::getCategories(record(outcome), environment());
    const auto& result = single(outcome);

    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->result, true);
    EXPECT_EQ(result->responseMessage, "Success");
    ASSERT_TRUE(result->data);
    EXPECT_EQ(*result->data,
        (Categories { { "grammar", "Fix Grammar", "http://x/grammar.svg" },
            { std::nullopt, "Only a name", std::nullopt } }));

    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/category");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("access-token"), token);
    // The categories body holds the language and nothing else.
    EXPECT_EQ(parseJson(request.body).value_or(Json()), Json({ { "language", "de" } }));
}

TEST_F(ServiceTest, SuggestionsSendTheFourMembersUnchanged)
{
    storeStandardTable();
    // A region-qualified locale is sent as stored, not cut to "fr".
    ASSERT_TRUE(settings.setPersistedLocaleId(std::string("fr_FR")));
    ASSERT_TRUE(keychain.save(KeychainKey::userId, "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11"));
    server.respond("/lustrel_result_v2",
        Reply::json(R"({"result":true,"data":[{"response":"I have an apple","match":"have an"}]})"));

    Outcome<Suggestions> outcome;
    // The text, with quotes, a non-ASCII letter and a trailing newline, must come back from the
    // body unchanged.
    KeyboardApiService::getSuggestions(
        "Fix Grammar", "i has a apple \"é\"\n", record(outcome), environment());
    const auto& result = single(outcome);

    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->data, (Suggestions { { "I have an apple", "have an" } }));
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.path, "/lustrel_result_v2");
    EXPECT_EQ(request.header("access-token"), token);
    EXPECT_EQ(parseJson(request.body).value_or(Json()),
        Json({ { "language", "fr_FR" }, { "category", "Fix Grammar" }, { "text", "i has a apple \"é\"\n" },
            { "user_id", "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11" } }));
}

TEST_F(ServiceTest, MissingLocaleAndUserIdentifierSendEnAndTheEmptyText)
{
    storeStandardTable();
    server.respond("/lustrel_result_v2", Reply::json(R"({"result":true,"data":[]})"));

    Outcome<Suggestions> outcome;
    KeyboardApiService::getSuggestions("grammar", "text", record(outcome), environment());
    ASSERT_TRUE(single(outcome));

    ASSERT_EQ(server.requestCount(), 1u);
    // Without a stored locale the language is "en"; without a stored identifier user_id is the
    // empty string, not left out.
    EXPECT_EQ(parseJson(server.requests()[0].body).value_or(Json()),
        Json({ { "language", "en" }, { "category", "grammar" }, { "text", "text" }, { "user_id", "" } }));
}

TEST_F(ServiceTest, WithoutAnEndpointTheCallFailsAsAnInvalidUrlAndSendsNothing)
{
    struct Case {
        const char* name;
        std::optional<std::vector<ApiEndpointsModel>> table;
    };
    // Four ways the category URL can be missing: no record, no rows, only a row for another
    // endpoint, and a category row with no url.
    const std::vector<Case> cases {
        { "no record", std::nullopt },
        { "empty table", std::vector<ApiEndpointsModel> {} },
        { "no category row", std::vector { row(EndPoints::lustrel, server.url("/category")) } },
        { "row without url",
            std::vector { ApiEndpointsModel { EndPoints::category, std::nullopt, "access-token", token } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the record left by the one before it.
        if (c.table)
            storeTable(*c.table);
        else
            ASSERT_TRUE(settings.setValue(remoteConfigDataSetting, std::nullopt));
        Outcome<Categories> outcome;
        KeyboardApiService::getCategories(record(outcome), environment());
        const auto& result = single(outcome);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, HttpError::Kind::invalidUrl) << result.error().description();
    }
    // Checked once after the loop: none of the four cases sent anything.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ServiceTest, ATableThatDoesNotDecodeCountsAsNoTable)
{
    // "lustrel" is the raw value; the stored form is "textLustrel".
    const std::string stored = R"({"apiInfo":[{"key":"lustrel","url":")" + server.url("/lustrel_result_v2")
        + R"(","tokenKey":"access-token","token":"t"}]})";
    // Written as raw text into the shared suite, past the typed setValue, so the stored record
    // holds a key that fails to decode.
    ASSERT_TRUE(settings.sharedSuite->setData("remoteConfigData", stored));

    Outcome<Suggestions> outcome;
    KeyboardApiService::getSuggestions("grammar", "text", record(outcome), environment());
    const auto& result = single(outcome);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, HttpError::Kind::invalidUrl);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ServiceTest, TheFirstRowWithTheKeyIsUsedAndRowsWithoutAKeyAreSkipped)
{
    // The keyless row comes first and is skipped; of the two category rows the first is used.
    storeTable({ ApiEndpointsModel { std::nullopt, server.url("/keyless"), "access-token", "k" },
        ApiEndpointsModel { EndPoints::category, server.url("/first"), "first-token", "1" },
        ApiEndpointsModel { EndPoints::category, server.url("/second"), "second-token", "2" } });
    server.respond("/first", Reply::json("{}"));

    Outcome<Categories> outcome;
    KeyboardApiService::getCategories(record(outcome), environment());
    ASSERT_TRUE(single(outcome));

    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/first");
    EXPECT_EQ(server.requests()[0].header("first-token"), "1");
    // Only the chosen row's header is sent; the second row's header name is absent.
    EXPECT_FALSE(server.requests()[0].header("second-token"));
}

TEST_F(ServiceTest, ARowWithoutTokenKeyGivesAThirdHeaderWithAnEmptyName)
{
    const auto tokenOnly = row(EndPoints::category, server.url("/category"), std::nullopt);
    storeTable({ tokenOnly });

    // What the request library is handed: three entries, the last one nameless with the token.
    const auto handed = serviceHeaders(endpointRow(settings, EndPoints::category));
    EXPECT_EQ(handed.entries(),
        (std::vector<HttpHeader> {
            { "accept", "application/json" },
            { "Content-Type", "application/json" },
            { "", token },
        }));
    // With no row at all, the third entry has both an empty name and an empty value.
    EXPECT_EQ(serviceHeaders(std::nullopt).entries().back(), (HttpHeader { "", "" }));

    // On the wire the nameless header is left off; the request still goes out.
    server.respond("/category", Reply::json("{}"));
    Outcome<Categories> outcome;
    KeyboardApiService::getCategories(record(outcome), environment());
    ASSERT_TRUE(single(outcome));
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.header("accept"), "application/json");
    // On the wire the token appears under no header name at all.
    for (const auto& [name, value] : request.headers)
        EXPECT_NE(value, token) << name;
}

TEST_F(ServiceTest, AnEmptyObjectIsAnEnvelopeWithNothingSet)
{
    storeStandardTable();
    server.respond("/category", Reply::json("{}"));

    Outcome<Categories> outcome;
    KeyboardApiService::getCategories(record(outcome), environment());
    const auto& result = single(outcome);
    ASSERT_TRUE(result) << result.error().description();
    // Equal to a default-constructed envelope: result, responseMessage and data are all empty.
    EXPECT_EQ(*result, BaseResponseModel<Categories> {});
}

TEST_F(ServiceTest, FailuresCarryOnlyTheTransportError)
{
    struct Case {
        const char* name;
        Reply reply;
        HttpError::Kind kind;
    };
    const std::vector<Case> cases {
        { "data is an object", Reply::json(R"({"result":true,"data":{"feature":"grammar"}})"),
            HttpError::Kind::decodingFailed },
        { "result is text", Reply::json(R"({"result":"true"})"), HttpError::Kind::decodingFailed },
        { "400 with a valid envelope",
            Reply::json(R"({"result":false,"responseMessage":"Bad","data":[]})", 400),
            HttpError::Kind::unacceptableStatusCode },
    };
    storeStandardTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.respond("/category", c.reply);
        Outcome<Categories> outcome;
        KeyboardApiService::getCategories(record(outcome), environment());
        const auto& result = single(outcome);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, c.kind) << result.error().description();
    }
}

TEST_F(ServiceTest, ResultFalseStillArrivesAsSuccess)
{
    storeStandardTable();
    // The body says result false, but the status is 200, so the call succeeds and the caller must
    // read result itself.
    server.respond("/user_creation", Reply::json(R"({"result":false,"responseMessage":"Nope"})"));

    Outcome<std::string> outcome;
    MainApiService::createUser("ABC", record(outcome), environment());
    const auto& result = single(outcome);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->result, false);
    EXPECT_EQ(result->responseMessage, "Nope");
}

TEST_F(ServiceTest, CreateUserReplacesTheQueryAndSendsNoBody)
{
    const std::string userId = "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11";
    // The stored URL carries its own query, including a user_id, which must not survive.
    storeTable({ row(EndPoints::userCreation, server.url("/user_creation?user_id=OLD&x=1")) });
    server.respond("/user_creation",
        Reply::json(R"({"result":true,"responseMessage":"User created","data":")" + userId + "\"}"));

    Outcome<std::string> outcome;
    MainApiService::createUser(userId, record(outcome), environment());
    const auto& result = single(outcome);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->data, userId);

    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    // The whole query is replaced, so x=1 is dropped along with the old user_id.
    EXPECT_EQ(request.query, "user_id=" + userId);
    // createUser sends its identifier only in the query, with an empty body, though Content-Type
    // is still application/json.
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.header("access-token"), token);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

// Headers are passed explicitly: the library's header delegate is never asked for them.
TEST_F(ServiceTest, TheHeaderDelegateIsNotAsked)
{
    // Counts each time it is asked and would add a header that the test then looks for on the
    // wire.
    struct Delegate : HttpCustomizationProtocols {
        int asked = 0;
        std::optional<HeaderList> httpHeaderCustomization(ApiTypes) override
        {
            ++asked;
            return HeaderList { { "delegate-header", "yes" } };
        }
    };
    const auto delegate = std::make_shared<Delegate>();
    pallo.setHeaderCompletion(delegate);
    storeStandardTable();
    server.respond("/category", Reply::json("{}"));

    Outcome<Categories> outcome;
    KeyboardApiService::getCategories(record(outcome), environment());
    ASSERT_TRUE(single(outcome));
    // Never asked, and below its header is absent, since the service supplies its own headers.
    EXPECT_EQ(delegate->asked, 0);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(server.requests()[0].header("delegate-header"));
}

// What lets the companion application refetch its endpoint table after a failed registration.
TEST_F(ServiceTest, AFinalFailureIsReportedToTheStatusCodeHandlerAsCustom)
{
    // Records each apiType and status pair it is told, in order.
    struct Handler : StatusCodeHandlerProtocol {
        std::vector<std::pair<ApiTypes, int>> told;
        void handleStatusCodeFor(ApiTypes apiType, int statusCode) override
        {
            told.emplace_back(apiType, statusCode);
        }
    };
    const auto handler = std::make_shared<Handler>();
    pallo.setStatusCodeHandler(handler);
    storeStandardTable();
    server.respond("/user_creation", Reply::json(R"({"result":false})", 500));

    Outcome<std::string> outcome;
    MainApiService::createUser("ABC", record(outcome), environment());
    const auto& result = single(outcome);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, HttpError::Kind::unacceptableStatusCode);
    // Exactly one report for the 500, under ApiTypes::custom rather than a type for user creation.
    EXPECT_EQ(handler->told, (std::vector<std::pair<ApiTypes, int>> { { ApiTypes::custom, 500 } }));
}

TEST(UserCreationUrl, ReplacesTheQueryKeepsTheFragmentAndEscapesTheValue)
{
    EXPECT_EQ(
        userCreationUrl("https://h:8443/user_creation", "AB-1"), "https://h:8443/user_creation?user_id=AB-1");
    // The old query is replaced and the fragment is kept after the new one.
    EXPECT_EQ(userCreationUrl("https://h/u?a=1&b=2#top", "X"), "https://h/u?user_id=X#top");
    // A value cannot add query items of its own.
    EXPECT_EQ(userCreationUrl("http://h/u", "a b&c=d"), "http://h/u?user_id=a%20b%26c%3Dd");
    // An empty or unparsable base URL gives an empty string rather than a URL with only the query.
    EXPECT_EQ(userCreationUrl("", "X"), "");
    EXPECT_EQ(userCreationUrl("not a url", "X"), "");
}

} // namespace
} // namespace lumetta
