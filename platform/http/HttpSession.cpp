#include "platform/http/HttpSession.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/http/Url.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <curl/curl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lumetta {
namespace {

using Clock = std::chrono::steady_clock;

// How far a worker has been asked to stop; a request only ever makes it stronger.
enum class Stop {
    no,
    cancelTasks, // finish every task with `cancelled`, then end
    halt, // end at once, touching no task: the process is exiting
};

// A private folder for one upload's encoded file parts; removed with the object.
class TemporaryDirectory {
public:
    static std::optional<TemporaryDirectory> make()
    {
        std::error_code error;
        auto base = std::filesystem::temp_directory_path(error);
        if (error)
            return std::nullopt;
        std::string pattern = (base / "lumetta-upload-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return std::nullopt;
        return TemporaryDirectory(pattern);
    }
    TemporaryDirectory(TemporaryDirectory&& other) noexcept
        : path_(std::exchange(other.path_, {}))
    {
    }
    TemporaryDirectory& operator=(TemporaryDirectory&& other) noexcept
    {
        std::swap(path_, other.path_);
        return *this;
    }
    ~TemporaryDirectory()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::filesystem::path& path() const { return path_; }

private:
    explicit TemporaryDirectory(std::filesystem::path path)
        : path_(std::move(path))
    {
    }
    std::filesystem::path path_;
};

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

struct Transfer {
    HttpTaskId id = 0;
    HttpRequest request;
    std::optional<MultipartForm> form;
    HttpSession::Completion completion;
    HttpSession::Progress progress;

    CURL* easy = nullptr;
    std::optional<HandleShape> shape; // absent for forms: their handle is reset after use
    curl_slist* headerList = nullptr; // set on `easy`
    HeaderList listHeaders; // what `headerList` was built from, when it came from the pool
    curl_mime* mime = nullptr;
    std::optional<TemporaryDirectory> files;

    std::string responseBody;
    std::size_t maximumResponseSize = 0;
    bool responseTooLarge = false;
    HeaderList responseHeaders;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastUp = -1;
    curl_off_t lastDown = -1;
    double lastFraction = -1;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        // The easy handle first (the worker normally hands it back to its pool before this):
        // it may still point at the form and the header list.
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        if (mime != nullptr)
            curl_mime_free(mime);
        if (headerList != nullptr)
            curl_slist_free_all(headerList);
    }
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->responseBody.size() + size * count > transfer->maximumResponseSize) {
        transfer->responseTooLarge = true;
        return 0; // aborts the transfer
    }
    transfer->responseBody.append(data, size * count);
    transfer->lastActivity = Clock::now();
    return size * count;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty()
        && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    transfer->lastActivity = Clock::now();
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new status line (after a redirect or "100 Continue"): only the last head counts.
        transfer->responseHeaders = {};
        return size * count;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return size * count;
    transfer->responseHeaders.append(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (downNow != transfer->lastDown || upNow != transfer->lastUp) {
        transfer->lastDown = downNow;
        transfer->lastUp = upNow;
        transfer->lastActivity = Clock::now();
    }
    if (transfer->progress && upTotal > 0) {
        const double fraction
            = std::clamp(static_cast<double>(upNow) / static_cast<double>(upTotal), 0.0, 1.0);
        if (fraction != transfer->lastFraction) {
            transfer->lastFraction = fraction;
            transfer->progress(fraction);
        }
    }
    return 0;
}

bool sendable(const HttpHeader& header)
{
    auto unsafe = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    return !header.name.empty() && header.name.find(':') == std::string::npos && !unsafe(header.name)
        && !unsafe(header.value);
}

bool sendsEmptyBody(const HttpRequest& request)
{
    return !request.body
        && (request.method == HttpMethod::post || request.method == HttpMethod::put
            || request.method == HttpMethod::patch);
}

// Whether the request goes out with a body (perhaps an empty one); a HEAD never does.
bool sendsBody(const HttpRequest& request)
{
    return request.method != HttpMethod::head && (request.body || sendsEmptyBody(request));
}

// Progress calls feed the idle clock while a body goes out, and an upload's progress handler. A
// small body leaves in the same write as the request head (libcurl sends up to 64 KiB that way):
// there is no progress to watch, and the calls (a dozen or more per request) are skipped.
bool watchesProgress(const Transfer& transfer)
{
    constexpr std::size_t smallBody = 16 * 1024;
    return transfer.form || (transfer.request.body && transfer.request.body->size() > smallBody);
}

curl_slist* buildHeaderList(const Transfer& transfer)
{
    const bool isForm = transfer.form.has_value();
    curl_slist* list = nullptr;
    for (const auto& header : transfer.request.headers.entries()) {
        if (!sendable(header))
            continue;
        // The form's own content type carries its boundary; nothing may replace it.
        if (isForm && equalsIgnoringCase(header.name, "Content-Type"))
            continue;
        const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        list = curl_slist_append(list, line.c_str());
    }
    // libcurl would label a raw body as a web form; a body without a declared type goes out
    // without one.
    if (!isForm && sendsBody(transfer.request) && !transfer.request.headers.contains("Content-Type"))
        list = curl_slist_append(list, "Content-Type:");
    // No "100-continue" round trip before bodies.
    list = curl_slist_append(list, "Expect:");
    return list;
}

long milliseconds(Seconds seconds)
{
    return std::max(
        1L, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(seconds).count()));
}

