#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace lumetta::testing {

// Whether this machine has an IPv4 default route through an interface other than loopback: the
// keyboard's reachability monitor treats the network as up only then. End-to-end tests of the
// assistant skip on a machine without one, where the keyboard rightly shows its no-connection
// panel instead.
inline bool machineHasDefaultRoute()
{
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string interface, destination;
        fields >> interface >> destination;
        if (destination == "00000000" && interface != "lo")
            return true;
    }
    return false;
}

} // namespace lumetta::testing
