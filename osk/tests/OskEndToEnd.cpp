// lumetta-osk in a real Wayland session: headless sway (as an unprivileged user), a GTK 4 entry
// speaking text-input v3 as the host, and taps from a virtual pointer at the positions the
// keyboard reports for its keys (LUMETTA_OSK_KEYS_FILE). The keyboard comes from the real
// LumettaKeys plugin. Every wait is on an event (a file the other side writes, a process ending),
// bounded.
#include "osk/tests/KeyReportReader.h"
#include "osk/tests/SwaySession.h"
#include "osk/tests/Typing.h"
#include "osk/tests/VirtualPointer.h"
#include "testing/DefaultRoute.h"
#include "testing/EventLoopSpin.h"
#include "testing/backend/BackendProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <csignal>
#include <expected>
#include <gtest/gtest.h>
#include <optional>

namespace lumetta::osk::testing {
namespace {

using lumetta::testing::spinUntil;

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

class OskEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(environment("LUMETTA_OSK_BINARY").isEmpty()) << "LUMETTA_OSK_BINARY is not set";
        auto started = SwaySession::start();
        ASSERT_TRUE(started) << started.error();
        session = std::move(*started);
        auto pointerMade = VirtualPointer::connect(
            session->socketPath(), session->outputSize().width(), session->outputSize().height());
        ASSERT_TRUE(pointerMade) << pointerMade.error();
        pointer = std::move(*pointerMade);
        keysFile = session->dir() + "/keys.json";
        keys.emplace(keysFile, session->outputSize().height());
        entryFile = session->dir() + "/entry.txt";
    }

    void TearDown() override
    {
        if (HasFailure() && session) {
            std::printf("--- lumetta-osk log\n%s\n--- entry log\n%s\n", qPrintable(session->log("osk.log")),
                qPrintable(session->log("entry.log")));
        }
        pointer.reset();
        session.reset();
    }

    QProcess* startKeyboard(const QString& logName = QStringLiteral("osk.log"))
    {
        QStringList env { "LUMETTA_OSK_KEYS_FILE=" + keysFile,
            "LUMETTA_KEYS_PLUGIN=" + environment("LUMETTA_KEYS_PLUGIN"),
            "LUMETTA_HOME=" + session->dir() + "/device", QStringLiteral("LUMETTA_OSK_DEBUG=1") };
        if (!remoteConfigUrl.isEmpty())
            env << "LUMETTA_REMOTE_CONFIG_URL=" + remoteConfigUrl;
        return session->startClient(environment("LUMETTA_OSK_BINARY"), {}, env, logName);
    }

    // Starts the keyboard, waits until it holds the input method, then the entry, and waits for
    // the keyboard to come up over it.
    ::testing::AssertionResult startWithEntry(
        const QString& purpose = QStringLiteral("normal"), const QStringList& entryArguments = {})
    {
        keyboard = startKeyboard();
        if (!spinUntil([&] { return report().has_value(); }, 15000))
            return ::testing::AssertionFailure() << "the keyboard reported nothing";
        entry = session->startClient(QStringLiteral("/usr/bin/python3"),
            QStringList { environment("LUMETTA_OSK_TEST_DIR") + "/gtk_entry.py", entryFile,
                QStringLiteral("--purpose"), purpose }
                + entryArguments,
            { QStringLiteral("GDK_BACKEND=wayland"), QStringLiteral("GSK_RENDERER=cairo") },
            QStringLiteral("entry.log"));
        if (!spinUntil([&] { return shown(); }, 15000))
            return ::testing::AssertionFailure() << "the keyboard did not come up over the entry";
        return ::testing::AssertionSuccess();
    }

    std::optional<QJsonObject> report() const
    {
        const QJsonDocument document = QJsonDocument::fromJson(keys->raw());
        return document.isObject() ? std::optional(document.object()) : std::nullopt;
    }

    bool shown() const { return keys->shown(); }

    // The rectangle on the output of the control with this accessible name, when the keyboard
    // shows it.
    std::optional<QRect> key(const QString& name) const { return keys->find(name); }

    std::vector<QString> suggestions() const { return keys->suggestions(); }

