#pragma once

#include "platform/runtime/MainQueue.h"

#include <functional>
#include <memory>

namespace lumetta {

// Calls back once per display frame on the main queue with the frame's time and the target time
// of the next frame (both on MainQueue::now()'s clock). The owner holds it; destroying it stops
// the callbacks.
class FrameClock {
public:
    using Callback = std::function<void(Seconds timestamp, Seconds targetTimestamp)>;

    explicit FrameClock(Callback callback, MainQueue& queue = MainQueue::main());
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    void start(); // also resumes after pause
    void setPaused(bool paused);
    void stop(); // no callback after this; start() may begin again
    bool isRunning() const;

private:
    struct State;
    void scheduleFrame();

    MainQueue& queue_;
    std::shared_ptr<State> state_;
};

} // namespace lumetta
