#include "platform/runtime/FrameClock.h"

#include <cmath>

namespace lumetta {

struct FrameClock::State {
    Callback callback;
    bool running = false;
    bool paused = false;
    std::uint64_t generation = 0;
};

FrameClock::FrameClock(Callback callback, MainQueue& queue)
    : queue_(queue)
    , state_(std::make_shared<State>())
{
    state_->callback = std::move(callback);
}

FrameClock::~FrameClock()
{
    stop();
}

void FrameClock::start()
{
    if (state_->running && !state_->paused)
        return;
    state_->running = true;
    state_->paused = false;
    ++state_->generation;
    scheduleFrame();
}

void FrameClock::setPaused(bool paused)
{
    if (!state_->running || paused == state_->paused)
        return;
    if (paused) {
        state_->paused = true;
        ++state_->generation;
    } else {
        start();
    }
}

void FrameClock::stop()
{
    state_->running = false;
    state_->paused = false;
    ++state_->generation;
}

bool FrameClock::isRunning() const
{
    return state_->running && !state_->paused;
}

void FrameClock::scheduleFrame()
{
    // Frames land on multiples of the frame interval, as a display's vsync would. A callback
    // runs at (a rounding hair below) its own frame time: the small bias makes the next frame
    // the following one, not the same one again with a zero delay, which would loop for ever.
    const Seconds interval = queue_.frameInterval();
    const Seconds now = queue_.now();
    const double frames = std::floor(now / interval + 1e-6) + 1.0;
    const Seconds frameTime = interval * frames;
    std::weak_ptr<State> weak = state_;
    const auto generation = state_->generation;
    // `this` is used only while the generation matches: stop() (and so the destructor) bumps it.
    queue_.asyncAfter(frameTime - now, [this, weak, generation, frameTime, interval] {
        auto state = weak.lock();
        if (!state || state->generation != generation || !state->running || state->paused)
            return;
        Callback callback = state->callback;
        callback(frameTime, frameTime + interval);
        if (state->generation == generation && state->running && !state->paused)
            scheduleFrame();
    });
}

} // namespace lumetta
