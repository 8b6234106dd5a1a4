// lumetta-ctl run as a real process against a temporary device home.
#include "platform/config/DeviceHome.h"
#include "platform/storage/KeyValueSuite.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"
#include "tools/lumetta-ctl/tests/CtlProcess.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace lumetta {
namespace {

namespace fs = std::filesystem;

using ctltest::Outcome;
using ctltest::slurp;

class LumettaCtlTest : public ::testing::Test {
protected:
    testing::TemporaryHome home; // exported as LUMETTA_HOME, which the child inherits
    // Read from the same environment the child inherits, so the app group, and with it sharedPath,
    // match what the tool uses. Both depend on home being declared, and so built, first.
    DeploymentSettings deployment = DeploymentSettings::fromEnvironment();
    fs::path sharedPath = DeviceHome(home.path()).sharedSuite(deployment.appGroup);

    Outcome ctl(std::vector<std::string> arguments) const
    {
        return ctltest::runCtl(home.path(), std::move(arguments));
    }

    static void expectOneLineMessage(const Outcome& outcome) { ctltest::expectOneLineMessage(outcome); }
};

TEST_F(LumettaCtlTest, WriteThenReadGivesTheStoredBytes)
{
    // A JSON value is stored as data and read back byte for byte. It gets no kind prefix, unlike
    // native values, and no trailing newline, since standard output is a file here.
    auto written = ctl({ "defaults", "write", "selectedLanguages", R"([{"deutsch":{}},{"franch":{}}])" });
    EXPECT_EQ(written.exitCode, 0) << written.err;
    auto read = ctl({ "defaults", "read", "selectedLanguages" });
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, R"([{"deutsch":{}},{"franch":{}}])");
    EXPECT_EQ(read.err, "");

    // Written into the shared suite of the device home, as data the programs decode.
    UserDefaultsUtility settings(sharedPath, home.path() / "standard.db");
    // A separate UserDefaultsUtility on the same shared suite decodes the stored array into the
    // two LanguageType values, in order.
    EXPECT_EQ(settings.languageTypes(),
        (std::vector<LanguageType> { LanguageType::deutsch, LanguageType::franch }));
}

TEST_F(LumettaCtlTest, ReadShowsTheKindOfNativeValues)
{
    KeyValueSuite suite(sharedPath);
    ASSERT_TRUE(suite.setNumber("count", 3));
    ASSERT_TRUE(suite.setNumber("ratio", 0.25));
    ASSERT_TRUE(suite.setString("name", "pt_PT"));
    // Native values in the suite are printed as kind:value. For example, the number 0.25 prints as
    // number:0.25 and the string pt_PT as string:pt_PT.
    const std::pair<const char*, const char*> cases[]
        = { { "count", "number:3" }, { "ratio", "number:0.25" }, { "name", "string:pt_PT" } };
    for (const auto& [key, expected] : cases) {
        auto read = ctl({ "defaults", "read", key });
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.out, expected);
    }
}

// write-bool stores a native boolean only where a program reads one: a key the programs read as
// JSON data is refused (exit 2, nothing stored), and the message names the write that works.
struct WriteBoolCase {
    const char* name;
    std::string suite;
    std::string key;
    std::optional<StoredValue> before; // what the key holds first
    // Expected exit code: 2 for a refused write, 0 for a write that stores boolean true.
    int exitCode;
};

