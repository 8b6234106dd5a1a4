/*
 * Runs the companion program as a child process and delivers activate, open and
 * remote-notification messages to it over its app socket. Each public operation first passes
 * admit(), which caps how many operations are outstanding and wraps the completion so it fires
 * once: either normally or at the operation deadline. If the app socket accepts, the message goes
 * straight to deliver(). Otherwise start() launches the program, the completion joins waiting_,
 * and poll() probes the automation socket until settle() releases every waiter together. Child
 * output is split into lines and passed to options_.output.
 */
#include "device/system/LumettaProcess.h"

#include "device/system/DeviceUrlServer.h"
#include "device/system/SocketProbe.h"
#include "platform/automation/AutomationClient.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/ipc/PrivateSocket.h"
#include "platform/runtime/MainQueue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace lumetta::device {
namespace {

// poll() fires every 100 ms while a start is pending. It skips a tick while a 500 ms probe is
// still out, so at most one probe runs at a time.
constexpr int pollIntervalMs = 100;
constexpr int probeTimeoutMs = 500;

// Default output sink. It writes the line plus a newline to stderr and flushes at once, so child
// lines are not held in a buffer.
void toStderr(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

// Order of preference: a non-empty LUMETTA_APP_BINARY, then an executable Lumetta beside this
// program (only when a QCoreApplication exists to report that folder), then PATH. If all of these
// fail, the bare name is returned.
QString LumettaProcess::defaultProgram()
{
    const QByteArray overridden = qgetenv("LUMETTA_APP_BINARY");
    if (!overridden.isEmpty())
        return QString::fromLocal8Bit(overridden);
    if (QCoreApplication::instance()) {
        const QFileInfo beside(QCoreApplication::applicationDirPath() + QStringLiteral("/Lumetta"));
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("Lumetta"));
    return onPath.isEmpty() ? QStringLiteral("Lumetta") : onPath;
}

// deviceSocket_ is the full path of the device socket. The app and automation names are derived
// from it by suffix, so changing deviceSocketName moves all three together.
LumettaProcess::LumettaProcess(Options options, QObject* parent)
    : QObject(parent)
    , options_(std::move(options))
    , deviceSocket_(
          ipc::fullSocketPath(options_.deviceSocketName.isEmpty() ? DeviceUrlServer::defaultSocketName()
                                                                  : options_.deviceSocketName))
{
    if (options_.home.isEmpty())
        options_.home = QString::fromStdString(DeploymentSettings::current().deviceHome.string());
    if (!options_.output)
        options_.output = toStderr;
    poll_.setInterval(pollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &LumettaProcess::poll);
    deadline_.setSingleShot(true);
    // The start deadline fails every waiter with a reason that names the app socket. It then stops
    // the process, so a program that never listens does not stay behind.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        settle(false,
            "Lumetta did not listen on " + appSocketName().toStdString() + " within "
                + std::to_string(options_.startTimeoutMs) + " ms");
        stop();
    });
}

LumettaProcess::~LumettaProcess()
{
    stop();
}

QString LumettaProcess::appSocketName() const
{
    return deviceSocket_ + QStringLiteral("-app");
}

QString LumettaProcess::automationSocketName() const
{
    return deviceSocket_ + QStringLiteral("-automation");
}

bool LumettaProcess::running() const
{
    // A QProcess in the Starting state already counts as running, so callers do not start a second
    // one while the first is coming up.
    return process_ && process_->state() != QProcess::NotRunning;
}

std::optional<LumettaProcess::Done> LumettaProcess::admit(Done done)
{
    QPointer<LumettaProcess> self(this);
    // At the limit the completion is still called, but from the main queue, so never inside the
    // caller's call. QPointer guards the lastError_ write in case this object was destroyed first.
    if (outstanding_ >= options_.maxOutstanding) {
        // Set just before the completion runs, so it reads its own reason.
        std::string error
            = "Lumetta is busy: " + std::to_string(outstanding_) + " requests are already waiting";
        MainQueue::main().async([self, error = std::move(error), done = std::move(done)] {
            if (self)
                self->lastError_ = error;
            done(false);
        });
        return std::nullopt;
    }
    ++outstanding_;
    // Once is shared by the deadline task and the returned completion. Whichever runs first marks
    // it finished, decrements outstanding_ and calls done; the later one does nothing. Example:
    // with operationTimeoutMs 30000, a reply at 2 s completes true and the task at 30 s is a
    // no-op.
    struct Once {
        Done done;
        bool finished = false;
    };
    auto once = std::make_shared<Once>(Once { std::move(done) });
    auto finish = [self, once](bool ok, const std::string& error) {
        if (once->finished)
            return;
        once->finished = true;
        if (self) {
            --self->outstanding_;
            if (!error.empty())
                self->lastError_ = error;
        }
        auto done = std::move(once->done);
        done(ok);
    };
    const int timeoutMs = options_.operationTimeoutMs;
    // The deadline task is always scheduled and holds only the shared Once and a QPointer, so it
    // does nothing after completion or destruction. Example: 30000 ms becomes 30.0 seconds.
    MainQueue::main().asyncAfter(Seconds(timeoutMs / 1000.0), [finish, timeoutMs] {
        finish(false, "Lumetta did not answer within " + std::to_string(timeoutMs) + " ms");
    });
    // Normal completion passes no error, so lastError_ keeps any reason an inner step stored
    // before calling done(false).
    return [finish](bool ok) { finish(ok, {}); };
}

