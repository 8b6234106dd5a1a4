/*
 * Builds rtnetlink messages byte by byte for the tests and reads recorded datagrams from hex
 * fixtures. Every builder goes through message(). It reserves the netlink header, appends the
 * fixed body and then the attributes, each padded to 4-byte alignment. It writes the header last,
 * once the total length is known. concat() joins messages into one datagram. recording() returns
 * each fixture line as bytes under the most recent label.
 */
#include "platform/network/tests/NetlinkTestMessages.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <stdexcept>
#include <sys/socket.h>

namespace lumetta::testing::netlink {
namespace {

void appendRaw(Bytes& out, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::byte*>(data);
    out.insert(out.end(), p, p + size);
    // Pads after every append so the next piece starts aligned; resize fills the padding with zero
    // bytes.
    out.resize(NLMSG_ALIGN(out.size()));
}

void appendAttribute(Bytes& out, std::uint16_t type, const void* data, std::size_t size)
{
    // rta_len counts the header and payload but not the padding. The name "eth0" with its
    // terminator is 5 bytes, so rta_len is 9 and the attribute takes 12 bytes.
    rtattr header { static_cast<unsigned short>(RTA_LENGTH(size)), type };
    const std::size_t start = out.size();
    out.resize(start + sizeof header);
    std::memcpy(out.data() + start, &header, sizeof header);
    appendRaw(out, data, size);
}

template <class Body> Bytes message(std::uint16_t type, const Body& body, auto&& addAttributes)
{
    // Room for the header, which is written once the length is known.
    Bytes out(sizeof(nlmsghdr));
    appendRaw(out, &body, sizeof body);
    addAttributes(out);
    nlmsghdr header {};
    header.nlmsg_len = static_cast<std::uint32_t>(out.size());
    header.nlmsg_type = type;
    std::memcpy(out.data(), &header, sizeof header);
    return out;
}

} // namespace

Bytes link(std::uint16_t type, int index, std::string_view name, std::uint32_t flags,
    std::optional<std::uint8_t> operState)
{
    ifinfomsg body {};
    body.ifi_family = AF_UNSPEC;
    body.ifi_index = index;
    body.ifi_flags = flags;
    return message(type, body, [&](Bytes& out) {
        const std::string terminated(name);
        // The name carries its NUL terminator.
        appendAttribute(out, IFLA_IFNAME, terminated.c_str(), terminated.size() + 1);
        if (operState)
            appendAttribute(out, IFLA_OPERSTATE, &*operState, 1);
    });
}

Bytes address(std::uint16_t type, std::uint8_t family, int index, std::vector<std::uint8_t> bytes,
    std::uint8_t prefixLength, std::uint8_t scope, std::uint32_t flags)
{
    ifaddrmsg body {};
    body.ifa_family = family;
    body.ifa_prefixlen = prefixLength;
    // The 8-bit field keeps only the low bits of flags; the full 32-bit value travels in
    // IFA_FLAGS.
    body.ifa_flags = static_cast<std::uint8_t>(flags);
    body.ifa_scope = scope;
    body.ifa_index = static_cast<std::uint32_t>(index);
    return message(type, body, [&](Bytes& out) {
        appendAttribute(out, IFA_ADDRESS, bytes.data(), bytes.size());
        appendAttribute(out, IFA_LOCAL, bytes.data(), bytes.size());
        appendAttribute(out, IFA_FLAGS, &flags, sizeof flags);
    });
}

Bytes route(std::uint16_t type, std::uint8_t family, std::uint32_t table, std::uint8_t destinationLength,
    int outputInterface, std::uint8_t routeType)
{
    rtmsg body {};
    body.rtm_family = family;
    body.rtm_dst_len = destinationLength;
    // rtm_table holds only 8 bits, so a table id of 256 or more becomes RT_TABLE_UNSPEC there,
    // while RTA_TABLE carries the full value.
    body.rtm_table = table < 256 ? static_cast<std::uint8_t>(table) : std::uint8_t { RT_TABLE_UNSPEC };
    body.rtm_type = routeType;
    body.rtm_scope = RT_SCOPE_UNIVERSE;
    body.rtm_protocol = RTPROT_BOOT;
    return message(type, body, [&](Bytes& out) {
        appendAttribute(out, RTA_TABLE, &table, sizeof table);
        // A non-default route gets an all-zero destination of its family's size: 16 bytes for
        // IPv6, 4 otherwise. A default route carries no RTA_DST.
        if (destinationLength != 0) {
            const std::vector<std::uint8_t> destination(family == AF_INET6 ? 16 : 4, 0);
            appendAttribute(out, RTA_DST, destination.data(), destination.size());
        }
        const std::uint32_t oif = static_cast<std::uint32_t>(outputInterface);
        appendAttribute(out, RTA_OIF, &oif, sizeof oif);
    });
}

Bytes multipathRoute(std::uint8_t family, std::vector<int> outputInterfaces)
{
    rtmsg body {};
    body.rtm_family = family;
    body.rtm_table = RT_TABLE_MAIN;
    body.rtm_type = RTN_UNICAST;
    return message(RTM_NEWROUTE, body, [&](Bytes& out) {
        Bytes hops;
        for (int index : outputInterfaces) {
            rtnexthop hop {};
            // Each hop is a bare rtnexthop with no nested attributes, so its length is its own 8
            // bytes.
            hop.rtnh_len = sizeof hop;
            hop.rtnh_ifindex = index;
            appendRaw(hops, &hop, sizeof hop);
        }
        appendAttribute(out, RTA_MULTIPATH, hops.data(), hops.size());
    });
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<RecordedDatagram> recording(std::string_view fileName)
{
    const char* root = std::getenv("LUMETTA_SOURCE_DIR");
    // Fixtures are found under LUMETTA_SOURCE_DIR, or under the working directory when that is
    // unset. A missing file throws.
    const std::filesystem::path path
        = std::filesystem::path(root ? root : ".") / "platform/network/tests/fixtures" / fileName;
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("missing recording " + path.string());
    std::vector<RecordedDatagram> out;
    std::string label, line;
    while (std::getline(in, line)) {
        // A "# " line sets the label for the datagrams that follow; blank lines are skipped.
        if (line.starts_with("# ")) {
            label = line.substr(2);
            continue;
        }
        if (line.empty())
            continue;
        Bytes bytes;
        // Reads two hex digits per byte; a trailing odd digit is ignored.
        for (std::size_t i = 0; i + 1 < line.size(); i += 2)
            bytes.push_back(static_cast<std::byte>(std::stoi(line.substr(i, 2), nullptr, 16)));
        out.push_back({ label, std::move(bytes) });
    }
    return out;
}

} // namespace lumetta::testing::netlink
