// DeviceState over a real system.json in a temporary device home: what it reads means what the
// keyboard toolkit reads, a "system" set is checked whole before one locked write, and changed()
// follows real changes, the device's own and another process's.
#include "device/system/DeviceState.h"
#include "platform/devicestate/SystemStateFile.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/typing/KeyboardStateContext.h"
#include "testing/TemporaryHome.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using lumetta::device::DeviceState;
using lumetta::device::SystemSnapshot;
using nlohmann::json;

constexpr const char* keys = "app.lumetta.keys";
constexpr int waitMs = 5000;

// Each test gets its own temporary home, so system.json starts out absent and no test sees
// another's file.
class DeviceStateTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return home.path() / "system.json"; }
    // The file is truncated and rewritten in place rather than renamed into place, so a shorter
    // text fully replaces a longer one. The last watcher test depends on this to show that an
    // in-place rewrite is noticed.
    void write(const std::string& text) const { std::ofstream(file(), std::ios::trunc) << text; }
    // Returns the raw bytes so that refusal tests can demand the file is unchanged byte for byte,
    // not just equal once parsed.
    std::string text() const
    {
        std::ifstream in(file());
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Parses with exceptions off. A missing or broken file gives a discarded value, so a
    // comparison fails instead of throwing.
    json object() const { return json::parse(text(), nullptr, false); }

    lumetta::testing::TemporaryHome home;
};

// No expected values are written here. For each file shape, the snapshot must agree field by field
// with what KeyboardStateContext and SystemStateFile read from the same file, so the toolkit
// defines the meaning.
TEST_F(DeviceStateTest, ASnapshotMeansWhatTheKeyboardToolkitReads)
{
    // The cases cover a missing file, unparsable text, a non-object, a grant or active keyboard
    // without a listing, wrongly typed members, another keyboard active, and a capitalised
    // appearance. Agreement is required even where the file makes little sense.
    const std::vector<std::string> files {
        "", // missing file
        "not json",
        R"([1, 2])",
        R"({"keyboards": ["app.lumetta.keys"]})",
        R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"], "activeKeyboard": "app.lumetta.keys"})",
        R"({"keyboards": [], "fullAccess": ["app.lumetta.keys"], "activeKeyboard": "app.lumetta.keys"})",
        R"({"keyboards": "app.lumetta.keys", "airplane": "yes", "appearance": 1})",
        R"({"keyboards": ["other", "app.lumetta.keys"], "activeKeyboard": "other", "airplane": true, "appearance": "dark"})",
        R"({"appearance": "Dark", "airplane": false})",
    };
    // The center is needed only to construct the context, so one instance serves every case.
    lumetta::NotificationCenter center;
    for (const std::string& contents : files) {
        SCOPED_TRACE(contents);
        // Removing the file first makes the empty entry mean no file at all, not the previous
        // case's contents left behind.
        std::filesystem::remove(file());
        if (!contents.empty())
            write(contents);
        DeviceState state(file(), keys);
        const SystemSnapshot snapshot = state.read();
        const lumetta::KeyboardStateContext context(keys, center, file());
        const auto record = lumetta::SystemStateFile(file()).read();
        EXPECT_EQ(snapshot.keyboardAdded, context.isKeyboardEnabled());
        EXPECT_EQ(snapshot.fullAccess, context.isFullAccessEnabled());
        EXPECT_EQ(snapshot.lumettaActive, context.isKeyboardActive());
        EXPECT_EQ(snapshot.airplane, record.airplane);
        EXPECT_EQ(snapshot.dark, record.appearance == lumetta::Appearance::dark);
    }
}

// Anything but an integer that is non-negative and fits reads as 0. This includes a negative
// number, a numeric string, a fraction, and 99999999999, which is beyond a 32-bit int's
// 2147483647.
TEST_F(DeviceStateTest, TheBadgeIsANonNegativeIntegerOrZero)
{
    const std::vector<std::pair<std::string, int>> cases {
        { R"({"badge": 7})", 7 },
        { R"({"badge": -2})", 0 },
        { R"({"badge": "3"})", 0 },
        { R"({"badge": 3.5})", 0 },
        { R"({"badge": 99999999999})", 0 },
        { R"({})", 0 },
    };
    for (const auto& [contents, badge] : cases) {
        write(contents);
        // Each case uses a fresh DeviceState, so nothing cached from an earlier case can answer.
        EXPECT_EQ(DeviceState(file(), keys).read().badge, badge) << contents;
    }
}

// A null `before` means the file is removed. `after` is the whole expected file, compared parsed,
// so key order and spacing don't matter.
struct ValidSet {
    const char* before; // null: no file
    const char* set;
    const char* after;
};

