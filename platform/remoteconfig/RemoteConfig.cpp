/*
 * Keeps remote configuration parameters in two files in a folder: the last fetched document with
 * its fetch time, and the active document. The constructor loads both, and fetch and activate post
 * work to a serial worker. runFetch throttles by the minimum fetch interval, downloads over
 * libcurl with a size cap and a stop check, decodes the body, writes the fetched file by
 * temporary-and-rename, then updates memory under mutex_. runActivate copies fetched parameters to
 * the active file and then to memory when they differ. The readers take the same mutex, and a
 * process-wide default instance is built once from deployment settings and shut down at exit.
 */
#include "platform/remoteconfig/RemoteConfig.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/config/PrivateFiles.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <expected>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace lumetta {
namespace {

using Clock = std::chrono::system_clock;

// Both names are resolved inside options_.folder.
constexpr const char* fetchedFileName = "fetched.json";
constexpr const char* activeFileName = "active.json";
// A parameters document is a few kilobytes; anything far larger is not one.
constexpr std::size_t maximumDocumentSize = 1 << 20;
// The system store; CURLOPT_CAINFO alone would replace it instead of adding to it.
constexpr const char* systemCaPath = "/etc/ssl/certs";

RemoteConfigError makeError(RemoteConfigError::Code code, std::string text)
{
    return RemoteConfigError { code, std::move(text) };
}

// ---- disk ----------------------------------------------------------------------------------

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    // Read in binary mode so the text comes back byte for byte; nullopt only when the file cannot
    // be opened.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a temporary file beside `path`, flushes it and renames it over `path`, so a reader
// (or a crash) sees the old file or the new one, never half of one.
std::expected<void, std::string> replaceFile(const std::filesystem::path& path, std::string_view contents)
{
    // Any error from creating the parent folders ends the call before a temporary file exists.
    if (const auto error = createPrivateDirectories(path.parent_path()))
        return std::unexpected(error.message());
    // A hidden name in the same folder, so the rename below stays within one file system; mkstemp
    // replaces the six X characters in place, which is why a writable buffer is passed.
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return std::unexpected(std::string(std::strerror(errno)));
    const char* data = contents.data();
    std::size_t left = contents.size();
    // write may accept only part of the buffer, so the loop advances and retries until every byte
    // is written.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        // An error or a zero-byte write closes and removes the temporary file so nothing is left
        // behind.
        if (written <= 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return std::unexpected(reason);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // fsync before the rename, so the name never points at contents not yet on disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return std::unexpected(reason);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return std::unexpected(reason);
    }
    return {};
}

// Milliseconds since the epoch, the form kept in the fetched file; sub-millisecond parts are
// dropped, so 1500.7 ms is stored as 1500.
std::int64_t toMilliseconds(Clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

Clock::time_point fromMilliseconds(std::int64_t ms)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(ms)));
}

struct FetchedFile {
    RemoteConfigParameters parameters;
    Clock::time_point fetchTime;
};

// Stored as {"fetchTime": ms, "parameters": ...}, the shape loadFetchedFile reads back.
std::string encodeFetchedFile(const FetchedFile& file)
{
    return dumpJson(Json {
        { "fetchTime", toMilliseconds(file.fetchTime) }, { "parameters", encodeJson(file.parameters) } });
}

// A missing or unreadable file counts as never fetched: the next fetch simply goes ahead.
std::optional<FetchedFile> loadFetchedFile(const std::filesystem::path& path)
{
    auto text = readFile(path);
    if (!text)
        return std::nullopt;
    auto json = parseJson(*text);
    if (!json)
        return std::nullopt;
    // Both members are required; either one missing or of the wrong type makes the whole file
    // count as never fetched.
    auto time = requiredMember<std::int64_t>(*json, "fetchTime");
    auto parameters = requiredMember<RemoteConfigParameters>(*json, "parameters");
    if (!time || !parameters)
        return std::nullopt;
    return FetchedFile { std::move(*parameters), fromMilliseconds(*time) };
}

