// The automation commands over a real offscreen window, waiting on virtual time.
#include "platform/automation/AutomationCommands.h"
#include "platform/automation/CommandLine.h"
#include "platform/automation/tests/AutomationFixture.h"
#include "testing/TemporaryHome.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lumetta::automation::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Adds nothing to AutomationTest: each test gets the fixture window, a `commands` object whose
// only root is that window, and the `run` and `start` helpers.
class AutomationCommandsTest : public AutomationTest { };

TEST_F(AutomationCommandsTest, TapPressesAVisibleControlAndAnswersOnceItsEffectIsThere)
{
    // `run` waits up to 5000 ms of real time for the answer, so the next check proves the label
    // already reads "After" when the tap answers, not at some later moment.
    EXPECT_EQ(run({ { "cmd", "tap" }, { "name", "Change" } }), ok());
    EXPECT_EQ(fixture.status->text(), QStringLiteral("After"));
}

TEST_F(AutomationCommandsTest, TapExplainsWhatItCannotPress)
{
    struct Case {
        json command;
        std::string error;
    };
    // A hidden control and an absent one get the same message. "Status" is a visible label, so it
    // is found but refused as something that cannot be pressed. Argument errors are checked on the
    // tap command itself.
    const Case cases[] = {
        { { { "cmd", "tap" }, { "name", "Hidden" } }, "no visible control named \"Hidden\"" },
        { { { "cmd", "tap" }, { "name", "Nothing" } }, "no visible control named \"Nothing\"" },
        { { { "cmd", "tap" }, { "name", "Disabled" } }, "\"Disabled\" is disabled" },
        { { { "cmd", "tap" }, { "name", "Status" } }, "\"Status\" cannot be pressed" },
        { { { "cmd", "tap" } }, "missing \"name\"" },
        { { { "cmd", "tap" }, { "name", 3 } }, "\"name\" must be a string" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.command), failure(c.error)) << c.command.dump();
    // None of the refused taps reached "Change" as a side effect, so the label still shows its
    // first text.
    EXPECT_EQ(fixture.status->text(), QStringLiteral("Before"));
}

TEST_F(AutomationCommandsTest, WaitForAnswersWhenTheControlAppears)
{
    // Parented to the fixture window, so it lies under the only root once shown; the queue shows
    // it after one virtual second.
    auto* later = new QPushButton(QStringLiteral("Later"), &fixture.window);
    later->hide();
    queue.asyncAfter(Seconds(1.0), [later] { later->show(); });

    // No "timeoutMs" is given, so the 5000 ms default applies, well past the one second the button
    // needs to appear.
    auto& answer = start({ { "cmd", "waitFor" }, { "name", "Later" } });
    // At 0.99 s nothing has come. Stepping the last 0.01 s to exactly 1.0 s gives the answer, in
    // the same virtual instant the button is shown.
    queue.advance(Seconds(0.99));
    EXPECT_FALSE(answer.has_value());
    queue.advance(Seconds(0.01));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ok());
}

TEST_F(AutomationCommandsTest, WaitForAnswersAtOnceWhenTheControlIsThere)
{
    // A zero timeout still succeeds: the control is already visible, and the answer is there as
    // soon as `start` returns, with no time advanced.
    auto& answer = start({ { "cmd", "waitFor" }, { "name", "Change" }, { "timeoutMs", 0 } });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ok());
}

