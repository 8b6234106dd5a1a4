// lumetta-ctl against a real lumetta-backend on ephemeral ports, in a temporary device home.
#include "platform/config/DeploymentSettings.h"
#include "platform/json/Json.h"
#include "testing/TemporaryHome.h"
#include "testing/backend/BackendProcess.h"
#include "tools/lumetta-ctl/tests/CtlProcess.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

namespace fs = std::filesystem;
using ctltest::Outcome;

// A well-formed user identifier. The keychain test contrasts it with a malformed value that the
// backend rejects.
const std::string userId = "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11";

class LumettaCtlEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the backend pick free ports, which are read back later through httpPort()
        // and httpsPort(). Its data and log stay inside the temporary home, and a failed start
        // ends the test in SetUp.
        auto started = testing::BackendProcess::start(
            { "--http-port", "0", "--https-port", "0", "--data-dir", (home.path() / "backend").string() },
            home.path() / "backend.log");
        ASSERT_TRUE(started) << started.error();
        backend = std::move(*started);
    }

    Outcome ctl(std::vector<std::string> arguments) const
    {
        return ctltest::runCtl(home.path(), std::move(arguments));
    }

    std::string httpBase() const { return "http://127.0.0.1:" + std::to_string(backend->httpPort()); }

    // An endpoint table pointing at `base`, as the remote configuration would bring it.
    static std::string table(const std::string& base)
    {
        Json rows = Json::array();
        for (const auto& [key, path] : { std::pair { "textLustrel", "/lustrel_result_v2" },
                 { "category", "/category" }, { "userCreation", "/user_creation" } })
            rows.push_back(Json { { "key", key }, { "url", base + path }, { "tokenKey", "access-token" },
                { "token", DeploymentSettings::fromEnvironment().accessToken } });
        return dumpJson(Json { { "apiInfo", rows } });
    }

    static Json parsed(const Outcome& outcome)
    {
        // A parse failure is recorded without stopping the test, and an empty Json is returned, so
        // the caller's later contains() checks fail in turn.
        auto json = parseJson(outcome.out);
        EXPECT_TRUE(json) << outcome.out;
        return json.value_or(Json());
    }

    // home is declared first because noBus builds its bus path from home.path(), and members are
    // initialised in declaration order.
    testing::TemporaryHome home;
    // No Secret Service: the keychain lives in the device home's file store.
    testing::ScopedEnvironment noBus { "DBUS_SESSION_BUS_ADDRESS",
        "unix:path=" + (home.path() / "no-bus").string() };
    std::unique_ptr<testing::BackendProcess> backend;
};

TEST_F(LumettaCtlEndToEndTest, FetchedTableDrivesTheThreeOperations)
{
    // The ctl child inherits this variable through the environment, so its fetch goes to this
    // backend's remote_config endpoint.
    const testing::ScopedEnvironment configUrl { "LUMETTA_REMOTE_CONFIG_URL", httpBase() + "/remote_config" };
    auto fetched = ctl({ "remote-config", "fetch" });
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    // The fetch prints the stored record as JSON, so the table the backend served can be checked
    // straight from standard output.
    const Json record = parsed(fetched);
    ASSERT_TRUE(record.contains("apiInfo")) << fetched.out;
    EXPECT_NE(fetched.out.find(httpBase() + "/category"), std::string::npos) << fetched.out;

    auto categories = ctl({ "api", "categories" });
    ASSERT_EQ(categories.exitCode, 0) << categories.err;
    EXPECT_EQ(categories.err, "");
    const Json envelope = parsed(categories);
    EXPECT_EQ(envelope.value("result", false), true);
    ASSERT_TRUE(envelope.contains("data") && envelope["data"].is_array()) << categories.out;
    EXPECT_NE(std::ranges::find_if(envelope["data"],
                  [](const Json& item) {
                      return item.value("feature", "") == "grammar" && item.value("name", "") == "Fix Grammar"
                          && item.contains("iconURL");
                  }),
        envelope["data"].end())
        << categories.out;

    auto suggestions = ctl({ "api", "suggestions", "grammar", "i has a apple" });
    ASSERT_EQ(suggestions.exitCode, 0) << suggestions.err;
    const Json answer = parsed(suggestions);
    EXPECT_EQ(answer.value("result", false), true);
    ASSERT_TRUE(answer.contains("data") && answer["data"].is_array() && !answer["data"].empty())
        << suggestions.out;
    // Each suggestion must be a string that differs from the text that was sent.
    for (const Json& item : answer["data"]) {
        EXPECT_TRUE(item.contains("response") && item["response"].is_string()) << item.dump();
        EXPECT_NE(item.value("response", ""), "i has a apple");
    }

    auto created = ctl({ "api", "create-user", userId });
    ASSERT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(parsed(created),
        (Json { { "result", true }, { "responseMessage", "User created" }, { "data", userId } }));
    // A second creation with the same identifier must report it as already registered, which shows
    // the first call stored the user.
    auto again = ctl({ "api", "create-user", userId });
    EXPECT_EQ(parsed(again).value("responseMessage", ""), "User already registered");
}

