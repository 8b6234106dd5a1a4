#pragma once

// For tests whose other side is a real process or Qt's own machinery (sockets, input methods,
// plugins), which virtual time cannot drive: runs the Qt event loop until `done` holds, for at
// most `boundMs` of real time. Returns whether `done` held. Main thread only.

#include "platform/runtime/VirtualTimeQueue.h"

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

// The same for tests on virtual time whose other side still lives on the real Qt loop (sockets, an
// accessibility press's release): pumps Qt events and runs the virtual queue until idle each turn.
template <class Done> bool pumpUntil(VirtualTimeQueue& queue, Done done, int boundMs = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < boundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        queue.runUntilIdle();
    }
    return done();
}

} // namespace lumetta::testing
