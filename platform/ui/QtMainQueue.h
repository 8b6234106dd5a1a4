#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/runtime/TaskHeap.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>

namespace lumetta {

// The main queue of a Qt program: tasks run on the GUI thread from one precise QTimer aimed at
// the earliest due task. Create it on the GUI thread after the QApplication.
class QtMainQueue final : public QObject, public MainQueue {
    Q_OBJECT
public:
    QtMainQueue();
    ~QtMainQueue() override;

    void async(Task task) override;
    void asyncAfter(Seconds delay, Task task) override;
    Seconds now() const override;
    Seconds frameInterval() const override;
    bool isCurrentThread() const override;

private:
    void rearm(); // GUI thread: aims the timer at the earliest task
    void requestRearm(); // any thread
    void runDue();

    TaskHeap heap_;
    QElapsedTimer clock_;
    QTimer timer_;
    std::atomic<bool> rearmPending_ { false };
};

} // namespace lumetta
