// bench_osk: lumetta-osk against the session keyboards people use, under one headless sway (run
// as an unprivileged user), each shown in turn over the same GTK 4 entry: peak resident memory
// (VmHWM) once shown, for lumetta-osk also after typing and with the assistant's panel open with
// suggestions from the real backend, and tap-to-commit_string and tap-to-frame delays from the
// keyboard's own debug log (LUMETTA_OSK_DEBUG). Peers: squeekboard (input method, GTK 3) and
// wvkbd (keys only, through a virtual keyboard). Rounds are interleaved; medians are printed with
// the ratios of one run.
//
//   bench_osk [--rounds N] [--smaps] [--osk-env NAME=VALUE]...
//
// --smaps: where lumetta-osk's resident memory lies in the last round (a summary, and smaps copied
// to the current folder; the first round is the device's first appearance of the keyboard, which
// also fetches the remote configuration); --osk-env: set in lumetta-osk's environment (to try a setting
// against the default).
#include "osk/tests/KeyReportReader.h"
#include "osk/tests/SwaySession.h"
#include "osk/tests/Typing.h"
#include "osk/tests/VirtualPointer.h"
#include "testing/DefaultRoute.h"
#include "testing/EventLoopSpin.h"
#include "testing/backend/BackendProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

using lumetta::osk::testing::KeyReportReader;
using lumetta::osk::testing::SwaySession;
using lumetta::osk::testing::typeByTaps;
using lumetta::osk::testing::VirtualPointer;
using lumetta::testing::spinUntil;

// Typed before the assistant opens: long enough for 50 taps and more, ending in a slip the
// assistant offers to mend (autocorrection acts at a space, so the slip is the last word).
const QString typedText = QStringLiteral("The parcel and the letter came from my friend every day I recieve");

QString env(const char* name)
{
    // main fills the program variables with the build's paths when they are empty, before Bench
    // reads them through this function.
    return qEnvironmentVariable(name);
}

// Runs the event loop for `ms` of real time (the other processes run meanwhile).
void pause(int ms)
{
    // The condition is never true, so this always runs for the full ms.
    spinUntil([] { return false; }, ms);
}

// Returns the number after a /proc/<pid>/status field, in kB. field includes its colon, as in
// "VmHWM:", and strlen skips exactly that label. Returns nullopt when the file cannot be opened,
// for example once the process has gone, or when no line starts with field.
std::optional<long> statusKiB(qint64 pid, const char* field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    }
    return std::nullopt;
}