    QString entryText() const
    {
        QFile file(entryFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
    }

    bool tap(const QString& name) { return tapControl(*keys, *pointer, name); }

    // Taps a key and waits for the keyboard to redraw (its report to change).
    bool tapAndWaitForReport(const QString& name)
    {
        const QByteArray before = keys->raw();
        return tap(name) && spinUntil([&] { return keys->raw() != before; }, 3000);
    }

    // Waits until the keyboard has stopped redrawing: the field's own report of a commit reaches
    // the keyboard a little after the entry changed, and may change the keys (the case after a
    // sentence's start).
    void settle() { keys->settle(); }

    // A real backend, the keyboard added with full access, and the backend's configuration
    // fetched, as scripts/run does, by the session's user into its device home.
    std::expected<std::unique_ptr<lumetta::testing::BackendProcess>, std::string> startBackend()
    {
        const QString device = session->dir() + "/device";
        auto backend
            = lumetta::testing::BackendProcess::start({ "--http-port", "0", "--https-port", "0", "--data-dir",
                                                          (session->dir() + "/backend").toStdString() },
                (session->dir() + "/backend.log").toStdString());
        if (!backend)
            return backend;
        remoteConfigUrl = QStringLiteral("http://127.0.0.1:%1/remote_config").arg((*backend)->httpPort());
        QProcess* ctl = session->startClient(environment("LUMETTA_CTL_BINARY"), { "remote-config", "fetch" },
            { "LUMETTA_HOME=" + device, "LUMETTA_REMOTE_CONFIG_URL=" + remoteConfigUrl },
            QStringLiteral("ctl.log"));
        if (!ctl->waitForFinished(30000) || ctl->exitCode() != 0)
            return std::unexpected(
                "lumetta-ctl remote-config fetch failed: " + session->log("ctl.log").toStdString());
        QFile state(device + "/system.json");
        if (!state.open(QIODevice::WriteOnly))
            return std::unexpected(std::string("cannot write system.json"));
        state.write(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})");
        return backend;
    }

