// lumetta-backend as a process, spoken to by a real HTTP(S) client on loopback.
#include "backend/server/UserRegistry.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/json/Json.h"
#include "testing/TemporaryHome.h"
#include "testing/backend/BackendProcess.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace lumetta {
namespace {

using testing::BackendProcess;

// Passed to the backend with --token; post() sends it in the "access-token" header unless told
// otherwise.
constexpr const char* token = "e2e-token-5d1f";
// In the canonical upper-case UUID form; the lower-case spelling of the same UUID is refused in
// the bad-input cases.
constexpr const char* userId = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives an empty Json both for a request that never got an answer and for a body that is not JSON,
// so every test can index the result without checking first.
Json bodyOf(const httplib::Result& result)
{
    if (!result)
        return Json();
    auto json = parseJson(result->body);
    return json ? *json : Json();
}

// Every test gets its own temporary home and a fresh backend process whose data directory lives
// inside that home.
class BackendEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { startBackend(); }

    // Port 0 lets the backend pick free ports, which the test then reads back through httpPort and
    // httpsPort. Extra arguments are appended after the defaults. On a failed start, the backend's
    // log is printed along with the error.
    void startBackend(std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments { "--http-port", "0", "--https-port", "0", "--data-dir",
            dataDir().string(), "--token", token };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto started = BackendProcess::start(arguments, logFile());
        ASSERT_TRUE(started.has_value()) << started.error() << "\n" << readFile(logFile());
        backend = std::move(*started);
    }

    std::filesystem::path dataDir() const { return home.path() / "data"; }
    std::filesystem::path logFile() const { return home.path() / "backend.log"; }

    // Creates a new plain-HTTP client on every call. The 30-second read timeout covers the slower
    // requests.
    std::unique_ptr<httplib::Client> client() const
    {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", backend->httpPort());
        c->set_read_timeout(30);
        return c;
    }

    // A null accessToken omits the header completely, which is how the missing-token case is sent.
    httplib::Result post(const std::string& path, const Json& body, const char* accessToken = token) const
    {
        httplib::Headers headers;
        if (accessToken)
            headers.emplace("access-token", accessToken);
        return client()->Post(path, headers, dumpJson(body), "application/json");
    }

    testing::TemporaryHome home;
    std::unique_ptr<BackendProcess> backend;
};

// Besides the five supported languages, "it" is included and is expected to come back with the
// English names.
TEST_F(BackendEndToEnd, CategoriesAreLocalizedAndTheirIconsServedHere)
{
    const std::pair<std::string, std::string> languages[]
        = { { "en", "Fix Spelling" }, { "de", "Rechtschreibung" }, { "fr", "Orthographe" },
              { "es", "Ortografía" }, { "pt_PT", "Ortografia" }, { "it", "Fix Spelling" } };
    for (const auto& [language, firstName] : languages) {
        const auto result = post("/category", { { "language", language } });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        const Json body = bodyOf(result);
        EXPECT_EQ(body["result"], true);
        ASSERT_TRUE(body["data"].is_array());
        ASSERT_EQ(body["data"].size(), 6u);
        EXPECT_EQ(body["data"][0]["feature"], "spelling");
        EXPECT_EQ(body["data"][0]["name"], firstName) << language;
    }
    const Json items = bodyOf(post("/category", Json::object()))["data"];
    for (const auto& item : items) {
        // The request went to the HTTP port, so the icon links must use the http scheme and the
        // same port.
        const std::string prefix = "http://127.0.0.1:" + std::to_string(backend->httpPort()) + "/icons/";
        const std::string url = item["iconURL"];
        ASSERT_TRUE(url.starts_with(prefix)) << url;
        EXPECT_EQ(url, prefix + item["feature"].get<std::string>() + ".svg");
        // Keeps only the path from "/icons/" onwards, so the same loopback client can fetch what
        // the link names.
        const auto icon = client()->Get(url.substr(url.find("/icons/")));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->status, 200);
        EXPECT_EQ(icon->get_header_value("Content-Type"), "image/svg+xml");
        EXPECT_TRUE(icon->body.starts_with("<svg"));
    }
    EXPECT_EQ(client()->Get("/icons/unknown.svg")->status, 404);
}

