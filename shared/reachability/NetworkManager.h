#pragma once

#include "platform/network/PathMonitor.h"

#include <filesystem>
#include <mutex>

namespace lumetta {

// The process's network-path monitor, started once and then polled: callers read
// `monitor.currentPath()` at their decision points and treat only PathStatus::satisfied as
// connected. No update handler is installed and no change is announced.
//
// Threads: the monitor updates its path on `queue` (its own background thread); callers read
// the current path from the main thread (any thread is safe). start() may be called from any
// thread; only the first call starts the monitor.
class NetworkManager {
public:
    // The process-wide instance, created on first use from the process's device home; lives
    // until the process ends and is never cancelled.
    static NetworkManager& shared();

    // `systemState`: the device's system.json, where the airplane switch lives.
    explicit NetworkManager(std::filesystem::path systemState);

    // Starts `monitor` on `queue`, once. If the kernel's routing socket cannot be opened the
    // path stays unsatisfied, so every caller treats the device as offline.
    void start();

    PathMonitor monitor; // all interface types
    const PathMonitorQueue queue; // background priority

private:
    std::once_flag started_;
};

} // namespace lumetta