TEST_F(LumettaCtlEndToEndTest, ASecondFetchWithinTheIntervalIsThrottledUnlessForced)
{
    const testing::ScopedEnvironment configUrl { "LUMETTA_REMOTE_CONFIG_URL", httpBase() + "/remote_config" };
    ASSERT_EQ(ctl({ "remote-config", "fetch" }).exitCode, 0);
    // The backend has moved: the table the service now serves points at another port.
    ASSERT_EQ(ctl({ "defaults", "write", "remoteConfigData", table("http://127.0.0.1:9") }).exitCode, 0);

    // Within the minimum interval the manager does not fetch. The command exits 3 with "throttled"
    // on standard error, and standard output shows the record just written by hand, which points
    // at the other port.
    auto throttled = ctl({ "remote-config", "fetch" });
    EXPECT_EQ(throttled.exitCode, 3);
    EXPECT_NE(throttled.err.find("throttled"), std::string::npos) << throttled.err;
    EXPECT_NE(throttled.out.find("http://127.0.0.1:9/category"), std::string::npos) << throttled.out;

    // --force sets the minimum interval to zero, so the fetch runs and the record points back at
    // the live backend.
    auto forced = ctl({ "remote-config", "fetch", "--force" });
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.out.find(httpBase() + "/category"), std::string::npos) << forced.out;
    // An unknown flag is a usage error (exit 2) rather than being ignored.
    EXPECT_EQ(ctl({ "remote-config", "fetch", "--now" }).exitCode, 2);
}

TEST_F(LumettaCtlEndToEndTest, HttpsWorksWithTheDeploymentsCertificateAuthority)
{
    const std::string httpsBase = "https://127.0.0.1:" + std::to_string(backend->httpsPort());
    const testing::ScopedEnvironment configUrl { "LUMETTA_REMOTE_CONFIG_URL", httpsBase + "/remote_config" };
    {
        // Peer verification is on: without the local authority nothing is trusted.
        auto untrusted = ctl({ "remote-config", "fetch" });
        // Without LUMETTA_CA_FILE the backend's certificate is not trusted, so the HTTPS fetch
        // fails with exit 3 and a single error line.
        EXPECT_EQ(untrusted.exitCode, 3);
        ctltest::expectOneLineMessage(untrusted);
    }
    // Trusting the backend's own certificate file makes the same fetch succeed. The stored table
    // then carries HTTPS URLs, which the api call below uses.
    const testing::ScopedEnvironment caFile { "LUMETTA_CA_FILE", backend->certificate().string() };
    auto fetched = ctl({ "remote-config", "fetch" });
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    EXPECT_NE(fetched.out.find(httpsBase + "/category"), std::string::npos) << fetched.out;

    auto categories = ctl({ "api", "categories" });
    EXPECT_EQ(categories.exitCode, 0) << categories.err;
    EXPECT_EQ(parsed(categories).value("result", false), true);
}

TEST_F(LumettaCtlEndToEndTest, StoredTableAndKeychainIdentifierReachTheBackend)
{
    // The table is written directly instead of being fetched, so this test needs no
    // LUMETTA_REMOTE_CONFIG_URL.
    ASSERT_EQ(ctl({ "defaults", "write", "remoteConfigData", table(httpBase()) }).exitCode, 0);
    ASSERT_EQ(ctl({ "keychain", "save", "Zyl-ID", "not-a-uuid" }).exitCode, 0);

    // The backend checks the user identifier it is sent: proof that the keychain's value went out.
    auto rejected = ctl({ "api", "suggestions", "grammar", "i has a apple" });
    // The backend answers 400 for the malformed identifier. The tool prints nothing on standard
    // output and reports the status in one line.
    EXPECT_EQ(rejected.exitCode, 3);
    EXPECT_EQ(rejected.out, "");
    ctltest::expectOneLineMessage(rejected);
    EXPECT_NE(rejected.err.find("Response status code was unacceptable: 400."), std::string::npos)
        << rejected.err;

    // Replacing the same account's item with the well-formed identifier is enough for the
    // identical request to succeed.
    ASSERT_EQ(ctl({ "keychain", "save", "Zyl-ID", userId }).exitCode, 0);
    auto accepted = ctl({ "api", "suggestions", "grammar", "i has a apple" });
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
}

TEST_F(LumettaCtlEndToEndTest, ServerDownFailsWithTheErrorDescription)
{
    const std::string base = httpBase();
    ASSERT_EQ(ctl({ "defaults", "write", "remoteConfigData", table(base) }).exitCode, 0);
    // The stored table still points at the stopped backend's port, so each request below fails to
    // connect.
    backend->stop();

    for (const auto& arguments : std::vector<std::vector<std::string>> { { "api", "categories" },
             { "api", "suggestions", "grammar", "text" }, { "api", "create-user", userId } }) {
        auto down = ctl(arguments);
        EXPECT_EQ(down.exitCode, 3) << arguments[1];
        EXPECT_EQ(down.out, "");
        ctltest::expectOneLineMessage(down);
        // The fragment "onnect" matches the message whether it spells Connect or connect.
        EXPECT_NE(down.err.find("onnect"), std::string::npos) << down.err;
    }

    // The fetch fails too; the record the programs keep using is still printed.
    const testing::ScopedEnvironment configUrl { "LUMETTA_REMOTE_CONFIG_URL", base + "/remote_config" };
    auto fetched = ctl({ "remote-config", "fetch" });
    // Exit 3 and the failure text, while standard output still carries the stored record with the
    // old base URL.
    EXPECT_EQ(fetched.exitCode, 3);
    ctltest::expectOneLineMessage(fetched);
    EXPECT_NE(fetched.err.find("remote configuration fetch failed"), std::string::npos) << fetched.err;
    EXPECT_NE(fetched.out.find(base + "/category"), std::string::npos) << fetched.out;
}

TEST_F(LumettaCtlEndToEndTest, NoStoredTableFailsAsAnInvalidUrl)
{
    // A fresh home has no stored table, so categories has no valid URL to call. It fails with exit
    // 3 and "URL is not valid".
    auto failed = ctl({ "api", "categories" });
    EXPECT_EQ(failed.exitCode, 3);
    ctltest::expectOneLineMessage(failed);
    EXPECT_NE(failed.err.find("URL is not valid"), std::string::npos) << failed.err;
}

} // namespace
} // namespace lumetta