TEST_F(LumettaCtlTest, WriteBoolRefusesKeysThatHoldJsonData)
{
    // The first five cases are refused. Named shared settings are refused even when unset or
    // already boolean, and so is any key already holding JSON data, in either suite. A shared key
    // never written is accepted, and so is the standard-suite flag, whether unset or boolean.
    const WriteBoolCase cases[] = {
        { "sharedSettingNeverWritten", "shared", "autoCorrection", std::nullopt, 2 },
        { "sharedSettingHoldingJson", "shared", "tapHaptic", StoredValue::data("false"), 2 },
        { "sharedSettingHoldingABool", "shared", "predictive", StoredValue::boolean(false), 2 },
        { "otherSharedKeyHoldingJson", "shared", "custom", StoredValue::data("1"), 2 },
        { "standardKeyHoldingJson", "app.lumetta", "v2Migration", StoredValue::data("true"), 2 },
        { "otherSharedKeyNeverWritten", "shared", "custom", std::nullopt, 0 },
        { "standardFlag", "app.lumetta", "showOnboarding", std::nullopt, 0 },
        { "standardFlagHoldingABool", "app.lumetta", "showOnboarding", StoredValue::boolean(false), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path
            = c.suite == "shared" ? sharedPath : DeviceHome(home.path()).standardSuite(c.suite);
        {
            KeyValueSuite suite(path);
            // Each case starts from an empty suite, because cases reuse keys such as custom and
            // showOnboarding, and a leftover value would change the outcome.
            ASSERT_TRUE(suite.removeAll());
            if (c.before) {
                ASSERT_TRUE(suite.set(c.key, *c.before));
            }
        }
        auto outcome = ctl({ "defaults", "write-bool", "--suite", c.suite, c.key, "true" });
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        // Read in the test process after the child exits. For refused cases it must equal before
        // exactly, including staying absent when before is nullopt.
        const auto after = KeyValueSuite(path).value(c.key).value();
        if (c.exitCode == 0) {
            EXPECT_EQ(outcome.err, "");
            EXPECT_EQ(after, StoredValue::boolean(true));
            continue;
        }
        expectOneLineMessage(outcome);
        EXPECT_NE(outcome.err.find("lumetta-ctl defaults write"), std::string::npos) << outcome.err;
        EXPECT_EQ(after, c.before) << "a refused write changes nothing";
    }
}

TEST_F(LumettaCtlTest, EverySharedSettingTakesTheJsonWriteThatWriteBoolPointsTo)
{
    UserDefaultsUtility settings(sharedPath, home.path() / "standard.db");
    // Each switch key is paired with the UserDefaultsUtility getter that reads it back.
    const std::pair<std::string, bool (UserDefaultsUtility::*)() const> switches[] = {
        { "predictive", &UserDefaultsUtility::predictive },
        { "autoCorrection", &UserDefaultsUtility::autoCorrection },
        { "tapVoice", &UserDefaultsUtility::tapVoice },
        { "tapHaptic", &UserDefaultsUtility::tapHaptic },
        { "OnboardingKeyboardSetupReached", &UserDefaultsUtility::onboardingKeyboardSetupReached },
        { "AttCompleted", &UserDefaultsUtility::attCompleted },
    };
    for (const auto& [key, read] : switches) {
        SCOPED_TRACE(key);
        // write-bool on a switch is refused with exit 2. The message spells out the full
        // replacement, for example lumetta-ctl defaults write tapHaptic true.
        auto refused = ctl({ "defaults", "write-bool", key, "true" });
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_NE(refused.err.find("lumetta-ctl defaults write " + key + " true"), std::string::npos)
            << refused.err;
        // The same settings object is queried after each child run, so this check expects it to
        // see writes made by another process: false before the JSON write, true after it.
        EXPECT_FALSE((settings.*read)());
        auto written = ctl({ "defaults", "write", key, "true" });
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(ctl({ "defaults", "read", key }).out, "true");
        EXPECT_TRUE((settings.*read)()) << "the programs read what the JSON write stored";
    }
    // The same refusal for the keys that hold more than a switch, the remote configuration's too.
    std::vector<std::string> keys(
        UserDefaultsUtility::sharedKeys().begin(), UserDefaultsUtility::sharedKeys().end());
    // sharedKeys() plus remoteConfigData must all refuse write-bool as well.
    keys.push_back("remoteConfigData");
    for (const auto& key : keys)
        EXPECT_EQ(ctl({ "defaults", "write-bool", key, "false" }).exitCode, 2) << key;
}

TEST_F(LumettaCtlTest, StandardSuiteOfABundleIsSeparate)
{
    // --suite app.lumetta directs the write into that bundle's standard suite instead of the
    // shared one; the --suite=NAME form below is accepted too.
    ASSERT_EQ(
        ctl({ "defaults", "write-bool", "--suite", "app.lumetta", "showOnboarding", "true" }).exitCode, 0);
    ASSERT_EQ(ctl({ "defaults", "write", "--suite=app.lumetta", "v2Migration", "true" }).exitCode, 0);
    auto list = ctl({ "defaults", "list", "--suite", "app.lumetta" });
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "showOnboarding\nv2Migration\n");
    EXPECT_EQ(
        KeyValueSuite(DeviceHome(home.path()).standardSuite("app.lumetta")).value("showOnboarding").value(),
        StoredValue::boolean(true));
    // The shared suite stays empty, since list without --suite reads only the shared one.
    EXPECT_EQ(ctl({ "defaults", "list" }).out, "") << "nothing went into the shared suite";
}

