/*
 * Maps each PathStatus to its enumerator's name; any value outside the three falls through to
 * "unsatisfied".
 */
#include "platform/network/PathStatus.h"

namespace lumetta {

std::string_view toString(PathStatus status)
{
    switch (status) {
    case PathStatus::satisfied:
        return "satisfied";
    case PathStatus::requiresConnection:
        return "requiresConnection";
    case PathStatus::unsatisfied:
        break;
    }
    return "unsatisfied";
}

} // namespace lumetta
