// The device state over real files in a temporary device home: what each member reads as, what a
// write keeps, writers in two processes, and a watcher hearing of another process's writes.
#include "platform/devicestate/SystemStateFile.h"
#include "platform/devicestate/SystemStateWatcher.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace lumetta {
namespace {

using nlohmann::json;

constexpr const char* keys = "app.lumetta.keys";

class SystemStateTest : public ::testing::Test {
protected:
    std::filesystem::path path() const { return home.path() / "system.json"; }
    // Truncates and rewrites in place, which the watcher sees as a close after writing rather than
    // a rename.
    void write(const std::string& text) const { std::ofstream(path(), std::ios::trunc) << text; }
    json object() const
    {
        std::ifstream in(path());
        std::stringstream text;
        text << in.rdbuf();
        // json::parse throws on bad text; callers use it only after writes that leave valid JSON.
        return json::parse(text.str());
    }

    // Runs `body` in a child process and waits for it; true when it exited 0.
    static bool inAnotherProcess(const std::function<bool()>& body)
    {
        const pid_t child = ::fork();
        // _exit skips the child's copy of the test framework's teardown and exit handlers; the
        // result travels only in the exit code.
        if (child == 0)
            ::_exit(body() ? 0 : 1);
        int status = 0;
        // A failed fork (-1), a death by signal or a nonzero exit all count as false.
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)
            && WEXITSTATUS(status) == 0;
    }

    // Waits (bounded) until the watcher's descriptor has news.
    static bool readable(const SystemStateWatcher& watcher)
    {
        pollfd fd { watcher.fd(), POLLIN, 0 };
        // Waits at most 5000 ms; a result of 1 means the descriptor has queued events.
        return ::poll(&fd, 1, 5000) == 1;
    }

    testing::TemporaryHome home;
    // home is declared first, so path() is valid when this is built.
    SystemStateFile file { path() };
};

