#pragma once

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumetta::device {

// The companion application, `Lumetta`, as a process the device starts and talks to on its
// single-instance socket (one JSON line each way: {"activate": true}, {"open": url},
// {"remoteNotification": payload}; answer {"opened": bool}).
//
// Socket names derive from the device's URL socket name D, so two devices never meet:
//   LUMETTA_DEVICE_SOCKET = D, LUMETTA_APP_SOCKET = D + "-app",
//   LUMETTA_AUTOMATION_SOCKET = D + "-automation".
// The program gets LUMETTA_HOME = the device home; everything else (QT_QPA_PLATFORM, ...) is
// inherited. Its stdout and stderr go to this process's stderr, each line prefixed "Lumetta: ",
// so a headless session's stdout stays pure JSON.
//
// Every operation completes exactly once, on the main thread, never inside the call. When the app
// socket answers, the running application is used (whoever started it); else the program is
// started and the operation completes once its automation socket (the last it opens) accepts, polled in real
// time up to startTimeoutMs. A failure completes with false and keeps its reason in lastError()
// (read it in the completion: a later failure replaces it). Main thread.
//
// A burst cannot pile up: at most maxOutstanding operations run at once, and one beyond that
// completes with false at once ("Lumetta is busy ..."); each admitted operation completes with
// false when it has not finished within operationTimeoutMs (measured on MainQueue::main()).
// The destructor stops the process it started.
class LumettaProcess : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok)>;

    struct Options {
        QString program = defaultProgram();
        QString home; // LUMETTA_HOME for the program; empty: the device's (DeploymentSettings)
        QString deviceSocketName; // empty: DeviceUrlServer::defaultSocketName()
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        int startTimeoutMs = 20000;
        int answerTimeoutMs = 5000;
        int stopTimeoutMs = 5000;
        int maxOutstanding = 32;
        int operationTimeoutMs = 30000; // longer than a start and an answer together
        // Where the program's output lines go; empty: this process's stderr.
        std::function<void(const QByteArray& line)> output;
    };

    // LUMETTA_APP_BINARY, else "Lumetta" beside the running program, else "Lumetta" on PATH.
    static QString defaultProgram();

    explicit LumettaProcess(Options options, QObject* parent = nullptr);
    ~LumettaProcess() override;

    // Brings the application up: a running one is asked to activate, else it is started.
    void launch(Done done);
    // Opens `url` in the application (started with the URL as its argument when not running).
    void open(const QString& url, Done done);
    // Delivers a remote notification {"remoteNotification": payload}, starting the app first.
    void push(const nlohmann::json& payload, Done done);

    // Whether the process this object started is running.
    bool running() const;
    // SIGTERM, a bounded wait, then SIGKILL. Pending operations complete with false.
    void stop();

    QString appSocketName() const;
    QString automationSocketName() const;
    QString deviceSocketName() const { return deviceSocket_; }
    const std::string& lastError() const { return lastError_; }

Q_SIGNALS:
    // The started process ended (by itself or by stop()).
    void exited(int exitCode, bool crashed);

private:
    // Counts `done` among the outstanding operations and gives it its deadline; nothing (after
    // completing it with false) when too many are outstanding.
    std::optional<Done> admit(Done done);
    // Admits an operation and asks whether the running program's socket accepts; `then` receives
    // the answer and the admitted completion, on the main queue, only while this object lives.
    void admitAndProbe(Done done, std::function<void(bool accepted, Done done)> then);
    void whenListening(Done done);
    void start(const QStringList& arguments);
    void poll();
    void settle(bool ok, const std::string& error);
    void deliver(const nlohmann::json& message, Done done);
    void forward(QProcess::ProcessChannel channel);

    Options options_;
    QString deviceSocket_;
    std::unique_ptr<QProcess> process_;
    QTimer poll_;
    QTimer deadline_;
    bool probing_ = false;
    std::vector<Done> waiting_; // operations waiting for the started program's socket
    QByteArray partial_[2]; // unfinished output lines: stdout, stderr
    int outstanding_ = 0;
    std::string lastError_;
};

} // namespace lumetta::device
