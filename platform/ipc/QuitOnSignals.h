#pragma once

// Turns SIGTERM and SIGINT into QCoreApplication::quit(), so a program stopped by a signal ends its
// event loop and runs its destructors: servers remove their socket files, children are stopped.
// The handler only writes a byte to a socket pair; a QSocketNotifier on the main thread does the
// rest. For programs only (a plugin never installs signal handlers in its host). One at a time;
// the destructor restores the default actions. Main thread, after the application object exists.

#include <QSocketNotifier>
#include <memory>

namespace lumetta::ipc {

class QuitOnSignals {
public:
    QuitOnSignals();
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

    // How many signals have asked the loop to quit.
    int received() const { return received_; }

private:
    int fds_[2] { -1, -1 };
    int received_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace lumetta::ipc
