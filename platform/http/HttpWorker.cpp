/*
 * Runs one thread per session that drives a libcurl multi handle. Callers put transfers,
 * cancellations and stop requests in mutex-guarded queues and wake the thread through an eventfd,
 * or curl_multi_wakeup when there is none. Each turn of run() swaps those queues out, starts new
 * transfers on handles from the pool, applies cancellations, runs curl_multi_perform, finishes
 * what libcurl reports done and times out idle transfers, then waits for sockets or a wake-up for
 * as long as waitMilliseconds() allows. Finished transfers give their handles back to the pool,
 * and a process-wide registry lets stopEvery(), also run at exit, stop and join every worker.
 */
#include "platform/http/HttpWorker.h"

#include "platform/http/Url.h"

#include <cstdlib>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace lumetta::detail {

// The thread holds a raw pointer rather than a shared_ptr, so the session's last reference still
// destroys the worker, and the destructor joins before any member goes. Expired entries are pruned
// here so the registry does not grow with dead sessions.
std::shared_ptr<HttpWorker> HttpWorker::make(HttpSessionConfiguration config)
{
    initialiseCurl();
    auto worker = std::make_shared<HttpWorker>(std::move(config));
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.workers, [](const std::weak_ptr<HttpWorker>& known) { return known.expired(); });
    // `stopped` is read under the same lock stopEvery() sets it under, so a worker made meanwhile
    // is either registered before stopEvery() takes its snapshot or comes back thread-less with
    // cancelTasks set.
    if (all.stopped) {
        worker->stopping = Stop::cancelTasks;
        return worker;
    }
    worker->thread = std::thread([raw = worker.get()] { raw->run(); });
    ::pthread_setname_np(worker->thread.native_handle(), "lumetta-http");
    all.workers.push_back(worker);
    return worker;
}

void HttpWorker::stopEvery(Stop how)
{
    // lock() turns each live entry into a strong reference, so a worker stays alive while it is
    // joined even if its session lets it go.
    std::vector<std::shared_ptr<HttpWorker>> workers;
    {
        Registry& all = registry();
        std::lock_guard lock(all.mutex);
        all.stopped = true;
        for (const auto& known : all.workers) {
            if (auto worker = known.lock())
                workers.push_back(std::move(worker));
        }
        all.workers.clear();
    }
    // All asked first, so they wind down side by side. Joined outside the registry's lock:
    // a completion may make or destroy a session meanwhile.
    for (const auto& worker : workers)
        worker->requestStop(how);
    for (const auto& worker : workers)
        worker->join();
}

