// lumetta-osk-tour: lumetta-osk shown without a display, for scripts/run --wayland. It runs a
// headless sway (as an unprivileged user when run as root), a GTK 4 entry and the keyboard, types
// a sentence through a virtual pointer, opens the assistant and takes screenshots with grim into
// OUT: osk-typing.png, then osk-assistant.png with the assistant's suggestions.
//
//   lumetta-osk-tour OUT [--remote-config URL]
//
// URL: the backend's remote configuration (plain HTTP), fetched with lumetta-ctl into the
// session's own device home, where the keyboard gets full access; without it the keyboard has
// no backend. The programs come from LUMETTA_OSK_BINARY, LUMETTA_KEYS_PLUGIN, LUMETTA_CTL_BINARY
// and LUMETTA_OSK_ENTRY (the GTK entry script). Exits 0 when both screenshots were taken.
#include "osk/tests/KeyReportReader.h"
#include "osk/tests/SwaySession.h"
#include "osk/tests/Typing.h"
#include "osk/tests/VirtualPointer.h"
#include "testing/EventLoopSpin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

using namespace lumetta::osk::testing;
using lumetta::testing::spinUntil;

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

int fail(const SwaySession& session, const char* what)
{
    std::fprintf(stderr, "lumetta-osk-tour: %s\n--- lumetta-osk\n%s\n", what,
        qPrintable(session.log("osk.log").right(3000)));
    return 1;
}

// A screenshot of the whole output by grim, run in the session, copied to `target`.
bool screenshot(SwaySession& session, const QString& target)
{
    const QString inSession = session.dir() + "/" + QFileInfo(target).fileName();
    QProcess* grim
        = session.startClient(QStringLiteral("grim"), { inSession }, {}, QStringLiteral("grim.log"));
    if (!grim->waitForFinished(15000) || grim->exitCode() != 0)
        return false;
    QFile::remove(target);
    return QFile::copy(inSession, target);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString out;
    QString remoteConfig;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--remote-config" && i + 1 < argc)
            remoteConfig = QString::fromLocal8Bit(argv[++i]);
        else if (out.isEmpty() && !arg.startsWith('-'))
            out = arg;
        else {
            std::fprintf(stderr, "usage: lumetta-osk-tour OUT [--remote-config URL]\n");
            return 2;
        }
    }
    if (out.isEmpty() || !QDir().mkpath(out)) {
        std::fprintf(stderr, "usage: lumetta-osk-tour OUT [--remote-config URL]\n");
        return 2;
    }
    auto started = SwaySession::start();
    if (!started) {
        std::fprintf(stderr, "lumetta-osk-tour: %s\n", started.error().c_str());
        return 1;
    }
    SwaySession& session = **started;
    auto pointer = VirtualPointer::connect(
        session.socketPath(), session.outputSize().width(), session.outputSize().height());
    if (!pointer) {
        std::fprintf(stderr, "lumetta-osk-tour: %s\n", pointer.error().c_str());
        return 1;
    }

    const QString device = session.dir() + "/device";
    QStringList keyboardEnvironment { "LUMETTA_OSK_KEYS_FILE=" + session.dir() + "/keys.json",
        "LUMETTA_KEYS_PLUGIN=" + env("LUMETTA_KEYS_PLUGIN"), "LUMETTA_HOME=" + device };
    if (!remoteConfig.isEmpty()) {
        QProcess* ctl = session.startClient(env("LUMETTA_CTL_BINARY"), { "remote-config", "fetch" },
            { "LUMETTA_HOME=" + device, "LUMETTA_REMOTE_CONFIG_URL=" + remoteConfig },
            QStringLiteral("ctl.log"));
        if (!ctl->waitForFinished(30000) || ctl->exitCode() != 0)
            std::fprintf(stderr, "lumetta-osk-tour: lumetta-ctl remote-config fetch failed: %s\n",
                qPrintable(session.log("ctl.log")));
        QFile state(device + "/system.json");
        if (state.open(QIODevice::WriteOnly))
            state.write(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})");
        keyboardEnvironment << "LUMETTA_REMOTE_CONFIG_URL=" + remoteConfig;
    }
    KeyReportReader keys(session.dir() + "/keys.json", session.outputSize().height());
    session.startClient(env("LUMETTA_OSK_BINARY"), {}, keyboardEnvironment, QStringLiteral("osk.log"));
    if (!spinUntil([&] { return !keys.raw().isEmpty(); }, 15000))
        return fail(session, "the keyboard did not start");
    const QString entryFile = session.dir() + "/entry.txt";
    session.startClient(QStringLiteral("/usr/bin/python3"), { env("LUMETTA_OSK_ENTRY"), entryFile },
        { QStringLiteral("GDK_BACKEND=wayland"), QStringLiteral("GSK_RENDERER=cairo") },
        QStringLiteral("entry.log"));
    if (!spinUntil([&] { return keys.shown(); }, 15000))
        return fail(session, "the keyboard did not come up over the entry");

    const QString sentence = QStringLiteral("I recieve your letter");
    std::printf(
        "lumetta-osk is up over a GTK 4 entry in a headless sway; typing \"%s\"\n", qPrintable(sentence));
    if (!typeByTaps(keys, **pointer, sentence, entryFile))
        return fail(session, "typing failed");
    keys.settle();
    const QString typing = out + "/osk-typing.png";
    if (!screenshot(session, typing))
        return fail(session, "grim failed");
    std::printf("  %s\n", qPrintable(typing));

    std::printf("opening the assistant\n");
    if (!tapControl(keys, **pointer, QStringLiteral("assistantButton")))
        return fail(session, "no assistant button");
    if (!spinUntil([&] { return !keys.suggestions().empty(); }, 30000))
        std::printf("  no suggestions came (is the backend reachable?)\n");
    keys.settle();
    const QString assistant = out + "/osk-assistant.png";
    if (!screenshot(session, assistant))
        return fail(session, "grim failed");
    std::printf(
        "  %s (%d suggestions)\n", qPrintable(assistant), static_cast<int>(keys.suggestions().size()));
    return 0;
}
