/*
 * Sets up a temporary folder with a runtime folder and a home, writes a sway configuration that
 * sizes the headless output, then starts a dbus-daemon and sway through launch, waiting each time
 * until its socket accepts connections. Every program, clients included, runs under `env -i` with
 * baseEnvironment plus its own variables, under setpriv as the fixed uid and gid when the test is
 * root, with its merged output in a log file in the folder. start must succeed before startClient,
 * which hands clients the socket name start found. The destructor stops clients, then sway, then
 * the bus.
 */
#include "osk/tests/SwaySession.h"

#include "testing/EventLoopSpin.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumetta::osk::testing {

namespace {

constexpr uid_t sessionUid = 65534; // nobody
constexpr gid_t sessionGid = 65534; // nogroup

bool asRoot()
{
    return geteuid() == 0;
}

// Sets the mode first; only as root is ownership also handed over, so as another user success
// means the chmod alone worked.
bool own(const QString& path, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (chmod(name.constData(), mode) != 0)
        return false;
    return !asRoot() || chown(name.constData(), sessionUid, sessionGid) == 0;
}

// True once a server listens on the socket at this path: the file appears at bind(), a moment
// before listen(), and a client that connects in between is refused.
bool listening(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    // Paths that do not fit in sun_path with room for the final zero count as not listening rather
    // than being truncated; the zeroed address supplies that zero.
    if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The probe connection is closed at once; only whether connect succeeded matters.
    const bool accepted = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return accepted;
}

} // namespace

std::expected<std::unique_ptr<SwaySession>, std::string> SwaySession::start(QSize output)
{
    std::unique_ptr<SwaySession> self(new SwaySession);
    self->output_ = output;
    if (!self->dir_.isValid())
        return std::unexpected(std::string("no temporary folder"));
    const QString dir = self->dir_.path();
    QDir().mkpath(dir + "/xdg");
    QDir().mkpath(dir + "/home");
    // The top folder is open to all so both the test and the session's user can write there, while
    // the runtime folder is entered by its owner alone.
    if (!own(dir, 0777) || !own(dir + "/xdg", 0700) || !own(dir + "/home", 0755))
        return std::unexpected("cannot hand " + dir.toStdString() + " to the session's user");
    QFile config(dir + "/sway.cfg");
    if (!config.open(QIODevice::WriteOnly))
        return std::unexpected(std::string("cannot write sway's configuration"));
    config.write(QStringLiteral("output HEADLESS-1 resolution %1x%2\nxwayland disable\ndefault_border none\n")
                     .arg(output.width())
                     .arg(output.height())
                     .toUtf8());
    config.close();

    // A session bus for the session's programs (the shell's keyboard interface lives there).
    self->bus_ = self->launch(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"),
            "--address=unix:path=" + dir + "/xdg/bus" },
        {}, QStringLiteral("dbus.log"));
    // A bus that never accepts within the spin's limit ends start with dbus.log attached.
    if (!lumetta::testing::spinUntil([&] { return listening(dir + "/xdg/bus"); }, 10000))
        return std::unexpected("the session bus did not start: " + self->log("dbus.log").toStdString());

    self->sway_ = self->launch(QStringLiteral("sway"), { QStringLiteral("-c"), dir + "/sway.cfg" },
        { QStringLiteral("WLR_BACKENDS=headless"), QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1"),
            QStringLiteral("WLR_RENDERER=pixman") },
        QStringLiteral("sway.log"));
    const bool ready = lumetta::testing::spinUntil(
        [&] {
            // Sway's socket appears in the runtime folder as wayland-something beside a .lock
            // file; the lock is skipped, and listening rules out a socket bound but not yet
            // accepting.
            for (const QString& name : QDir(dir + "/xdg").entryList(QDir::System | QDir::Files)) {
                if (name.startsWith(QLatin1String("wayland-")) && !name.endsWith(QLatin1String(".lock"))
                    && listening(dir + "/xdg/" + name)) {
                    self->socketName_ = name;
                    return true;
                }
            }
            // Also ends the wait when sway has exited, so a crash fails at once; socketName_ then
            // stays empty and start reports sway.log.
            return self->sway_->state() == QProcess::NotRunning;
        },
        10000);
    if (!ready || self->socketName_.isEmpty())
        return std::unexpected("sway did not start: " + self->compositorLog().toStdString());
    return self;
}

