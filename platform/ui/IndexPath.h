#pragma once

#ifndef Q_MOC_RUN // moc cannot read the standard <compare>
#include <compare>
#endif

namespace lumetta {

// A position in a sectioned list: a collection's section and item, or a table's section and row
// (the same number, under the name each view uses).
struct IndexPath {
    int section = 0;
    int item = 0;

    int row() const { return item; }
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace lumetta
