#pragma once

#include <string_view>

namespace lumetta {

// Whether the device has a usable network path.
//  - satisfied: a default route leads out through a working interface;
//  - requiresConnection: such a route exists but its interface waits for a connection to be
//    established before it carries traffic (the link is dormant, e.g. 802.1X or a dial-up link
//    that has not come up yet);
//  - unsatisfied: anything else, and always while the device's airplane switch is on.
// Only satisfied counts as connected.
enum class PathStatus { satisfied, unsatisfied, requiresConnection };

// "satisfied", "unsatisfied", "requiresConnection".
std::string_view toString(PathStatus status);

// One observation of the network path.
struct Path {
    PathStatus status = PathStatus::unsatisfied;
    bool operator==(const Path&) const = default;
};

} // namespace lumetta
