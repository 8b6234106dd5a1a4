/*
 * Keeps at most eight idle easy handles for reuse. take() prefers a handle whose last shape equals
 * the one asked for; otherwise it takes the most recently returned handle and resets it, or makes
 * a fresh one when none is idle. giveBack() resets shapeless form handles and destroys any handle
 * beyond the limit.
 */
#include "platform/http/HttpHandlePool.h"

#include <algorithm>
#include <utility>

namespace lumetta::detail {

HandlePool::~HandlePool()
{
    drain();
}

void HandlePool::drain()
{
    for (const PooledHandle& handle : idleHandles_) {
        curl_easy_cleanup(handle.easy);
        curl_slist_free_all(handle.headerList);
    }
    idleHandles_.clear();
}

PooledHandle HandlePool::take(const std::optional<HandleShape>& shape)
{
    if (idleHandles_.empty())
        return { curl_easy_init() };
    // Compares optionals, so a request with no shape matches an idle handle that has already been
    // reset.
    auto match = std::ranges::find(idleHandles_, shape, &PooledHandle::shape);
    if (match == idleHandles_.end())
        match = idleHandles_.end() - 1;
    PooledHandle handle = std::move(*match);
    idleHandles_.erase(match);
    // A shapeless handle was already cleared in giveBack(), so only a differing shape needs a
    // reset here.
    if (handle.shape && handle.shape != shape)
        clear(handle);
    return handle;
}

void HandlePool::giveBack(PooledHandle handle)
{
    // With eight handles already idle, the returned one is destroyed rather than kept.
    if (idleHandles_.size() >= maximumIdleHandles) {
        curl_easy_cleanup(handle.easy);
        curl_slist_free_all(handle.headerList);
        return;
    }
    if (!handle.shape)
        clear(handle);
    idleHandles_.push_back(std::move(handle));
}

void HandlePool::clear(PooledHandle& handle)
{
    curl_easy_reset(handle.easy); // before the list it points at goes
    // Nulling the pointer keeps a later clear() or drain() from freeing the same list again.
    curl_slist_free_all(std::exchange(handle.headerList, nullptr));
    handle.headers = {};
    handle.shape.reset();
}

} // namespace lumetta::detail