// Comparing the whole object shows two things. Members the set doesn't touch (badge,
// recordFeedback, notifications) survive. Set names are translated: keyboardAdded becomes the
// bundle id in "keyboards", and "lumetta" becomes the bundle id in "activeKeyboard".
TEST_F(DeviceStateTest, AValidSetIsWrittenInOneUpdateKeepingTheOtherMembers)
{
    // The first case starts with no file and gets only the keyboards array, with no defaults
    // added. The fifth case sets members already true and gets no duplicate ids. Revoking
    // fullAccess leaves an empty array rather than removing the member.
    const std::vector<ValidSet> cases {
        { nullptr, R"({"keyboardAdded": true})", R"({"keyboards": ["app.lumetta.keys"]})" },
        { R"({"badge": 3})", R"({"keyboardAdded": true, "fullAccess": true, "activeKeyboard": "lumetta"})",
            R"({"badge": 3, "keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"],
                "activeKeyboard": "app.lumetta.keys"})" },
        // Removing the keyboard takes its grant and its place as the active keyboard with it.
        { R"({"keyboards": ["other", "app.lumetta.keys"], "fullAccess": ["app.lumetta.keys", "other"],
              "activeKeyboard": "app.lumetta.keys", "badge": 2, "recordFeedback": true})",
            R"({"keyboardAdded": false})",
            R"({"keyboards": ["other"], "fullAccess": ["other"], "activeKeyboard": "system", "badge": 2,
                "recordFeedback": true})" },
        { R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"], "activeKeyboard": "app.lumetta.keys"})",
            R"({"fullAccess": false, "activeKeyboard": "system"})",
            R"({"keyboards": ["app.lumetta.keys"], "fullAccess": [], "activeKeyboard": "system"})" },
        { R"({"keyboards": ["app.lumetta.keys"]})", R"({"keyboardAdded": true, "fullAccess": true})",
            R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})" },
        { R"({"notifications": "granted"})", R"({"airplane": true, "appearance": "dark"})",
            R"({"notifications": "granted", "airplane": true, "appearance": "dark"})" },
        { R"({"airplane": true, "appearance": "dark"})", R"({"airplane": false, "appearance": "light"})",
            R"({"airplane": false, "appearance": "light"})" },
        { R"({"badge": 1})", R"({})", R"({"badge": 1})" },
    };
    for (const ValidSet& c : cases) {
        SCOPED_TRACE(c.set);
        // The file is removed when `before` is null, so the first case really starts without a
        // file.
        std::filesystem::remove(file());
        if (c.before)
            write(c.before);
        DeviceState state(file(), keys);
        auto applied = state.apply(json::parse(c.set));
        // apply returns a result that tests false on refusal and carries the error text, which is
        // streamed here so a failure shows why.
        ASSERT_TRUE(applied) << applied.error();
        EXPECT_EQ(object(), json::parse(c.after));
    }
}

struct InvalidSet {
    const char* set;
    const char* named; // what the error must name
};

// Adds a helper that runs a list of refused sets against the same starting text.
class DeviceStateRefusals : public DeviceStateTest {
protected:
    // Each set, applied over a file holding `before`, is refused naming its member, and the file
    // keeps `before` byte for byte.
    void expectEachRefused(const std::string& before, const std::vector<InvalidSet>& cases)
    {
        for (const InvalidSet& c : cases) {
            SCOPED_TRACE(c.set);
            // The starting bytes are rewritten before every case, and a new DeviceState is made,
            // so each refusal is judged on its own.
            write(before);
            DeviceState state(file(), keys);
            auto applied = state.apply(json::parse(c.set));
            ASSERT_FALSE(applied);
            // The error only has to contain the member's name; for a set that isn't an object, it
            // must contain "object".
            EXPECT_NE(applied.error().find(c.named), std::string::npos) << applied.error();
            // The check is against the raw text, so even reformatting the file counts as a write.
            EXPECT_EQ(text(), before);
        }
    }
};

TEST_F(DeviceStateRefusals, AnInvalidSetWritesNothingAndNamesTheMember)
{
    // The refused values include an unknown member, one unknown member beside a valid one, wrong
    // types, an unknown appearance, null, and non-objects. They also include the bundle id itself
    // as activeKeyboard, since the accepted values shown are "lumetta" and "system".
    const std::vector<InvalidSet> cases {
        { R"({"bogus": 1})", "bogus" },
        { R"({"airplane": true, "bogus": 1})", "bogus" }, // the valid member is not written either
        { R"({"airplane": "yes"})", "airplane" },
        { R"({"keyboardAdded": 1})", "keyboardAdded" },
        { R"({"appearance": "blue"})", "appearance" },
        { R"({"activeKeyboard": "app.lumetta.keys"})", "activeKeyboard" },
        { R"({"fullAccess": null})", "fullAccess" },
        { R"([{"airplane": true}])", "object" },
        { R"("airplane")", "object" },
    };
    // The keyboard is already listed here, so the fullAccess and activeKeyboard refusals come from
    // their values and not from a missing keyboard.
    const std::string before = R"({"badge": 4, "keyboards": ["app.lumetta.keys"], "airplane": false})";
    expectEachRefused(before, cases);
}

