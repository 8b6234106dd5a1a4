#pragma once

// Private to platform/http: one request on its way through a session's worker, and the libcurl
// set-up of its easy handle.

#include "platform/http/HttpHandlePool.h"
#include "platform/http/HttpSession.h"

#include <chrono>
#include <curl/curl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace lumetta::detail {

using Clock = std::chrono::steady_clock;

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

// What the caller asked, the easy handle while it runs, and what came back. Threads: made by the
// caller, then the worker's only.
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

// Whether the request goes out with a body (perhaps an empty one); a HEAD never does.
bool sendsBody(const HttpRequest& request);
// Whether libcurl's progress calls are wanted for this transfer.
bool watchesProgress(const Transfer& transfer);
// The header lines to send; the caller owns the list.
curl_slist* buildHeaderList(const Transfer& transfer);
// Writes the file parts to temporary files and sets the form on the handle; the error to end the
// task with when that fails.
std::optional<HttpError> buildForm(Transfer& transfer);
// With `onlyBody`, the handle was set up for a request of the same method and body kind: only
// the body pointer and length change.
void configureMethodAndBody(Transfer& transfer, bool onlyBody);
// The options every request of a session sends with.
void configureSessionOptions(
    CURL* easy, const HttpSessionConfiguration& configuration, bool hasSystemCaFolder);

} // namespace lumetta::detail