std::optional<HttpError> buildForm(Transfer& transfer)
{
    transfer.mime = curl_mime_init(transfer.easy);
    for (const auto& field : transfer.form->fields) {
        curl_mimepart* part = curl_mime_addpart(transfer.mime);
        curl_mime_name(part, field.name.c_str());
        curl_mime_data(part, field.value.data(), field.value.size());
    }
    if (!transfer.form->files.empty()) {
        transfer.files = TemporaryDirectory::make();
        if (!transfer.files)
            return HttpError { HttpError::Kind::localFile, 0, 0,
                "Could not create a temporary folder for the upload." };
    }
    std::size_t index = 0;
    for (const auto& file : transfer.form->files) {
        const auto path = transfer.files->path() / ("part-" + std::to_string(index++));
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(file.data.data(), static_cast<std::streamsize>(file.data.size()));
            out.close();
            if (!out)
                return HttpError { HttpError::Kind::localFile, 0, 0,
                    "Could not write the upload's temporary file." };
        }
        curl_mimepart* part = curl_mime_addpart(transfer.mime);
        curl_mime_name(part, file.name.c_str());
        curl_mime_filedata(part, path.c_str());
        curl_mime_filename(part, file.fileName.c_str()); // replaces the temporary file's name
        if (!file.mimeType.empty())
            curl_mime_type(part, file.mimeType.c_str());
    }
    transfer.form->files.clear(); // the bytes live in the temporary files now
    curl_easy_setopt(transfer.easy, CURLOPT_MIMEPOST, transfer.mime);
    return std::nullopt;
}

// With `onlyBody`, the handle was set up for a request of the same method and body kind: only
// the body pointer and length change.
void configureMethodAndBody(Transfer& transfer, bool onlyBody)
{
    CURL* easy = transfer.easy;
    const auto& request = transfer.request;
    if (onlyBody) {
        if (sendsBody(request)) {
            const std::string_view body = request.body ? std::string_view(*request.body) : "";
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        }
        return;
    }
    const std::string method(methodName(request.method));
    if (transfer.form) {
        if (request.method != HttpMethod::post)
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        return;
    }
    if (request.method == HttpMethod::head) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (request.body) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
        if (request.method != HttpMethod::post)
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        return;
    }
    if (sendsEmptyBody(request)) {
        // Servers wait for the body of these methods unless told its length.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t { 0 });
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        if (request.method != HttpMethod::post)
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        return;
    }
    if (request.method == HttpMethod::get)
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
}

} // namespace

struct HttpSession::Worker {
    // A worker with its thread running, known to stopEvery(); once the process's workers are
    // stopped, one without a thread that refuses every task.
    static std::shared_ptr<Worker> make(HttpSessionConfiguration config)
    {
        initialiseCurl();
        auto worker = std::make_shared<Worker>(std::move(config));
        Registry& all = registry();
        std::lock_guard lock(all.mutex);
        std::erase_if(all.workers, [](const std::weak_ptr<Worker>& known) { return known.expired(); });
        if (all.stopped) {
            worker->stopping = Stop::cancelTasks;
            return worker;
        }
        worker->thread = std::thread([raw = worker.get()] { raw->run(); });
        ::pthread_setname_np(worker->thread.native_handle(), "lumetta-http");
        all.workers.push_back(worker);
        return worker;
    }

