#pragma once

#include "platform/devicestate/SystemStateFile.h"
#include "platform/network/PathEvaluator.h"
#include "platform/network/PathStatus.h"

#include <atomic>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace lumetta {

// Where a monitor runs and delivers its updates: a thread of its own. A background queue runs
// at lowered scheduling priority (nice +10), as befits work that nobody waits on.
struct PathMonitorQueue {
    std::string label = "path-monitor"; // thread name (first 15 characters)
    bool background = true;
};

struct PathMonitorError {
    std::string description;
};

// Watches the network path over rtnetlink (links, IPv4/IPv6 addresses, routes) for all
// interface types, and the device's airplane switch.
//
// Threads: start() and cancel() from one owning thread; currentPath() from any thread; the
// update handler runs on the monitor's thread, never concurrently with itself.
//
// The airplane switch (SystemState::airplane, the device state) is read afresh each time a path
// is computed: by currentPath() on every call, so a caller polling at its decision points always
// sees the switch as it is now; and on the monitor's thread after every network change and every
// change of the device state (SystemStateWatcher, when system.json's folder exists at start), so
// the handler also hears of a toggled switch.
//
// Lifetime: destruction cancels. Do not destroy the monitor from its own handler.
class PathMonitor {
public:
    using UpdateHandler = std::function<void(const Path&)>;

    // `systemState`: the device's system.json (DeviceHome::systemState()).
    explicit PathMonitor(std::filesystem::path systemState);
    // The process's device home.
    PathMonitor();
    ~PathMonitor();
    PathMonitor(const PathMonitor&) = delete;
    PathMonitor& operator=(const PathMonitor&) = delete;

    // Called with the first path and then with every path that differs from the last one
    // delivered. Set before start(); ignored afterwards.
    void setPathUpdateHandler(UpdateHandler handler);

    // Subscribes to rtnetlink's link, address and route groups, then takes a full dump on a
    // second socket, both in the calling thread's network namespace, so currentPath() is
    // already right when start() returns; then watches on `queue`'s thread. Once per monitor:
    // after a successful start a second call, or a call after cancel(), does nothing and
    // succeeds. When netlink cannot be opened the error is returned, the path stays
    // unsatisfied and start() may be tried again.
    std::expected<void, PathMonitorError> start(PathMonitorQueue queue = {});

    // Stops watching: wakes the thread and waits for it (at once: the thread only blocks in
    // poll). No handler call begins after cancel() returns. The path then stays as last seen.
    void cancel();

    // The current path: unsatisfied before start() and whenever the airplane switch is on.
    Path currentPath() const;

private:
    void run();
    void resync();
    void evaluateAndDeliver();
    Path pathFor(PathStatus network) const;

    const SystemStateFile systemState_;
    UpdateHandler handler_;
    bool started_ = false; // owner thread: set once start() succeeded

    // Written by the monitor's thread (by start() before it exists), read from any thread.
    std::atomic<PathStatus> networkStatus_ { PathStatus::unsatisfied };
    std::atomic<bool> running_ { false };
    std::atomic<std::thread::id> monitorThread_ {};

    // Owned by the monitor's thread once it runs.
    struct Watch;
    std::unique_ptr<Watch> watch_;
    PathEvaluator evaluator_;
    std::optional<Path> lastDelivered_;
    bool resyncPending_ = false;

    std::thread thread_; // last: joined before the members above go
};

} // namespace lumetta
