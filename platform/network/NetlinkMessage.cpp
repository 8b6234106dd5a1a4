/*
 * Decodes rtnetlink datagrams into plain records. parseNetlinkMessages walks the nlmsghdr chain
 * and hands each body to a per-type parser. Each parser copies its fixed header struct, then
 * splits the trailing rtattr area with attributes(). Every read goes through readStruct, which
 * checks bounds and copies with memcpy. Every step forward is aligned to four bytes but clamped to
 * the remaining size. A parser that returns nullopt drops only its own message.
 */
#include "platform/network/NetlinkMessage.h"

#include <cstring>
#include <limits>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

namespace lumetta {
namespace {

constexpr std::size_t align4(std::size_t n)
{
    // Rounds up to netlink's 4-byte alignment: 5 and 8 both give 8, and 9 gives 12.
    return (n + 3) & ~std::size_t(3);
}

// Copies a fixed-layout struct out of possibly unaligned bytes.
template <class T> std::optional<T> readStruct(std::span<const std::byte> bytes, std::size_t offset = 0)
{
    // offset is checked first so the subtraction cannot wrap. memcpy is used because netlink bytes
    // need not be aligned for T.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

struct Attribute {
    std::uint16_t type = 0;
    std::span<const std::byte> payload;
};

// Splits an attribute area; nullopt when an attribute's length does not fit.
std::optional<std::vector<Attribute>> attributes(std::span<const std::byte> area)
{
    std::vector<Attribute> out;
    std::size_t offset = 0;
    while (area.size() - offset >= sizeof(rtattr)) {
        auto header = readStruct<rtattr>(area, offset);
        const std::size_t length = header->rta_len;
        // A length below the header size would stop the offset from advancing, and a length of 0
        // would loop forever. A length past the end would read outside the area. Either case
        // rejects the whole area.
        if (length < sizeof(rtattr) || length > area.size() - offset)
            return std::nullopt;
        // NLA_TYPE_MASK strips the nested and byte-order flag bits, leaving the attribute number.
        out.push_back({ static_cast<std::uint16_t>(header->rta_type & NLA_TYPE_MASK),
            area.subspan(offset + RTA_LENGTH(0), length - RTA_LENGTH(0)) });
        // The padded length is clamped so that a final unpadded attribute ends exactly at the
        // area's end. With 13 bytes and a 5-byte attribute at offset 8, the step is 5, not 8, and
        // the loop stops at 13.
        offset += std::min(align4(length), area.size() - offset);
    }
    return out;
}

std::optional<std::uint32_t> u32(std::span<const std::byte> payload)
{
    return readStruct<std::uint32_t>(payload);
}

std::vector<std::uint8_t> toBytes(std::span<const std::byte> payload)
{
    std::vector<std::uint8_t> out(payload.size());
    if (!payload.empty())
        std::memcpy(out.data(), payload.data(), payload.size());
    return out;
}

std::optional<NetlinkMessage> parseLink(std::uint16_t type, std::span<const std::byte> body)
{
    auto info = readStruct<ifinfomsg>(body);
    if (!info)
        return std::nullopt;
    // Clamped so that a body exactly the size of ifinfomsg gives an empty attribute area rather
    // than an out-of-range subspan.
    auto attrs = attributes(body.subspan(std::min<std::size_t>(NLMSG_ALIGN(sizeof(ifinfomsg)), body.size())));
    if (!attrs)
        return std::nullopt;
    LinkMessage message { type == RTM_DELLINK, {} };
    message.link.index = info->ifi_index;
    message.link.flags = info->ifi_flags;
    for (const auto& a : *attrs) {
        if (a.type == IFLA_IFNAME) {
            std::string name(reinterpret_cast<const char*>(a.payload.data()), a.payload.size());
            // Cuts at the first NUL, dropping the terminator. A payload with no NUL is kept whole.
            name.resize(std::strlen(name.c_str()));
            message.link.name = std::move(name);
        } else if (a.type == IFLA_OPERSTATE && !a.payload.empty()) {
            message.link.operState = static_cast<std::uint8_t>(a.payload[0]);
        }
    }
    return message;
}

std::optional<NetlinkMessage> parseAddress(std::uint16_t type, std::span<const std::byte> body)
{
    auto info = readStruct<ifaddrmsg>(body);
    if (!info)
        return std::nullopt;
    auto attrs = attributes(body.subspan(std::min<std::size_t>(NLMSG_ALIGN(sizeof(ifaddrmsg)), body.size())));
    if (!attrs)
        return std::nullopt;
    AddressMessage message { type == RTM_DELADDR, {} };
    auto& address = message.address;
    address.family = info->ifa_family;
    address.index = static_cast<int>(info->ifa_index);
    address.prefixLength = info->ifa_prefixlen;
    address.scope = info->ifa_scope;
    address.flags = info->ifa_flags;
    std::optional<std::vector<std::uint8_t>> local, peer;
    for (const auto& a : *attrs) {
        if (a.type == IFA_FLAGS) {
            // The 32-bit attribute supersedes the 8-bit header field.
            if (auto flags = u32(a.payload))
                address.flags = *flags;
        } else if (a.type == IFA_LOCAL) {
            local = toBytes(a.payload);
        } else if (a.type == IFA_ADDRESS) {
            peer = toBytes(a.payload);
        }
    }
    // IFA_LOCAL wins when both are present, then IFA_ADDRESS; with neither, the address stays
    // empty.
    address.address = local ? std::move(*local) : peer.value_or(std::vector<std::uint8_t> {});
    return message;
}

std::optional<NetlinkMessage> parseRoute(std::uint16_t type, std::span<const std::byte> body)
{
    auto info = readStruct<rtmsg>(body);
    if (!info)
        return std::nullopt;
    auto attrs = attributes(body.subspan(std::min<std::size_t>(NLMSG_ALIGN(sizeof(rtmsg)), body.size())));
    if (!attrs)
        return std::nullopt;
    RouteMessage message { type == RTM_DELROUTE, {} };
    auto& route = message.route;
    route.family = info->rtm_family;
    route.table = info->rtm_table;
    route.destinationLength = info->rtm_dst_len;
    route.type = info->rtm_type;
    for (const auto& a : *attrs) {
        switch (a.type) {
        case RTA_TABLE:
            // The 32-bit attribute replaces the 8-bit header table, which cannot hold larger table
            // ids.
            if (auto table = u32(a.payload))
                route.table = *table;
            break;
        case RTA_OIF:
            // Single-path and multipath interfaces accumulate in the same list, in attribute
            // order.
            if (auto oif = u32(a.payload))
                route.outputInterfaces.push_back(static_cast<int>(*oif));
            break;
        case RTA_PRIORITY:
            if (auto priority = u32(a.payload))
                route.priority = *priority;
            break;
        case RTA_DST:
            route.destination = toBytes(a.payload);
            break;
        case RTA_MULTIPATH: {
            std::size_t offset = 0;
            while (a.payload.size() - offset >= sizeof(rtnexthop)) {
                auto hop = readStruct<rtnexthop>(a.payload, offset);
                // Uses the same bounds rule as attributes(). A bad hop drops the whole route
                // message, not just that hop.
                if (hop->rtnh_len < sizeof(rtnexthop) || hop->rtnh_len > a.payload.size() - offset)
                    return std::nullopt;
                route.outputInterfaces.push_back(hop->rtnh_ifindex);
                offset += std::min(align4(hop->rtnh_len), a.payload.size() - offset);
            }
            break;
        }
        default:
            break;
        }
    }
    return message;
}

} // namespace

std::vector<ParsedNetlinkMessage> parseNetlinkMessages(std::span<const std::byte> bytes)
{
    std::vector<ParsedNetlinkMessage> out;
    std::size_t offset = 0;
    while (bytes.size() - offset >= sizeof(nlmsghdr)) {
        // The loop condition guarantees a full header is present, so readStruct cannot return
        // nullopt here.
        const auto header = *readStruct<nlmsghdr>(bytes, offset);
        const std::size_t length = header.nlmsg_len;
        if (length < sizeof(nlmsghdr) || length > bytes.size() - offset)
            break; // nothing after a broken length can be trusted
        // The body excludes the header and any padding after this message.
        const auto body = bytes.subspan(offset + NLMSG_HDRLEN, length - NLMSG_HDRLEN);
        std::optional<NetlinkMessage> message;
        switch (header.nlmsg_type) {
        case RTM_NEWLINK:
        case RTM_DELLINK:
            message = parseLink(header.nlmsg_type, body);
            break;
        case RTM_NEWADDR:
        case RTM_DELADDR:
            message = parseAddress(header.nlmsg_type, body);
            break;
        case RTM_NEWROUTE:
        case RTM_DELROUTE:
            message = parseRoute(header.nlmsg_type, body);
            break;
        case NLMSG_DONE:
            message = DumpDone {};
            break;
        case NLMSG_ERROR:
            // An error body too short for nlmsgerr is dropped. Otherwise the code is stored as a
            // positive errno, so -19 becomes 19.
            if (auto error = readStruct<nlmsgerr>(body)) {
                // The kernel sends -errno; a hostile INT_MIN must not overflow the negation.
                const int code = error->error;
                message
                    = NetlinkError { code == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                             : -code };
            }
            break;
        default:
            break;
        }
        // Messages whose parser failed, and types not listed above, are skipped, but the offset
        // still moves past them.
        if (message)
            out.push_back({ header.nlmsg_seq, header.nlmsg_pid, (header.nlmsg_flags & NLM_F_DUMP_INTR) != 0,
                std::move(*message) });
        offset += std::min(align4(length), bytes.size() - offset);
    }
    return out;
}

} // namespace lumetta
