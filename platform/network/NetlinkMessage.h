#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lumetta {

// The parts of rtnetlink messages that decide reachability, decoded into plain values so the
// decision logic never touches raw bytes.

struct LinkRecord {
    int index = 0;
    std::string name;
    std::uint32_t flags = 0; // IFF_* (UP, RUNNING, LOOPBACK, DORMANT, ...)
    std::optional<std::uint8_t> operState; // IF_OPER_* when the kernel sends it
    bool operator==(const LinkRecord&) const = default;
};

struct AddressRecord {
    std::uint8_t family = 0; // AF_INET or AF_INET6
    int index = 0; // interface index
    std::uint8_t prefixLength = 0;
    std::uint8_t scope = 0; // RT_SCOPE_UNIVERSE is global
    std::uint32_t flags = 0; // IFA_F_* (TENTATIVE, DADFAILED, ...)
    std::vector<std::uint8_t> address; // IFA_LOCAL, else IFA_ADDRESS
    bool operator==(const AddressRecord&) const = default;
};

struct RouteRecord {
    std::uint8_t family = 0;
    std::uint32_t table = 0; // RTA_TABLE when present, else the header's table
    std::uint8_t destinationLength = 0; // 0: a default route
    std::uint8_t type = 0; // RTN_UNICAST, RTN_UNREACHABLE, ...
    std::uint32_t priority = 0; // metric
    std::vector<std::uint8_t> destination;
    std::vector<int> outputInterfaces; // RTA_OIF, or every hop of RTA_MULTIPATH
    bool operator==(const RouteRecord&) const = default;
};

struct LinkMessage {
    bool removed = false;
    LinkRecord link;
};
struct AddressMessage {
    bool removed = false;
    AddressRecord address;
};
struct RouteMessage {
    bool removed = false;
    RouteRecord route;
};
// End of a dump (NLMSG_DONE).
struct DumpDone { };
// NLMSG_ERROR; error 0 is an acknowledgement.
struct NetlinkError {
    int error = 0;
};

using NetlinkMessage = std::variant<LinkMessage, AddressMessage, RouteMessage, DumpDone, NetlinkError>;

struct ParsedNetlinkMessage {
    std::uint32_t sequence = 0;
    std::uint32_t portId = 0;
    bool dumpInterrupted = false; // NLM_F_DUMP_INTR: the dump must be taken again
    NetlinkMessage message;
};

// Decodes every message of one datagram. Never reads outside `bytes`: a header whose length
// does not fit ends the datagram, and a message that is too short for its fixed part or carries
// malformed attributes is dropped. Message types that do not matter here are skipped.
std::vector<ParsedNetlinkMessage> parseNetlinkMessages(std::span<const std::byte> bytes);

} // namespace lumetta