TEST_F(DeviceStateRefusals, AKeyboardThatIsNotAddedCanBeNeitherGrantedNorActivated)
{
    // In the third case the set is checked as a whole: removing the keyboard and granting it in
    // one set is refused too.
    const std::vector<InvalidSet> cases {
        { R"({"fullAccess": true})", "fullAccess" },
        { R"({"activeKeyboard": "lumetta"})", "activeKeyboard" },
        { R"({"keyboardAdded": false, "fullAccess": true})", "fullAccess" },
    };
    const std::string before = R"({"badge": 4})";
    expectEachRefused(before, cases);
    // The setters are checked on the same unlisted-keyboard file. Like apply, they return false
    // and leave the bytes unchanged.
    write(before);
    DeviceState state(file(), keys);
    EXPECT_FALSE(state.setFullAccess(true));
    EXPECT_FALSE(state.setLumettaActive(true));
    EXPECT_EQ(text(), before);
}

TEST_F(DeviceStateTest, TheSettersEachWriteTheirMember)
{
    write(R"({"badge": 5})");
    DeviceState state(file(), keys);
    // The keyboard is added first because, as the refusal test shows, granting access or
    // activating it needs the keyboard listed.
    ASSERT_TRUE(state.setKeyboardAdded(true));
    ASSERT_TRUE(state.setFullAccess(true));
    ASSERT_TRUE(state.setLumettaActive(true));
    ASSERT_TRUE(state.setAirplane(true));
    ASSERT_TRUE(state.setDark(true));
    ASSERT_TRUE(state.setRecordFeedback(true));
    // The badge of 5 comes from the starting file, which no setter touches. recordFeedback is not
    // in the snapshot, so the next line reads it from the file.
    EXPECT_EQ(state.read(), (SystemSnapshot { true, true, true, true, true, 5 }));
    EXPECT_EQ(object().value("recordFeedback", false), true);

    ASSERT_TRUE(state.setDark(false));
    ASSERT_TRUE(state.setLumettaActive(false));
    ASSERT_TRUE(state.setRecordFeedback(false));
    // Turning things off writes explicit values, "light" and "system", rather than removing the
    // members.
    EXPECT_EQ(object().value("appearance", ""), "light");
    EXPECT_EQ(object().value("activeKeyboard", ""), "system");
    EXPECT_EQ(object().value("recordFeedback", true), false);
}

TEST_F(DeviceStateTest, ItsOwnWritesSignalOnlyRealChanges)
{
    DeviceState state(file(), keys);
    // The spy records every changed emission together with its SystemSnapshot argument.
    QSignalSpy spy(&state, &DeviceState::changed);
    ASSERT_TRUE(state.setAirplane(false)); // already off: the file is written, nothing changed
    ASSERT_TRUE(state.setRecordFeedback(true)); // not part of the snapshot
    ASSERT_TRUE(state.setAirplane(true));
    // The count is checked at once, with no event-loop wait, so the device's own write signals
    // synchronously, and only the airplane change counted.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).value<SystemSnapshot>().airplane);
    // The watcher sees the same writes later; they are no news: the next signal is the next change.
    ASSERT_TRUE(lumetta::SystemStateFile(file()).update([](lumetta::SystemState& s) { s.badge = 2; }));
    // Watcher notifications need the event loop, which qWaitFor runs until the second signal
    // arrives or the wait ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, waitMs));
    EXPECT_EQ(spy.at(1).at(0).value<SystemSnapshot>().badge, 2);
    // Exactly two signals: the watcher's later view of the earlier own writes matched the last
    // snapshot signalled and produced nothing.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(DeviceStateTest, AnotherWritersRenameIsNoticedAndAnUnchangedRewriteIsNot)
{
    write(R"({"badge": 0})");
    DeviceState state(file(), keys);
    QSignalSpy spy(&state, &DeviceState::changed);
    const lumetta::SystemStateFile other(file()); // the way Lumetta writes: locked, renamed into place

    ASSERT_TRUE(other.update([](lumetta::SystemState& s) { s.badge = 3; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, waitMs));
    EXPECT_EQ(spy.at(0).at(0).value<SystemSnapshot>().badge, 3);

    // Nothing the snapshot shows changes: no signal. The change after it is the next one seen.
    ASSERT_TRUE(other.update([](lumetta::SystemState& s) { s.notificationsGranted = true; }));
    ASSERT_TRUE(other.update([](lumetta::SystemState& s) { s.appearance = lumetta::Appearance::dark; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, waitMs));
    const auto second = spy.at(1).at(0).value<SystemSnapshot>();
    EXPECT_TRUE(second.dark);
    EXPECT_EQ(second.badge, 3);

    // A rewrite in place (a test's or a tool's) is noticed too.
    write(R"({"badge": 9, "appearance": "dark"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 3; }, waitMs));
    EXPECT_EQ(spy.at(2).at(0).value<SystemSnapshot>().badge, 9);
    // Exactly three signals, so the unchanged rewrite produced none.
    EXPECT_EQ(spy.count(), 3);
}

} // namespace
