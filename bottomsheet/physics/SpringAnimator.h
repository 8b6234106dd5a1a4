#pragma once

#include "bottomsheet/physics/Vector2D.h"
#include "platform/runtime/FrameClock.h"
#include "platform/runtime/MainQueue.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumetta {

// A damped spring stepped once per display frame, moving a 2-D value from `fromPosition` to
// `toPosition`. `position` is the displacement still to travel (target minus current value) and
// `velocity` its rate of change; every frame the animations receive toPosition − position, and
// once both lengths are under one pixel (`scale`) the spring stops, calls `completion(true)` and
// delivers the exact target.
//
// Main thread only: frames come from a FrameClock on the main queue given at construction (the
// clock is created on the first start()). The owner sets the displacement fields directly (as a
// sheet retargeting a running spring does) and then calls start(). Callbacks may destroy the
// animator; nothing of it is touched afterwards. `completion` stays installed and runs again at
// every later settle until replaced. A pause (a drag taking over) never calls it.
class SpringAnimator {
public:
    // inactive: clock paused; active: running; stopped: clock detached.
    enum class State { inactive, active, stopped };

    using Animation = std::function<void(Vector2D)>;
    using Completion = std::function<void(bool)>;

    // ζ = dampingRatio, T = frequencyResponse (seconds): ω = 2π / T, stiffness ω², damping 2ζω.
    // `scale` is one pixel in points (1 / the screen's pixel ratio).
    SpringAnimator(double dampingRatio, double frequencyResponse, double scale = 1.0,
        MainQueue& queue = MainQueue::main());
    ~SpringAnimator();
    SpringAnimator(const SpringAnimator&) = delete;
    SpringAnimator& operator=(const SpringAnimator&) = delete;

    // Does nothing when running; resumes a paused clock or attaches a stopped one.
    void start();
    // A drag takes over: the clock pauses, the spring is no longer running, state inactive.
    // No completion. Does nothing unless running.
    void pause();
    // Detaches the clock for good (the sheet's teardown): no more frames, state stopped, no
    // completion. start() may attach a new clock later.
    void invalidate();

    // One frame of `dt` seconds (the frame clock calls it with the time to the next frame): the
    // displacement moves by the velocity, then the velocity by the spring force at the new
    // displacement; then the settle test and the animations. Allocates nothing.
    void step(double dt);

    State state() const { return state_; }
    bool isRunning() const { return isRunning_; }
    double dampingRatio() const { return dampingRatio_; }
    double frequencyResponse() const { return frequencyResponse_; }
    double damping() const { return damping_; }
    double stiffness() const { return stiffness_; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    // Set directly by the owner.
    Vector2D fromPosition;
    Vector2D toPosition;
    Vector2D initialVelocity;
    Vector2D velocity;
    Vector2D position;
    std::vector<Animation> animations;
    Completion completion;

private:
    void frame(Seconds targetTimestamp);

    MainQueue& queue_;
    State state_ = State::stopped;
    bool isRunning_ = false;
    double dampingRatio_;
    double frequencyResponse_;
    double damping_;
    double stiffness_;
    double scale_;
    std::unique_ptr<FrameClock> displayLink_;
    bool* destroyed_ = nullptr; // set by a step in progress, so it stops touching a dead animator
};

} // namespace lumetta
