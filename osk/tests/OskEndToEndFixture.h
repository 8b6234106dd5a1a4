#pragma once

// The fixture of the end-to-end tests of lumetta-osk: headless sway (as an unprivileged user), a
// GTK 4 entry speaking text-input v3 as the host, and taps from a virtual pointer at the positions
// the keyboard reports for its keys (LUMETTA_OSK_KEYS_FILE). The keyboard comes from the real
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

using lumetta::testing::spinUntil;

inline QString environment(const char* name)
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

} // namespace lumetta::osk::testing
