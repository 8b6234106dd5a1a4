#pragma once

#include "platform/analytics/EventLog.h"

#include <memory>

namespace lumetta {

// One-call tap feedback of the companion application. The device has no vibration motor of its
// own: each impact is reported to the device as a "haptics" line of the program's event file
// (Analytics/<bundle id>.jsonl), {"client":"haptics","name":"impact","parameters":{"style":"medium"}},
// which the device and tests read. Haptics lines are not sent to the analytics collector.
//
// Threads: called on the main thread (safe from any).
class HapticsManager {
public:
    // The process-wide instance, created on first use over the process's event file.
    static HapticsManager& shared();

    explicit HapticsManager(std::shared_ptr<const EventLog> log);

    // Fires one impact of medium style from a new feedback generator.
    void impact() const;

private:
    std::shared_ptr<const EventLog> log_;
};

} // namespace lumetta
