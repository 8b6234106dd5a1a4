// The headless device's commands against a real Device: its window offscreen, its state file in a
// temporary home, its URL socket, and the system keyboard hosted over the notes fields.
#include "device/automation/DeviceCommands.h"
#include "device/phone/SettingsApp.h"
#include "device/phone/StatusBar.h"
#include "device/startup/Device.h"
#include "platform/config/DeviceHome.h"
#include "platform/typing/UrlRouter.h"
#include "testing/EventLoopSpin.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace lumetta::device {
namespace {

using lumetta::testing::spinUntil;

// The socket name includes the process id, so two test runs at once get different sockets; the
// router test at the end connects to the device by this name.
const QString urlSocket = QStringLiteral("lumetta-device-commands-test-%1").arg(::getpid());

// A single Device and DeviceCommands serve every test in the suite, so state one test leaves
// behind (the shown app, the keyboard, system settings) carries into the next; a test that depends
// on a state sets it first.
class DeviceCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        device = new Device(Device::Options { urlSocket });
        // If start fails, the setup stops here, before the window is shown or the commands are
        // made.
        ASSERT_TRUE(device->start().has_value());
        device->phoneWindow()->show();
        commands = new DeviceCommands(*device, [] {});
    }
    static void TearDownTestSuite()
    {
        // The commands hold the device by reference, so they are deleted before it.
        delete commands;
        delete device;
    }

    // Commands may answer inside the call or later; spinUntil runs the event loop until the reply
    // has filled `answer`.
    static nlohmann::json run(const nlohmann::json& command)
    {
        std::optional<nlohmann::json> answer;
        commands->run(command, [&answer](nlohmann::json reply) { answer = std::move(reply); });
        // When no answer arrives within spinUntil's wait, the test fails with the command shown,
        // and run returns a null JSON value.
        EXPECT_TRUE(spinUntil([&] { return answer.has_value(); })) << "no answer to " << command.dump();
        return answer.value_or(nlohmann::json());
    }

    static inline Device* device = nullptr;
    static inline DeviceCommands* commands = nullptr;
};

TEST_F(DeviceCommandsTest, BadCommandsAreAnsweredWithWhatWasWrong)
{
    // The keyboard is hidden so that the "type" case finds none on screen; the failing "focus"
    // cases before it bring none up either.
    device->keyboard().hide();
    struct Case {
        nlohmann::json command;
        // The error is matched as a substring of the answer's message, not the whole of it.
        std::string error; // a part of the answer's error
    };
    const Case cases[] = {
        { { { "cmd", "nope" } }, R"(unknown command "nope")" },
        { { { "cmd", "focus" } }, R"(focus needs "field")" },
        { { { "cmd", "focus" }, { "field", "title" } }, R"(no field "title")" },
        { { { "cmd", "type" }, { "text", "x" } }, "no keyboard on screen" },
        { { { "cmd", "type" } }, R"(type needs "text")" },
        { { { "cmd", "select" }, { "field", "notes" }, { "start", 0 }, { "length", 99 } },
            "outside the text" },
        { { { "cmd", "select" }, { "field", "notes" }, { "start", "0" }, { "length", 1 } }, "select needs" },
        { { { "cmd", "system" }, { "set", { { "airplane", "yes" } } } }, "airplane" },
        { { { "cmd", "launch" }, { "app", "Other" } }, R"(launch needs "app": "Lumetta")" },
        { { { "cmd", "records" }, { "kind", "clicks" } }, "clicks" },
        { { { "cmd", "tap" }, { "app", "Lumetta" }, { "name", "x" } }, "Lumetta is not running" },
        { { { "cmd", "tap" }, { "app", "Other" }, { "name", "x" } }, R"(unknown "app")" },
        { { { "cmd", "system" }, { "app", "Lumetta" } }, R"(Lumetta does not answer "system")" },
        { { { "cmd", "openUrl" }, { "url", "https://example.com/" } }, "nothing on the device opens" },
        { { { "cmd", "screenshot" } }, R"(missing "path")" },
        { { { "cmd", "text" }, { "field", "title" } }, R"(no field "title")" },
        { { { "cmd", "type" }, { "app", "Lumetta" }, { "text", "x" } }, R"(Lumetta does not answer "type")" },
        { { { "cmd", "push" }, { "payload", 3 } }, R"(push needs "payload")" },
        { { { "cmd", "tap" }, { "name", "noSuchControl" } }, R"(no visible control named "noSuchControl")" },
    };
    for (const Case& c : cases) {
        const nlohmann::json answer = run(c.command);
        // The default of true makes an answer without "ok" fail this check.
        EXPECT_EQ(answer.value("ok", true), false) << c.command.dump();
        // An answer without "error" gives "", in which the expected text is not found, so the
        // check fails.
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos)
            << c.command.dump() << " → " << answer.dump();
    }
}