TEST_F(AutomationCommandsTest, WaitForTimesOutAtExactlyItsTimeout)
{
    struct Case {
        json command;
        double timeoutSeconds;
        std::string error;
    };
    // `timeoutSeconds` is "timeoutMs" divided by 1000. With no "timeoutMs", the 5000 ms default
    // gives 5.0.
    const Case cases[] = {
        { { { "cmd", "waitFor" }, { "name", "Hidden" }, { "timeoutMs", 333 } }, 0.333,
            "timed out after 333 ms waiting for \"Hidden\"" },
        { { { "cmd", "waitFor" }, { "name", "Never" } }, 5.0,
            "timed out after 5000 ms waiting for \"Never\"" },
        { { { "cmd", "waitFor" }, { "name", "Never" }, { "timeoutMs", 0 } }, 0.0,
            "timed out after 0 ms waiting for \"Never\"" },
    };
    for (const Case& c : cases) {
        // Virtual time carries over from one case to the next, so each case measures from its own
        // start.
        const Seconds startedAt = queue.now();
        std::optional<Seconds> answeredAt;
        std::optional<json> answer;
        // Calls `commands.run` directly, not `start`, so the callback can record the virtual time
        // at which the answer lands.
        commands.run(c.command, [&](json a) {
            answeredAt = queue.now();
            answer = std::move(a);
        });
        // With a zero timeout there is no earlier instant to check. For 333 ms, the clock moves to
        // 0.332 s and nothing must have come.
        if (c.timeoutSeconds > 0) {
            queue.advance(Seconds(c.timeoutSeconds - 0.001));
            EXPECT_FALSE(answer.has_value()) << c.command.dump();
        }
        // Runs scheduled work until none is left, so the timeout fires. The elapsed virtual time
        // must equal the timeout within 1e-9, e.g. 0.333 s for the first case.
        queue.advanceUntilIdle();
        ASSERT_TRUE(answer.has_value()) << c.command.dump();
        EXPECT_EQ(*answer, failure(c.error));
        EXPECT_NEAR((*answeredAt - startedAt).count(), c.timeoutSeconds, 1e-9) << c.command.dump();
    }
}

TEST_F(AutomationCommandsTest, WaitAnswersAfterItsTime)
{
    // At 0.249 s nothing has come; one more millisecond reaches 250 ms and the answer is ok.
    auto& answer = start({ { "cmd", "wait" }, { "ms", 250 } });
    queue.advance(Seconds(0.249));
    EXPECT_FALSE(answer.has_value());
    queue.advance(Seconds(0.001));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, ok());
}

TEST_F(AutomationCommandsTest, APendingWaitIsDroppedWithTheCommands)
{
    bool called = false;
    {
        // Built from a roots callable alone. It goes out of scope at the closing brace with a 100
        // ms waitFor and a 100 ms wait still pending.
        AutomationCommands shortLived([this] { return Roots { &fixture.window }; });
        shortLived.run({ { "cmd", "waitFor" }, { "name", "Never" }, { "timeoutMs", 100 } },
            [&](json) { called = true; });
        shortLived.run({ { "cmd", "wait" }, { "ms", 100 } }, [&](json) { called = true; });
    }
    // Running all remaining virtual time calls neither callback, so pending work does not outlive
    // the commands object that started it.
    queue.advanceUntilIdle();
    EXPECT_FALSE(called);
}

TEST_F(AutomationCommandsTest, KeysGoToTheFocusedField)
{
    struct Case {
        QWidget* field;
        std::string typed;
        QString expected;
    };
    // The field starts with "hello", so it is cleared to make the typed text its whole content.
    // The spy counts Return presses on the line edit.
    fixture.field->clear();
    QSignalSpy returns(fixture.field, &QLineEdit::returnPressed);
    // The first case mixes accented letters, an emoji with a skin-tone modifier and a trailing
    // newline, which a line edit takes as Return, not as text. In the plain text edit the newline
    // stays a line break.
    const Case cases[] = {
        { fixture.field, "Grüße 👍🏽 a\n", QStringLiteral("Grüße 👍🏽 a") },
        { fixture.notes, "one\ntwo", QStringLiteral("one\ntwo") },
    };
    for (const Case& c : cases) {
        c.field->setFocus();
        EXPECT_EQ(run({ { "cmd", "keys" }, { "text", c.typed } }), ok()) << c.typed;
        // A text command with no name reads the focused widget, here the field just typed into.
        EXPECT_EQ(run({ { "cmd", "text" } }), json({ { "ok", true }, { "text", c.expected.toStdString() } }));
    }
    EXPECT_EQ(fixture.field->text(), QStringLiteral("Grüße 👍🏽 a"));
    // Only the line edit's newline counts. The newline typed into the notes emits nothing on the
    // line edit.
    EXPECT_EQ(returns.count(), 1) << "a newline is Return";
    EXPECT_EQ(fixture.notes->toPlainText(), QStringLiteral("one\ntwo"));
}