// The same feature named by identifier ("formal") and by its English display name ("More Formal")
// must give identical suggestions; one call sends a real user id, the other an empty one.
TEST_F(BackendEndToEnd, SuggestionsComeForAFeatureByIdentifierOrByName)
{
    const Json byIdentifier = bodyOf(post("/lustrel_result_v2",
        { { "language", "en" }, { "category", "formal" }, { "text", "hey, i can't come" },
            { "user_id", userId } }));
    const Json byName = bodyOf(post("/lustrel_result_v2",
        { { "language", "en" }, { "category", "More Formal" }, { "text", "hey, i can't come" },
            { "user_id", "" } }));
    EXPECT_EQ(byIdentifier["result"], true);
    ASSERT_TRUE(byIdentifier["data"].is_array());
    ASSERT_FALSE(byIdentifier["data"].empty());
    EXPECT_LE(byIdentifier["data"].size(), 3u);
    EXPECT_EQ(byIdentifier["data"], byName["data"]);
    EXPECT_EQ(byIdentifier["data"][0]["response"], "Hello, I cannot come.");
    EXPECT_EQ(byIdentifier["data"][0]["match"], "Hello, I cannot come.");

    const Json german = bodyOf(post("/lustrel_result_v2",
        { { "language", "de" }, { "category", "Rechtschreibung" }, { "text", "Ich habe einen Huntd." },
            { "user_id", "" } }));
    EXPECT_EQ(german["data"][0]["response"], "Ich habe einen Hund.");

    // Text with nothing to correct takes the "No suggestions" path: result true and an empty
    // array.
    const Json nothing = bodyOf(post("/lustrel_result_v2",
        { { "language", "en" }, { "category", "spelling" }, { "text", "All is well." }, { "user_id", "" } }));
    EXPECT_EQ(nothing["result"], true);
    EXPECT_EQ(nothing["data"], Json::array());
}

TEST_F(BackendEndToEnd, EveryApiCallNeedsTheAccessToken)
{
    // The four calls cover every operation that needs the token. The user-creation call carries
    // its id in the query string, with an empty body.
    const std::pair<std::string, Json> calls[] = { { "/category", { { "language", "en" } } },
        { "/lustrel_result_v2", { { "category", "formal" }, { "text", "hi" } } },
        { "/user_creation?user_id=" + std::string(userId), {} }, { "/suggested_apps", Json::object() } };
    for (const auto& [path, body] : calls) {
        // Four refused tokens: none at all, a wrong one, the real token missing its last
        // character, and an empty one. The third shows that a prefix of the token is not accepted.
        for (const char* given : { static_cast<const char*>(nullptr), "wrong", "e2e-token-5d1", "" }) {
            const auto result = post(path, body, given);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 401) << path << " with " << (given ? given : "(none)");
            EXPECT_EQ(bodyOf(result)["result"], false);
            EXPECT_EQ(bodyOf(result)["responseMessage"], "Missing or wrong access token");
        }
        EXPECT_EQ(post(path, body)->status, 200) << path;
    }
    EXPECT_EQ(bodyOf(post("/suggested_apps", Json::object()))["data"].size(), 2u);
    // The configuration, icons and pages are public: the token travels inside the configuration.
    for (const char* path : { "/remote_config", "/privacy", "/terms", "/icons/formal.svg" })
        EXPECT_EQ(client()->Get(path)->status, 200) << path;
    EXPECT_EQ(client()->Get("/privacy")->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

// Each case names the path, the raw body, the expected status and a piece that must appear in
// responseMessage; refusals must still come back as envelopes.
TEST_F(BackendEndToEnd, BadInputGetsAnEnvelopeThatSaysWhatIsWrong)
{
    struct Case {
        std::string path;
        std::string body;
        int status;
        std::string messagePart;
    };
    // 10,001 characters is one over the text limit, so it is refused by the route; the
    // 10,000-character case next to it must pass.
    const std::string tooLongText = R"({"category":"formal","text":")" + std::string(10'001, 'a') + R"("})";
    const std::string exactlyLongEnough
        = R"({"category":"shorter","text":")" + std::string(10'000, 'a') + R"("})";
    // Over 65536 bytes in total, so the server refuses it with 413 before any route reads it.
    const std::string tooLargeBody = R"({"category":"formal","text":")" + std::string(70'000, 'a') + R"("})";
    const Case cases[] = {
        { "/category", "{not json", 400, "Malformed JSON" },
        { "/category", R"({"language": 5})", 400, "language" },
        { "/lustrel_result_v2", R"({"category":"formal","text":5})", 400, "text" },
        { "/lustrel_result_v2", R"({"category":"formal"})", 400, "\"text\"" },
        { "/lustrel_result_v2", R"({"text":"x"})", 400, "\"category\"" },
        { "/lustrel_result_v2", R"([1,2])", 400, "JSON object" },
        { "/lustrel_result_v2", R"({"category":"translate","text":"x"})", 400,
            "Unknown category: translate" },
        { "/lustrel_result_v2", R"({"category":"formal","text":"x","user_id":"abc"})", 400, "user_id" },
        { "/lustrel_result_v2", tooLongText, 400, "longer than 10000 characters" },
        { "/lustrel_result_v2", exactlyLongEnough, 200, "No suggestions" },
        { "/lustrel_result_v2", tooLargeBody, 413, "larger than 65536 bytes" },
        { "/user_creation", "", 400, "Missing user_id" },
        { "/user_creation?user_id=3f2504e0-4f89-41d3-9a0c-0305e82c3301", "", 400, "Bad user_id" },
        { "/user_creation?user_id=x%27%3B%20DROP%20TABLE%20users", "", 400, "Bad user_id" },
        { "/nothing_here", "{}", 404, "Not found" },
    };
    for (const auto& c : cases) {
        const auto result = client()->Post(c.path, { { "access-token", token } }, c.body, "application/json");
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, c.status) << c.path << " " << c.body.substr(0, 60);
        const Json body = bodyOf(result);
        // Every answer's result flag must be true exactly when the status is 200.
        EXPECT_EQ(body["result"], c.status == 200) << result->body.substr(0, 200);
        ASSERT_TRUE(body["responseMessage"].is_string()) << result->body.substr(0, 200);
        EXPECT_NE(body["responseMessage"].get<std::string>().find(c.messagePart), std::string::npos)
            << body["responseMessage"] << " lacks " << c.messagePart;
    }
    // The server is still well after all that.
    EXPECT_EQ(post("/category", Json::object())->status, 200);
}