TEST_F(LumettaCtlTest, DeleteAndListTheSharedSuite)
{
    for (const char* key : { "tapVoice", "AttCompleted" })
        ASSERT_EQ(ctl({ "defaults", "write", key, "false" }).exitCode, 0);
    // tapVoice was written first, yet AttCompleted is listed first, so list orders keys by name
    // rather than by write order.
    EXPECT_EQ(ctl({ "defaults", "list" }).out, "AttCompleted\ntapVoice\n");
    EXPECT_EQ(ctl({ "defaults", "delete", "tapVoice" }).exitCode, 0);
    EXPECT_EQ(ctl({ "defaults", "list" }).out, "AttCompleted\n");

    auto again = ctl({ "defaults", "delete", "tapVoice" });
    // Deleting a key that is already gone exits 1, the code for an absent key, with one error
    // line.
    EXPECT_EQ(again.exitCode, 1);
    expectOneLineMessage(again);
}

TEST_F(LumettaCtlTest, AbsentKeysExitWithOne)
{
    // Reading a key that was never written exits 1 and must not create the shared suite file as a
    // side effect.
    auto neverMade = ctl({ "defaults", "read", "tapHaptic" });
    EXPECT_EQ(neverMade.exitCode, 1);
    EXPECT_EQ(neverMade.out, "");
    expectOneLineMessage(neverMade);
    EXPECT_FALSE(fs::exists(sharedPath)) << "reading must not make the suite";

    // Once the suite exists through another key, the missing key still exits 1, and the message
    // quotes its name.
    ASSERT_EQ(ctl({ "defaults", "write", "other", "1" }).exitCode, 0);
    auto absent = ctl({ "defaults", "read", "tapHaptic" });
    EXPECT_EQ(absent.exitCode, 1);
    expectOneLineMessage(absent);
    EXPECT_NE(absent.err.find("\"tapHaptic\""), std::string::npos) << absent.err;
}