TEST_F(AutomationCommandsTest, KeysNeedAFocusedFieldThatTakesText)
{
    // A focused button does not take text, and neither does a read-only line edit, whose "hello"
    // stays as it was. A missing "text" is reported separately.
    fixture.change->setFocus();
    EXPECT_EQ(run({ { "cmd", "keys" }, { "text", "x" } }), failure("no focused text field"));
    fixture.field->setReadOnly(true);
    fixture.field->setFocus();
    EXPECT_EQ(run({ { "cmd", "keys" }, { "text", "x" } }), failure("no focused text field"));
    EXPECT_EQ(fixture.field->text(), QStringLiteral("hello"));
    EXPECT_EQ(run({ { "cmd", "keys" } }), failure("missing \"text\""));
}

TEST_F(AutomationCommandsTest, TextReadsNamedControlsAndTheFocusedOne)
{
    fixture.notes->setPlainText(QStringLiteral("first\nsecond"));
    struct Case {
        json command;
        json answer;
    };
    // "name" picks a control by its accessible name, for a label, a line edit and a plain text
    // edit alike. A hidden control fails as it does for tap.
    const Case cases[] = {
        { { { "cmd", "text" }, { "name", "Status" } }, { { "ok", true }, { "text", "Before" } } },
        { { { "cmd", "text" }, { "name", "Field" } }, { { "ok", true }, { "text", "hello" } } },
        { { { "cmd", "text" }, { "name", "Notes" } }, { { "ok", true }, { "text", "first\nsecond" } } },
        { { { "cmd", "text" }, { "name", "Hidden" } }, failure("no visible control named \"Hidden\"") },
        { { { "cmd", "text" }, { "name", true } }, failure("\"name\" must be a string") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.command), c.answer) << c.command.dump();

    // Through the accessible text, the password field must not show its content. Only the absence
    // of "secret" is checked, not the form of the mask.
    const json password = run({ { "cmd", "text" }, { "name", "Password" } });
    EXPECT_EQ(password["ok"], true);
    EXPECT_EQ(password["text"].get<std::string>().find("secret"), std::string::npos) << "masked";
}

TEST_F(AutomationCommandsTest, TextReadsTheHostsNamedFieldsAndOnlyThose)
{
    fixture.notes->setPlainText(QStringLiteral("first\nsecond"));
    // The host's `fields` maps its own names to widgets and returns nullptr for any other name,
    // which yields "no field".
    AutomationCommands host(Surface { .roots = [this] { return Roots { &fixture.window }; },
        .fields = [this](std::string_view name) -> QWidget* {
            if (name == "notes")
                return fixture.notes;
            return name == "secret" ? fixture.password : nullptr;
        } });
    // Collects the answer while `run` is on the stack and returns null JSON if none came. All
    // these commands answer at once.
    const auto ask = [](AutomationCommands& commands, const json& command) {
        std::optional<json> answer;
        commands.run(command, [&](json a) { answer = std::move(a); });
        return answer.value_or(json());
    };
    struct Case {
        AutomationCommands* commands;
        json command;
        json answer;
    };
    // Giving "name" and "field" together is refused. The fixture's `commands`, built from roots
    // only, knows no field at all, so "notes" is unknown there.
    const Case cases[] = {
        { &host, { { "cmd", "text" }, { "field", "notes" } },
            { { "ok", true }, { "text", "first\nsecond" } } },
        // The host reads its own field: no mask, unlike the accessible text.
        { &host, { { "cmd", "text" }, { "field", "secret" } }, { { "ok", true }, { "text", "secret" } } },
        { &host, { { "cmd", "text" }, { "field", "title" } }, failure("no field \"title\"") },
        { &host, { { "cmd", "text" }, { "field", 3 } }, failure("\"field\" must be a string") },
        { &host, { { "cmd", "text" }, { "field", "notes" }, { "name", "Notes" } },
            failure("give \"name\" or \"field\", not both") },
        { &commands, { { "cmd", "text" }, { "field", "notes" } }, failure("no field \"notes\"") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(*c.commands, c.command), c.answer) << c.command.dump();
}

TEST_F(AutomationCommandsTest, AScreenshotShowsTheHostsScreenWhenItNamesOne)
{
    lumetta::testing::TemporaryHome home;
    // When the host names a screen, the screenshot captures that widget, here the notes, not the
    // window. Both the reported width and the saved image's size match it.
    AutomationCommands host(Surface { .roots = [this] { return Roots { &fixture.window }; },
        .screen = [this]() -> QWidget* { return fixture.notes; } });
    const std::string path = (home.path() / "notes.png").string();
    std::optional<json> answer;
    host.run({ { "cmd", "screenshot" }, { "path", path } }, [&](json a) { answer = std::move(a); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["width"], fixture.notes->width()) << answer->dump();
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), fixture.notes->size());
}