    // Stops every worker of the process for good and joins their threads.
    static void stopEvery(Stop how)
    {
        std::vector<std::shared_ptr<Worker>> workers;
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

    explicit Worker(HttpSessionConfiguration config)
        : configuration(std::move(config))
    {
        std::error_code ignored;
        hasSystemCaFolder = std::filesystem::is_directory("/etc/ssl/certs", ignored);
        multi = curl_multi_init();
        wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }

    ~Worker()
    {
        requestStop(Stop::cancelTasks);
        join();
        // Left by a halt: their handles go before the multi handle.
        active.clear();
        for (const PooledHandle& handle : idleHandles) {
            curl_easy_cleanup(handle.easy);
            curl_slist_free_all(handle.headerList);
        }
        curl_multi_cleanup(multi);
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    void requestStop(Stop how)
    {
        {
            std::lock_guard lock(mutex);
            stopping = std::max(stopping, how);
        }
        wake();
    }

    // Waits for the worker's thread to end; from any thread but the worker's, any number of times.
    void join()
    {
        std::call_once(joined, [this] {
            if (thread.joinable())
                thread.join();
        });
    }

    // Wakes the worker from waitForActivity(), or makes its next wait return at once. An eventfd costs
    // less than curl_multi_wakeup's socket pair: one write, one read, no socket buffers.
    void wake()
    {
        if (wakeFd < 0) {
            curl_multi_wakeup(multi);
            return;
        }
        ::eventfd_write(wakeFd, 1);
    }

    // Whether the worker may wait: nothing was queued since its last look. From here until the
    // next look, submit() wakes it.
    bool mayWait()
    {
        std::lock_guard lock(mutex);
        if (!incoming.empty())
            return false;
        waiting = true;
        return true;
    }

    // Waits for socket activity, a wake-up, or `milliseconds`.
    void waitForActivity(int milliseconds)
    {
        if (wakeFd < 0) {
            curl_multi_poll(multi, nullptr, 0, milliseconds, nullptr);
            return;
        }
        curl_waitfd wakeUp { wakeFd, CURL_WAIT_POLLIN, 0 };
        curl_multi_poll(multi, &wakeUp, 1, milliseconds, nullptr);
        if (wakeUp.revents != 0) {
            eventfd_t ignored = 0;
            ::eventfd_read(wakeFd, &ignored);
        }
    }

    HttpTaskId submit(std::unique_ptr<Transfer> transfer)
    {
        HttpTaskId id = 0;
        bool needsWake = false;
        {
            std::lock_guard lock(mutex);
            id = nextId++;
            if (stopping == Stop::no) {
                transfer->id = id;
                incoming.push_back(std::move(transfer));
                // A worker that is not waiting looks at the queue before it waits; one that is
                // gets one wake-up, so a burst of requests costs one.
                needsWake = std::exchange(waiting, false);
            }
        }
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

    void cancel(HttpTaskId id)
    {
        {
            std::lock_guard lock(mutex);
            cancelled.push_back(id);
        }
        wake();
    }

    void cancelAll()
    {
        {
            std::lock_guard lock(mutex);
            cancelThrough = nextId - 1;
        }
        wake();
    }

    void run()
    {
        while (true) {
            {
                // The answers of one turn reach the main queue as one task: one wake-up of the
                // main thread for a burst of answers.
                MainQueue::Batch answers;
                if (!turn())
                    return;
            }
            if (mayWait())
                waitForActivity(static_cast<int>(waitMilliseconds()));
        }
    }

    // Takes new requests and cancellations, moves the transfers on and finishes those done.
    // False when the session is stopping.
    bool turn()
    {
        // `fresh` and `incoming` trade buffers: a steady stream of requests allocates none.
        auto& fresh = taken;
        std::vector<HttpTaskId> cancels;
        HttpTaskId through = 0;
        bool stop = false;
        {
            std::lock_guard lock(mutex);
            if (stopping == Stop::halt)
                return false;
            fresh.swap(incoming);
            waiting = false;
            cancels.swap(cancelled);
            through = std::exchange(cancelThrough, 0);
            stop = stopping != Stop::no;
        }
        for (auto& transfer : fresh)
            start(std::move(transfer));
        fresh.clear();
        for (HttpTaskId id : cancels)
            finishWithError(id, HttpError::cancelled());
        if (through != 0 || stop) {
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
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &pointer);
            const CURLcode result = message->data.result;
            finish(reinterpret_cast<Transfer*>(pointer)->id, result);
        }
        expireIdleTransfers();
        return true;
    }

    void start(std::unique_ptr<Transfer> transfer)
    {
        if (!acceptable(transfer->request.url)) {
            HttpOutcome outcome;
            outcome.error = HttpError::invalidUrl(transfer->request.url);
            transfer->completion(std::move(outcome));
            return;
        }
        if (!transfer->form)
            transfer->shape = HandleShape { transfer->request.method, sendsBody(transfer->request) };
        PooledHandle handle = takeHandle(transfer->shape);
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
        const bool sameShape = handle.shape && handle.shape == transfer->shape;
        if (!sameShape)
            configureSessionOptions(easy);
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
                auto completion = std::move(transfer->completion);
                transfer->shape.reset();
                release(std::move(transfer));
                completion(std::move(outcome));
                return;
            }
        }
        configureMethodAndBody(*transfer, sameShape);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, watchesProgress(*transfer) ? 0L : 1L);
        const bool sameHeaders = sameShape && transfer->headerList != nullptr
            && transfer->listHeaders == transfer->request.headers;
        if (!sameHeaders) {
            curl_slist* previous = std::exchange(transfer->headerList, buildHeaderList(*transfer));
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
            curl_slist_free_all(previous);
        }
        transfer->lastActivity = Clock::now();
        curl_multi_add_handle(multi, easy);
        const HttpTaskId id = transfer->id;
        active.emplace(id, std::move(transfer));
    }

    // The options every request of this session sends with.
    void configureSessionOptions(CURL* easy) const
    {
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
        // Cancelling a task (and stopping a session) must not wait for a name lookup that hangs:
        // its resolver thread is left to end on its own.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Lumetta");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (configuration.caFile) {
            // CAINFO replaces the default bundle; the system store stays trusted through CAPATH.
            curl_easy_setopt(easy, CURLOPT_CAINFO, configuration.caFile->c_str());
            if (hasSystemCaFolder)
                curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
        }
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(configuration.resourceTimeout));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
            milliseconds(std::min(configuration.requestTimeout, configuration.resourceTimeout)));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    }

    // Removes a transfer and runs its completion with what it got.
    void finish(HttpTaskId id, CURLcode result, std::optional<HttpError> error = std::nullopt)
    {
        auto found = active.find(id);
        if (found == active.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active.erase(found);
        curl_multi_remove_handle(multi, transfer->easy);

        HttpOutcome outcome;
        outcome.sentUrl = std::move(transfer->request.url); // libcurl keeps its own copy
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status > 0)
            outcome.response = HttpResponse { static_cast<int>(status), std::move(transfer->responseHeaders),
                std::move(transfer->responseBody) };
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

    void release(std::unique_ptr<Transfer> transfer)
    {
        // The handle first: it may still point at the form and the header list.
        returnHandle({ std::exchange(transfer->easy, nullptr), transfer->shape,
            std::exchange(transfer->headerList, nullptr), std::move(transfer->request.headers) });
    }

    // Whether `url` may be sent. Parsing costs about as much as the rest of a request's set-up,
    // and requests mostly repeat the URL before them, so the last accepted one is remembered.
    bool acceptable(const std::string& url)
    {
        if (!lastAcceptedUrl.empty() && url == lastAcceptedUrl)
            return true;
        if (!Url::parse(url))
            return false;
        lastAcceptedUrl = url;
        return true;
    }

    // Easy handles are reused: a fresh one per request costs its allocation and set-up every
    // time, and one that goes on serving requests of one shape keeps its options. The
    // connections live in the multi handle. Prefers a handle set up for `shape`.
    PooledHandle takeHandle(const std::optional<HandleShape>& shape)
    {
        if (idleHandles.empty())
            return { curl_easy_init() };
        auto match = std::ranges::find(idleHandles, shape, &PooledHandle::shape);
        if (match == idleHandles.end())
            match = idleHandles.end() - 1;
        PooledHandle handle = std::move(*match);
        idleHandles.erase(match);
        if (handle.shape && handle.shape != shape)
            clear(handle);
        return handle;
    }

    // `handle.shape` absent: a form's handle, which holds its parts until reset.
    void returnHandle(PooledHandle handle)
    {
        if (idleHandles.size() >= maximumIdleHandles) {
            curl_easy_cleanup(handle.easy);
            curl_slist_free_all(handle.headerList);
            return;
        }
        if (!handle.shape)
            clear(handle);
        idleHandles.push_back(std::move(handle));
    }

    static void clear(PooledHandle& handle)
    {
        curl_easy_reset(handle.easy); // before the list it points at goes
        curl_slist_free_all(std::exchange(handle.headerList, nullptr));
        handle.headers = {};
        handle.shape.reset();
    }

    void finishWithError(HttpTaskId id, HttpError error)
    {
        finish(id, CURLE_OK, std::move(error));
    }

    void expireIdleTransfers()
    {
        const auto now = Clock::now();
        const auto limit = std::chrono::duration_cast<Clock::duration>(configuration.requestTimeout);
        std::vector<HttpTaskId> expired;
        for (const auto& [id, transfer] : active) {
            if (now - transfer->lastActivity >= limit)
                expired.push_back(id);
        }
        for (HttpTaskId id : expired) {
            finishWithError(id,
                HttpError { HttpError::Kind::timedOut, CURLE_OPERATION_TIMEDOUT, 0,
                    "The request timed out: no data within the request time-out." });
        }
    }

    long waitMilliseconds()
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
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
            wait = std::min(wait, static_cast<long>(std::max<std::int64_t>(0, left)));
        }
        return wait;
    }

    // Every worker with a thread, for stopEvery(). Never destroyed: used at exit.
    struct Registry {
        std::mutex mutex;
        std::vector<std::weak_ptr<Worker>> workers;
        bool stopped = false;
    };
    static Registry& registry()
    {
        static auto* all = new Registry;
        return *all;
    }

    static void initialiseCurl()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            registry();
            // Registered after the TLS library's own clean-up (curl_global_init sets it up), so
            // it runs first: no worker is inside a handshake while that library is torn down.
            std::atexit([] { stopEvery(Stop::halt); });
        });
    }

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
    static constexpr std::size_t maximumIdleHandles = 8;
    std::map<HttpTaskId, std::unique_ptr<Transfer>> active;
    std::vector<std::unique_ptr<Transfer>> taken; // emptied after every turn of the loop
    std::vector<PooledHandle> idleHandles;
    std::string lastAcceptedUrl;

    std::thread thread;
    std::once_flag joined;
};

