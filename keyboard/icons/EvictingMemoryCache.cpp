/*
 * Keeps entries in a list ordered by use, plus a key index into it. Reads and stores move an entry
 * to the front, and evictions take entries from the back.
 */
#include "keyboard/icons/EvictingMemoryCache.h"

namespace lumetta {

EvictingMemoryCache::EvictingMemoryCache(std::size_t countLimit, std::size_t totalCostLimit)
    : countLimit_(countLimit)
    , totalCostLimit_(totalCostLimit)
{
}

ImagePtr EvictingMemoryCache::object(const std::string& key)
{
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    // splice relinks the node without invalidating iterators, so the index stays valid.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->object;
}

void EvictingMemoryCache::setObject(ImagePtr object, const std::string& key, std::size_t cost)
{
    // Replacing a key drops the old entry first, so its cost is not counted twice.
    if (const auto found = index_.find(key); found != index_.end())
        erase(found->second);
    order_.push_front(Entry { key, std::move(object), cost });
    index_.emplace(key, order_.begin());
    totalCost_ += cost;
    evictOverLimits();
}

void EvictingMemoryCache::removeObject(const std::string& key)
{
    if (const auto found = index_.find(key); found != index_.end())
        erase(found->second);
}

void EvictingMemoryCache::removeAllObjects()
{
    index_.clear();
    order_.clear();
    totalCost_ = 0;
}

void EvictingMemoryCache::erase(Order::iterator entry)
{
    totalCost_ -= entry->cost;
    index_.erase(entry->key);
    order_.erase(entry);
}

void EvictingMemoryCache::evictOverLimits()
{
    auto over = [this] {
        return (countLimit_ > 0 && index_.size() > countLimit_)
            || (totalCostLimit_ > 0 && totalCost_ > totalCostLimit_);
    };
    // Evicts from the back. For example, with a count limit of 2, storing a, b and then c removes
    // a.
    while (!order_.empty() && over())
        erase(std::prev(order_.end()));
}

} // namespace lumetta
