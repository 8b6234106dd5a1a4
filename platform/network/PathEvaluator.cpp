/*
 * Keeps the links, addresses and default routes that rtnetlink messages describe, and derives a
 * PathStatus from them. apply() dispatches on the message variant. Links go into a map keyed by
 * interface index. Addresses and default routes go into vectors, where a matching record is
 * replaced or appended and a removal drops every match. status() walks the main-table unicast
 * default routes and asks usability() about each output interface, which reads that link's flags
 * and the addresses held for its index and the route's family.
 */
#include "platform/network/PathEvaluator.h"

#include <algorithm>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>

namespace lumetta {
namespace {

constexpr std::uint8_t operStateDormant = 5; // IF_OPER_DORMANT

// Identity of an address: family, interface, prefix length and bytes. Scope and flags are left
// out, so a message that only changes flags replaces the stored record instead of adding a second
// one.
bool sameAddress(const AddressRecord& a, const AddressRecord& b)
{
    return a.family == b.family && a.index == b.index && a.prefixLength == b.prefixLength
        && a.address == b.address;
}

// Identity of a default route. The route type is not compared, and routes that differ only in
// their output interfaces are separate records.
bool sameRoute(const RouteRecord& a, const RouteRecord& b)
{
    return a.family == b.family && a.table == b.table && a.destinationLength == b.destinationLength
        && a.destination == b.destination && a.priority == b.priority
        && a.outputInterfaces == b.outputInterfaces;
}

// Replaces the first record that same() matches, or appends when none does.
template <class T, class Same> void upsert(std::vector<T>& records, const T& record, Same same)
{
    auto it = std::find_if(records.begin(), records.end(), [&](const T& r) { return same(r, record); });
    if (it != records.end())
        *it = record;
    else
        records.push_back(record);
}

// Removes every matching record, not just the first; removing a record never stored changes
// nothing.
template <class T, class Same> void erase(std::vector<T>& records, const T& record, Same same)
{
    std::erase_if(records, [&](const T& r) { return same(r, record); });
}

} // namespace

void PathEvaluator::apply(const NetlinkMessage& message)
{
    if (const auto* link = std::get_if<LinkMessage>(&message)) {
        if (!link->removed) {
            // A new or changed link replaces its whole record.
            links_[link->link.index] = link->link;
            return;
        }
        // The kernel drops a vanished link's addresses and routes, not always with messages.
        const int index = link->link.index;
        links_.erase(index);
        std::erase_if(addresses_, [&](const AddressRecord& a) { return a.index == index; });
        // Multipath routes lose only the vanished hop: a route over {2, 3} keeps {2} when link 3
        // goes, while a route over {3} alone is dropped.
        std::erase_if(defaultRoutes_, [&](RouteRecord& r) {
            std::erase(r.outputInterfaces, index);
            return r.outputInterfaces.empty();
        });
    } else if (const auto* address = std::get_if<AddressMessage>(&message)) {
        if (address->removed)
            erase(addresses_, address->address, sameAddress);
        else
            upsert(addresses_, address->address, sameAddress);
    } else if (const auto* route = std::get_if<RouteMessage>(&message)) {
        if (route->route.destinationLength != 0)
            return; // only default routes decide
        if (route->removed)
            erase(defaultRoutes_, route->route, sameRoute);
        else
            upsert(defaultRoutes_, route->route, sameRoute);
    }
}

void PathEvaluator::apply(const std::vector<ParsedNetlinkMessage>& messages)
{
    for (const auto& m : messages)
        apply(m.message);
}

bool PathEvaluator::requiresResync(const NetlinkMessage& message)
{
    return std::holds_alternative<LinkMessage>(message) || std::holds_alternative<AddressMessage>(message);
}

// Gives none unless the link is known, not loopback, up, and holds a qualifying address. Then
// running means usable, and a dormant flag or dormant operstate means dormant.
PathEvaluator::Usability PathEvaluator::usability(int interfaceIndex, std::uint8_t family) const
{
    auto link = links_.find(interfaceIndex);
    if (link == links_.end())
        return Usability::none;
    const std::uint32_t flags = link->second.flags;
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP))
        return Usability::none;
    const bool hasGlobalAddress = std::ranges::any_of(addresses_, [&](const AddressRecord& a) {
        // Link- and host-scoped addresses don't count, nor an address still in duplicate detection
        // or one that failed it.
        return a.index == interfaceIndex && a.family == family && a.scope == RT_SCOPE_UNIVERSE
            && (a.flags & (IFA_F_TENTATIVE | IFA_F_DADFAILED)) == 0;
    });
    if (!hasGlobalAddress)
        return Usability::none;
    if (flags & IFF_RUNNING)
        return Usability::usable;
    if ((flags & IFF_DORMANT) || link->second.operState == operStateDormant)
        return Usability::dormant;
    return Usability::none;
}

PathStatus PathEvaluator::status() const
{
    bool dormant = false;
    // The first usable interface on any qualifying route ends the search. Dormant wins only when
    // no route is usable, and no routes at all gives unsatisfied.
    for (const auto& route : defaultRoutes_) {
        if (route.table != RT_TABLE_MAIN || route.type != RTN_UNICAST)
            continue;
        for (int index : route.outputInterfaces) {
            switch (usability(index, route.family)) {
            case Usability::usable:
                return PathStatus::satisfied;
            case Usability::dormant:
                dormant = true;
                break;
            case Usability::none:
                break;
            }
        }
    }
    return dormant ? PathStatus::requiresConnection : PathStatus::unsatisfied;
}

} // namespace lumetta