// `curl -d` labels a JSON body as a form; the body is JSON whatever the label, and only the body
// limit (not the HTTP library's smaller form limit) applies.
TEST_F(BackendEndToEnd, BodiesAreJsonWhateverTheirContentType)
{
    // Only the first 9,000 characters plus a space go into the body, keeping it under both the
    // 10,000-character text limit and the 65536-byte body limit.
    const std::string text(20'000, 'a');
    const std::string body
        = dumpJson(Json { { "category", "shorter" }, { "text", text.substr(0, 9'000) + " " } });
    const std::string large = R"({"category":"formal","text":")" + std::string(70'000, 'a') + R"("})";
    struct Case {
        std::string contentType;
        std::string body;
        int status;
        std::string messagePart;
    };
    const Case cases[] = {
        { "application/x-www-form-urlencoded", body, 200, "" },
        { "text/plain", body, 200, "" },
        { "", body, 200, "" },
        { "application/x-www-form-urlencoded", large, 413, "larger than 65536 bytes" },
        { "multipart/form-data; boundary=xyz", "--xyz--", 415, "application/json" },
    };
    for (const auto& c : cases) {
        const auto result
            = client()->Post("/lustrel_result_v2", { { "access-token", token } }, c.body, c.contentType);
        ASSERT_TRUE(result) << c.contentType;
        EXPECT_EQ(result->status, c.status) << c.contentType;
        const Json answer = bodyOf(result);
        EXPECT_EQ(answer["result"], c.status == 200) << result->body.substr(0, 200);
        EXPECT_NE(answer["responseMessage"].get<std::string>().find(c.messagePart), std::string::npos)
            << answer["responseMessage"];
    }
    // A chunked body has no length to refuse up front; the limit stops it as it arrives. The
    // server may close while the client still writes: a broken pipe is then an error value here.
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t sent = 0;
    // The first chunk opens the JSON (29 bytes), then 4096-byte chunks follow until at least
    // 100,000 bytes are sent: 29 + 25 × 4096 = 102,429. The JSON is never closed, so only the body
    // limit can answer, with 413.
    const auto chunked = client()->Post(
        "/lustrel_result_v2", { { "access-token", token } },
        [&](std::size_t, httplib::DataSink& sink) {
            if (sent < 100'000) {
                const std::string chunk
                    = sent == 0 ? std::string(R"({"category":"formal","text":")") : std::string(4'096, 'a');
                sink.write(chunk.data(), chunk.size());
                sent += chunk.size();
            } else {
                sink.done();
            }
            return true;
        },
        "application/json");
    if (chunked) { // the server may close the connection before the client has sent everything
        EXPECT_EQ(chunked->status, 413);
    }
    // After the oversized stream, the server must still answer normal requests.
    EXPECT_EQ(post("/category", Json::object())->status, 200);
}

TEST_F(BackendEndToEnd, RegisteredUsersSurviveARestart)
{
    const std::string path = "/user_creation?user_id=" + std::string(userId);
    const Json first = bodyOf(client()->Post(path, { { "access-token", token } }, "", "application/json"));
    EXPECT_EQ(first["result"], true);
    EXPECT_EQ(first["data"], userId);
    EXPECT_EQ(first["responseMessage"], "User created");
    const std::string certificate = readFile(backend->certificate());
    // Stopping returns the process's exit status; 0 means a clean shutdown, after which the
    // registry file can be opened directly.
    EXPECT_EQ(backend->stop(), 0);

    auto registry = UserRegistry::open(dataDir() / "users.db");
    ASSERT_TRUE(registry.has_value());
    EXPECT_EQ((*registry)->contains(userId), true);
    // Releases the test's handle on users.db before the backend is started on the same file again.
    registry->reset();

    startBackend();
    const Json again = bodyOf(client()->Post(path, { { "access-token", token } }, "", "application/json"));
    EXPECT_EQ(again["result"], true);
    EXPECT_EQ(again["data"], userId);
    EXPECT_EQ(again["responseMessage"], "User already registered");
    // The TLS certificate in the data directory is reused across restarts rather than created
    // anew.
    EXPECT_EQ(readFile(backend->certificate()), certificate); // clients keep trusting the same file
}

// Certificate verification is on. The trusting client loads the backend's announced CA file; the
// stranger uses only its default trust store.
TEST_F(BackendEndToEnd, HttpsWorksWithTheAnnouncedCertificateOnly)
{
    EXPECT_EQ(backend->certificate(), dataDir() / "tls" / "ca.pem");
    httplib::SSLClient trusting("127.0.0.1", backend->httpsPort());
    trusting.set_ca_cert_path(backend->certificate().c_str());
    trusting.enable_server_certificate_verification(true);
    const auto result = trusting.Post(
        "/category", { { "access-token", token } }, R"({"language":"fr"})", "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    // Index 2 is the "formal" feature, named in French because the body asked for "fr".
    EXPECT_EQ(bodyOf(result)["data"][2]["name"], "Plus formel");
    // A request over TLS gets icon links on the HTTPS port, because links are built from the
    // serving listener.
    EXPECT_TRUE(bodyOf(result)["data"][0]["iconURL"].get<std::string>().starts_with(
        "https://127.0.0.1:" + std::to_string(backend->httpsPort()) + "/icons/"));

    httplib::SSLClient stranger("127.0.0.1", backend->httpsPort());
    stranger.enable_server_certificate_verification(true);
    // Fails during the TLS handshake, before any HTTP exchange, with SSLServerVerification as the
    // error.
    const auto refused = stranger.Get("/remote_config");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);
}

TEST_F(BackendEndToEnd, RemoteConfigurationPointsAtTheListenerThatServedIt)
{
    const Json document = bodyOf(client()->Get("/remote_config"));
    // api_info is a string holding JSON text, so it needs a second parse to reach the table rows.
    const auto table = parseJson(document["parameters"]["api_info"].get<std::string>());
    ASSERT_TRUE(table.has_value());
    // The table has four rows; row 0 is textLustrel (the suggestion path) and row 1 is the
    // category path.
    ASSERT_EQ(table->size(), 4u);
    const std::string base = "http://127.0.0.1:" + std::to_string(backend->httpPort());
    EXPECT_EQ((*table)[0]["key"], "textLustrel");
    EXPECT_EQ((*table)[0]["url"], base + "/lustrel_result_v2");
    EXPECT_EQ((*table)[1]["url"], base + "/category");
    const auto colours = parseJson(document["parameters"]["keyboard_colors"].get<std::string>());
    ASSERT_TRUE(colours.has_value());
    EXPECT_TRUE((*colours)["light"].is_object() && (*colours)["dark"].is_object());

    // A client that follows the table reaches the operation with the table's header.
    const Json row = (*table)[0];
    const std::string url = row["url"];
    // Stripping the base leaves the path; the header name and value come from the row, not from
    // the test's constant.
    const auto result = client()->Post(url.substr(base.size()),
        { { row["tokenKey"].get<std::string>(), row["token"].get<std::string>() } },
        R"({"language":"en","category":"grammar","text":"hello world","user_id":""})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(bodyOf(result)["data"][0]["response"], "Hello world.");

    httplib::SSLClient secure("127.0.0.1", backend->httpsPort());
    secure.set_ca_cert_path(backend->certificate().c_str());
    // The same document fetched over TLS must name the HTTPS port in its table.
    const Json overTls = bodyOf(secure.Get("/remote_config"));
    const auto secureTable = parseJson(overTls["parameters"]["api_info"].get<std::string>());
    EXPECT_EQ(
        (*secureTable)[1]["url"], "https://127.0.0.1:" + std::to_string(backend->httpsPort()) + "/category");
}

TEST_F(BackendEndToEnd, TheLogHasOneLinePerRequestAndNeverTheText)
{
    // The text, the user id and the token must never reach the log; the request paths and statuses
    // must.
    const std::string secret = "PurpleElephant42 wants privacy";
    post("/lustrel_result_v2", { { "category", "grammar" }, { "text", secret }, { "user_id", userId } });
    client()->Post(
        "/user_creation?user_id=" + std::string(userId), { { "access-token", token } }, "", "text/plain");
    // Sent with a wrong token, so the log must show this request as a 401.
    post("/category", { { "language", "en" } }, "wrong");
    client()->Get("/remote_config");
    EXPECT_EQ(backend->stop(), 0);

    const std::string log = readFile(logFile());
    EXPECT_EQ(log.find("PurpleElephant42"), std::string::npos);
    EXPECT_EQ(log.find(userId), std::string::npos);
    EXPECT_EQ(log.find(token), std::string::npos);
    std::vector<std::string> requests;
    std::istringstream lines(log);
    // Startup lines start with "lumetta-backend:" and are skipped. Each other line must be method,
    // path without the query, status and a duration with three decimals, for example "POST
    // /user_creation 200 0.418 ms".
    const std::regex request(R"(^(GET|POST) (/\S*) (\d{3}) \d+\.\d{3} ms$)");
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("lumetta-backend:"))
            continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, request)) << line;
        requests.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str());
    }
    // Each line is written once its answer went out, so two quick requests may log in either order.
    std::vector<std::string> expected { "POST /lustrel_result_v2 200", "POST /user_creation 200",
        "POST /category 401", "GET /remote_config 200" };
    // Both lists are sorted before comparing, because the logging order of requests is not fixed.
    std::ranges::sort(requests);
    std::ranges::sort(expected);
    EXPECT_EQ(requests, expected);
}

// Eight threads each keep one connection open for 25 requests, alternating suggestions and
// categories, so 8 × 25 = 200 answers must all be 200.
TEST_F(BackendEndToEnd, ManyKeepAliveClientsAtOnceAllGetAnswers)
{
    std::atomic<int> ok = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", backend->httpPort());
            c.set_keep_alive(true);
            for (int i = 0; i < 25; ++i) {
                const std::string body = i % 2
                    ? R"({"language":"de"})"
                    : R"({"category":"emojify","text":"I love coffee )" + std::to_string(t) + R"("})";
                const auto r = c.Post(i % 2 ? "/category" : "/lustrel_result_v2",
                    { { "access-token", token } }, body, "application/json");
                if (r && r->status == 200)
                    ++ok;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(ok, 200);
}

// A stand-in for an OpenAI-compatible model server on loopback.
class FakeModel {
public:
    FakeModel()
    {
        // Counts calls and records the content of the second chat message, the user's text, so the
        // test can check what the backend sent.
        server.Post("/v1/chat/completions", [this](const httplib::Request& req, httplib::Response& res) {
            ++calls;
            const auto json = parseJson(req.body);
            lastUserText = json ? (*json)["messages"][1]["content"].get<std::string>() : "";
            res.set_content(
                R"({"choices":[{"message":{"role":"assistant","content":"[\"Sorry, I cannot come.\", \"I am sorry, I cannot come.\"]"}}]})",
                "application/json");
        });
        // An answer that loses the text's "not": it fails the checks the rules' answers pass.
        server.Post("/unsaid/v1/chat/completions", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                R"({"choices":[{"message":{"content":"[\"Hello, I can come.\"]"}}]})", "application/json");
        });
        server.Post("/slow/v1/chat/completions", [](const httplib::Request&, httplib::Response& res) {
            // 1500 ms is longer than the 300 ms timeout the test passes with --llm-timeout.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the scripted delay
            res.set_content(R"({"choices":[{"message":{"content":"[\"Too late.\"]"}}]})", "application/json");
        });
        server.Post("/broken/v1/chat/completions", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{}", "application/json");
        });
        // Binds before starting the thread, so port is known when the constructor returns; the
        // loop waits until the server accepts connections.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    // stop() makes listen_after_bind return, and only then can the thread be joined.
    ~FakeModel()
    {
        server.stop();
        thread.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Atomic because the handler runs on the server's own threads while the test reads the count.
    std::atomic<int> calls = 0;
    std::string lastUserText;
};

