#pragma once

#include "platform/network/NetlinkMessage.h"
#include "platform/network/PathStatus.h"

#include <map>
#include <vector>

namespace lumetta {

// The network's state as rtnetlink describes it (links, addresses, default routes) and the
// decision it leads to. Pure: fed decoded messages, touches no socket, so it is tested on
// recorded messages.
//
// Satisfied: a unicast default route of the main table (IPv4 or IPv6) whose interface is not
// loopback, is UP and RUNNING, and holds a global address of the route's family that is neither
// tentative nor failed duplicate detection. requiresConnection: the same, except that the
// interface is dormant (waiting for a connection to be established). Unsatisfied otherwise.
//
// Not thread-safe: one owner (the monitor's thread, or a test).
class PathEvaluator {
public:
    // Folds one message (from a dump or from the event stream) into the state.
    void apply(const NetlinkMessage& message);
    void apply(const std::vector<ParsedNetlinkMessage>& messages);

    PathStatus status() const;

    // A link or address change can remove default routes without any route message, so after
    // one the state is only trustworthy again after a fresh dump.
    static bool requiresResync(const NetlinkMessage& message);

    std::size_t linkCount() const { return links_.size(); }
    std::size_t addressCount() const { return addresses_.size(); }
    std::size_t defaultRouteCount() const { return defaultRoutes_.size(); }

private:
    enum class Usability { none, dormant, usable };
    Usability usability(int interfaceIndex, std::uint8_t family) const;

    std::map<int, LinkRecord> links_;
    std::vector<AddressRecord> addresses_;
    std::vector<RouteRecord> defaultRoutes_;
};

} // namespace lumetta