void LumettaProcess::admitAndProbe(Done done, std::function<void(bool accepted, Done done)> then)
{
    auto admitted = admit(std::move(done));
    if (!admitted)
        return;
    QPointer<LumettaProcess> self(this);
    SocketProbe::accepts(appSocketName(), probeTimeoutMs,
        [self, then = std::move(then), done = std::move(*admitted)](bool accepted) mutable {
            // If this object is gone, the admitted completion is still called with false, so the
            // caller always hears back.
            if (!self)
                return done(false);
            then(accepted, std::move(done));
        });
}

void LumettaProcess::launch(Done done)
{
    // There are three paths: a listening app is asked to activate; a stopped one is started
    // without arguments; one already starting is only awaited.
    admitAndProbe(std::move(done), [this](bool accepted, Done done) {
        if (accepted)
            return deliver({ { "activate", true } }, std::move(done));
        if (!running())
            start({});
        whenListening(std::move(done));
    });
}

void LumettaProcess::open(const QString& url, Done done)
{
    admitAndProbe(std::move(done), [this, url](bool accepted, Done done) {
        nlohmann::json message { { "open", url.toStdString() } };
        if (accepted)
            return deliver(message, std::move(done));
        if (!running()) {
            // A start that carries the link answers it like one that arrives while it runs.
            start({ url });
            return whenListening(std::move(done));
        }
        // Started meanwhile but not listening yet: hand the link over once it does.
        QPointer<LumettaProcess> self(this);
        // The link was not passed at start on this path, so it is sent over the socket once the
        // program listens. self is checked again because the wait may outlast this object.
        whenListening([self, message, done = std::move(done)](bool ok) mutable {
            if (!ok || !self)
                return done(false);
            self->deliver(message, std::move(done));
        });
    });
}

void LumettaProcess::push(const nlohmann::json& payload, Done done)
{
    auto admitted = admit(std::move(done));
    if (!admitted)
        return;
    done = std::move(*admitted);
    QPointer<LumettaProcess> self(this);
    nlohmann::json message { { "remoteNotification", payload } };
    // Same shape as open(), except that a program started here never gets the payload as an
    // argument. It receives the payload over the socket once it listens.
    SocketProbe::accepts(
        appSocketName(), probeTimeoutMs, [self, message, done = std::move(done)](bool accepted) mutable {
            if (!self)
                return done(false);
            if (accepted)
                return self->deliver(message, std::move(done));
            if (!self->running())
                self->start({});
            self->whenListening([self, message, done = std::move(done)](bool ok) mutable {
                if (!ok || !self)
                    return done(false);
                self->deliver(message, std::move(done));
            });
        });
}

void LumettaProcess::whenListening(Done done)
{
    if (!running()) {
        // start() failed at once (its reason is already in lastError_) or the process ended.
        if (lastError_.empty())
            lastError_ = "Lumetta is not running";
        return done(false);
    }
    // waiting_ is drained only by settle(). That happens when the program listens, misses the
    // start deadline, fails to start, exits or is stopped.
    waiting_.push_back(std::move(done));
}

