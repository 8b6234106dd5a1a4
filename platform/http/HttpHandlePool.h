#pragma once

// Private to platform/http: the idle libcurl easy handles of one session's worker.

#include "platform/http/HeaderList.h"
#include "platform/http/HttpMessage.h"

#include <curl/curl.h>
#include <optional>
#include <vector>

namespace lumetta::detail {

// What a pooled easy handle was last set up for. A plain request of the same method and body
// kind needs only its own pointers set again; anything else starts from curl_easy_reset.
struct HandleShape {
    HttpMethod method = HttpMethod::get;
    bool hasBody = false;
    bool operator==(const HandleShape&) const = default;
};

// An idle easy handle. It keeps the header list it last sent, set on it, with the headers that
// list was built from: the next request with the same headers sends it again as it is.
struct PooledHandle {
    CURL* easy = nullptr;
    std::optional<HandleShape> shape; // absent: fresh or reset, no options set
    curl_slist* headerList = nullptr;
    HeaderList headers;
};

// Easy handles are reused: a fresh one per request costs its allocation and set-up every time,
// and one that goes on serving requests of one shape keeps its options. The connections live in
// the multi handle, not here.
//
// Threads: the worker's only. Ownership: the pool cleans up the handles it holds; a handle taken
// belongs to the taker until it is given back.
class HandlePool {
public:
    HandlePool() = default;
    ~HandlePool();
    HandlePool(const HandlePool&) = delete;
    HandlePool& operator=(const HandlePool&) = delete;

    // An idle handle, preferably one set up for `shape` (one set up otherwise comes reset), or
    // a fresh one; its `easy` is null when libcurl cannot make one.
    PooledHandle take(const std::optional<HandleShape>& shape);
    // `handle.shape` absent: a form's handle, which holds its parts until reset.
    void giveBack(PooledHandle handle);
    // Cleans up every idle handle now (before the multi handle they served goes).
    void drain();

private:
    static void clear(PooledHandle& handle);

    static constexpr std::size_t maximumIdleHandles = 8;
    std::vector<PooledHandle> idleHandles_;
};

} // namespace lumetta::detail
