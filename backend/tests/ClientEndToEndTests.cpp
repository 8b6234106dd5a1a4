// lumetta-backend as a process, read by the clients' own code: every answer decodes with the client
// records, and the remote configuration travels over HTTPS into a real settings store.
#include "backend/server/WireFormat.h"
#include "platform/config/DeviceHome.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/remoteconfig/RemoteConfigDocument.h"
#include "platform/runtime/Console.h"
#include "shared/services/BaseResponseModel.h"
#include "shared/services/CategoryItemResponseModel.h"
#include "shared/services/SuggestionItemResponseModel.h"
#include "state/remoteconfig/RemoteConfigManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/ConsoleRecorder.h"
#include "testing/TemporaryHome.h"
#include "testing/backend/BackendProcess.h"

#include <condition_variable>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <sstream>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using testing::BackendProcess;

// Passed to the backend with --token and sent by post() as the access-token header by default. The
// served remote configuration must carry it back in every endpoint row.
constexpr const char* token = "client-e2e-token-91c2";
constexpr const char* userId = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
constexpr const char* appGroup = "group.app.lumetta.shared";
constexpr const char* bundleId = "app.lumetta";

// Reads a whole file into a string. It is used to add the backend's log to the failure message
// when starting fails.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tells which of the two closures given to fetchRemoteConfig ran.
enum class Ran { completion, failure };

class ClientEndToEnd : public ::testing::Test {
protected:
    // Each test starts its own backend in its own temporary home, on port 0 for HTTP and HTTPS,
    // and reads the ports in use back from the process. If the start fails, both the start error
    // and the backend's log are printed.
    void SetUp() override
    {
        auto started = BackendProcess::start({ "--http-port", "0", "--https-port", "0", "--data-dir",
                                                 (home.path() / "data").string(), "--token", token },
            home.path() / "backend.log");
        ASSERT_TRUE(started.has_value()) << started.error() << "\n" << readFile(home.path() / "backend.log");
        backend = std::move(*started);
    }

    // Uses a fresh client for each call, with a 30 s read timeout. Passing nullptr as accessToken
    // sends no access-token header at all, while any string, even a wrong one, is sent as given.
    httplib::Result post(const std::string& path, const std::string& body, const char* accessToken = token)
    {
        httplib::Client client("127.0.0.1", backend->httpPort());
        client.set_read_timeout(30);
        httplib::Headers headers;
        if (accessToken)
            headers.emplace("access-token", accessToken);
        return client.Post(path, headers, body, "application/json");
    }

    std::string httpsBase() const { return "https://127.0.0.1:" + std::to_string(backend->httpsPort()); }

    // The two programs' suites in the temporary device home, as the settings store opens them.
    std::unique_ptr<UserDefaultsUtility> settings() const
    {
        const DeviceHome deviceHome(home.path());
        // Each call opens a new store over the same suite files. A later call therefore reads only
        // what an earlier handle left on disk.
        return std::make_unique<UserDefaultsUtility>(
            deviceHome.sharedSuite(appGroup), deviceHome.standardSuite(bundleId));
    }

    std::unique_ptr<RemoteConfig> remoteConfig(std::optional<std::filesystem::path> caFile) const
    {
        // Fetches /remote_config over HTTPS from this test's backend and keeps its files in the
        // bundle's remote-config folder under the temporary home. caFile is the certificate to
        // trust, and std::nullopt gives the failing case of the last test.
        return std::make_unique<RemoteConfig>(RemoteConfigOptions { httpsBase() + "/remote_config",
            DeviceHome(home.path()).remoteConfigFolder(bundleId), std::chrono::system_clock::now,
            std::move(caFile), Seconds(20) });
    }

    // One fetch through a manager over the settings store; waits (bounded) for its closure.
    Ran fetch(RemoteConfig& client, const UserDefaultsUtility& store)
    {
        // The manager writes into a record store over the given settings store. After a failed
        // fetch that store must still hold defaultRecord, as the last test checks.
        RemoteConfigManager manager(client, RemoteConfigRecordStore::in(store), defaultRecord);
        std::promise<Ran> ran;
        auto outcome = ran.get_future();
        // Whichever closure runs fulfils the promise. Capturing ran by reference holds because
        // this function waits for the outcome before it returns.
        manager.fetchRemoteConfig(
            [&] { ran.set_value(Ran::completion); }, [&] { ran.set_value(Ran::failure); });
        // Throws after 30 s rather than waiting forever, so a fetch that never calls back fails
        // the test instead of hanging it.
        if (outcome.wait_for(30s) != std::future_status::ready)
            throw std::runtime_error("neither closure ran");
        return outcome.get();
    }