void LumettaProcess::start(const QStringList& arguments)
{
    // A new start discards the previous reason and any half lines left by an earlier process.
    lastError_.clear();
    partial_[0].clear();
    partial_[1].clear();
    // Any QProcess still held, such as one that failed to start, is destroyed here. The handlers
    // compare against process_.get(), so signals from a QProcess that is no longer current are
    // ignored.
    process_ = std::make_unique<QProcess>();
    QProcess* process = process_.get();
    // The configured environment is copied, and the four LUMETTA_ variables override any inherited
    // values.
    QProcessEnvironment environment = options_.environment;
    environment.insert(QStringLiteral("LUMETTA_HOME"), options_.home);
    environment.insert(QStringLiteral("LUMETTA_DEVICE_SOCKET"), deviceSocket_);
    environment.insert(QStringLiteral("LUMETTA_APP_SOCKET"), appSocketName());
    environment.insert(QStringLiteral("LUMETTA_AUTOMATION_SOCKET"), automationSocketName());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // The application is the device's: it ends with the device, even one killed outright.
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(process, &QProcess::readyReadStandardOutput, this, [this] { forward(QProcess::StandardOutput); });
    connect(process, &QProcess::readyReadStandardError, this, [this] { forward(QProcess::StandardError); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failure to launch is handled here; an exit or crash arrives through finished.
        if (error != QProcess::FailedToStart || process != process_.get())
            return;
        lastError_
            = "cannot start " + options_.program.toStdString() + ": " + process->errorString().toStdString();
        settle(false, lastError_);
    });
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        if (process != process_.get())
            return;
        // Both channels are drained first, so the last output comes before the exited signal.
        // After that, any trailing text without a newline is printed as its own line.
        forward(QProcess::StandardOutput);
        forward(QProcess::StandardError);
        for (QByteArray& rest : partial_) {
            if (!rest.isEmpty())
                options_.output("Lumetta: " + rest);
            rest.clear();
        }
        const bool crashed = status == QProcess::CrashExit;
        // Waiters exist only while the program has not yet listened, so an exit at that point
        // fails them with the exit code or the crash.
        if (!waiting_.empty())
            settle(false,
                "Lumetta " + std::string(crashed ? "crashed" : "exited with code " + std::to_string(code))
                    + " before it listened on " + appSocketName().toStdString());
        // Deleted from the event loop: this runs inside the process object's own signal.
        process_.release()->deleteLater();
        Q_EMIT exited(code, crashed);
    });
    process->start(options_.program, arguments);
    // The timers start only if this QProcess is still current and did not fail at once. A launch
    // that failed at once has already settled its waiters.
    if (process_ && process_.get() == process && process->state() != QProcess::NotRunning) {
        poll_.start();
        deadline_.start(options_.startTimeoutMs);
    }
}

void LumettaProcess::poll()
{
    // Nothing is done when no one waits, and a second probe is never sent while one is out.
    if (probing_ || waiting_.empty())
        return;
    probing_ = true;
    QPointer<LumettaProcess> self(this);
    // The automation socket is the last one the program opens (after its single-instance
    // socket), so a program that accepts there is ready for links, pushes and commands alike.
    SocketProbe::accepts(automationSocketName(), probeTimeoutMs, [self](bool accepted) {
        if (!self)
            return;
        // A refused probe only clears probing_, so the next tick tries again until the deadline.
        self->probing_ = false;
        if (accepted)
            self->settle(true, {});
    });
}

void LumettaProcess::settle(bool ok, const std::string& error)
{
    // Both timers stop first, so neither fires into an empty list. waiting_ is moved out before
    // the calls, so a completion that starts a new operation adds to a fresh list instead of the
    // one being walked. On success lastError_ is left unchanged.
    poll_.stop();
    deadline_.stop();
    if (!ok)
        lastError_ = error;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (Done& done : waiting)
        done(ok);
}

void LumettaProcess::deliver(const nlohmann::json& message, Done done)
{
    QPointer<LumettaProcess> self(this);
    automation::AutomationClient::send(appSocketName(), message, options_.answerTimeoutMs,
        [self, done = std::move(done)](nlohmann::json answer) {
            const auto opened = answer.find("opened");
            // Only an answer with a boolean opened set to true counts. A missing key, another
            // type, or false all fail, and the answer's error string becomes lastError_; if it has
            // none, the dump of the whole answer is used.
            const bool taken = opened != answer.end() && opened->is_boolean() && opened->get<bool>();
            if (self && !taken) {
                // Lumetta says why a link opened nothing; the client's own failures come the same way.
                const auto error = answer.find("error");
                self->lastError_ = error != answer.end() && error->is_string()
                    ? error->get<std::string>()
                    : "Lumetta did not take the message (answer " + answer.dump() + ")";
            }
            done(taken);
        });
}

void LumettaProcess::forward(QProcess::ProcessChannel channel)
{
    // Once finished has released process_, there is nothing left to read.
    if (!process_)
        return;
    process_->setReadChannel(channel);
    // Each channel keeps its own remainder, index 0 for stdout and 1 for stderr, so lines never
    // splice across channels. Example: reading "a\nb" emits "Lumetta: a" and keeps "b" until its
    // newline arrives.
    QByteArray& buffer = partial_[channel == QProcess::StandardOutput ? 0 : 1];
    buffer += process_->readAll();
    qsizetype end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        const QByteArray line = buffer.left(end);
        buffer.remove(0, end + 1);
        // The program already names itself on some lines.
        options_.output(line.startsWith("Lumetta: ") ? line : "Lumetta: " + line);
    }
}

void LumettaProcess::stop()
{
    if (!process_)
        return;
    if (!waiting_.empty())
        settle(false, "Lumetta was stopped before it listened");
    // A QPointer is used because waitForFinished can emit finished, whose handler releases
    // process_ and schedules its deletion. terminate sends SIGTERM and kill sends SIGKILL, and
    // each is followed by a wait of up to stopTimeoutMs.
    QPointer<QProcess> process(process_.get());
    process->terminate();
    if (!process->waitForFinished(options_.stopTimeoutMs) && process
        && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(options_.stopTimeoutMs);
    }
}

} // namespace lumetta::device
