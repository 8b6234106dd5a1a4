#include "bottomsheet/physics/SpringAnimator.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace lumetta {

namespace {

// A frame delivered late (a busy main thread) must not integrate backwards, and a long stall
// must not take one huge Euler step, which would throw the spring far past its target.
constexpr double maximumStep = 1.0 / 30.0;

} // namespace

SpringAnimator::SpringAnimator(double dampingRatio, double frequencyResponse, double scale, MainQueue& queue)
    : queue_(queue)
    , dampingRatio_(dampingRatio)
    , frequencyResponse_(frequencyResponse)
    , scale_(scale)
{
    const double omega = 2 * std::numbers::pi / frequencyResponse;
    stiffness_ = omega * omega;
    damping_ = 2 * dampingRatio * omega;
}

SpringAnimator::~SpringAnimator()
{
    if (destroyed_)
        *destroyed_ = true;
}

void SpringAnimator::start()
{
    if (isRunning_)
        return;
    if (state_ == State::inactive && displayLink_) {
        displayLink_->setPaused(false);
    } else {
        if (!displayLink_)
            displayLink_ = std::make_unique<FrameClock>(
                [this](Seconds, Seconds targetTimestamp) { frame(targetTimestamp); }, queue_);
        displayLink_->start();
    }
    isRunning_ = true;
    state_ = State::active;
}

void SpringAnimator::pause()
{
    if (!isRunning_)
        return;
    displayLink_->setPaused(true);
    isRunning_ = false;
    state_ = State::inactive;
}

void SpringAnimator::invalidate()
{
    displayLink_.reset();
    isRunning_ = false;
    state_ = State::stopped;
}

void SpringAnimator::frame(Seconds targetTimestamp)
{
    step((targetTimestamp - queue_.now()).count());
}

void SpringAnimator::step(double dt)
{
    dt = std::clamp(dt, 0.0, maximumStep);
    position = position + velocity * dt;
    velocity = velocity + (-velocity * damping_ - position * stiffness_) * dt;

    bool destroyed = false;
    bool* const outer = std::exchange(destroyed_, &destroyed);
    if (position.length() < scale_ && velocity.length() < scale_) {
        if (displayLink_)
            displayLink_->stop();
        isRunning_ = false;
        state_ = State::stopped;
        // Zeroed before the completion, so a completion that springs on to a new target keeps
        // the displacement it sets.
        position = {};
        if (completion)
            completion(true);
    }
    // By index: an animation may add another.
    for (std::size_t i = 0; !destroyed && i < animations.size(); ++i)
        animations[i](toPosition - position);
    if (destroyed) {
        if (outer)
            *outer = true;
        return;
    }
    destroyed_ = outer;
}

} // namespace lumetta
