#pragma once

#include "keyboard/icons/Image.h"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace lumetta {

// A memory cache of images keyed by URL that evicts on its own: when an insertion takes it past
// its count limit or its total-cost limit, the least recently used entries go first until both
// hold again (the entry just stored included, when its cost alone is over the limit). A read or
// a store makes an entry the most recently used. A limit of 0 means no limit.
//
// Not synchronised: its owner guards it (ImageCache does so under its lock).
class EvictingMemoryCache {
public:
    EvictingMemoryCache(std::size_t countLimit, std::size_t totalCostLimit);

    ImagePtr object(const std::string& key);
    void setObject(ImagePtr object, const std::string& key, std::size_t cost);
    void removeObject(const std::string& key);
    void removeAllObjects();

    std::size_t count() const { return index_.size(); }
    std::size_t totalCost() const { return totalCost_; }

private:
    struct Entry {
        std::string key;
        ImagePtr object;
        std::size_t cost = 0;
    };
    using Order = std::list<Entry>; // most recently used first

    void erase(Order::iterator entry);
    void evictOverLimits();

    std::size_t countLimit_;
    std::size_t totalCostLimit_;
    std::size_t totalCost_ = 0;
    Order order_;
    std::unordered_map<std::string, Order::iterator> index_;
};

} // namespace lumetta
