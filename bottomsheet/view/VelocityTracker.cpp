/*
 * Keeps the last 32 position samples in a ring buffer and derives velocity from the newest one and
 * the oldest one still within `window` of it.
 */
#include "bottomsheet/view/VelocityTracker.h"

namespace lumetta {

void VelocityTracker::addSample(Seconds time, Vector2D position)
{
    samples_[next_] = { time, position };
    // Once full, the ring overwrites its oldest sample and count_ stays at capacity.
    next_ = (next_ + 1) % capacity;
    if (count_ < capacity)
        ++count_;
}

Vector2D VelocityTracker::velocity() const
{
    if (count_ < 2)
        return {};
    const Sample& last = at(0);
    const Sample* oldest = &last;
    for (std::size_t age = 1; age < count_; ++age) {
        const Sample& sample = at(age);
        // The scan stops at the first sample older than the window, leaving oldest on the last
        // sample still inside.
        if (last.time - sample.time > window)
            break;
        oldest = &sample;
    }
    const double dt = (last.time - oldest->time).count();
    // If only the newest sample is inside the window, dt is zero and the velocity is zero, which
    // is how a rest before lifting reads.
    if (dt <= 0)
        return {};
    return (last.position - oldest->position) * (1.0 / dt);
}

} // namespace lumetta