    // Types `text` key by key the way a person would: shift for the other case, the layer keys
    // for digits and symbols; after each character the entry must read what was typed so far.
    ::testing::AssertionResult type(const QString& text)
    {
        QString expected = entryText();
        for (const QChar c : text) {
            const QString name = c == ' ' ? QStringLiteral("space") : QString(c);
            bool typed = false;
            for (int attempt = 0; attempt < 6 && !typed; ++attempt) {
                settle();
                if (key(name)) {
                    tap(name);
                    expected += c;
                    if (!spinUntil([&] { return entryText() == expected; }, 5000))
                        return ::testing::AssertionFailure()
                            << "after " << name.toStdString() << " the entry reads \""
                            << entryText().toStdString() << "\", not \"" << expected.toStdString() << "\"";
                    typed = true;
                } else if (c.isLetter() && (key(name.toLower()) || key(name.toUpper())) && key("shift")) {
                    tapAndWaitForReport(QStringLiteral("shift"));
                } else if (c.isLetter() && key("letters")) {
                    tapAndWaitForReport(QStringLiteral("letters"));
                } else if (!c.isLetter() && key("numbers")) {
                    tapAndWaitForReport(QStringLiteral("numbers"));
                } else if (!c.isLetter() && !c.isDigit() && key("symbols")) {
                    tapAndWaitForReport(QStringLiteral("symbols"));
                } else {
                    break;
                }
            }
            if (!typed)
                return ::testing::AssertionFailure() << "no key types \"" << name.toStdString() << "\"";
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<SwaySession> session;
    std::unique_ptr<VirtualPointer> pointer;
    QString keysFile;
    std::optional<KeyReportReader> keys;
    QString entryFile;
    QProcess* keyboard = nullptr;
    QProcess* entry = nullptr;
    QString remoteConfigUrl; // the backend's, when a test runs one
};

TEST_F(OskEndToEnd, TypesASentenceWithCapitalsDigitsAndSymbolsAndDeletes)
{
    ASSERT_TRUE(startWithEntry());
    // The surface sits at the bottom, full width.
    EXPECT_EQ(report()->value("width").toInt(), session->outputSize().width());
    ASSERT_TRUE(type("Hi Bob, 42 cats at $5!"));
    ASSERT_TRUE(tap("backspace"));
    EXPECT_TRUE(spinUntil([&] { return entryText() == "Hi Bob, 42 cats at $5"; }))
        << entryText().toStdString();
}

TEST_F(OskEndToEnd, AssistantRewritesTheEntryAgainstTheRealBackendAndRestoresIt)
{
    if (!lumetta::testing::machineHasDefaultRoute())
        GTEST_SKIP() << "no default route: the keyboard shows its no-connection panel";
    auto backend = startBackend();
    ASSERT_TRUE(backend) << backend.error();
    ASSERT_TRUE(startWithEntry());
    // A misspelt last word: autocorrection acts at the space after a word only.
    const QString original = QStringLiteral("I recieve");
    ASSERT_TRUE(type(original));
    ASSERT_TRUE(spinUntil([&] { return key("assistantButton").has_value(); }));
    ASSERT_TRUE(tap("assistantButton"));
    ASSERT_TRUE(spinUntil([&] { return !suggestions().empty(); }, 30000))
        << "no suggestions; shown: "
        << QJsonDocument(report()->value("keys").toArray()).toJson().toStdString();
    const QString suggestion = suggestions().front();
    ASSERT_NE(suggestion, original);
    ASSERT_TRUE(tap(suggestion));
    EXPECT_TRUE(spinUntil([&] { return entryText() == suggestion; })) << entryText().toStdString();
    ASSERT_TRUE(tap(suggestion));
    EXPECT_TRUE(spinUntil([&] { return entryText() == original; })) << entryText().toStdString();
}

TEST_F(OskEndToEnd, AssistantRewritesOnlyTheSelectionAndRestoresIt)
{
    if (!lumetta::testing::machineHasDefaultRoute())
        GTEST_SKIP() << "no default route: the keyboard shows its no-connection panel";
    auto backend = startBackend();
    ASSERT_TRUE(backend) << backend.error();
    // The second sentence, misspelt, is selected; the first must come through untouched.
    const QString kept = QStringLiteral("Thanks a lot for the gift. ");
    const QString selected = QStringLiteral("I recieve it tomorow");
    const QString original = kept + selected;
    ASSERT_TRUE(startWithEntry(QStringLiteral("normal"),
        { QStringLiteral("--text"), original, QStringLiteral("--select"), QString::number(kept.size()),
            QString::number(original.size()) }));
    // The selection reaches the keyboard in the field's report a moment after the focus.
    ASSERT_TRUE(spinUntil([&] {
        return session->log("osk.log").contains(QStringLiteral("cursor %1, anchor %2")
                                                    .arg(original.toUtf8().size())
                                                    .arg(kept.toUtf8().size()))
            || session->log("osk.log").contains(QStringLiteral("cursor %1, anchor %2")
                                                    .arg(kept.toUtf8().size())
                                                    .arg(original.toUtf8().size()));
    })) << session->log("osk.log").toStdString();
    // Asked at once, in the keyboard's first second: it must already know the network is up.
    settle();
    ASSERT_TRUE(spinUntil([&] { return key("assistantButton").has_value(); }));
    ASSERT_TRUE(tap("assistantButton"));
    ASSERT_TRUE(
        spinUntil([&] { return !suggestions().empty() || key("connectionView").has_value(); }, 30000));
    ASSERT_FALSE(key("connectionView").has_value()) << "the no-connection panel, with the network up";
    ASSERT_TRUE(spinUntil([&] { return !suggestions().empty(); }, 30000))
        << "no suggestions; shown: "
        << QJsonDocument(report()->value("keys").toArray()).toJson().toStdString();
    const QString suggestion = suggestions().front();
    ASSERT_NE(suggestion, selected);
    // A rewrite of the selection alone: it never carries the unselected sentence.
    EXPECT_FALSE(suggestion.contains(QStringLiteral("gift"))) << suggestion.toStdString();
    ASSERT_TRUE(tap(suggestion));
    EXPECT_TRUE(spinUntil([&] { return entryText() == kept + suggestion; })) << entryText().toStdString();
    ASSERT_TRUE(tap(suggestion));
    EXPECT_TRUE(spinUntil([&] { return entryText() == original; })) << entryText().toStdString();
}

TEST_F(OskEndToEnd, PasswordFieldTakesTypingButNothingOfItReachesTheBackend)
{
    if (!lumetta::testing::machineHasDefaultRoute())
        GTEST_SKIP() << "no default route: the keyboard shows its no-connection panel";
    auto backend = startBackend();
    ASSERT_TRUE(backend) << backend.error();
    ASSERT_TRUE(startWithEntry(QStringLiteral("password")));
    ASSERT_TRUE(type("Sekret7"));
    // The proxy does not know a secure field's text: Backspace is the key.
    ASSERT_TRUE(tap("backspace"));
    EXPECT_TRUE(spinUntil([&] { return entryText() == "Sekret"; })) << entryText().toStdString();
    // The assistant, where the keyboard offers it at all, has nothing to send.
    if (key("assistantButton"))
        tapAndWaitForReport(QStringLiteral("assistantButton"));
    settle();
    const QString backendLog = [&] {
        QFile log(session->dir() + "/backend.log");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }();
    EXPECT_FALSE(backendLog.contains("lustrel_result")) << backendLog.toStdString();
    EXPECT_FALSE(backendLog.contains("Sekret")) << backendLog.toStdString();
    EXPECT_FALSE(session->log("osk.log").contains("Sekret"));
}

TEST_F(OskEndToEnd, EmailFieldGetsTheAtKeyOnTheLetters)
{
    ASSERT_TRUE(startWithEntry(QStringLiteral("email")));
    EXPECT_TRUE(key("q").has_value() || key("Q").has_value()) << "the letters are not shown";
    ASSERT_TRUE(key("@").has_value());
    ASSERT_TRUE(type("me@x.io"));
}

TEST_F(OskEndToEnd, ASecondKeyboardFailsWithAClearMessage)
{
    keyboard = startKeyboard();
    ASSERT_TRUE(spinUntil([&] { return report().has_value(); }, 15000));
    QProcess* second = startKeyboard(QStringLiteral("second.log"));
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_NE(second->exitCode(), 0);
    EXPECT_TRUE(session->log("second.log").contains("another input method already holds this seat"))
        << session->log("second.log").toStdString();
    EXPECT_EQ(keyboard->state(), QProcess::Running);
}

TEST_F(OskEndToEnd, HidesWhenTheEntryLosesFocusAndReturnsWithIt)
{
    ASSERT_TRUE(startWithEntry());
    ::kill(static_cast<pid_t>(entry->processId()), SIGUSR1);
    EXPECT_TRUE(spinUntil([&] { return !shown(); }, 5000)) << "still shown with the focus on a button";
    ::kill(static_cast<pid_t>(entry->processId()), SIGUSR2);
    EXPECT_TRUE(spinUntil([&] { return shown(); }, 5000)) << "not shown again in the entry";
    ASSERT_TRUE(type("ok"));
}

// Runs dbus-send in the session (its bus admits only its own user); its output.
QString dbusSend(SwaySession& session, const QStringList& arguments)
{
    QProcess* send = session.startClient(QStringLiteral("dbus-send"),
        QStringList { QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=sm.puri.OSK0") }
            + arguments,
        {}, QStringLiteral("dbus-send.log"));
    send->waitForFinished(10000);
    return session.log(QStringLiteral("dbus-send.log"));
}

TEST_F(OskEndToEnd, TheShellShowsItAndAQtProgramGetsItsKeysThroughTheVirtualKeyboard)
{
    keyboard = startKeyboard();
    ASSERT_TRUE(spinUntil([&] { return report().has_value(); }, 15000));
    entryFile = session->dir() + "/qt.txt";
    session->startClient(environment("LUMETTA_OSK_QT_ENTRY"), { entryFile },
        { QStringLiteral("QT_QPA_PLATFORM=wayland") }, QStringLiteral("qt.log"));
    ASSERT_TRUE(spinUntil([&] { return QFile::exists(entryFile); }, 15000))
        << session->log("qt.log").toStdString();
    // Qt 6.4 never activates the input method: the shell shows the keyboard (Phosh's interface).
    EXPECT_FALSE(shown());
    dbusSend(*session, { "/sm/puri/OSK0", "sm.puri.OSK0.SetVisible", "boolean:true" });
    ASSERT_TRUE(spinUntil([&] { return shown(); }, 10000)) << session->log("dbus-send.log").toStdString();
    EXPECT_TRUE(dbusSend(*session,
        { "/sm/puri/OSK0", "org.freedesktop.DBus.Properties.Get", "string:sm.puri.OSK0", "string:Visible" })
                    .contains("boolean true"));
    ASSERT_TRUE(type("Hi 5"));
    ASSERT_TRUE(tap("backspace"));
    EXPECT_TRUE(spinUntil([&] { return entryText() == "Hi "; })) << entryText().toStdString();
    dbusSend(*session, { "/sm/puri/OSK0", "sm.puri.OSK0.SetVisible", "boolean:false" });
    EXPECT_TRUE(spinUntil([&] { return !shown(); }, 10000));
}

TEST_F(OskEndToEnd, ExitsCleanlyWhenTheCompositorGoesAway)
{
    ASSERT_TRUE(startWithEntry());
    session->stopCompositor();
    ASSERT_TRUE(keyboard->waitForFinished(10000));
    EXPECT_EQ(keyboard->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(keyboard->exitCode(), 0) << session->log("osk.log").toStdString();
}

} // namespace
} // namespace lumetta::osk::testing

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
