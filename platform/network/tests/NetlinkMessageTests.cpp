/*
 * Tests parseNetlinkMessages and PathEvaluator, both on a recorded capture and on messages built
 * by the netlink test helpers. The recorded tests check the decoded links, addresses and default
 * routes, and the evaluator's verdict before and after a peer goes down. The built ones corrupt
 * single fields to show several things: a malformed message is skipped while later whole ones
 * survive, a bad header length ends the datagram, every multipath hop is listed, and error codes
 * come back positive.
 */
#include "platform/network/NetlinkMessage.h"
#include "platform/network/PathEvaluator.h"
#include "platform/network/tests/NetlinkTestMessages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace lumetta {
namespace {

namespace nl = testing::netlink;

std::vector<ParsedNetlinkMessage> parse(const nl::Bytes& bytes)
{
    return parseNetlinkMessages(bytes);
}

// Keeps the payloads of one message alternative, in order, and drops the rest.
template <class T> std::vector<T> only(const std::vector<ParsedNetlinkMessage>& messages)
{
    std::vector<T> out;
    for (const auto& m : messages)
        if (const auto* v = std::get_if<T>(&m.message))
            out.push_back(*v);
    return out;
}

// Concatenates the parsed messages of every recorded datagram whose label starts with the prefix,
// in file order. The prefix "dump" thus takes links, addresses and routes together.
std::vector<ParsedNetlinkMessage> parseRecording(std::string_view labelPrefix)
{
    std::vector<ParsedNetlinkMessage> out;
    for (const auto& d : nl::recording("namespace.hex")) {
        if (!d.label.starts_with(labelPrefix))
            continue;
        auto parsed = parseNetlinkMessages(d.bytes);
        out.insert(out.end(), parsed.begin(), parsed.end());
    }
    return out;
}

TEST(NetlinkMessageTest, RecordedDumpDecodesLinksAddressesAndDefaultRoutes)
{
    const auto links = only<LinkMessage>(parseRecording("dump links"));
    ASSERT_EQ(links.size(), 3u);
    auto byName = [&](std::string_view name) {
        return *std::ranges::find_if(links, [&](const LinkMessage& l) { return l.link.name == name; });
    };
    EXPECT_TRUE(byName("lo").link.flags & IFF_LOOPBACK);
    const LinkRecord veth0 = byName("veth0").link;
    // Masks both bits, so the check fails if either one is missing.
    EXPECT_EQ(veth0.flags & (IFF_UP | IFF_RUNNING), unsigned(IFF_UP | IFF_RUNNING));
    EXPECT_EQ(veth0.operState, 6); // IF_OPER_UP

    const auto addresses = only<AddressMessage>(parseRecording("dump addresses"));
    const auto v4 = std::ranges::find_if(addresses, [](const AddressMessage& a) {
        return a.address.address == std::vector<std::uint8_t> { 10, 200, 0, 1 };
    });
    ASSERT_NE(v4, addresses.end());
    EXPECT_EQ(v4->address.index, veth0.index);
    EXPECT_EQ(v4->address.prefixLength, 30);
    EXPECT_EQ(v4->address.scope, RT_SCOPE_UNIVERSE);
    // The dump also carries a link-scoped IPv6 address, which usability() does not count.
    EXPECT_TRUE(std::ranges::any_of(addresses, [](const AddressMessage& a) {
        return a.address.family == AF_INET6 && a.address.scope == RT_SCOPE_LINK;
    }));

    const auto routes = only<RouteMessage>(parseRecording("dump routes"));
    std::vector<RouteRecord> defaults;
    // Uses the same test the evaluator relies on: destination length zero in the main table.
    for (const auto& r : routes)
        if (r.route.destinationLength == 0 && r.route.table == RT_TABLE_MAIN)
            defaults.push_back(r.route);
    ASSERT_EQ(defaults.size(), 2u);
    for (const auto& r : defaults) {
        EXPECT_EQ(r.outputInterfaces, std::vector<int> { veth0.index });
        EXPECT_EQ(r.type, RTN_UNICAST);
    }
    // One default route for each family.
    EXPECT_NE(defaults[0].family, defaults[1].family);
}

TEST(NetlinkMessageTest, RecordedDumpIsSatisfiedAndThePeerGoingDownIsNot)
{
    PathEvaluator evaluator;
    evaluator.apply(parseRecording("dump"));
    EXPECT_EQ(evaluator.status(), PathStatus::satisfied);

    const auto events = parseRecording("event after peer down");
    ASSERT_FALSE(events.empty());
    // No message touches a default route: only veth0's link change says that its carrier went.
    EXPECT_TRUE(std::ranges::none_of(
        only<RouteMessage>(events), [](const RouteMessage& r) { return r.route.destinationLength == 0; }));
    // At least one event would make the monitor take a fresh dump. Here the events alone must
    // already turn the verdict, because usability() reads the link record that the event replaced
    // while the routes stay.
    EXPECT_TRUE(
        std::ranges::any_of(events, [](const auto& e) { return PathEvaluator::requiresResync(e.message); }));
    evaluator.apply(events);
    EXPECT_EQ(evaluator.status(), PathStatus::unsatisfied);
}

TEST(NetlinkMessageTest, EveryTruncationOfRecordedDatagramsYieldsOnlyWholeMessages)
{
    for (const auto& datagram : nl::recording("namespace.hex")) {
        const auto whole = parseNetlinkMessages(datagram.bytes);
        // Tries every prefix, from empty to one byte short. A cut message must vanish rather than
        // decode partly, and the survivors must match the whole parse, alternative by alternative.
        for (std::size_t size = 0; size < datagram.bytes.size(); ++size) {
            const auto part = parseNetlinkMessages(std::span(datagram.bytes).first(size));
            ASSERT_LE(part.size(), whole.size()) << datagram.label << " cut at " << size;
            for (std::size_t i = 0; i < part.size(); ++i)
                EXPECT_EQ(part[i].message.index(), whole[i].message.index());
        }
    }
}

TEST(NetlinkMessageTest, MalformedMessagesAreDroppedAndDoNotHideLaterOnes)
{
    const auto good = nl::link(RTM_NEWLINK, 2, "eth0", IFF_UP | IFF_RUNNING);

    // An attribute that claims more bytes than its message holds drops that message only.
    auto badAttribute = nl::link(RTM_NEWLINK, 3, "eth1", IFF_UP);
    rtattr attribute;
    // The attribute starts after the 16-byte netlink header and the 16-byte ifinfomsg, at offset
    // 32. A length of 200 overruns this short message.
    const std::size_t attributeAt = NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(ifinfomsg));
    std::memcpy(&attribute, badAttribute.data() + attributeAt, sizeof attribute);
    attribute.rta_len = 200;
    std::memcpy(badAttribute.data() + attributeAt, &attribute, sizeof attribute);