HttpWorker::HttpWorker(HttpSessionConfiguration config)
    : configuration(std::move(config))
{
    std::error_code ignored;
    // Checked once per worker and handed to configureSessionOptions() whenever a handle's session
    // options are set.
    hasSystemCaFolder = std::filesystem::is_directory("/etc/ssl/certs", ignored);
    multi = curl_multi_init();
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HttpWorker::~HttpWorker()
{
    // After stopEvery(Stop::halt), std::max keeps halt, and join() does nothing further because of
    // its once flag.
    requestStop(Stop::cancelTasks);
    join();
    // Left by a halt: their handles go before the multi handle.
    active.clear();
    pool.drain();
    curl_multi_cleanup(multi);
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void HttpWorker::requestStop(Stop how)
{
    {
        std::lock_guard lock(mutex);
        // Relies on the enumerators' order no < cancelTasks < halt, so a later cancelTasks never
        // weakens a halt.
        stopping = std::max(stopping, how);
    }
    wake();
}

void HttpWorker::join()
{
    // call_once makes repeated or concurrent joins harmless; a thread-less worker from make() is
    // not joinable and is skipped.
    std::call_once(joined, [this] {
        if (thread.joinable())
            thread.join();
    });
}

void HttpWorker::wake()
{
    if (wakeFd < 0) {
        curl_multi_wakeup(multi);
        return;
    }
    ::eventfd_write(wakeFd, 1);
}

bool HttpWorker::mayWait()
{
    std::lock_guard lock(mutex);
    if (!incoming.empty())
        return false;
    // Set under the lock, so a submit() arriving after this point sees it and wakes the worker.
    waiting = true;
    return true;
}

void HttpWorker::waitForActivity(int milliseconds)
{
    if (wakeFd < 0) {
        curl_multi_poll(multi, nullptr, 0, milliseconds, nullptr);
        return;
    }
    curl_waitfd wakeUp { wakeFd, CURL_WAIT_POLLIN, 0 };
    curl_multi_poll(multi, &wakeUp, 1, milliseconds, nullptr);
    // Reading resets the counter to zero, so the next poll does not return at once. EFD_NONBLOCK
    // keeps the read from blocking.
    if (wakeUp.revents != 0) {
        eventfd_t ignored = 0;
        ::eventfd_read(wakeFd, &ignored);
    }
}

HttpTaskId HttpWorker::submit(std::unique_ptr<Transfer> transfer)
{
    HttpTaskId id = 0;
    bool needsWake = false;
    {
        std::lock_guard lock(mutex);
        // An id is handed out even when stopped, so ids stay unique and the caller always gets
        // one.
        id = nextId++;
        if (stopping == Stop::no) {
            transfer->id = id;
            incoming.push_back(std::move(transfer));
            // A worker that is not waiting looks at the queue before it waits; one that is
            // gets one wake-up, so a burst of requests costs one.
            needsWake = std::exchange(waiting, false);
        }
    }
    // Still owned here only when it was not queued, that is, when the worker is stopping.
    if (transfer) {
        // Stopped: nothing will ever send it.
        HttpOutcome outcome;
        outcome.error = HttpError::cancelled();
        transfer->completion(std::move(outcome));
    }
    if (needsWake)
        wake();
    return id;
}

void HttpWorker::cancel(HttpTaskId id)
{
    {
        std::lock_guard lock(mutex);
        // Ids are only recorded. finish() ignores ids that are unknown or already finished, and
        // cancelling one id twice is harmless.
        cancelled.push_back(id);
    }
    wake();
}

void HttpWorker::cancelAll()
{
    {
        std::lock_guard lock(mutex);
        // Covers every id handed out so far but none submitted later. With no submits yet, nextId
        // is 1 and the value is 0, which turn() reads as nothing to cancel.
        cancelThrough = nextId - 1;
    }
    wake();
}

void HttpWorker::run()
{
    while (true) {
        {
            // The answers of one turn reach the main queue as one task: one wake-up of the
            // main thread for a burst of answers.
            MainQueue::Batch answers;
            if (!turn())
                return;
        }
        // False means requests arrived during the turn, so the loop turns again without waiting.
        // The wait never exceeds 1000 ms, so it fits in an int.
        if (mayWait())
            waitForActivity(static_cast<int>(waitMilliseconds()));
    }
}

bool HttpWorker::turn()
{
    // `fresh` and `incoming` trade buffers: a steady stream of requests allocates none.
    auto& fresh = taken;
    std::vector<HttpTaskId> cancels;
    HttpTaskId through = 0;
    bool stop = false;
    {
        std::lock_guard lock(mutex);
        // A halt leaves every task alone, and the destructor frees what is left.
        if (stopping == Stop::halt)
            return false;
        // fresh gets the queued requests, and incoming gets the empty buffer from the last turn
        // with its capacity kept.
        fresh.swap(incoming);
        waiting = false;
        cancels.swap(cancelled);
        through = std::exchange(cancelThrough, 0);
        stop = stopping != Stop::no;
    }
    // Starting comes before cancelling, so a request submitted and then cancelled before this turn
    // is started and then at once finished as cancelled.
    for (auto& transfer : fresh)
        start(std::move(transfer));
    fresh.clear();
    for (HttpTaskId id : cancels)
        finishWithError(id, HttpError::cancelled());
    if (through != 0 || stop) {
        // The ids are collected first because finish() erases from `active`, which would break the
        // loop over it.
        std::vector<HttpTaskId> doomed;
        for (const auto& [id, transfer] : active) {
            if (stop || id <= through)
                doomed.push_back(id);
        }
        for (HttpTaskId id : doomed)
            finishWithError(id, HttpError::cancelled());
    }
    if (stop)
        return false;

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        char* pointer = nullptr;
        // This is the Transfer pointer that start() stored with CURLOPT_PRIVATE.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &pointer);
        const CURLcode result = message->data.result;
        finish(reinterpret_cast<Transfer*>(pointer)->id, result);
    }
    // Runs after libcurl's results are taken, so a transfer that has just completed is finished
    // with its real result rather than a time-out.
    expireIdleTransfers();
    return true;
}

void HttpWorker::start(std::unique_ptr<Transfer> transfer)
{
    // An invalid URL completes at once, without a handle, and never enters `active`.
    if (!acceptable(transfer->request.url)) {
        HttpOutcome outcome;
        outcome.error = HttpError::invalidUrl(transfer->request.url);
        transfer->completion(std::move(outcome));
        return;
    }
    if (!transfer->form)
        transfer->shape = HandleShape { transfer->request.method, sendsBody(transfer->request) };
    PooledHandle handle = pool.take(transfer->shape);
    transfer->easy = handle.easy;
    transfer->headerList = std::exchange(handle.headerList, nullptr);
    transfer->listHeaders = std::move(handle.headers);
    if (transfer->easy == nullptr) {
        HttpOutcome outcome;
        outcome.error = HttpError::fromCurl(CURLE_OUT_OF_MEMORY, "");
        transfer->completion(std::move(outcome));
        return;
    }
    CURL* easy = transfer->easy;
    // True only when both shapes are present and equal. A form has no shape, so its handle always
    // gets the session options again.
    const bool sameShape = handle.shape && handle.shape == transfer->shape;
    if (!sameShape)
        configureSessionOptions(easy, configuration, hasSystemCaFolder);
    // What differs from one request to the next, even of the same shape.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_URL, transfer->request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    if (transfer->form) {
        if (auto error = buildForm(*transfer)) {
            HttpOutcome outcome;
            outcome.sentUrl = transfer->request.url;
            outcome.error = std::move(*error);
            // The completion is moved out first because release() takes the transfer by value and
            // destroys it, completion included.
            auto completion = std::move(transfer->completion);
            transfer->shape.reset();
            release(std::move(transfer));
            completion(std::move(outcome));
            return;
        }
    }
    configureMethodAndBody(*transfer, sameShape);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, watchesProgress(*transfer) ? 0L : 1L);
    // The pooled list is reused only when it was built from exactly these request headers, for the
    // same shape.
    const bool sameHeaders
        = sameShape && transfer->headerList != nullptr && transfer->listHeaders == transfer->request.headers;
    if (!sameHeaders) {
        // The new list is set on the handle before the old one is freed, so the handle never
        // points at a freed list.
        curl_slist* previous = std::exchange(transfer->headerList, buildHeaderList(*transfer));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
        curl_slist_free_all(previous);
    }
    transfer->lastActivity = Clock::now();
    curl_multi_add_handle(multi, easy);
    // The id is copied before `transfer` is moved into the map.
    const HttpTaskId id = transfer->id;
    active.emplace(id, std::move(transfer));
}