TEST_F(BackendEndToEnd, RewritingAsksTheModelFirstAndFallsBackToTheRules)
{
    FakeModel model;
    const Json request { { "language", "en" }, { "category", "formal" }, { "text", "hey, i can't come" },
        { "user_id", "" } };
    // Only the working endpoint's answer is used. The slow, failing, missing (no handler, so 404)
    // and "not"-dropping endpoints each fall back to the rule-based rewrite.
    const struct {
        std::string path;
        std::string firstResponse;
    } cases[] = { { "", "Sorry, I cannot come." }, { "/slow", "Hello, I cannot come." },
        { "/broken", "Hello, I cannot come." }, { "/missing", "Hello, I cannot come." },
        { "/unsaid", "Hello, I cannot come." } };
    for (const auto& c : cases) {
        backend->stop();
        // Each case restarts the backend so that the model URL suffix and the 300 ms timeout take
        // effect.
        startBackend({ "--llm-url", model.base() + c.path, "--llm-timeout", "300" });
        const auto started = std::chrono::steady_clock::now();
        const Json body = bodyOf(post("/lustrel_result_v2", request));
        // Finishing within 1400 ms proves the slow endpoint's 1500 ms delay was cut short by the
        // timeout rather than waited out.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400)) << c.path;
        ASSERT_TRUE(body["data"].is_array()) << c.path;
        EXPECT_EQ(body["data"][0]["response"], c.firstResponse) << c.path;
    }
    // The model must receive the user's text exactly as typed.
    EXPECT_EQ(model.lastUserText, "hey, i can't come");

    // Spelling and grammar stay with the dictionary rules.
    const int before = model.calls;
    backend->stop();
    startBackend({ "--llm-url", model.base() });
    post("/lustrel_result_v2", { { "category", "grammar" }, { "text", "hello world" } });
    // A grammar request must not call the model at all, so the call count stays where it was.
    EXPECT_EQ(model.calls, before);
}

