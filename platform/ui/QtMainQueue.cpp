#include "platform/ui/QtMainQueue.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <cmath>

namespace lumetta {

QtMainQueue::QtMainQueue()
{
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtMainQueue::runDue);
}

QtMainQueue::~QtMainQueue() = default;

void QtMainQueue::async(Task task)
{
    asyncAfter(Seconds(0), std::move(task));
}

void QtMainQueue::asyncAfter(Seconds delay, Task task)
{
    if (heap_.push(now() + std::max(delay, Seconds(0)), std::move(task)))
        requestRearm();
}

Seconds QtMainQueue::now() const
{
    return Seconds(static_cast<double>(clock_.nsecsElapsed()) / 1e9);
}

Seconds QtMainQueue::frameInterval() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 60.0;
    return Seconds(1.0 / (rate >= 1.0 ? rate : 60.0));
}

bool QtMainQueue::isCurrentThread() const
{
    return QThread::currentThread() == thread();
}

void QtMainQueue::requestRearm()
{
    if (isCurrentThread()) {
        rearm();
        return;
    }
    if (!rearmPending_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                rearmPending_ = false;
                rearm();
            },
            Qt::QueuedConnection);
    }
}

void QtMainQueue::rearm()
{
    auto due = heap_.earliestDue();
    if (!due) {
        timer_.stop();
        return;
    }
    const double ms = std::max(0.0, (*due - now()).count() * 1000.0);
    // Round up so the timer never fires before the task is due.
    timer_.start(static_cast<int>(std::ceil(ms)));
}

void QtMainQueue::runDue()
{
    // Run what is due now; tasks posted meanwhile with no delay wait for the next turn of the
    // event loop, so input events are not starved.
    const Seconds cutoff = now();
    while (auto task = heap_.popDue(cutoff))
        (*task)();
    rearm();
}

} // namespace lumetta