void HttpWorker::finish(HttpTaskId id, CURLcode result, std::optional<HttpError> error)
{
    auto found = active.find(id);
    // An unknown id, for example one cancelled after it had already finished, does nothing.
    if (found == active.end())
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    active.erase(found);
    curl_multi_remove_handle(multi, transfer->easy);

    HttpOutcome outcome;
    outcome.sentUrl = std::move(transfer->request.url); // libcurl keeps its own copy
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    // A status of 0 means no response line came back, so only the error is reported. A cancelled
    // transfer that already got a 200 carries both the response and the `cancelled` error.
    if (status > 0)
        outcome.response = HttpResponse { static_cast<int>(status), std::move(transfer->responseHeaders),
            std::move(transfer->responseBody) };
    // An explicit error wins over a response that was too large, and that wins over libcurl's
    // result code.
    if (error)
        outcome.error = std::move(error);
    else if (transfer->responseTooLarge)
        outcome.error = HttpError::responseTooLarge(transfer->maximumResponseSize);
    else if (result != CURLE_OK)
        outcome.error = HttpError::fromCurl(result, transfer->errorBuffer);
    auto completion = std::move(transfer->completion);
    if (transfer->files) {
        // An upload's temporary files are gone before the caller hears of it.
        release(std::move(transfer));
        completion(std::move(outcome));
        return;
    }
    // The caller first: tidying the handle and the transfer needs nothing of it, and the
    // caller's hop to its own queue is on the way of every answer.
    completion(std::move(outcome));
    release(std::move(transfer));
}