TEST(BackendCommandLine, HelpListsTheOptionsAndBadOptionsAreRefused)
{
    const auto [status, output] = BackendProcess::run({ "--help" });
    EXPECT_EQ(status, 0);
    for (const char* option :
        { "--https-port", "--http-port", "--data-dir", "--token", "--host-name", "--llm-url" })
        EXPECT_NE(output.find(option), std::string::npos) << option;
    // Exit status 2 marks a refused command line: an unknown option, or a port beyond 65535.
    EXPECT_EQ(BackendProcess::run({ "--bogus" }).first, 2);
    EXPECT_EQ(BackendProcess::run({ "--http-port", "70000" }).first, 2);
}

// Binds a loopback socket to port 0, reads back the port the kernel chose, then closes the socket
// so the backend can bind that port.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(BackendCommandLine, StartsWithNoArgumentsOnAFreshMachine)
{
    testing::TemporaryHome home;
    const int httpsPort = freePort();
    const int httpPort = freePort();
    // No arguments at all: the home directory and both ports come only from environment variables.
    auto backend = BackendProcess::start({}, home.path() / "log",
        { "LUMETTA_HOME=" + home.path().string(), "LUMETTA_BACKEND_HTTPS_PORT=" + std::to_string(httpsPort),
            "LUMETTA_BACKEND_HTTP_PORT=" + std::to_string(httpPort) });
    ASSERT_TRUE(backend.has_value()) << backend.error();
    EXPECT_EQ((*backend)->httpsPort(), httpsPort);
    EXPECT_EQ((*backend)->httpPort(), httpPort);
    // Without --data-dir, the data goes to "Backend" under the home, where both the certificate
    // and users.db are created.
    EXPECT_EQ((*backend)->certificate(), home.path() / "Backend" / "tls" / "ca.pem");
    EXPECT_TRUE(std::filesystem::exists(home.path() / "Backend" / "users.db"));

    httplib::SSLClient secure("127.0.0.1", httpsPort);
    secure.set_ca_cert_path((*backend)->certificate().c_str());
    // With no --token given, the backend must accept the deployment's built-in access token.
    const auto result = secure.Post("/category",
        { { "access-token", DeploymentSettings::current().accessToken } }, "{}", "application/json");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
}

} // namespace
} // namespace lumetta