    testing::TemporaryHome home;
    std::unique_ptr<BackendProcess> backend;
    const RemoteConfigData defaultRecord = RemoteConfigData::builtInDefault("127.0.0.1:1", "built-in");

    // Records what the code under test writes to the console. Tests expect it empty on success and
    // read it for the failure message.
    testing::ConsoleRecorder console;
};

TEST_F(ClientEndToEnd, EveryAnswerDecodesWithTheClientRecords)
{
    // Language "de" gives German names: the first of six categories is "spelling", named
    // "Rechtschreibung". Its icon URL is built from the backend's own HTTP port.
    const auto categories = post("/category", R"({"language":"de"})");
    ASSERT_TRUE(categories);
    const auto features = decodeJson<BaseResponseModel<std::vector<CategoryItemResponseModel>>>(
        std::string_view(categories->body));
    ASSERT_TRUE(features.has_value()) << features.error().description;
    EXPECT_EQ(features->result, true);
    EXPECT_EQ(features->responseMessage, "Success");
    ASSERT_TRUE(features->data);
    ASSERT_EQ(features->data->size(), 6u);
    const auto& first = features->data->front();
    EXPECT_EQ(first.feature, "spelling");
    EXPECT_EQ(first.name, "Rechtschreibung");
    EXPECT_EQ(
        first.iconURL, "http://127.0.0.1:" + std::to_string(backend->httpPort()) + "/icons/spelling.svg");

    // An informal English text with category "formal" must come back with a first suggestion whose
    // two fields hold the same corrected sentence.
    const auto suggestions = post("/lustrel_result_v2",
        dumpJson(Json { { "language", "en" }, { "category", "formal" }, { "text", "hey, i can't come" },
            { "user_id", userId } }));
    ASSERT_TRUE(suggestions);
    const auto found = decodeJson<BaseResponseModel<std::vector<SuggestionItemResponseModel>>>(
        std::string_view(suggestions->body));
    ASSERT_TRUE(found.has_value()) << found.error().description;
    ASSERT_TRUE(found->data && !found->data->empty());
    EXPECT_EQ(found->data->front(),
        (SuggestionItemResponseModel { "Hello, I cannot come.", "Hello, I cannot come." }));

    // The user id travels in the query string with an empty body, and the answer echoes it back as
    // data.
    const auto created = post(std::string("/user_creation?user_id=") + userId, "");
    ASSERT_TRUE(created);
    const auto user = decodeJson<BaseResponseModel<std::string>>(std::string_view(created->body));
    ASSERT_TRUE(user.has_value()) << user.error().description;
    EXPECT_EQ(user->result, true);
    EXPECT_EQ(user->data, userId);

    // A refused request is still an envelope the client reads: result false, a message, no data.
    const auto refused = post("/category", "{}", "wrong-token");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    const auto refusal = decodeJson<BaseResponseModel<std::vector<CategoryItemResponseModel>>>(
        std::string_view(refused->body));
    ASSERT_TRUE(refusal.has_value()) << refusal.error().description;
    EXPECT_EQ(refusal->result, false);
    EXPECT_EQ(refusal->responseMessage, "Missing or wrong access token");
    EXPECT_FALSE(refusal->data);

    // The remote configuration is fetched with a plain GET and no access-token header.
    httplib::Client plain("127.0.0.1", backend->httpPort());
    const auto served = plain.Get("/remote_config");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    const auto parameters = decodeRemoteConfigDocument(served->body);
    ASSERT_TRUE(parameters.has_value()) << parameters.error().description;
    // Looks up one parameter of the decoded document, giving std::nullopt for a missing key, which
    // is the form remoteConfigData takes.
    const auto parameter = [&](const char* key) -> std::optional<std::string> {
        const auto it = parameters->find(key);
        return it == parameters->end() ? std::nullopt : std::optional(it->second);
    };
    const RemoteConfigData record = remoteConfigData(parameter("api_info"), parameter("keyboard_colors"));
    EXPECT_EQ(console.lines(), std::vector<std::string> {}); // no "JSON decode hatası"
    ASSERT_TRUE(record.apiInfo);
    const std::string base = "http://127.0.0.1:" + std::to_string(backend->httpPort());
    // Fetched over HTTP, every endpoint row points at the HTTP base and carries the token's header
    // name and value. The next test expects the same paths on the HTTPS base when the fetch goes
    // over HTTPS.
    EXPECT_EQ(*record.apiInfo,
        (std::vector<ApiEndpointsModel> {
            { EndPoints::lustrel, base + "/lustrel_result_v2", "access-token", token },
            { EndPoints::category, base + "/category", "access-token", token },
            { EndPoints::userCreation, base + "/user_creation", "access-token", token },
            { EndPoints::suggestedApps, base + "/suggested_apps", "access-token", token },
        }));
    ASSERT_TRUE(record.keyboardColors);
    EXPECT_EQ(record.keyboardColors->light.keyboardBackgroundSecondry, "ABB0BA");
    EXPECT_EQ(record.keyboardColors->dark.keyboardSuggestionTextHighlightedColor, "0A84FF");
}