SwaySession::~SwaySession()
{
    // Each client gets SIGTERM, SIGKILL if it has not ended within 3000 ms, then a last wait so it
    // is reaped before the next.
    for (auto& client : clients_) {
        client->terminate();
        if (!client->waitForFinished(3000))
            client->kill();
        client->waitForFinished(1000);
    }
    clients_.clear();
    stopCompositor();
    // The bus gets SIGTERM and one wait, with no SIGKILL.
    if (bus_) {
        bus_->terminate();
        bus_->waitForFinished(3000);
    }
}

std::string SwaySession::socketPath() const
{
    return (dir_.path() + "/xdg/" + socketName_).toStdString();
}

QStringList SwaySession::baseEnvironment() const
{
    // Because env -i clears everything, these values plus the caller's are all a program sees;
    // PATH is limited to /usr/bin and /bin, where env looks the program up.
    return { QStringLiteral("PATH=/usr/bin:/bin"), "HOME=" + dir_.path() + "/home",
        "XDG_RUNTIME_DIR=" + dir_.path() + "/xdg",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_.path() + "/xdg/bus", QStringLiteral("LANG=C.UTF-8") };
}

std::unique_ptr<QProcess> SwaySession::launch(const QString& program, const QStringList& arguments,
    const QStringList& environment, const QString& logName)
{
    QStringList command;
    // setpriv drops to the session's uid and gid and clears supplementary groups before env runs,
    // so the program never runs as root.
    if (asRoot()) {
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=%1").arg(sessionUid)
                << QStringLiteral("--regid=%1").arg(sessionGid) << QStringLiteral("--clear-groups");
    }
    command << QStringLiteral("env") << QStringLiteral("-i") << baseEnvironment() << environment << program
            << arguments;
    auto process = std::make_unique<QProcess>();
    // The first word becomes the program and the rest its arguments, e.g. "env" with "-i", the
    // variables, the program and its own arguments.
    process->setProgram(command.takeFirst());
    process->setArguments(command);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Qt truncates the log on open, so a log name used twice keeps only the latest run.
    process->setStandardOutputFile(dir_.path() + "/" + logName);
    process->start();
    // A process that fails to start is still returned; start notices it through its socket wait.
    process->waitForStarted(5000);
    return process;
}

QProcess* SwaySession::startClient(const QString& program, const QStringList& arguments,
    const QStringList& environment, const QString& logName)
{
    QStringList env = environment;
    // A bare socket name, resolved against XDG_RUNTIME_DIR from baseEnvironment; added last, so
    // env lets it override any WAYLAND_DISPLAY the caller passed.
    env << "WAYLAND_DISPLAY=" + socketName_;
    clients_.push_back(launch(program, arguments, env, logName));
    // The session keeps ownership; the pointer stays valid until stopClient or the destructor.
    return clients_.back().get();
}

void SwaySession::stopClient(QProcess* client)
{
    const auto found
        = std::ranges::find_if(clients_, [&](const auto& owned) { return owned.get() == client; });
    // A pointer this session did not start, or already stopped, is ignored.
    if (found == clients_.end())
        return;
    client->terminate();
    if (!client->waitForFinished(3000))
        client->kill();
    client->waitForFinished(1000);
    clients_.erase(found);
}

void SwaySession::stopCompositor()
{
    // Does nothing when sway never started or has already exited, so the destructor may follow an
    // explicit call.
    if (!sway_ || sway_->state() == QProcess::NotRunning)
        return;
    sway_->terminate();
    if (!sway_->waitForFinished(5000))
        sway_->kill();
    sway_->waitForFinished(1000);
}

QString SwaySession::compositorLog() const
{
    return log(QStringLiteral("sway.log"));
}

QString SwaySession::log(const QString& logName) const
{
    QFile file(dir_.path() + "/" + logName);
    // An empty string when the log cannot be opened, e.g. before the program first wrote it.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace lumetta::osk::testing
