#pragma once

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace lumetta::osk::testing {

// A headless sway for one test, run (with its clients) as an unprivileged user when the test
// runs as root, since sway refuses root: the user "nobody", whose runtime folder (0700) and home
// are made in a temporary folder. Clients get a clean environment naming the session. The
// destructor stops the clients, then sway. A session bus runs beside it. One thread (the test's), with a Qt
// event loop.
class SwaySession {
public:
    static std::expected<std::unique_ptr<SwaySession>, std::string> start(QSize output = { 720, 1280 });
    ~SwaySession();

    QSize outputSize() const { return output_; }
    std::string socketPath() const;
    // A folder both the test and the session's user can write.
    QString dir() const { return dir_.path(); }

    // Starts `program` in the session as its user, with `environment` ("NAME=value") added; its
    // output goes to `logName` in dir().
    QProcess* startClient(const QString& program, const QStringList& arguments,
        const QStringList& environment, const QString& logName);
    QString log(const QString& logName) const;
    // Stops a client it started (SIGTERM, SIGKILL after 3 s) and forgets it.
    void stopClient(QProcess* client);
    // Ends the compositor (SIGTERM) and waits for it.
    void stopCompositor();
    QString compositorLog() const;

private:
    SwaySession() = default;
    QStringList baseEnvironment() const;
    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments,
        const QStringList& environment, const QString& logName);

    QTemporaryDir dir_;
    QSize output_;
    QString socketName_;
    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> sway_;
    std::vector<std::unique_ptr<QProcess>> clients_;
};

} // namespace lumetta::osk::testing