TEST_F(LumettaCtlTest, BadUsageExitsWithTwoAndChangesNothing)
{
    // Each case must exit 2. They cover no arguments, an unknown command or verb, wrong argument
    // counts, invalid or empty JSON, a non-boolean for write-bool, a missing or empty --suite
    // value, and an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "nonsense" },
        { "defaults" },
        { "defaults", "frobnicate", "k" },
        { "defaults", "read" },
        { "defaults", "read", "a", "b" },
        { "defaults", "write", "k", "{not json" },
        { "defaults", "write", "k", "" },
        { "defaults", "write-bool", "k", "yes" },
        { "defaults", "read", "--suite" },
        { "defaults", "read", "--suite=", "k" },
        { "defaults", "read", "--verbose", "k" },
    };
    for (const auto& arguments : cases) {
        std::string line;
        for (const auto& a : arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        auto outcome = ctl(arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        // With no arguments the tool prints the usage text instead of a "lumetta-ctl:" line, so
        // the one-line check is skipped for that case.
        if (!arguments.empty())
            expectOneLineMessage(outcome);
    }
    // None of the refused commands may have created the shared suite.
    EXPECT_FALSE(fs::exists(sharedPath));
}

TEST_F(LumettaCtlTest, HelpListsTheCommands)
{
    auto help = ctl({ "help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("lumetta-ctl defaults write-bool"), std::string::npos) << help.out;
    for (const char* group : { "lumetta-ctl keychain read", "lumetta-ctl reachability",
             "lumetta-ctl remote-config fetch", "lumetta-ctl api suggestions" })
        EXPECT_NE(help.out.find(group), std::string::npos) << group;
}

// A bus that does not answer: the keychain falls back to the file store in the device home.
class KeychainCtlTest : public LumettaCtlTest {
protected:
    testing::ScopedEnvironment noBus { "DBUS_SESSION_BUS_ADDRESS",
        "unix:path=" + (home.path() / "no-bus").string() };
};

TEST_F(KeychainCtlTest, SaveThenReadRoundTripsWithoutShowingTheValueElsewhere)
{
    const std::string userId = "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11";
    // Saving prints nothing on standard output, and the value never appears on standard error. The
    // item lands in the device home's keychain file for the deployment's group.
    auto saved = ctl({ "keychain", "save", "Zyl-ID", userId });
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(saved.err.find(userId), std::string::npos);
    EXPECT_TRUE(fs::exists(DeviceHome(home.path()).keychainFile(deployment.keychainGroup)));

    auto byDefault = ctl({ "keychain", "read" });
    EXPECT_EQ(byDefault.exitCode, 0) << byDefault.err;
    // The value comes back exactly, with no line break, because the child's standard output is a
    // file rather than a terminal.
    EXPECT_EQ(byDefault.out, userId);
    auto named = ctl({ "keychain", "read", "Zyl-ID" });
    EXPECT_EQ(named.out, userId);

    // Accounts are separate items; replacing one keeps the others.
    EXPECT_EQ(ctl({ "keychain", "save", "Other", "second" }).exitCode, 0);
    EXPECT_EQ(ctl({ "keychain", "save", "Zyl-ID", "replaced" }).exitCode, 0);
    EXPECT_EQ(ctl({ "keychain", "read", "Other" }).out, "second");
    EXPECT_EQ(ctl({ "keychain", "read" }).out, "replaced");
}

TEST_F(KeychainCtlTest, AbsentItemExitsWithOneAndBadUsageWithTwo)
{
    // A fresh home has no item for the default account, so read exits 1 and prints nothing.
    auto absent = ctl({ "keychain", "read" });
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.out, "");
    expectOneLineMessage(absent);

    for (const auto& arguments :
        std::vector<std::vector<std::string>> { { "keychain" }, { "keychain", "save", "Zyl-ID" },
            { "keychain", "read", "a", "b" }, { "keychain", "wipe" }, { "keychain", "save", "", "v" } }) {
        auto bad = ctl(arguments);
        EXPECT_EQ(bad.exitCode, 2) << arguments.size();
        expectOneLineMessage(bad);
    }
    // None of the bad-usage cases, the empty account included, may have created the keychain file.
    EXPECT_FALSE(fs::exists(DeviceHome(home.path()).keychainFile(deployment.keychainGroup)));
}

TEST_F(LumettaCtlTest, ReachabilityPrintsThePathStatus)
{
    auto status = ctl({ "reachability" });
    EXPECT_EQ(status.exitCode, 0) << status.err;
    // The result depends on the machine's network, so any of the three status names is accepted.
    EXPECT_TRUE(
        status.out == "satisfied\n" || status.out == "unsatisfied\n" || status.out == "requiresConnection\n")
        << status.out;

    // The device's airplane switch takes the network away whatever the machine has.
    std::ofstream(DeviceHome(home.path()).systemState()) << R"({"airplane": true})";
    // The temporary ofstream is destroyed, and so flushed and closed, at the end of its statement,
    // so the child reads the new state.
    EXPECT_EQ(ctl({ "reachability" }).out, "unsatisfied\n");

    // reachability takes no arguments, so any extra argument is a usage error.
    EXPECT_EQ(ctl({ "reachability", "now" }).exitCode, 2);
}

} // namespace
} // namespace lumetta
