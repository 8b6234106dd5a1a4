#pragma once

#include "platform/network/NetlinkMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// rtnetlink datagrams for tests: built with the kernel's own struct layouts, or read from
// recordings of a real network namespace (tests/fixtures/*.hex, made by record-netlink.py).
namespace lumetta::testing::netlink {

using Bytes = std::vector<std::byte>;

Bytes link(std::uint16_t type, int index, std::string_view name, std::uint32_t flags,
    std::optional<std::uint8_t> operState = std::nullopt);
Bytes address(std::uint16_t type, std::uint8_t family, int index, std::vector<std::uint8_t> bytes,
    std::uint8_t prefixLength, std::uint8_t scope, std::uint32_t flags);
// A route to the given destination length (0: default) through `outputInterface`.
Bytes route(std::uint16_t type, std::uint8_t family, std::uint32_t table, std::uint8_t destinationLength,
    int outputInterface, std::uint8_t routeType = 1 /* RTN_UNICAST */);
// A route whose hops are listed in RTA_MULTIPATH.
Bytes multipathRoute(std::uint8_t family, std::vector<int> outputInterfaces);

Bytes concat(std::initializer_list<Bytes> parts);

struct RecordedDatagram {
    std::string label;
    Bytes bytes;
};
// Reads a recording (label lines "# ...", then one datagram per line in hex) from the source tree.
std::vector<RecordedDatagram> recording(std::string_view fileName);

} // namespace lumetta::testing::netlink