TEST_F(ClientEndToEnd, RemoteConfigurationReachesTheSharedSuiteOverHttpsWithTheCaFile)
{
    // backend->certificate() is passed as the CA file for the HTTPS fetch.
    auto client = remoteConfig(backend->certificate());
    {
        auto store = settings();
        // On failure the first console line, if there is one, is shown as the reason.
        ASSERT_EQ(fetch(*client, *store), Ran::completion)
            << (console.lines().empty() ? "" : console.lines().front());
    }

    // A fresh handle reads what the fetch left on disk, as the other program would.
    const auto stored = settings()->value(remoteConfigDataSetting);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->apiInfo);
    // Expected rows in order, each endpoint key with its path, to be appended to the HTTPS base
    // below.
    const std::vector<std::pair<EndPoints, std::string>> rows { { EndPoints::lustrel, "/lustrel_result_v2" },
        { EndPoints::category, "/category" }, { EndPoints::userCreation, "/user_creation" },
        { EndPoints::suggestedApps, "/suggested_apps" } };
    ASSERT_EQ(stored->apiInfo->size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = (*stored->apiInfo)[i];
        EXPECT_EQ(row.key, rows[i].first) << i;
        EXPECT_EQ(row.url, httpsBase() + rows[i].second);
        EXPECT_EQ(row.tokenKey, "access-token");
        EXPECT_EQ(row.token, token);
    }
    ASSERT_TRUE(stored->keyboardColors);
    EXPECT_EQ(*stored->keyboardColors, wire::keyboardColors());
    // The light and the dark colour sets must each encode to exactly 15 keys.
    for (const auto* set : { &stored->keyboardColors->light, &stored->keyboardColors->dark }) {
        const Json encoded = set->encode();
        EXPECT_EQ(encoded.size(), 15u) << encoded.dump();
    }
    // The stored table keeps the coded key of the suggestion operation.
    EXPECT_NE(dumpJson(stored->encode()).find("\"textLustrel\""), std::string::npos);
    EXPECT_EQ(console.lines(), std::vector<std::string> {});
}

TEST_F(ClientEndToEnd, WithoutTheCaFileTheFetchFailsSaysWhyAndKeepsTheBuiltInTable)
{
    // With no CA file, the fetch must end in the failure closure.
    auto client = remoteConfig(std::nullopt);
    auto store = settings();
    ASSERT_EQ(fetch(*client, *store), Ran::failure);

    // Waits for the single console line the failure writes. The line must begin with the fixed
    // prefix (rfind at position 0 is a starts-with test) and end with a closing quote.
    const auto written = console.waitForLines(1);
    ASSERT_EQ(written.size(), 1u);
    const std::string prefix
        = "\"Remote Config verileri alınamadı. Hata: The remote configuration could not be fetched: ";
    EXPECT_EQ(written[0].rfind(prefix, 0), 0u) << written[0];
    EXPECT_EQ(written[0].back(), '"');
    // The failed fetch leaves the store holding defaultRecord.
    EXPECT_EQ(settings()->value(remoteConfigDataSetting), defaultRecord);
}

} // namespace
} // namespace lumetta
