/*
 * Holds the process-wide path monitor and starts it once on its own queue. The shared instance is
 * created once, in a thread-safe static initialization, and is never deleted.
 */
#include "shared/reachability/NetworkManager.h"

#include "platform/config/DeviceHome.h"

namespace lumetta {

NetworkManager& NetworkManager::shared()
{
    static NetworkManager* const instance = new NetworkManager(DeviceHome::current().systemState());
    return *instance;
}

NetworkManager::NetworkManager(std::filesystem::path systemState)
    : monitor(std::move(systemState))
    , queue { "network-monitor", true }
{
}

void NetworkManager::start()
{
    // call_once lets only the first of concurrent or repeated calls start the monitor; start()'s
    // result is discarded.
    std::call_once(started_, [this] { (void)monitor.start(queue); });
}

} // namespace lumetta
