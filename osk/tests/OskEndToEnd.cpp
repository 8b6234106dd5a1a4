// lumetta-osk in a real Wayland session, typing into a GTK 4 entry and a Qt program, the assistant
// against the real backend, private fields, the shell's show and hide, and the session's end. The
// session, the host and the taps: OskEndToEndFixture.h.
#include "osk/tests/OskEndToEndFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <csignal>
#include <gtest/gtest.h>

namespace lumetta::osk::testing {
namespace {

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