TEST_F(AutomationCommandsTest, TextWithoutANameNeedsAFocusedWidget)
{
    // With an empty root list and no name, the text command fails for lack of a focused widget.
    AutomationCommands nowhere([] { return Roots {}; });
    std::optional<json> answer;
    nowhere.run({ { "cmd", "text" } }, [&](json a) { answer = std::move(a); });
    EXPECT_EQ(answer, failure("no focused widget"));
}

TEST_F(AutomationCommandsTest, ScreenshotWritesThePngOfTheTopmostRoot)
{
    lumetta::testing::TemporaryHome home;
    const std::string path = (home.path() / "shot.png").string();
    // The answer repeats the path and gives the window's width and height, and the saved file
    // decodes to an image of exactly that size.
    EXPECT_EQ(run({ { "cmd", "screenshot" }, { "path", path } }),
        json({ { "ok", true }, { "path", path }, { "width", fixture.window.width() },
            { "height", fixture.window.height() } }));
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), fixture.window.size());

    // The "missing" directory does not exist, so the write fails. Only the prefix is checked,
    // because the reason after the colon comes from the platform.
    const std::string unwritable = (home.path() / "missing" / "shot.png").string();
    const json answer = run({ { "cmd", "screenshot" }, { "path", unwritable } });
    EXPECT_EQ(answer["ok"], false);
    EXPECT_TRUE(answer["error"].get<std::string>().starts_with("cannot write \"" + unwritable + "\": "))
        << answer.dump();
}

TEST_F(AutomationCommandsTest, MalformedCommandsGetAnErrorNamingTheProblem)
{
    struct Case {
        json command;
        std::string error;
    };
    // The first four inputs, an array, a string, an empty object and a numeric "cmd", all get
    // `notACommand`. Millisecond values must be integers from 0 to 2147483647: -1, 1.5 and the
    // string "100" are all refused. An empty path is refused apart from a missing one.
    const Case cases[] = {
        { json::array({ "tap" }), notACommand },
        { json("tap"), notACommand },
        { json::object(), notACommand },
        { { { "cmd", 1 } }, notACommand },
        { { { "cmd", "launch" } }, "unknown command \"launch\"" },
        { { { "cmd", "waitFor" }, { "name", "X" }, { "timeoutMs", -1 } },
            "\"timeoutMs\" must be a whole number of milliseconds from 0 to 2147483647" },
        { { { "cmd", "waitFor" }, { "name", "X" }, { "timeoutMs", 1.5 } },
            "\"timeoutMs\" must be a whole number of milliseconds from 0 to 2147483647" },
        { { { "cmd", "wait" } }, "missing \"ms\"" },
        { { { "cmd", "wait" }, { "ms", "100" } },
            "\"ms\" must be a whole number of milliseconds from 0 to 2147483647" },
        { { { "cmd", "screenshot" } }, "missing \"path\"" },
        { { { "cmd", "screenshot" }, { "path", "" } }, "\"path\" must not be empty" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.command), failure(c.error)) << c.command.dump();
}

TEST_F(AutomationCommandsTest, HandlesNamesItsOwnCommandsOnly)
{
    // `handles` is static and matches exactly, so "Tap" with a capital and the empty string are
    // not accepted.
    for (const char* cmd : { "tap", "waitFor", "wait", "tree", "text", "keys", "screenshot" })
        EXPECT_TRUE(AutomationCommands::handles(cmd)) << cmd;
    // "type" is the device's: key by key on the keyboard on screen, which only the device has.
    for (const char* cmd : { "launch", "Tap", "", "app", "type" })
        EXPECT_FALSE(AutomationCommands::handles(cmd)) << cmd;
}

TEST_F(AutomationCommandsTest, TreeAnswersTheVisibleTree)
{
    // The tree equals `accessibilityTree` over the same roots, and its first node is the window,
    // named "Main".
    const json answer = run({ { "cmd", "tree" } });
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["tree"], accessibilityTree({ &fixture.window }));
    EXPECT_EQ(answer["tree"][0]["name"], "Main");
}

} // namespace
} // namespace lumetta::automation::testing
