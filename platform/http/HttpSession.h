#pragma once

#include "platform/http/HttpMessage.h"
#include "platform/runtime/MainQueue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace lumetta {
namespace detail {
class HttpWorker;
}

struct HttpSessionConfiguration {
    // Longest silence allowed on a transfer (connecting, waiting for the response, between two
    // pieces of body) before it fails as timed out.
    Seconds requestTimeout { 60 };
    // Longest a whole transfer may take.
    Seconds resourceTimeout { 7 * 24 * 3600 };
    // Extra CA certificate(s) trusted in addition to the system store. Peer and host
    // verification are always on.
    std::optional<std::filesystem::path> caFile;
    // Largest response body accepted; a longer one fails the task with `responseTooLarge` as soon
    // as it passes the limit, so an endless or hostile answer cannot exhaust memory.
    std::size_t maximumResponseSize = 8 * 1024 * 1024;
};

using HttpTaskId = std::uint64_t;

// An HTTP client session: one worker thread running a libcurl multi handle, whose connection
// cache lets every request of the session reuse open connections.
//
// Threads: every member function may be called from any thread. Completions and progress
// handlers run on the session's worker thread, never inside the call that started the task;
// callers hop to their own queue (the request library hops to MainQueue::main()). The immediate
// tasks they post to the main queue during one turn of the worker are delivered together, in
// order, as one task (MainQueue::Batch).
//
// Contracts:
//  - each task's completion runs exactly once: with the outcome, with `invalidUrl` (nothing is
//    sent) for an empty or malformed URL, or with `cancelled`;
//  - destroying the session cancels its tasks and runs their completions before it returns, so
//    it must not be destroyed from one of its own completions;
//  - once the process's sessions are stopped (stopAll(), or exit()), a new task completes with
//    `cancelled` inside the call that starts it;
//  - only http and https are spoken, redirects to them are followed.
class HttpSession {
public:
    using Completion = std::move_only_function<void(HttpOutcome)>;
    // Fraction of the upload body sent, 0...1; called when it changes.
    using Progress = std::move_only_function<void(double)>;

    explicit HttpSession(HttpSessionConfiguration configuration = {});
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    HttpTaskId send(HttpRequest request, Completion completion);
    // A multipart upload. The file parts are written to temporary files first and streamed
    // from there; the files are removed when the task ends. `request.body` is ignored.
    HttpTaskId upload(HttpRequest request, MultipartForm form, Progress progress, Completion completion);

    void cancel(HttpTaskId task);
    // Cancels every task started before this call.
    void cancelAll();

    const HttpSessionConfiguration& configuration() const { return configuration_; }

    // The process-wide session for plain data tasks (images and the like), made on first use
    // with the deployment's CA file and never destroyed; its worker stops with the others.
    static HttpSession& shared();

    // Stops every session of the process for good, for a program about to end: cancels their
    // tasks (completions run with `cancelled`, on the workers) and joins their worker threads
    // before it returns. Call it on the main thread once the event loop is over, while the main
    // queue and whatever completions reach still exist. Bounded: it waits for no network, only
    // for the work in hand, so completions must not wait for the calling thread.
    // A program that never calls it gets the same at exit(), minus the completions (nothing
    // they reach is safe to use then): no worker runs while static objects and the TLS library
    // are torn down.
    static void stopAll();

private:
    HttpSessionConfiguration configuration_;
    std::shared_ptr<detail::HttpWorker> worker_; // shared with stopAll() while it joins
};

} // namespace lumetta