    // A body too short for its fixed header.
    nl::Bytes shortBody(NLMSG_HDRLEN + 4);
    nlmsghdr header {};
    header.nlmsg_len = static_cast<std::uint32_t>(shortBody.size());
    header.nlmsg_type = RTM_NEWADDR;
    std::memcpy(shortBody.data(), &header, sizeof header);

    // A type that does not concern reachability.
    nl::Bytes unknown(NLMSG_HDRLEN + 8);
    header.nlmsg_len = static_cast<std::uint32_t>(unknown.size());
    // RTM_NEWNEIGH is well-formed netlink, but the parser yields no message for it.
    header.nlmsg_type = RTM_NEWNEIGH;
    std::memcpy(unknown.data(), &header, sizeof header);

    // A multipath attribute whose hop length overruns it.
    auto badHops = nl::multipathRoute(AF_INET, { 2, 3 });
    rtnexthop hop;
    // The first hop sits after the header (16), the rtmsg (12) and the attribute header (4), so at
    // 32. A hop length of 64 is far beyond the two 8-byte hops.
    const std::size_t hopAt = NLMSG_HDRLEN + NLMSG_ALIGN(sizeof(rtmsg)) + RTA_LENGTH(0);
    std::memcpy(&hop, badHops.data() + hopAt, sizeof hop);
    hop.rtnh_len = 64;
    std::memcpy(badHops.data() + hopAt, &hop, sizeof hop);

    // Only the trailing good message decodes. Each fault therefore dropped just its own message,
    // and parsing went on at the next header.
    const auto parsed = parse(nl::concat({ badAttribute, shortBody, unknown, badHops, good }));
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(std::get<LinkMessage>(parsed[0].message).link.name, "eth0");
}

TEST(NetlinkMessageTest, ABrokenHeaderLengthEndsTheDatagram)
{
    const auto good = nl::link(RTM_NEWLINK, 2, "eth0", IFF_UP);
    // Lengths 0 and 8 are shorter than the 16-byte header, and 4096 runs past the datagram. Each
    // one stops parsing, so the good message after the broken one is lost too.
    for (std::uint32_t length : { 0u, 8u, 4096u }) {
        auto broken = nl::link(RTM_NEWLINK, 3, "eth1", IFF_UP);
        std::memcpy(broken.data(), &length, sizeof length);
        const auto parsed = parse(nl::concat({ good, broken, good }));
        ASSERT_EQ(parsed.size(), 1u) << "length " << length;
        EXPECT_EQ(std::get<LinkMessage>(parsed[0].message).link.index, 2);
    }
}

TEST(NetlinkMessageTest, MultipathRoutesListEveryHop)
{
    const auto parsed = parse(nl::multipathRoute(AF_INET6, { 4, 7 }));
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(std::get<RouteMessage>(parsed[0].message).route.outputInterfaces, (std::vector<int> { 4, 7 }));
}

TEST(NetlinkMessageTest, ErrorMessagesCarryThePositiveErrnoEvenForTheMostNegativeCode)
{
    for (const auto& [sent, expected] : { std::pair { -ENOBUFS, ENOBUFS }, std::pair { 0, 0 },
             std::pair { std::numeric_limits<int>::min(), std::numeric_limits<int>::max() } }) {
        // NLMSG_LENGTH adds the netlink header to nlmsgerr's size.
        nl::Bytes bytes(NLMSG_LENGTH(sizeof(nlmsgerr)));
        nlmsghdr header {};
        header.nlmsg_len = static_cast<std::uint32_t>(bytes.size());
        header.nlmsg_type = NLMSG_ERROR;
        nlmsgerr error {};
        error.error = sent;
        std::memcpy(bytes.data(), &header, sizeof header);
        std::memcpy(bytes.data() + NLMSG_HDRLEN, &error, sizeof error);
        const auto errors = only<NetlinkError>(parse(bytes));
        ASSERT_EQ(errors.size(), 1u) << sent;
        EXPECT_EQ(errors[0].error, expected) << sent;
    }
}

} // namespace
} // namespace lumetta