HttpSession::HttpSession(HttpSessionConfiguration configuration)
    : configuration_(std::move(configuration))
    , worker_(Worker::make(configuration_))
{
}

HttpSession::~HttpSession()
{
    // Here rather than in the worker's destructor: stopAll() may hold the worker a little longer.
    worker_->requestStop(Stop::cancelTasks);
    worker_->join();
}

HttpTaskId HttpSession::send(HttpRequest request, Completion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->maximumResponseSize = configuration_.maximumResponseSize;
    transfer->completion = std::move(completion);
    return worker_->submit(std::move(transfer));
}

HttpTaskId HttpSession::upload(
    HttpRequest request, MultipartForm form, Progress progress, Completion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->maximumResponseSize = configuration_.maximumResponseSize;
    transfer->request.body.reset();
    transfer->form = std::move(form);
    transfer->progress = std::move(progress);
    transfer->completion = std::move(completion);
    return worker_->submit(std::move(transfer));
}

void HttpSession::cancel(HttpTaskId task)
{
    worker_->cancel(task);
}

void HttpSession::cancelAll()
{
    worker_->cancelAll();
}

HttpSession& HttpSession::shared()
{
    // Never destroyed: its worker stops with the others, before the process is torn down.
    static HttpSession* session = [] {
        HttpSessionConfiguration configuration;
        configuration.caFile = DeploymentSettings::current().caFile;
        return new HttpSession(std::move(configuration));
    }();
    return *session;
}

void HttpSession::stopAll()
{
    Worker::stopEvery(Stop::cancelTasks);
}

} // namespace lumetta
