/*
 * Builds rtnetlink datagrams with the test helpers, parses them with parseNetlinkMessages and
 * feeds the result to a PathEvaluator, then checks the PathStatus it reports. The first test
 * rebuilds the evaluator for each row of a table of whole snapshots. The second keeps one
 * evaluator across a dump and later add and delete events, so state carries from one apply to the
 * next. The third checks which single messages PathEvaluator::requiresResync flags.
 */
#include "platform/network/PathEvaluator.h"
#include "platform/network/tests/NetlinkTestMessages.h"

#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace lumetta {
namespace {

namespace nl = testing::netlink;

// Both flags together: the table expects IFF_UP alone to give unsatisfied and IFF_UP with
// IFF_DORMANT to give requiresConnection.
constexpr std::uint32_t upRunning = IFF_UP | IFF_RUNNING;
// Universe-scope addresses used by the helpers below; the delete event in the second test must
// repeat globalV4 with the same prefix to match the address it removes.
const std::vector<std::uint8_t> globalV4 { 192, 0, 2, 10 };
const std::vector<std::uint8_t> globalV6 { 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10 };
const std::vector<std::uint8_t> linkLocalV6 { 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10 };

// Interface index 1 with the loopback flag and a host-scope address; the "through loopback only"
// row expects a default route over this link to give unsatisfied even with a universe address on
// it.
nl::Bytes loopback()
{
    return nl::concat({ nl::link(RTM_NEWLINK, 1, "lo", upRunning | IFF_LOOPBACK),
        nl::address(RTM_NEWADDR, AF_INET, 1, { 127, 0, 0, 1 }, 8, RT_SCOPE_HOST, IFA_F_PERMANENT) });
}
// Index 2 matches the default interface of v4Address, v6Address and defaultRoute, so rows combine
// without repeating the index.
nl::Bytes eth0(std::uint32_t flags, std::optional<std::uint8_t> operState = std::nullopt)
{
    return nl::link(RTM_NEWLINK, 2, "eth0", flags, operState);
}
nl::Bytes v4Address(std::uint32_t flags = 0)
{
    return nl::address(RTM_NEWADDR, AF_INET, 2, globalV4, 24, RT_SCOPE_UNIVERSE, flags);
}
nl::Bytes v6Address(std::uint32_t flags = 0)
{
    return nl::address(RTM_NEWADDR, AF_INET6, 2, globalV6, 64, RT_SCOPE_UNIVERSE, flags);
}
// Destination length 0 makes this a default route; the defaults (main table, unicast, index 2) are
// the satisfying case that rows vary one at a time.
nl::Bytes defaultRoute(std::uint8_t family = AF_INET, int oif = 2, std::uint32_t table = RT_TABLE_MAIN,
    std::uint8_t type = RTN_UNICAST)
{
    return nl::route(RTM_NEWROUTE, family, table, 0, oif, type);
}

// A fresh evaluator per call keeps the table rows independent of each other.
PathStatus statusOf(const nl::Bytes& datagram)
{
    PathEvaluator evaluator;
    evaluator.apply(parseNetlinkMessages(datagram));
    return evaluator.status();
}

struct Case {
    const char* name;
    nl::Bytes state;
    PathStatus expected;
};

// Each row changes one thing against the first, satisfied row and names the expected outcome.
TEST(PathEvaluatorTest, DecidesFromLinksAddressesAndDefaultRoutes)
{
    using enum PathStatus;
    const std::vector<Case> cases = {
        { "default route on an up, running link with a global address",
            nl::concat({ loopback(), eth0(upRunning), v4Address(), defaultRoute() }), satisfied },
        { "IPv6 only", nl::concat({ loopback(), eth0(upRunning), v6Address(), defaultRoute(AF_INET6) }),
            satisfied },
        { "no default route",
            nl::concat(
                { eth0(upRunning), v4Address(), nl::route(RTM_NEWROUTE, AF_INET, RT_TABLE_MAIN, 24, 2) }),
            unsatisfied },
        { "link administratively down", nl::concat({ eth0(0), v4Address(), defaultRoute() }), unsatisfied },
        { "link up but not running", nl::concat({ eth0(IFF_UP), v4Address(), defaultRoute() }), unsatisfied },
        { "link up and dormant", nl::concat({ eth0(IFF_UP | IFF_DORMANT), v4Address(), defaultRoute() }),
            requiresConnection },
        { "operational state dormant",
            nl::concat({ eth0(IFF_UP, IF_OPER_DORMANT), v4Address(), defaultRoute() }), requiresConnection },
        { "tentative address",
            nl::concat({ eth0(upRunning), v6Address(IFA_F_TENTATIVE), defaultRoute(AF_INET6) }),
            unsatisfied },
        { "duplicate address detection failed",
            nl::concat({ eth0(upRunning), v6Address(IFA_F_DADFAILED), defaultRoute(AF_INET6) }),
            unsatisfied },
        { "only a link-local address",
            nl::concat(
                { eth0(upRunning), nl::address(RTM_NEWADDR, AF_INET6, 2, linkLocalV6, 64, RT_SCOPE_LINK, 0),
                    defaultRoute(AF_INET6) }),
            unsatisfied },
        { "address of the other family only",
            nl::concat({ eth0(upRunning), v6Address(), defaultRoute(AF_INET) }), unsatisfied },
        { "default route through loopback only",
            nl::concat({ loopback(), nl::address(RTM_NEWADDR, AF_INET, 1, globalV4, 32, RT_SCOPE_UNIVERSE, 0),
                defaultRoute(AF_INET, 1) }),
            unsatisfied },
        { "default route in another table",
            nl::concat({ eth0(upRunning), v4Address(), defaultRoute(AF_INET, 2, 100) }), unsatisfied },
        { "unreachable default route",
            nl::concat(
                { eth0(upRunning), v4Address(), defaultRoute(AF_INET, 2, RT_TABLE_MAIN, RTN_UNREACHABLE) }),
            unsatisfied },
        { "route through an unknown interface",
            nl::concat({ eth0(upRunning), v4Address(), defaultRoute(AF_INET, 9) }), unsatisfied },
        { "multipath with one usable hop",
            nl::concat({ loopback(), eth0(upRunning), v4Address(), nl::multipathRoute(AF_INET, { 1, 2 }) }),
            satisfied },
        { "nothing at all", {}, unsatisfied },
    };
    // The row name is streamed into the failure message so a failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(statusOf(c.state), c.expected) << c.name;
}

// After one dump, each later event alone must move the status, with no fresh dump in between.
TEST(PathEvaluatorTest, FollowsEventsAfterTheDump)
{
    PathEvaluator evaluator;
    auto apply = [&](const nl::Bytes& b) { evaluator.apply(parseNetlinkMessages(b)); };
    apply(nl::concat({ loopback(), eth0(upRunning), v4Address(), defaultRoute() }));
    ASSERT_EQ(evaluator.status(), PathStatus::satisfied);

    // A delete carrying the same family, table, length and interface as the dumped default route
    // removes it.
    apply(nl::route(RTM_DELROUTE, AF_INET, RT_TABLE_MAIN, 0, 2));
    EXPECT_EQ(evaluator.status(), PathStatus::unsatisfied);
    apply(defaultRoute());
    EXPECT_EQ(evaluator.status(), PathStatus::satisfied);

    // Losing the address alone (no route message) is enough.
    apply(nl::address(RTM_DELADDR, AF_INET, 2, globalV4, 24, RT_SCOPE_UNIVERSE, 0));
    EXPECT_EQ(evaluator.status(), PathStatus::unsatisfied);
    apply(v4Address());
    EXPECT_EQ(evaluator.status(), PathStatus::satisfied);

    // The carrier going (no route message) is enough too.
    apply(eth0(IFF_UP));
    EXPECT_EQ(evaluator.status(), PathStatus::unsatisfied);
    apply(eth0(upRunning));
    EXPECT_EQ(evaluator.status(), PathStatus::satisfied);

    // A removed link takes its addresses and routes along: the same index coming back is bare.
    apply(nl::link(RTM_DELLINK, 2, "eth0", 0));
    apply(eth0(upRunning));
    EXPECT_EQ(evaluator.status(), PathStatus::unsatisfied);
    EXPECT_EQ(evaluator.defaultRouteCount(), 0u);
}

TEST(PathEvaluatorTest, LinkAndAddressEventsCallForAFreshDumpRouteEventsDoNot)
{
    // Takes the message of the first parsed entry; at(0) throws if the datagram parsed to nothing.
    auto first = [](const nl::Bytes& b) { return parseNetlinkMessages(b).at(0).message; };
    EXPECT_TRUE(PathEvaluator::requiresResync(first(eth0(0))));
    EXPECT_TRUE(PathEvaluator::requiresResync(first(nl::link(RTM_DELLINK, 2, "eth0", 0))));
    EXPECT_TRUE(PathEvaluator::requiresResync(first(v4Address())));
    // Route events are expected to be applied directly, unlike link and address events.
    EXPECT_FALSE(PathEvaluator::requiresResync(first(defaultRoute())));
}

} // namespace
} // namespace lumetta
