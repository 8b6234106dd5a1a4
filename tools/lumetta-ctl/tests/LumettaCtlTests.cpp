// lumetta-ctl run as a real process against a temporary device home.
#include "platform/config/DeviceHome.h"
#include "platform/storage/KeyValueSuite.h"
#include "shared/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumetta {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LumettaCtlTest : public ::testing::Test {
protected:
    testing::TemporaryHome home;  // exported as LUMETTA_HOME, which the child inherits
    DeploymentSettings deployment = DeploymentSettings::fromEnvironment();
    fs::path sharedPath = DeviceHome(home.path()).sharedSuite(deployment.appGroup);

    Outcome ctl(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), LUMETTA_CTL_PATH);
        std::vector<char*> argv;
        for (auto& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const auto outFile = home.path() / "ctl.out";
        const auto errFile = home.path() / "ctl.err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC;
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), flags, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), flags, 0600);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        Outcome outcome;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return outcome;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = slurp(outFile);
        outcome.err = slurp(errFile);
        return outcome;
    }

    static void expectOneLineMessage(const Outcome& outcome)
    {
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_TRUE(outcome.err.starts_with("lumetta-ctl: ")) << outcome.err;
    }
};

TEST_F(LumettaCtlTest, WriteThenReadGivesTheStoredBytes)
{
    auto written = ctl({"defaults", "write", "selectedLanguages", R"([{"deutsch":{}},{"franch":{}}])"});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    auto read = ctl({"defaults", "read", "selectedLanguages"});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, R"([{"deutsch":{}},{"franch":{}}])");
    EXPECT_EQ(read.err, "");

    // Written into the shared suite of the device home, as data the programs decode.
    UserDefaultsUtility settings(sharedPath, home.path() / "standard.db");
    EXPECT_EQ(settings.languageTypes(), (std::vector<LanguageType>{LanguageType::deutsch, LanguageType::franch}));
}

TEST_F(LumettaCtlTest, ReadShowsTheKindOfNativeValues)
{
    KeyValueSuite suite(sharedPath);
    ASSERT_TRUE(suite.setNumber("count", 3));
    ASSERT_TRUE(suite.setNumber("ratio", 0.25));
    ASSERT_TRUE(suite.setString("name", "pt_PT"));
    const std::pair<const char*, const char*> cases[] = {
        {"count", "number:3"}, {"ratio", "number:0.25"}, {"name", "string:pt_PT"}};
    for (const auto& [key, expected] : cases) {
        auto read = ctl({"defaults", "read", key});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.out, expected);
    }
}

TEST_F(LumettaCtlTest, WriteBoolStoresANativeBooleanThatTheSettingsDoNotRead)
{
    auto written = ctl({"defaults", "write-bool", "tapHaptic", "true"});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(ctl({"defaults", "read", "tapHaptic"}).out, "bool:true");
    UserDefaultsUtility settings(sharedPath, home.path() / "standard.db");
    EXPECT_FALSE(settings.tapHaptic());

    ASSERT_EQ(ctl({"defaults", "write", "tapHaptic", "true"}).exitCode, 0);
    EXPECT_EQ(ctl({"defaults", "read", "tapHaptic"}).out, "true");
    EXPECT_TRUE(settings.tapHaptic());
}

TEST_F(LumettaCtlTest, StandardSuiteOfABundleIsSeparate)
{
    ASSERT_EQ(ctl({"defaults", "write-bool", "--suite", "app.lumetta", "showOnboarding", "true"}).exitCode, 0);
    ASSERT_EQ(ctl({"defaults", "write", "--suite=app.lumetta", "v2Migration", "true"}).exitCode, 0);
    auto list = ctl({"defaults", "list", "--suite", "app.lumetta"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "showOnboarding\nv2Migration\n");
    EXPECT_EQ(KeyValueSuite(DeviceHome(home.path()).standardSuite("app.lumetta")).value("showOnboarding").value(),
              StoredValue::boolean(true));
    EXPECT_EQ(ctl({"defaults", "list"}).out, "") << "nothing went into the shared suite";
}

TEST_F(LumettaCtlTest, DeleteAndListTheSharedSuite)
{
    for (const char* key : {"tapVoice", "AttCompleted"})
        ASSERT_EQ(ctl({"defaults", "write", key, "false"}).exitCode, 0);
    EXPECT_EQ(ctl({"defaults", "list"}).out, "AttCompleted\ntapVoice\n");
    EXPECT_EQ(ctl({"defaults", "delete", "tapVoice"}).exitCode, 0);
    EXPECT_EQ(ctl({"defaults", "list"}).out, "AttCompleted\n");

    auto again = ctl({"defaults", "delete", "tapVoice"});
    EXPECT_EQ(again.exitCode, 1);
    expectOneLineMessage(again);
}

TEST_F(LumettaCtlTest, AbsentKeysExitWithOne)
{
    auto neverMade = ctl({"defaults", "read", "tapHaptic"});
    EXPECT_EQ(neverMade.exitCode, 1);
    EXPECT_EQ(neverMade.out, "");
    expectOneLineMessage(neverMade);
    EXPECT_FALSE(fs::exists(sharedPath)) << "reading must not make the suite";

    ASSERT_EQ(ctl({"defaults", "write", "other", "1"}).exitCode, 0);
    auto absent = ctl({"defaults", "read", "tapHaptic"});
    EXPECT_EQ(absent.exitCode, 1);
    expectOneLineMessage(absent);
    EXPECT_NE(absent.err.find("\"tapHaptic\""), std::string::npos) << absent.err;
}

TEST_F(LumettaCtlTest, BadUsageExitsWithTwoAndChangesNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nonsense"},
        {"defaults"},
        {"defaults", "frobnicate", "k"},
        {"defaults", "read"},
        {"defaults", "read", "a", "b"},
        {"defaults", "write", "k", "{not json"},
        {"defaults", "write", "k", ""},
        {"defaults", "write-bool", "k", "yes"},
        {"defaults", "read", "--suite"},
        {"defaults", "read", "--suite=", "k"},
        {"defaults", "read", "--verbose", "k"},
    };
    for (const auto& arguments : cases) {
        std::string line;
        for (const auto& a : arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        auto outcome = ctl(arguments);
        EXPECT_EQ(outcome.exitCode, 2);
        if (!arguments.empty())
            expectOneLineMessage(outcome);
    }
    EXPECT_FALSE(fs::exists(sharedPath));
}

TEST_F(LumettaCtlTest, HelpListsTheCommands)
{
    auto help = ctl({"help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("lumetta-ctl defaults write-bool"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace lumetta