// The active file holds only the parameters document, with no fetch time.
std::optional<RemoteConfigParameters> loadActiveFile(const std::filesystem::path& path)
{
    auto text = readFile(path);
    if (!text)
        return std::nullopt;
    auto parameters = decodeRemoteConfigDocument(*text);
    if (!parameters)
        return std::nullopt;
    return std::move(*parameters);
}

// ---- network -------------------------------------------------------------------------------

// The default instance once built; never destroyed.
std::atomic<RemoteConfig*> defaultInstancePointer { nullptr };

void initializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Registered after the TLS library's own clean-up (curl_global_init sets it up), so it
        // runs first: a fetch still in flight at exit would use the torn-down library and crash
        // the process (a host program, when the keyboard is its guest).
        std::atexit([] {
            // Null when the default instance was never built, in which case there is nothing to
            // stop.
            if (RemoteConfig* instance = defaultInstancePointer.load())
                instance->shutDown();
        });
    });
}

struct CurlDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Shared by both libcurl callbacks through their user pointer: one fills body, the other reads
// worker.
struct Download {
    std::string body;
    bool tooLarge = false;
    const SerialWorker* worker = nullptr;
};

// A chunk that would take the body past maximumDocumentSize is refused whole. For example, with
// 1,048,000 bytes held, a 1,000-byte chunk exceeds 1,048,576; returning a count other than the
// chunk size makes libcurl fail the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* download = static_cast<Download*>(user);
    const std::size_t bytes = size * count;
    if (download->body.size() + bytes > maximumDocumentSize) {
        download->tooLarge = true;
        return 0; // aborts the transfer
    }
    download->body.append(data, bytes);
    return bytes;
}

// A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which download reports as
// cancelled.
int checkStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* download = static_cast<Download*>(user);
    return download->worker->isStopping() ? 1 : 0;
}

std::expected<std::string, RemoteConfigError> download(
    const RemoteConfigOptions& options, const SerialWorker& worker)
{
    initializeCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    if (!easy)
        return std::unexpected(makeError(RemoteConfigError::Code::network,
            "The remote configuration could not be fetched: the HTTP client could not start."));
    Download download;
    download.worker = &worker;
    // libcurl writes a readable reason here on failure; it stays empty otherwise.
    char errorText[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(
        curl_slist_append(nullptr, "Accept: application/json"));
    // Rounded up to whole milliseconds, so 2.5 s gives 2500 and 0.0004 s gives 1, never 0, since
    // withDefaults keeps the time-out positive.
    const auto timeout = static_cast<long>(std::ceil(options.requestTimeout.count() * 1000.0));

    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its time-outs, which matters because transfers run on
    // the worker thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // A configured CA file is used together with the system store, as the comment on systemCaPath
    // explains.
    if (options.caFile) {
        curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile->c_str());
        curl_easy_setopt(e, CURLOPT_CAPATH, systemCaPath);
    }
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    // An empty string asks libcurl to offer every encoding it supports and to decode the reply.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &download);
    // Progress reporting must be on, or checkStopping is never called.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, checkStopping);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &download);

    const CURLcode result = curl_easy_perform(e);
    // Checked first, so a stop request is reported as cancelled rather than as a network error.
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return std::unexpected(makeError(RemoteConfigError::Code::cancelled,
            "The remote configuration client shut down before the fetch finished."));
    // Checked before the generic result, because the refused write also makes the result non-OK.
    if (download.tooLarge)
        return std::unexpected(makeError(RemoteConfigError::Code::malformedDocument,
            "The remote configuration document is larger than " + std::to_string(maximumDocumentSize)
                + " bytes."));
    if (result != CURLE_OK) {
        // The detailed buffer text is preferred; the generic text for the code is the fallback.
        const std::string reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        return std::unexpected(makeError(RemoteConfigError::Code::network,
            "The remote configuration could not be fetched: " + reason + "."));
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    // Any status outside 200–299, such as 304 or 404, is a failure even though the transfer itself
    // succeeded.
    if (status < 200 || status > 299)
        return std::unexpected(makeError(RemoteConfigError::Code::httpStatus,
            "The remote configuration service answered with HTTP status " + std::to_string(status) + "."));
    return std::move(download.body);
}

std::string wholeSeconds(Seconds seconds)
{
    // Rounded down for the message, so 59.9 s reads "59".
    return std::to_string(static_cast<long long>(std::floor(seconds.count())));
}

// ---- the default instance ------------------------------------------------------------------

std::mutex defaultInstanceMutex;
std::string defaultBundleIdentifier; // guarded by defaultInstanceMutex
bool defaultInstanceBuilt = false; // guarded by defaultInstanceMutex

// Fills gaps in caller options: system_clock::now as the clock, and the default time-out in place
// of a zero or negative one (the negated comparison catches both).
RemoteConfigOptions withDefaults(RemoteConfigOptions options)
{
    if (!options.clock)
        options.clock = Clock::now;
    // Zero would mean "no time-out" to libcurl: a fetch must never hang.
    if (!(options.requestTimeout > Seconds(0)))
        options.requestTimeout = RemoteConfigOptions {}.requestTimeout;
    return options;
}

} // namespace