// Waits until the resident size stops moving (unchanged for half a second, within a bound): a
// keyboard that has just shown is still loading and drawing for a moment.
void waitForSteadyMemory(qint64 pid)
{
    // Polls every 100 ms. steady counts consecutive equal readings, so five unchanged reads (about
    // half a second) end the wait. At most 100 polls are made, about ten seconds. A process that
    // has gone reads -2 each time, which counts as steady, so the wait ends quickly.
    long last = -1;
    int steady = 0;
    for (int i = 0; i < 100 && steady < 5; ++i) {
        pause(100);
        const long now = statusKiB(pid, "VmRSS:").value_or(-2);
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
}

// Resident memory by mapping (file, [heap], anonymous, shared memory), largest first.
void printSmaps(qint64 pid, const QString& copyTo)
{
    // Reads smaps once, keeps a verbatim copy at copyTo, then sums per mapping name. Nothing is
    // printed when smaps cannot be opened.
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray smaps = file.readAll();
    QFile copy(copyTo);
    if (copy.open(QIODevice::WriteOnly))
        copy.write(smaps);
    std::map<QString, std::pair<long, long>> byName; // Rss, Private_Dirty
    QString current;
    for (const QByteArray& raw : smaps.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        // A mapping's header starts with an address range that contains '-' and has no trailing
        // colon. Its sixth field onward is the path. "7f00-7f10 rw-p 00000000 00:00 0" has five
        // fields and counts as "[anonymous]". The Rss and Private_Dirty lines that follow add to
        // the current name.
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            current = fields.size() >= 6 ? fields.mid(5).join(' ') : QStringLiteral("[anonymous]");
            // mid(7) drops the seven characters of "/memfd:", so memfd mappings group under a
            // shared-memory label.
            if (current.startsWith(QLatin1String("/memfd:")))
                current = QStringLiteral("[shared memory: ") + current.mid(7) + "]";
        } else if (fields.size() >= 2 && fields[0] == QLatin1String("Rss:")) {
            byName[current].first += fields[1].toLong();
        } else if (fields.size() >= 2 && fields[0] == QLatin1String("Private_Dirty:")) {
            byName[current].second += fields[1].toLong();
        }
    }
    std::vector<std::pair<QString, std::pair<long, long>>> rows(byName.begin(), byName.end());
    // Sorted by Rss, largest first. The total covers every mapping, but at most 25 rows are
    // printed.
    std::ranges::sort(rows, [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
    long total = 0;
    for (const auto& row : rows)
        total += row.second.first;
    std::printf("  resident by mapping (KiB; Rss, private dirty), total %ld (all of smaps in %s):\n", total,
        qPrintable(copyTo));
    for (std::size_t i = 0; i < rows.size() && i < 25; ++i)
        std::printf(
            "  %8ld %8ld  %s\n", rows[i].second.first, rows[i].second.second, qPrintable(rows[i].first));
}

// An empty list gives 0. An even count averages the middle two, so {1, 3, 4, 9} gives 3.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Per-tap delays in the debug log's time unit, printed as milliseconds.
struct Timings {
    std::vector<double> toCommit;
    std::vector<double> toFrame;
};

// From the keyboard's debug log: for each commit that followed a pointer event, the time from
// that event (as delivered to the widgets) to the commit, and to the next frame attached.
Timings timingsFrom(const QString& log)
{
    Timings timings;
    // Only the latest pointer before a commit counts. "10.0 pointer", "10.5 pointer", "11.2
    // committed", "15.0 frame" give a commit delay of 0.7 and a frame delay of 4.5, both measured
    // from 10.5. A commit with no pointer since the previous commit is ignored, and so is a frame
    // with no commit awaiting one.
    double pointer = -1; // the last pointer event not yet followed by a commit, or -1
    double awaitingFrame = -1; // the tap whose frame is awaited, or -1
    for (const QString& line : log.split('\n')) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        bool number = false;
        const double at = fields.value(0).toDouble(&number);
        // Log lines whose first field is not a number, or that have no event word, are skipped.
        if (!number || fields.size() < 2)
            continue;
        if (fields[1] == QLatin1String("pointer")) {
            pointer = at;
        } else if (fields[1] == QLatin1String("committed") && pointer >= 0) {
            timings.toCommit.push_back(at - pointer);
            awaitingFrame = pointer;
            pointer = -1;
        } else if (fields[1] == QLatin1String("frame") && awaitingFrame >= 0) {
            timings.toFrame.push_back(at - awaitingFrame);
            awaitingFrame = -1;
        }
    }
    return timings;
}

// One session, one virtual pointer and, when the machine has a default route, one backend, all
// shared by every round. start must succeed before any of the three measuring methods is called.
// Each measuring method starts its own clients and stops them before returning, so rounds do not
// overlap.
class Bench {
public:
    bool start(std::string& error)
    {
        // The session comes first: the pointer connects to its socket and spans its output size.
        auto started = SwaySession::start();
        if (!started) {
            error = started.error();
            return false;
        }
        session_ = std::move(*started);
        auto pointer = VirtualPointer::connect(
            session_->socketPath(), session_->outputSize().width(), session_->outputSize().height());
        if (!pointer) {
            error = pointer.error();
            return false;
        }
        pointer_ = std::move(*pointer);
        // squeekboard shows only with GNOME's screen keyboard setting on; a keyfile backend in the
        // session's home holds it.
        const QString settings = session_->dir() + "/home/.config/glib-2.0/settings";
        // The keyfile turns the desktop screen-keyboard setting on, which the input-method peer
        // needs in order to show. It is written under the session's home before any client starts.
        QDir().mkpath(settings);
        QFile keyfile(settings + "/keyfile");
        if (!keyfile.open(QIODevice::WriteOnly)) {
            error = "cannot write the settings keyfile";
            return false;
        }
        keyfile.write("[org/gnome/desktop/a11y/applications]\nscreen-keyboard-enabled=true\n");
        keyfile.close();
        // The three directories get read, write and search for owner and others, and the keyfile
        // read and write for both. No group bits are set.
        for (const QString& dir :
            { session_->dir() + "/home/.config", session_->dir() + "/home/.config/glib-2.0", settings })
            QFile::setPermissions(dir,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        QFile::setPermissions(settings + "/keyfile",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                | QFileDevice::WriteOther);
        // A missing default route still lets start succeed, but it leaves backend_ null.
        return startBackend(error);
    }

    bool panelPossible() const { return backend_ != nullptr; }
    // Extra NAME=VALUE entries, added after the defaults to lumetta-osk's environment in every
    // round.
    QStringList oskEnvironment;

    // Both figures are VmHWM, which never falls within a process, so panelKiB, when measured, is
    // at least shownKiB.
    struct LumettaRound {
        long shownKiB = 0;
        long panelKiB = 0; // 0: not measured
        Timings timings;
    };

    // Per-round files (keys-N.json, osk-N.log, entry-N.txt) keep rounds apart. The order is:
    // keyboard started, first key report, entry started, keyboard shown over it, memory steady,
    // peak read, typing, log parsed, and then optionally the panel opened and measured.
    std::optional<LumettaRound> lumetta(int round, bool smaps)
    {
        const QString keysFile = session_->dir() + QStringLiteral("/keys-%1.json").arg(round);
        const QString log = QStringLiteral("osk-%1.log").arg(round);
        QStringList environment { "LUMETTA_OSK_KEYS_FILE=" + keysFile,
            "LUMETTA_KEYS_PLUGIN=" + env("LUMETTA_KEYS_PLUGIN"),
            "LUMETTA_HOME=" + session_->dir() + "/device", QStringLiteral("LUMETTA_OSK_DEBUG=1") };
        // With no backend the URL is empty and the variable is left out.
        if (!remoteConfigUrl_.isEmpty())
            environment << "LUMETTA_REMOTE_CONFIG_URL=" + remoteConfigUrl_;
        environment << oskEnvironment;
        QProcess* keyboard = session_->startClient(env("LUMETTA_OSK_BINARY"), {}, environment, log);
        KeyReportReader keys(keysFile, session_->outputSize().height());
        // The keyboard must have written its key report before the entry starts, and it must show
        // over the entry within 15 s. Either timeout ends the round with the log's tail printed.
        if (!spinUntil([&] { return !keys.raw().isEmpty(); }, 15000))
            return fail("lumetta-osk reported nothing", log);
        QProcess* entry = startEntry(round);
        if (!spinUntil([&] { return keys.shown(); }, 15000))
            return fail("lumetta-osk did not come up over the entry", log);
        keys.settle();
        waitForSteadyMemory(keyboard->processId());
        LumettaRound result;
        result.shownKiB = statusKiB(keyboard->processId(), "VmHWM:").value_or(0);
        if (smaps)
            printSmaps(keyboard->processId(), QStringLiteral("bench_osk-smaps-shown.txt"));

        if (!typeByTaps(
                keys, *pointer_, typedText, session_->dir() + QStringLiteral("/entry-%1.txt").arg(round)))
            return fail("typing failed", log);
        // The log is read only after typing, so it holds every pointer, commit and frame line of
        // this round.
        result.timings = timingsFrom(session_->log(log));

        if (panelPossible()) {
            keys.settle();
            // When there is no assistant button the panel is skipped silently and panelKiB stays
            // 0.
            if (const auto button = keys.find(QStringLiteral("assistantButton"))) {
                pointer_->tap(button->center().x(), button->center().y());
                // Suggestions come from the real backend, so the wait allows up to 30 s. On
                // timeout panelKiB stays 0 and a line says so.
                if (spinUntil([&] { return !keys.suggestions().empty(); }, 30000)) {
                    keys.settle();
                    waitForSteadyMemory(keyboard->processId());
                    result.panelKiB = statusKiB(keyboard->processId(), "VmHWM:").value_or(0);
                    if (smaps)
                        printSmaps(keyboard->processId(), QStringLiteral("bench_osk-smaps-panel.txt"));
                } else {
                    std::printf("  round %d: no suggestions came\n", round);
                }
            }
        }
        // The entry is stopped before the keyboard.
        session_->stopClient(entry);
        session_->stopClient(keyboard);
        return result;
    }

    // Up to five starts. Each attempt waits until the process exits or logs "Loaded layout". A
    // process that has exited is stopped, then the next attempt follows after 500 ms. Once the
    // entry is up, showing is judged by asking the keyboard's Visible property over D-Bus.
    std::optional<long> squeekboard(int round)
    {
        const QString log = QStringLiteral("squeekboard-%1.log").arg(round);
        // It takes the input method once up. The bus may still hold the name of the last round's
        // for a moment (it then exits at once): try again.
        QProcess* keyboard = nullptr;
        for (int attempt = 0; attempt < 5 && !keyboard; ++attempt) {
            keyboard = session_->startClient(
                QStringLiteral("squeekboard"), {}, { QStringLiteral("GSETTINGS_BACKEND=keyfile") }, log);
            spinUntil(
                [&] {
                    return keyboard->state() != QProcess::Running
                        || session_->log(log).contains("Loaded layout");
                },
                15000);
            if (keyboard->state() != QProcess::Running) {
                session_->stopClient(keyboard);
                keyboard = nullptr;
                pause(500);
            }
        }
        if (!keyboard)
            return fail("squeekboard did not start", log);
        QProcess* entry = startEntry(round);
        // The predicate itself pauses 200 ms before each query, so the D-Bus queries are spaced
        // out within the 15 s bound.
        const bool shown = spinUntil(
            [&] {
                pause(200);
                return visible();
            },
            15000);
        if (!shown)
            return fail("squeekboard did not show", log);
        waitForSteadyMemory(keyboard->processId());
        const auto peak = statusKiB(keyboard->processId(), "VmHWM:");
        session_->stopClient(entry);
        session_->stopClient(keyboard);
        return peak;
    }

    std::optional<long> wvkbd(int round)
    {
        const QString log = QStringLiteral("wvkbd-%1.log").arg(round);
        // This peer needs no input method, so the entry starts first and the keyboard second. They
        // are stopped in the reverse order.
        QProcess* entry = startEntry(round);
        QProcess* keyboard = session_->startClient(QStringLiteral("wvkbd-mobintl"), {}, {}, log);
        // It shows at once (no input method); its first configure is logged as "Resize".
        if (!spinUntil([&] { return session_->log(log).contains("Resize"); }, 15000))
            return fail("wvkbd did not show", log);
        waitForSteadyMemory(keyboard->processId());
        const auto peak = statusKiB(keyboard->processId(), "VmHWM:");
        session_->stopClient(keyboard);
        session_->stopClient(entry);
        return peak;
    }

private:
    // Ports "0" leave the choice to the backend, and httpPort() is read after it starts.
    // lumetta-ctl then fetches the remote configuration into the same device home the keyboard
    // later gets as LUMETTA_HOME, and system.json there marks the keyboard as enabled with full
    // access.
    bool startBackend(std::string& error)
    {
        if (!lumetta::testing::machineHasDefaultRoute()) {
            std::printf("no default route: the keyboard would show its no-connection panel; the panel is not "
                        "measured\n");
            return true;
        }
        auto backend
            = lumetta::testing::BackendProcess::start({ "--http-port", "0", "--https-port", "0", "--data-dir",
                                                          (session_->dir() + "/backend").toStdString() },
                (session_->dir() + "/backend.log").toStdString());
        if (!backend) {
            error = backend.error();
            return false;
        }
        backend_ = std::move(*backend);
        remoteConfigUrl_ = QStringLiteral("http://127.0.0.1:%1/remote_config").arg(backend_->httpPort());
        const QString device = session_->dir() + "/device";
        QProcess* ctl = session_->startClient(env("LUMETTA_CTL_BINARY"), { "remote-config", "fetch" },
            { "LUMETTA_HOME=" + device, "LUMETTA_REMOTE_CONFIG_URL=" + remoteConfigUrl_ },
            QStringLiteral("ctl.log"));
        // A fetch that has not finished within 30 s, or that exits with a non-zero code, fails
        // start with the tool's log.
        if (!ctl->waitForFinished(30000) || ctl->exitCode() != 0) {
            error = "lumetta-ctl remote-config fetch failed: " + session_->log("ctl.log").toStdString();
            return false;
        }
        QFile state(device + "/system.json");
        if (!state.open(QIODevice::WriteOnly)) {
            error = "cannot write system.json";
            return false;
        }
        state.write(R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})");
        return true;
    }

    QProcess* startEntry(int round)
    {
        // The entry writes to entry-N.txt, the same path typeByTaps is given. Its environment
        // forces the Wayland backend and the cairo renderer.
        return session_->startClient(QStringLiteral("/usr/bin/python3"),
            { env("LUMETTA_OSK_TEST_DIR") + "/gtk_entry.py",
                session_->dir() + QStringLiteral("/entry-%1.txt").arg(round) },
            { QStringLiteral("GDK_BACKEND=wayland"), QStringLiteral("GSK_RENDERER=cairo") },
            QStringLiteral("entry-%1.log").arg(round));
    }

    bool visible()
    {
        QProcess* send = session_->startClient(QStringLiteral("dbus-send"),
            { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=sm.puri.OSK0"), QStringLiteral("/sm/puri/OSK0"),
                QStringLiteral("org.freedesktop.DBus.Properties.Get"), QStringLiteral("string:sm.puri.OSK0"),
                QStringLiteral("string:Visible") },
            {}, QStringLiteral("dbus-send.log"));
        // Waits up to 5 s for the reply. Visibility means the reply log contains "boolean true";
        // any failure counts as not visible.
        send->waitForFinished(5000);
        session_->stopClient(send);
        return session_->log(QStringLiteral("dbus-send.log")).contains("boolean true");
    }

    std::nullopt_t fail(const char* what, const QString& log)
    {
        // Prints the last 4000 characters of the client's log. std::nullopt_t converts to any
        // std::optional, so callers can write return fail(...) whatever their optional type.
        std::printf("%s\n--- its log\n%s\n", what, qPrintable(session_->log(log).right(4000)));
        return std::nullopt;
    }

    std::unique_ptr<SwaySession> session_;
    std::unique_ptr<VirtualPointer> pointer_;
    std::unique_ptr<lumetta::testing::BackendProcess> backend_;
    QString remoteConfigUrl_;
};

double mib(double kib)
{
    return kib / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    bool smaps = false;
    QStringList oskEnvironment;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        // --rounds is clamped to at least 1, so a non-number (atoi gives 0) gives one round. A
        // flag with no value after it, or an unknown argument, is ignored.
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--smaps")
            smaps = true;
        else if (arg == "--osk-env" && i + 1 < argc)
            oskEnvironment << QString::fromLocal8Bit(argv[++i]);
    }
    // The build's programs unless the environment names others.
    const std::pair<const char*, const char*> programs[] = { { "LUMETTA_OSK_BINARY", LUMETTA_OSK_BINARY },
        { "LUMETTA_KEYS_PLUGIN", LUMETTA_KEYS_PLUGIN }, { "LUMETTA_OSK_TEST_DIR", LUMETTA_OSK_TEST_DIR },
        { "LUMETTA_BACKEND_BINARY", LUMETTA_BACKEND_BINARY }, { "LUMETTA_CTL_BINARY", LUMETTA_CTL_BINARY } };
    // The compiled-in path is used only when the variable is unset or empty, so one named in the
    // environment wins.
    for (const auto& [name, built] : programs) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, built);
    }
    Bench bench;
    bench.oskEnvironment = oskEnvironment;
    std::string error;
    if (!bench.start(error)) {
        std::fprintf(stderr, "bench_osk: %s\n", error.c_str());
        return 1;
    }
    std::vector<double> shown, panel, squeek, wv;
    Timings timings;
    // Every round runs the three keyboards in the same order, which interleaves them across
    // rounds. smaps is printed only in the last round.
    for (int round = 0; round < rounds; ++round) {
        if (auto r = bench.lumetta(round, smaps && round == rounds - 1)) {
            shown.push_back(double(r->shownKiB));
            // A panelKiB of 0 means not measured and stays out of the panel median.
            if (r->panelKiB > 0)
                panel.push_back(double(r->panelKiB));
            std::printf("round %d: lumetta-osk shown %ld KiB, panel %ld KiB, %zu taps: commit %.2f ms, frame "
                        "%.2f ms\n",
                round, r->shownKiB, r->panelKiB, r->timings.toCommit.size(), median(r->timings.toCommit),
                median(r->timings.toFrame));
            // Taps from every round are pooled, so the final medians cover all taps, not the
            // medians of rounds.
            timings.toCommit.insert(
                timings.toCommit.end(), r->timings.toCommit.begin(), r->timings.toCommit.end());
            timings.toFrame.insert(
                timings.toFrame.end(), r->timings.toFrame.begin(), r->timings.toFrame.end());
        }
        if (auto peak = bench.squeekboard(round)) {
            squeek.push_back(double(*peak));
            std::printf("round %d: squeekboard shown %ld KiB\n", round, *peak);
        }
        if (auto peak = bench.wvkbd(round)) {
            wv.push_back(double(*peak));
            std::printf("round %d: wvkbd shown %ld KiB\n", round, *peak);
        }
        std::fflush(stdout);
    }
    // Each keyboard must have at least one measured round. The panel may be missing.
    if (shown.empty() || squeek.empty() || wv.empty()) {
        std::fprintf(stderr, "bench_osk: a keyboard was not measured\n");
        return 1;
    }
    // Ratios are of medians: s = 30720 KiB and q = 61440 KiB give shown / squeekboard 0.50.
    const double s = median(shown), q = median(squeek), w = median(wv);
    std::printf("\npeak resident memory (VmHWM), median of %d rounds, one headless sway 720x1280:\n", rounds);
    std::printf("  lumetta-osk shown            %6.1f MiB   (target <= 35)\n", mib(s));
    if (!panel.empty())
        std::printf(
            "  lumetta-osk panel open       %6.1f MiB   (target <= squeekboard shown)\n", mib(median(panel)));
    std::printf("  squeekboard shown            %6.1f MiB\n", mib(q));
    std::printf("  wvkbd shown (keys only)      %6.1f MiB\n", mib(w));
    std::printf("ratios: shown / squeekboard %.2f, shown / wvkbd %.2f", s / q, s / w);
    if (!panel.empty())
        std::printf(", panel / squeekboard %.2f", median(panel) / q);
    std::printf(
        "\ntap (pointer event delivered) to commit_string: median %.2f ms over %zu taps (target <= 2)\n",
        median(timings.toCommit), timings.toCommit.size());
    std::printf(
        "tap to the next frame attached:                 median %.2f ms over %zu taps (target <= 8)\n",
        median(timings.toFrame), timings.toFrame.size());
    return 0;
}