TEST_F(DeviceCommandsTest, FocusTypeSelectAndTextWorkOnTheSystemKeyboard)
{
    // With Lumetta's keyboard not added, focusing a field brings up the device's own keyboard,
    // which the answer reports as "keyboard": "system".
    ASSERT_EQ(run({ { "cmd", "system" }, { "set", { { "keyboardAdded", false } } } })["ok"], true);
    const auto focused = run({ { "cmd", "focus" }, { "field", "notesLine" } });
    ASSERT_EQ(focused["ok"], true) << focused.dump();
    EXPECT_EQ(focused["keyboard"], "system");
    EXPECT_EQ(device->phoneWindow()->currentApp(), "Notes");

    const auto typed = run({ { "cmd", "type" }, { "text", "Hi there 42" } });
    ASSERT_EQ(typed["ok"], true) << typed.dump();
    EXPECT_EQ(typed["text"], "Hi there 42");

    // Over "Hi there 42", start 3 and length 5 cover characters 3 to 7, "there".
    const auto selected
        = run({ { "cmd", "select" }, { "field", "notesLine" }, { "start", 3 }, { "length", 5 } });
    ASSERT_EQ(selected["ok"], true) << selected.dump();
    EXPECT_EQ(selected["selected"], "there");
    // The keyboard types over the selection, as on the phone.
    ASSERT_EQ(run({ { "cmd", "type" }, { "text", "you" } })["ok"], true);
    // "Hi " + "you" (typed over "there") + " 42".
    EXPECT_EQ(run({ { "cmd", "text" }, { "field", "notesLine" } })["text"], "Hi you 42");
}

TEST_F(DeviceCommandsTest, SystemSetIsWrittenToTheStateFileAndShownByThePhone)
{
    // keyboardAdded adds Lumetta's keyboard without making it active, so activeKeyboard stays
    // "system".
    const auto answer = run({ { "cmd", "system" },
        { "set", { { "keyboardAdded", true }, { "airplane", true }, { "appearance", "dark" } } } });
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["system"]["airplane"], true);
    EXPECT_EQ(answer["system"]["appearance"], "dark");
    EXPECT_EQ(answer["system"]["activeKeyboard"], "system");

    std::ifstream file(DeviceHome::current().systemState());
    const auto state = nlohmann::json::parse(file);
    EXPECT_EQ(state["airplane"], true);
    EXPECT_EQ(state["appearance"], "dark");
    // The state file lists the added keyboard by its bundle id.
    EXPECT_EQ(state["keyboards"], nlohmann::json::array({ "app.lumetta.keys" }));
    EXPECT_EQ(state["recordFeedback"], true) << "the device asks for feedback records";
    // The status bar picks up the change through the event loop, hence the spin; dark is checked
    // once airplane shows.
    EXPECT_TRUE(spinUntil([] { return device->phoneWindow()->statusBar().airplane(); }));
    EXPECT_TRUE(device->phoneWindow()->statusBar().dark());

    // Airplane off and light appearance are restored for the tests that share this device.
    ASSERT_EQ(
        run({ { "cmd", "system" }, { "set", { { "airplane", false }, { "appearance", "light" } } } })["ok"],
        true);
    EXPECT_TRUE(spinUntil([] { return !device->phoneWindow()->statusBar().airplane(); }));
}

TEST_F(DeviceCommandsTest, ThePhoneSettingsUrlBringsSettingsToLumettasPageFromAnotherProgramToo)
{
    // Notes is shown first, so the switch to Settings is the URL's doing.
    device->phoneWindow()->showApp("Notes");
    ASSERT_EQ(run({ { "cmd", "openUrl" }, { "url", "app-settings:" } })["ok"], true);
    EXPECT_EQ(device->phoneWindow()->currentApp(), "Settings");
    EXPECT_EQ(device->phoneWindow()->settingsApp().currentPage(), "lumettaAppPage");

    // The way the keyboard and Lumetta open it: the router, over the device's socket.
    device->phoneWindow()->showApp("Notes");
    UrlRouter::Options options;
    options.deviceSocketName = urlSocket;
    UrlRouter router(options);
    std::optional<bool> opened;
    // The callback's bool tells whether the device opened the URL.
    router.open(UrlRouter::openSettingsUrlString(), [&opened](bool result) { opened = result; });
    ASSERT_TRUE(spinUntil([&] { return opened.has_value(); }));
    EXPECT_TRUE(*opened);
    EXPECT_EQ(device->phoneWindow()->currentApp(), "Settings");
}

TEST_F(DeviceCommandsTest, AScreenshotIsTheWholePhone)
{
    // The temporary folder and the screenshot in it are removed when the test ends.
    QTemporaryDir folder;
    const std::string path = folder.filePath("phone.png").toStdString();
    const auto answer = run({ { "cmd", "screenshot" }, { "path", path } });
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    const QImage image(QString::fromStdString(path));
    // The image is the whole phone window, 390 by 844.
    EXPECT_EQ(image.size(), QSize(390, 844));
}

} // namespace
} // namespace lumetta::device