TEST_F(SystemStateTest, EachMemberReadsAsItsValueOrItsDefault)
{
    const SystemState defaults;
    struct Case {
        std::string text; // "" for no file
        std::function<bool(const SystemState&)> expected;
    };
    const std::vector<Case> cases {
        { "", [&](const SystemState& s) { return s == defaults; } },
        { "not json", [&](const SystemState& s) { return s == defaults; } },
        { R"({"keyboards": ["app.lumetta.keys"], "airpl)",
            [&](const SystemState& s) { return s == defaults; } },
        { R"([1, 2])", [&](const SystemState& s) { return s == defaults; } },
        { R"({"keyboards": ["a", 3, "b"], "fullAccess": "a"})",
            [](const SystemState& s) {
                // fullAccess given as a string is the wrong kind, so it stays empty.
                return s.keyboards == std::vector<std::string> { "a", "b" } && s.fullAccess.empty();
            } },
        { R"({"activeKeyboard": 4})", [](const SystemState& s) { return s.activeKeyboard == "system"; } },
        { R"({"airplane": true})", [](const SystemState& s) { return s.airplane; } },
        { R"({"airplane": "true"})", [](const SystemState& s) { return !s.airplane; } },
        { R"({"airplane": 1})", [](const SystemState& s) { return !s.airplane; } },
        { R"({"appearance": "dark"})",
            [](const SystemState& s) { return s.appearance == Appearance::dark; } },
        { R"({"appearance": "Dark"})",
            [](const SystemState& s) { return s.appearance == Appearance::light; } },
        { R"({"badge": 7})", [](const SystemState& s) { return s.badge == 7; } },
        { R"({"badge": -2})", [](const SystemState& s) { return s.badge == 0; } },
        { R"({"badge": 3.5})", [](const SystemState& s) { return s.badge == 0; } },
        { R"({"badge": 99999999999})", [](const SystemState& s) { return s.badge == 0; } },
        { R"({"recordFeedback": true})", [](const SystemState& s) { return s.recordFeedback; } },
        { R"({"notifications": "granted"})", [](const SystemState& s) { return s.notificationsGranted; } },
        { R"({"notifications": true})", [](const SystemState& s) { return !s.notificationsGranted; } },
        { R"({"tracking": "restricted"})",
            [](const SystemState& s) { return s.tracking == TrackingAuthorizationStatus::restricted; } },
        { R"({"tracking": "maybe"})",
            [](const SystemState& s) { return s.tracking == TrackingAuthorizationStatus::notDetermined; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts with no file, so "" really means none.
        std::filesystem::remove(path());
        if (!c.text.empty())
            write(c.text);
        EXPECT_TRUE(c.expected(file.read()));
    }
    std::filesystem::remove(path());
    // A folder at the file's path cannot be read as a file and yields the defaults.
    std::filesystem::create_directory(path()); // unreadable as a file
    EXPECT_EQ(file.read(), defaults);
}

TEST_F(SystemStateTest, EveryMemberRoundTripsAndAWriteKeepsWhatItDidNotTouch)
{
    // "Dark" reads as light and "3" as badge 0, yet both texts sit in the file; the unknown member
    // must survive the write.
    write(R"({"somethingNew": {"kept": [1, 2]}, "appearance": "Dark", "badge": "3"})");
    SystemState wanted;
    wanted.keyboards = { "other", keys };
    wanted.fullAccess = { keys };
    wanted.activeKeyboard = keys;
    wanted.airplane = true;
    wanted.badge = 4;
    wanted.recordFeedback = true;
    wanted.notificationsGranted = true;
    wanted.tracking = TrackingAuthorizationStatus::denied;
    auto written = file.update([&](SystemState& state) {
        // Restoring appearance leaves it unchanged, so writeChanges skips it and the original
        // "Dark" text stays.
        const Appearance untouched = state.appearance;
        state = wanted;
        state.appearance = untouched;
    });
    ASSERT_TRUE(written.has_value()) << written.error();
    EXPECT_EQ(*written, wanted);
    EXPECT_EQ(file.read(), wanted);

    const json text = object();
    EXPECT_EQ(text["somethingNew"], json::parse(R"({"kept": [1, 2]})")) << "unknown members are kept";
    EXPECT_EQ(text["appearance"], "Dark") << "an untouched member keeps its text";
    // The badge changed from 0 to 4, so its key is written and the "3" text is replaced.
    EXPECT_EQ(text["badge"], 4);
    EXPECT_EQ(text["notifications"], "granted");
    EXPECT_EQ(text["tracking"], "denied");
    EXPECT_EQ(text["activeKeyboard"], keys);

    ASSERT_TRUE(file.update([](SystemState& state) {
        state.notificationsGranted = false;
        state.appearance = Appearance::dark;
    }));
    // Revoking writes "denied" rather than removing the key.
    EXPECT_EQ(object()["notifications"], "denied");
    // Now appearance differs from the light it read as, so it is written in the encoder's
    // lowercase.
    EXPECT_EQ(object()["appearance"], "dark");
    EXPECT_EQ(std::filesystem::status(path()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SystemStateTest, RemovingAKeyboardTakesItsAccessAndItsTurn)
{
    SystemState state;
    state.setAdded(keys, true);
    state.setAdded("other", true);
    state.setFullAccess(keys, true);
    state.activeKeyboard = keys;
    EXPECT_TRUE(state.isAdded(keys));
    EXPECT_TRUE(state.hasFullAccess(keys));
    EXPECT_TRUE(state.isActive(keys));

    // Removing the active keyboard that has full access clears both and leaves the other keyboard
    // in place.
    state.setAdded(keys, false);
    EXPECT_FALSE(state.isAdded(keys));
    EXPECT_TRUE(state.fullAccess.empty());
    EXPECT_EQ(state.activeKeyboard, "system");
    EXPECT_EQ(state.keyboards, std::vector<std::string> { "other" });

    // A grant or a choice left over for a keyboard that is not added counts for nothing.
    state.fullAccess = { keys };
    state.activeKeyboard = keys;
    EXPECT_FALSE(state.hasFullAccess(keys));
    EXPECT_FALSE(state.isActive(keys));
}

TEST_F(SystemStateTest, WritersInTwoProcessesLoseNothing)
{
    constexpr int rounds = 30;
    const auto addOne = [this] {
        for (int i = 0; i < rounds; ++i) {
            if (!file.update([](SystemState& state) { ++state.badge; }))
                return false;
        }
        return true;
    };
    // Parent and child add 30 each at once; any lost update would leave fewer than 60.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(addOne() ? 0 : 1);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(addOne());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(file.read().badge, 2 * rounds);
}

TEST_F(SystemStateTest, AWriteThatCannotReachTheDiskSaysWhyAndChangesNothing)
{
    std::ofstream(home.path() / "plain") << "a file where a folder should be";
    const SystemStateFile nowhere(home.path() / "plain" / "system.json");
    auto written = nowhere.update([](SystemState& state) { state.badge = 5; });
    ASSERT_FALSE(written.has_value());
    // Fails at folder creation, before any lock or temporary file exists.
    EXPECT_NE(written.error().find("cannot create"), std::string::npos) << written.error();

    write(R"({"badge": 1})");
    // A folder named like the lock file makes opening it read-write fail, so update stops before
    // writing.
    std::filesystem::create_directory(home.path() / "system.json.lock"); // the lock cannot be taken
    written = file.update([](SystemState& state) { state.badge = 5; });
    ASSERT_FALSE(written.has_value());
    EXPECT_NE(written.error().find("system.json.lock"), std::string::npos) << written.error();
    // The failed update left the previous badge of 1.
    EXPECT_EQ(file.read().badge, 1);
}

TEST_F(SystemStateTest, TheWatcherHearsOfAnotherProcesssWritesAndOnlyOfChanges)
{
    // Only the folder has to exist; the file does not yet, so the watcher starts from the
    // defaults.
    auto opened = SystemStateWatcher::open(path());
    ASSERT_TRUE(opened.has_value()) << opened.error();
    SystemStateWatcher& watcher = *opened;
    EXPECT_EQ(watcher.current(), SystemState());

    ASSERT_TRUE(inAnotherProcess(
        [this] { return file.update([](SystemState& s) { s.airplane = true; }).has_value(); }));
    ASSERT_TRUE(readable(watcher));
    auto change = watcher.takeChange();
    ASSERT_TRUE(change.has_value());
    EXPECT_TRUE(change->airplane);

    // A write that changes nothing, and another file in the folder: no news.
    ASSERT_TRUE(inAnotherProcess(
        [this] { return file.update([](SystemState& s) { s.airplane = true; }).has_value(); }));
    // The second update's rename names the file, but the re-read record is equal; other.json's
    // event does not name the file.
    std::ofstream(home.path() / "other.json") << "{}";
    ASSERT_TRUE(readable(watcher));
    EXPECT_FALSE(watcher.takeChange().has_value());

    // A rewrite in place, then a torn file and a removal: both read as the defaults.
    write(R"({"airplane": true, "appearance": "dark"})");
    ASSERT_TRUE(readable(watcher));
    change = watcher.takeChange();
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->appearance, Appearance::dark);

    // A torn file reads as the defaults, which differ from the dark record before it, so this is
    // reported.
    write(R"({"airplane": tr)");
    ASSERT_TRUE(readable(watcher));
    change = watcher.takeChange();
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(*change, SystemState());

    // Badge 2 first, so the removal below reads as defaults that differ from it; removing while
    // already at defaults would report nothing.
    write(R"({"badge": 2})");
    ASSERT_TRUE(readable(watcher));
    ASSERT_TRUE(watcher.takeChange().has_value());
    std::filesystem::remove(path());
    ASSERT_TRUE(readable(watcher));
    change = watcher.takeChange();
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->badge, 0);
}

TEST_F(SystemStateTest, AFolderThatIsMissingCannotBeWatched)
{
    // The missing folder makes adding the watch fail, and the error names that folder.
    auto opened = SystemStateWatcher::open(home.path() / "nowhere" / "system.json");
    ASSERT_FALSE(opened.has_value());
    EXPECT_NE(opened.error().find("nowhere"), std::string::npos) << opened.error();
}

} // namespace
} // namespace lumetta