// Files that are missing or unreadable leave fetched_ and lastFetchTime_ empty and active_
// default-constructed.
RemoteConfig::RemoteConfig(RemoteConfigOptions options)
    : options_(withDefaults(std::move(options)))
{
    if (auto fetched = loadFetchedFile(options_.folder / fetchedFileName)) {
        fetched_ = std::move(fetched->parameters);
        lastFetchTime_ = fetched->fetchTime;
    }
    if (auto active = loadActiveFile(options_.folder / activeFileName))
        active_ = std::move(*active);
}

RemoteConfig::~RemoteConfig() = default;

// The lambda runs once, and thread-safely, on the first call. Marking the instance built before
// reading the bundle identifier is what makes later configureDefaultInstance calls return false.
RemoteConfig& RemoteConfig::defaultInstance()
{
    static RemoteConfig* const instance = [] {
        const auto& settings = DeploymentSettings::current();
        std::string bundle;
        {
            std::lock_guard lock(defaultInstanceMutex);
            defaultInstanceBuilt = true;
            // An empty configured identifier falls back to the deployment's bundle id.
            bundle = defaultBundleIdentifier.empty() ? settings.appBundleId : defaultBundleIdentifier;
        }
        RemoteConfigOptions options;
        options.url = settings.remoteConfigUrl;
        options.folder = DeviceHome(settings.deviceHome).remoteConfigFolder(bundle);
        options.caFile = settings.caFile;
        // Never destroyed: callbacks may still be running while the process exits.
        auto* made = new RemoteConfig(std::move(options));
        // Published so the exit handler installed by initializeCurlOnce can stop this instance's
        // worker.
        defaultInstancePointer.store(made);
        return made;
    }();
    return *instance;
}

// Returns false once defaultInstance has run, because the folder derived from the identifier is
// already fixed.
bool RemoteConfig::configureDefaultInstance(std::string bundleIdentifier)
{
    std::lock_guard lock(defaultInstanceMutex);
    if (defaultInstanceBuilt)
        return false;
    defaultBundleIdentifier = std::move(bundleIdentifier);
    return true;
}

RemoteConfigSettings RemoteConfig::configSettings() const
{
    std::lock_guard lock(mutex_);
    return settings_;
}

