/*
 * Routes SIGTERM and SIGINT through a nonblocking socket pair. The handler writes one byte to the
 * write end, and a QSocketNotifier on the read end drains the pair and quits the application from
 * the event loop.
 */
#include "platform/ipc/QuitOnSignals.h"

#include <QCoreApplication>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lumetta::ipc {
namespace {

int writeEnd = -1; // read by the signal handler

void onSignal(int)
{
    const char byte = 1;
    // write is allowed inside a signal handler. The result is ignored because a full pair already
    // holds a byte that will wake the notifier.
    [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
}

} // namespace

QuitOnSignals::QuitOnSignals()
{
    // When the pair cannot be made, no handler is installed and the signals keep their default
    // actions.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
        return;
    writeEnd = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        char bytes[16];
        while (::read(fds_[0], bytes, sizeof bytes) > 0)
            ++received_;
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    notifier_.reset();
    writeEnd = -1;
    if (fds_[0] >= 0) {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
}

} // namespace lumetta::ipc
