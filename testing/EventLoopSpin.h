#pragma once

// For tests whose other side is a real process or Qt's own machinery (sockets, input methods,
// plugins), which virtual time cannot drive: runs the Qt event loop until `done` holds, for at
// most `boundMs` of real time. Returns whether `done` held. Main thread only.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace lumetta::testing {

template <class Done> bool spinUntil(Done done, int boundMs = 10000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

} // namespace lumetta::testing