void RemoteConfig::setConfigSettings(RemoteConfigSettings settings)
{
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

// A download already running sees the stop through checkStopping; queued work sees it through the
// check at the start of runFetch.
void RemoteConfig::shutDown()
{
    worker_.stop();
}

// Posted to the same serial worker as activate, so fetches and activations never overlap.
void RemoteConfig::fetch(FetchCompletion completion)
{
    worker_.post([this, completion = std::move(completion)]() mutable { runFetch(std::move(completion)); });
}

void RemoteConfig::activate(ActivateCompletion completion)
{
    worker_.post(
        [this, completion = std::move(completion)]() mutable { runActivate(std::move(completion)); });
}

void RemoteConfig::runFetch(FetchCompletion completion)
{
    auto fail
        = [&](RemoteConfigError error) { completion(RemoteConfigFetchStatus::failure, std::move(error)); };
    if (worker_.isStopping())
        return fail(makeError(RemoteConfigError::Code::cancelled,
            "The remote configuration client shut down before the fetch started."));

    // Throttle example: a last fetch at 10:00:00 and now at 10:00:30 with a 60 s interval gives
    // since = 30, and the call fails as throttled.
    const Clock::time_point now = options_.clock();
    {
        std::lock_guard lock(mutex_);
        // A last fetch "in the future" means the clock was set back: do not lock the client out.
        if (lastFetchTime_ && now >= *lastFetchTime_) {
            const Seconds since = std::chrono::duration_cast<Seconds>(now - *lastFetchTime_);
            if (since < settings_.minimumFetchInterval)
                return fail(makeError(RemoteConfigError::Code::throttled,
                    "Fetch throttled: the last successful fetch was " + wholeSeconds(since)
                        + " seconds ago and the minimum fetch interval is "
                        + wholeSeconds(settings_.minimumFetchInterval) + " seconds."));
        }
    }

    // Runs without mutex_ held, so readers are not blocked for the length of the transfer.
    auto body = download(options_, worker_);
    if (!body)
        return fail(std::move(body.error()));
    auto parameters = decodeRemoteConfigDocument(*body);
    if (!parameters)
        return fail(makeError(RemoteConfigError::Code::malformedDocument,
            "The remote configuration document is malformed: " + parameters.error().description));

    // The fetch time is taken after the download, not at the start of the call.
    const FetchedFile file { std::move(*parameters), options_.clock() };
    // The file is written before memory changes, so a failed save leaves fetched_ and
    // lastFetchTime_ as they were.
    if (auto saved = replaceFile(options_.folder / fetchedFileName, encodeFetchedFile(file)); !saved)
        return fail(makeError(RemoteConfigError::Code::storage,
            "The fetched remote configuration could not be saved: " + saved.error() + "."));
    {
        std::lock_guard lock(mutex_);
        fetched_ = file.parameters;
        lastFetchTime_ = file.fetchTime;
    }
    completion(RemoteConfigFetchStatus::success, std::nullopt);
}

void RemoteConfig::runActivate(ActivateCompletion completion)
{
    std::optional<RemoteConfigParameters> candidate;
    {
        std::lock_guard lock(mutex_);
        // Nothing to do when there is no fetched document or it equals the active one; that ends
        // with false and no error.
        if (fetched_ && *fetched_ != active_)
            candidate = fetched_;
    }
    if (!candidate)
        return completion(false, std::nullopt);
    // The active file is written before memory changes, so a failed save leaves active_ untouched.
    if (auto saved = replaceFile(options_.folder / activeFileName, encodeRemoteConfigDocument(*candidate));
        !saved)
        return completion(false,
            makeError(RemoteConfigError::Code::storage,
                "The remote configuration could not be activated: " + saved.error() + "."));
    {
        std::lock_guard lock(mutex_);
        active_ = std::move(*candidate);
    }
    completion(true, std::nullopt);
}

// Reads only the active parameters; a fetched document has no effect until it is activated.
std::optional<std::string> RemoteConfig::configValue(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    auto it = active_.find(std::string(key));
    if (it == active_.end())
        return std::nullopt;
    return it->second;
}

RemoteConfigParameters RemoteConfig::activeParameters() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

std::optional<std::chrono::system_clock::time_point> RemoteConfig::lastFetchTime() const
{
    std::lock_guard lock(mutex_);
    return lastFetchTime_;
}

} // namespace lumetta
