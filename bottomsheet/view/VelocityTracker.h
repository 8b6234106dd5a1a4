#pragma once

#include "bottomsheet/physics/Vector2D.h"
#include "platform/runtime/MainQueue.h"

#include <array>
#include <cstddef>

namespace lumetta {

// The velocity of a finger from its recent positions: the distance covered over the samples of
// the last `window` of time, divided by that time. A finger that rests before lifting has
// velocity zero. Fixed storage: adding a sample never allocates.
class VelocityTracker {
public:
    static constexpr Seconds window { 0.1 };

    void clear() { count_ = 0; }
    // `time` on the main queue's clock; samples arrive in time order.
    void addSample(Seconds time, Vector2D position);
    // Points per second; zero with fewer than two samples in the window.
    Vector2D velocity() const;

private:
    struct Sample {
        Seconds time { 0 };
        Vector2D position;
    };
    static constexpr std::size_t capacity = 32;

    const Sample& at(std::size_t age) const { return samples_[(next_ + capacity - 1 - age) % capacity]; }

    std::array<Sample, capacity> samples_ {};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

} // namespace lumetta
