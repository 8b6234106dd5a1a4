#pragma once

// Private to platform/http: the thread behind one HttpSession, running a libcurl multi handle.

#include "platform/http/HttpHandlePool.h"
#include "platform/http/HttpSession.h"
#include "platform/http/HttpTransfer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumetta::detail {

// How far a worker has been asked to stop; a request only ever makes it stronger.
enum class Stop {
    no,
    cancelTasks, // finish every task with `cancelled`, then end
    halt, // end at once, touching no task: the process is exiting
};

// Threads: submit(), cancel(), cancelAll() and requestStop() from any thread; join() from any
// thread but the worker's. Completions and progress handlers run on the worker's thread.
// Ownership: shared by its session and, while it joins, stopEvery(); the thread never outlives it.
class HttpWorker {
public:
    // A worker with its thread running, known to stopEvery(); once the process's workers are
    // stopped, one without a thread that refuses every task.
    static std::shared_ptr<HttpWorker> make(HttpSessionConfiguration config);
    // Stops every worker of the process for good and joins their threads.
    static void stopEvery(Stop how);

    explicit HttpWorker(HttpSessionConfiguration config);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void requestStop(Stop how);
    // Waits for the worker's thread to end; from any thread but the worker's, any number of times.
    void join();

    // A stopped worker completes the transfer with `cancelled` inside the call.
    HttpTaskId submit(std::unique_ptr<Transfer> transfer);
    void cancel(HttpTaskId id);
    void cancelAll();

private:
    // Every worker with a thread, for stopEvery(). Never destroyed: used at exit.
    struct Registry {
        std::mutex mutex;
        std::vector<std::weak_ptr<HttpWorker>> workers;
        bool stopped = false;
    };
    static Registry& registry();
    static void initialiseCurl();

    // Wakes the worker from waitForActivity(), or makes its next wait return at once. An eventfd
    // costs less than curl_multi_wakeup's socket pair: one write, one read, no socket buffers.
    void wake();
    // Whether the worker may wait: nothing was queued since its last look. From here until the
    // next look, submit() wakes it.
    bool mayWait();
    // Waits for socket activity, a wake-up, or `milliseconds`.
    void waitForActivity(int milliseconds);

    void run();
    // Takes new requests and cancellations, moves the transfers on and finishes those done.
    // False when the session is stopping.
    bool turn();
    void start(std::unique_ptr<Transfer> transfer);
    // Removes a transfer and runs its completion with what it got.
    void finish(HttpTaskId id, CURLcode result, std::optional<HttpError> error = std::nullopt);
    void release(std::unique_ptr<Transfer> transfer);
    // Whether `url` may be sent. Requests mostly repeat the URL before them, so the last accepted
    // one is remembered: parsing costs ~350 ns, six times the set-up of a handle kept by shape
    // (bench_http, bench/README.md).
    bool acceptable(const std::string& url);
    void finishWithError(HttpTaskId id, HttpError error);
    void expireIdleTransfers();
    long waitMilliseconds();

    const HttpSessionConfiguration configuration;
    CURLM* multi = nullptr;
    int wakeFd = -1; // without one (out of descriptors), curl_multi_wakeup does the job

    // Shared with callers, under `mutex`.
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<HttpTaskId> cancelled;
    HttpTaskId cancelThrough = 0;
    HttpTaskId nextId = 1;
    Stop stopping = Stop::no;
    bool waiting = false; // between mayWait() and the next look at the queue

    bool hasSystemCaFolder = false;

    // Worker thread only.
    std::map<HttpTaskId, std::unique_ptr<Transfer>> active;
    std::vector<std::unique_ptr<Transfer>> taken; // emptied after every turn of the loop
    HandlePool pool;
    std::string lastAcceptedUrl;

    std::thread thread;
    std::once_flag joined;
};

} // namespace lumetta::detail