void HttpWorker::release(std::unique_ptr<Transfer> transfer)
{
    // The handle first: it may still point at the form and the header list.
    pool.giveBack({ std::exchange(transfer->easy, nullptr), transfer->shape,
        std::exchange(transfer->headerList, nullptr), std::move(transfer->request.headers) });
}

bool HttpWorker::acceptable(const std::string& url)
{
    // The emptiness check stops an empty URL from matching the empty initial cache. A URL that
    // fails to parse never replaces the cached one.
    if (!lastAcceptedUrl.empty() && url == lastAcceptedUrl)
        return true;
    if (!Url::parse(url))
        return false;
    lastAcceptedUrl = url;
    return true;
}

void HttpWorker::finishWithError(HttpTaskId id, HttpError error)
{
    // CURLE_OK, so the given error is the only one reported.
    finish(id, CURLE_OK, std::move(error));
}

void HttpWorker::expireIdleTransfers()
{
    const auto now = Clock::now();
    const auto limit = std::chrono::duration_cast<Clock::duration>(configuration.requestTimeout);
    std::vector<HttpTaskId> expired;
    for (const auto& [id, transfer] : active) {
        // For example, with a 30 s time-out, a transfer whose last activity was 31 s ago is
        // expired.
        if (now - transfer->lastActivity >= limit)
            expired.push_back(id);
    }
    for (HttpTaskId id : expired) {
        finishWithError(id,
            HttpError { HttpError::Kind::timedOut, CURLE_OPERATION_TIMEDOUT, 0,
                "The request timed out: no data within the request time-out." });
    }
}

long HttpWorker::waitMilliseconds()
{
    long wait = 1000;
    long curlWait = -1;
    curl_multi_timeout(multi, &curlWait);
    if (curlWait >= 0)
        wait = std::min(wait, curlWait);
    const auto now = Clock::now();
    const auto limit = std::chrono::duration_cast<Clock::duration>(configuration.requestTimeout);
    for (const auto& [id, transfer] : active) {
        const auto due = transfer->lastActivity + limit;
        // Rounded up, so a deadline 2.3 ms away waits 3 ms and does not wake early. An overdue
        // transfer gives 0, so the next turn comes at once and expires it.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
        wait = std::min(wait, static_cast<long>(std::max<std::int64_t>(0, left)));
    }
    return wait;
}

HttpWorker::Registry& HttpWorker::registry()
{
    // Heap-allocated and never freed, so the exit handler can still use it after static objects
    // are destroyed.
    static auto* all = new Registry;
    return *all;
}

void HttpWorker::initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Built here, before the exit handler is registered, so stopEvery() never has to construct
        // it during exit.
        registry();
        // Registered after the TLS library's own clean-up (curl_global_init sets it up), so
        // it runs first: no worker is inside a handshake while that library is torn down.
        std::atexit([] { stopEvery(Stop::halt); });
    });
}

} // namespace lumetta::detail
