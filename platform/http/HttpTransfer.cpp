#include "platform/http/HttpTransfer.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace lumetta::detail {

namespace {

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

} // namespace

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

namespace {

long milliseconds(Seconds seconds)
{
    return std::max(
        1L, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(seconds).count()));
}

} // namespace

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

void configureSessionOptions(
    CURL* easy, const HttpSessionConfiguration& configuration, bool hasSystemCaFolder)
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

} // namespace lumetta::detail
