/*
 * Serves the writing API over HTTP and HTTPS at once. start() loads the TLS certificate, gives
 * both listeners the same routes through configure(), binds HTTPS then HTTP, and runs each
 * listener on its own thread until stop() ends and joins them. Every POST route goes through one
 * wrapper that reads the body under a size cap and checks the access header before the operation
 * runs. Failures leave as JSON bodies built by wire::failure. Each finished request is passed to
 * RequestLog, whose writer thread batches the lines onto a file descriptor, so serving threads
 * never wait on the write.
 */
#include "backend/BackendServer.h"

#include "backend/TextTools.h"
#include "backend/UserRegistry.h"
#include "backend/WireFormat.h"
#include "backend/WritingAssistant.h"
#include "backend/WritingFeature.h"
#include "shared/services/CategoryItemResponseModel.h"
#include "shared/services/SuggestionItemResponseModel.h"

#include <array>
#include <cinttypes>
#include <httplib.h>
#include <optional>
#include <unistd.h>

namespace lumetta {
namespace {

using Clock = std::chrono::steady_clock;

// When the current request started, set before routing on the thread that serves it.
thread_local std::optional<Clock::time_point> requestStart;

constexpr std::string_view jsonType = "application/json; charset=utf-8";

// Built once from the limits, so the 413 text from statusMessage and from the body reader names
// the same number.
const std::string tooLargeMessage
    = "Request body is larger than " + std::to_string(maximumBodyBytes) + " bytes";
const std::string tooLongTextMessage
    = "Text is longer than " + std::to_string(maximumTextCharacters) + " characters";

// Multipart bodies are parts, not one JSON document; every other type is read as JSON (clients
// such as `curl -d` label JSON as a form).
bool isMultipart(const httplib::Request& req)
{
    // Lowercases the header first, so "Multipart/Form-Data" matches too; a missing header reads as
    // empty and is not multipart.
    return text::lowercase(req.get_header_value("Content-Type")).starts_with("multipart/");
}

// Sets the status and a JSON body with the utf-8 content type that every API reply shares.
void answer(httplib::Response& res, int status, const Json& body)
{
    res.status = status;
    res.set_content(dumpJson(body), std::string(jsonType));
}

void fail(httplib::Response& res, int status, std::string_view message)
{
    answer(res, status, wire::failure(message));
}

// Texts for replies whose route wrote no body. 413 returns a view of the static tooLargeMessage,
// so the view stays valid after return.
std::string_view statusMessage(int status)
{
    switch (status) {
    case 400:
        return "Bad request";
    case 401:
        return "Missing or wrong access token";
    case 404:
        return "Not found";
    case 405:
        return "Method not allowed";
    case 413:
        return tooLargeMessage;
    case 414:
        return "Request address is too long";
    default:
        return status >= 500 ? "Internal server error" : "Request failed";
    }
}

// Compares in time independent of where the texts differ.
bool sameSecret(std::string_view given, std::string_view expected)
{
    // Loops given.size() times whatever expected holds, so the time depends on the given length
    // only, and a length mismatch seeds difference with 1. Example: "ab" against "abc" matches a/a
    // and b/b, but the seed keeps the result false.
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i])
            ^ static_cast<unsigned char>(expected[i % std::max<std::size_t>(expected.size(), 1)]);
    // An empty expected token never matches, not even an empty header.
    return difference == 0 && !expected.empty();
}

std::size_t characterCount(std::string_view text)
{
    // Counts one per step of text::nextCodePoint as it moves i forward through the bytes; this
    // count, not the byte size, is compared with maximumTextCharacters.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        text::nextCodePoint(text, i);
    return count;
}

// Builds a 48-by-48 circle in the hex colour (passed without #) with the glyph centred in bold
// white.
std::string iconSvg(std::string_view glyph, std::string_view colour)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 48\">"
           "<circle cx=\"24\" cy=\"24\" r=\"22\" fill=\"#"
        + std::string(colour)
        + "\"/>"
          "<text x=\"24\" y=\"31\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"20\" "
          "font-weight=\"bold\""
          " text-anchor=\"middle\" fill=\"#FFFFFF\">"
        + std::string(glyph) + "</text></svg>";
}

std::optional<std::string> featureIcon(std::string_view identifier)
{
    struct Icon {
        std::string_view feature, glyph, colour;
    };
    // Only these six feature identifiers have icons; any other gives nullopt, which the icon route
    // turns into its own fallbacks or a 404.
    constexpr std::array icons { Icon { "spelling", "Aa", "037AFF" }, Icon { "grammar", "\u00B6", "34C759" },
        Icon { "formal", "\u00A7", "5856D6" }, Icon { "friendly", "\u263A", "FF9500" },
        Icon { "shorter", "\u21E4", "FF2D55" }, Icon { "emojify", "\u2736", "AF52DE" } };
    for (const auto& icon : icons)
        if (icon.feature == identifier)
            return iconSvg(icon.glyph, icon.colour);
    return std::nullopt;
}

// Wraps a fixed title and HTML body into a complete page, using the title as both the document
// title and the heading.
std::string page(std::string_view title, std::string_view body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width\">"
           "<title>"
        + std::string(title)
        + "</title><style>body{font-family:sans-serif;margin:1.5em;line-height:1.5}"
          "</style></head><body><h1>"
        + std::string(title) + "</h1>" + std::string(body) + "</body></html>";
}

// Built once at static initialisation and served unchanged by /privacy.
const std::string privacyPage = page("Privacy Policy",
    "<p>Lumetta sends the text you ask it to improve, the chosen writing feature, your keyboard language and "
    "a "
    "random installation identifier to this service. The text is used only to compute suggestions; it is "
    "neither "
    "stored nor logged.</p><p>The installation identifier is stored so that the service recognises the "
    "installation. It is not linked to your name, your contacts or your device.</p><p>Nothing is sold or "
    "shared "
    "with third parties.</p>");

const std::string termsPage = page("Terms of Use",
    "<p>Lumetta offers writing suggestions as they are, without any warranty. You decide which suggestion to "
    "use "
    "and remain responsible for what you write.</p><p>Do not use the service to process texts you are not "
    "allowed "
    "to share.</p><p>These terms may change with new versions of the application.</p>");

} // namespace

RequestLog::RequestLog(int fd)
    : fd_(fd)
{
    // The writer wakes every 20 ms, when the backlog passes 64 KiB, or on stop. It swaps the
    // pending text out under the lock and writes it with the lock released, so record() only ever
    // waits for a swap.
    writer_ = std::jthread([this](std::stop_token stop) {
        std::string lines;
        while (!stop.stop_requested()) {
            {
                std::unique_lock guard(lock_);
                wake_.wait_for(guard, stop, std::chrono::milliseconds(20),
                    [this] { return pending_.size() > 64 * 1024; });
                lines.swap(pending_);
            }
            writeOut(lines);
        }
    });
}

RequestLog::~RequestLog()
{
    // The writer is stopped and joined first. Only then is whatever record() appended after the
    // last swap written here without the lock, since the writer thread no longer touches pending_.
    writer_.request_stop();
    writer_.join();
    writeOut(pending_);
}

void RequestLog::writeOut(std::string& lines)
{
    // Retries short writes until everything is out and drops the rest on an error or a zero
    // return. lines is cleared either way, so its buffer can be reused.
    std::size_t written = 0;
    while (written < lines.size()) {
        const ssize_t n = ::write(fd_, lines.data() + written, lines.size() - written);
        if (n <= 0)
            break; // a lost log line is not worth stopping the server for
        written += static_cast<std::size_t>(n);
    }
    lines.clear();
}

void RequestLog::record(
    std::string_view method, std::string_view path, int status, std::chrono::microseconds duration)
{
    // Once 8 MiB wait unwritten, further lines are dropped instead of growing memory.
    constexpr std::size_t backlogLimit = 8 * 1024 * 1024;
    char line[512];
    // Caps the method at 16 bytes and the path at 256, and prints the duration in milliseconds to
    // three decimals: 1234 µs becomes 1.234 ms.
    const int length = std::snprintf(line, sizeof line, "%.*s %.*s %d %.3f ms\n",
        static_cast<int>(std::min<std::size_t>(method.size(), 16)), method.data(),
        static_cast<int>(std::min<std::size_t>(path.size(), 256)), path.data(), status,
        static_cast<double>(duration.count()) / 1000.0);
    if (length <= 0)
        return;
    std::lock_guard guard(lock_);
    if (pending_.size() < backlogLimit)
        pending_.append(line, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1));
}

BackendServer::BackendServer(
    BackendServerOptions options, WritingAssistant& assistant, UserRegistry& users, RequestLog& log)
    : options_(std::move(options))
    , assistant_(assistant)
    , users_(users)
    , log_(log)
{
}

// Joins the listener threads before the servers they use are destroyed.
BackendServer::~BackendServer()
{
    stop();
}

// Applies the same settings and routes to one listener. port is taken by reference and read inside
// the handlers at request time, so URLs carry the port bound after configure returns, such as the
// one bind_to_any_port picked when 0 was asked for.
void BackendServer::configure(httplib::Server& server, std::string scheme, const int& port)
{
    const std::size_t threads = options_.threads;
    // Each listener gets its own pool of options_.threads workers.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1'000'000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    // The library cap on body length; the API wrapper below also counts bytes as they arrive.
    server.set_payload_max_length(maximumBodyBytes);

    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // Set on the serving thread before any route runs; the logger reads and clears it on the
        // same thread.
        requestStart = Clock::now();
        if (req.method == "POST" && isMultipart(req)) {
            // Multipart POSTs are refused with 415 before routing, whatever the path.
            fail(res, 415, "Unsupported content type: send the body as JSON (application/json)");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const auto now = Clock::now();
        // A request that never passed pre-routing has no start time and is logged with 0 µs.
        const auto duration = requestStart
            ? std::chrono::duration_cast<std::chrono::microseconds>(now - *requestStart)
            : std::chrono::microseconds(0);
        requestStart.reset();
        log_.record(req.method, req.path, res.status, duration);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Fills in a body only when none was written. A route's own failure message survives, and
        // bare library errors such as 404 or 405 still get a JSON body.
        if (res.body.empty())
            fail(res, res.status, statusMessage(res.status));
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        // Any exception escaping a handler becomes a generic 500 JSON body; the exception itself
        // is not reported.
        fail(res, 500, statusMessage(500));
    });

    // Every API operation: the access header first, then the body (read here whatever its
    // content type says, so no form parsing and no form limit applies), then the operation.
    const auto api = [this](auto operation) {
        return [this, operation](const httplib::Request& req, httplib::Response& res,
                   const httplib::ContentReader& reader) {
            // The checks run in order: body size, then read failure, then access token, and only
            // then the operation. So an oversized body gets 413 even without a valid token.
            std::string body;
            bool tooLarge = false;
            const bool read = reader([&](const char* data, std::size_t length) {
                // Rejects a chunk once it would take the total past maximumBodyBytes, returning
                // false so the reader stops early; nothing of that chunk is kept.
                tooLarge = body.size() + length > maximumBodyBytes;
                if (!tooLarge)
                    body.append(data, length);
                return !tooLarge;
            });
            // The library refuses a declared length over the limit itself, with 413.
            if (tooLarge || res.status == 413) {
                fail(res, 413, tooLargeMessage);
                return;
            }
            if (!read) {
                fail(res, 400, statusMessage(400));
                return;
            }
            if (!sameSecret(req.get_header_value(options_.tokenKey), options_.accessToken)) {
                fail(res, 401, statusMessage(401));
                return;
            }
            operation(req, body, res);
        };
    };
    // Parses the raw body. On failure it has already written a 400 naming the parse error, and the
    // caller only returns.
    const auto jsonBody = [](const std::string& body, httplib::Response& res) -> std::optional<Json> {
        auto json = parseJson(body);
        if (!json) {
            fail(res, 400, "Malformed JSON: " + json.error().description);
            return std::nullopt;
        }
        return std::move(*json);
    };

    // Lists every writing feature with its name in the requested language and an icon URL on the
    // listener that served the request, such as an http base from the http listener.
    server.Post("/category",
        api([this, jsonBody, scheme, &port](
                const httplib::Request&, const std::string& body, httplib::Response& res) {
            auto json = jsonBody(body, res);
            if (!json)
                return;
            auto request = wire::CategoryRequest::decode(*json);
            if (!request) {
                fail(res, 400, "Bad request: " + request.error().description);
                return;
            }
            const WritingLanguage language = writingLanguage(request->language);
            const std::string iconBase
                = scheme + "://" + options_.hostName + ":" + std::to_string(port) + "/icons/";
            std::vector<CategoryItemResponseModel> items;
            items.reserve(allWritingFeatures.size());
            for (const WritingFeature feature : allWritingFeatures) {
                const std::string identifier(featureIdentifier(feature));
                items.push_back(CategoryItemResponseModel { identifier,
                    std::string(featureName(feature, language)), iconBase + identifier + ".svg" });
            }
            answer(res, 200, wire::success("Success", std::move(items)));
        }));

    server.Post("/lustrel_result_v2",
        api([this, jsonBody](const httplib::Request&, const std::string& body, httplib::Response& res) {
            auto json = jsonBody(body, res);
            if (!json)
                return;
            auto request = wire::SuggestionRequest::decode(*json);
            if (!request) {
                fail(res, 400, "Bad request: " + request.error().description);
                return;
            }
            const auto feature = findWritingFeature(request->category);
            if (!feature) {
                // Echoes at most 64 bytes of the unknown category back.
                fail(res, 400, "Unknown category: " + request->category.substr(0, 64));
                return;
            }
            // user_id may be absent, but a given one must be in the canonical upper-case form.
            if (!request->userId.empty() && !isCanonicalUserId(request->userId)) {
                fail(res, 400, "Bad user_id: expected an upper-case UUID");
                return;
            }
            // The limit is in characters as characterCount counts them, checked after the feature
            // lookup; a text of two-byte characters may take twice as many bytes.
            if (characterCount(request->text) > maximumTextCharacters) {
                fail(res, 400, tooLongTextMessage);
                return;
            }
            const auto suggestions
                = assistant_.suggest(*feature, writingLanguage(request->language), request->text);
            std::vector<SuggestionItemResponseModel> items;
            items.reserve(suggestions.size());
            for (const auto& suggestion : suggestions)
                items.push_back(SuggestionItemResponseModel { suggestion.response, suggestion.match });
            // An empty suggestion list still gets 200, only with the message "No suggestions".
            answer(res, 200,
                wire::success(suggestions.empty() ? "No suggestions" : "Success", std::move(items)));
        }));

    server.Post("/user_creation",
        api([this](const httplib::Request& req, const std::string&, httplib::Response& res) {
            // user_id comes from the request parameters, not from the body, which this route
            // ignores.
            const std::string userId = req.get_param_value("user_id");
            if (!isCanonicalUserId(userId)) {
                fail(res, 400,
                    userId.empty() ? "Missing user_id" : "Bad user_id: expected an upper-case UUID");
                return;
            }
            // A failed registration gives 500; otherwise the value tells a new user from a repeat,
            // and both answer 200 with the id.
            auto registered = users_.registerUser(userId);
            if (!registered) {
                fail(res, 500, "Cannot register the user");
                return;
            }
            answer(res, 200, wire::success(*registered ? "User created" : "User already registered", userId));
        }));

    server.Post("/suggested_apps",
        api([this, scheme, &port](const httplib::Request&, const std::string&, httplib::Response& res) {
            const std::string base
                = scheme + "://" + options_.hostName + ":" + std::to_string(port) + "/icons/";
            std::vector<wire::SuggestedApp> apps {
                { "Lumetta", "app.lumetta", base + "app.svg" },
                { "Lumetta Keyboard", "app.lumetta.keys", base + "keyboard.svg" },
            };
            answer(res, 200, wire::success("Success", std::move(apps)));
        }));

    // Not wrapped by api(), so this document is served without checking the access header, and it
    // carries the token key and token.
    server.Get("/remote_config", [this, scheme, &port](const httplib::Request&, httplib::Response& res) {
        // The table points back at the listener that served the document.
        const std::string base = scheme + "://" + options_.hostName + ":" + std::to_string(port);
        res.status = 200;
        res.set_content(
            wire::remoteConfigDocument(base, options_.tokenKey, options_.accessToken), std::string(jsonType));
    });

    // The pattern admits only lower-case letters, so a name cannot carry separators or dots.
    // Feature icons are tried first, then app and keyboard.
    server.Get(R"(/icons/([a-z]+)\.svg)", [](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        std::optional<std::string> svg = featureIcon(name);
        if (!svg && name == "app")
            svg = iconSvg("L", "037AFF");
        if (!svg && name == "keyboard")
            svg = iconSvg("\u2328", "037AFF");
        if (!svg) {
            fail(res, 404, "No icon " + name);
            return;
        }
        // Icons are fixed texts, so clients may cache them for a day.
        res.set_header("Cache-Control", "max-age=86400");
        res.set_content(*svg, "image/svg+xml");
    });
    server.Get("/privacy", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(privacyPage, "text/html; charset=utf-8");
    });
    server.Get("/terms", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(termsPage, "text/html; charset=utf-8");
    });
}

std::expected<void, std::string> BackendServer::start()
{
    // The TLS listener is built first, so a bad certificate or key fails before anything is bound.
    https_ = std::make_unique<httplib::SSLServer>(
        options_.tls.serverCertificate.c_str(), options_.tls.serverKey.c_str());
    if (!https_->is_valid())
        return std::unexpected("Cannot load the TLS certificate " + options_.tls.serverCertificate.string());
    http_ = std::make_unique<httplib::Server>();
    // Each configure call gets the member that bind fills in later, keeping the handlers' port
    // reference valid for as long as the server lives.
    configure(*http_, "http", httpPort_);
    configure(*https_, "https", httpsPort_);

    // wanted 0 lets the system choose and stores the chosen port. Any other value is kept only if
    // binding succeeded, else bound becomes -1. The error text names the wanted port, 0 included.
    const auto bind = [&](httplib::Server& server, int wanted, int& bound,
                          std::string_view name) -> std::expected<void, std::string> {
        if (wanted == 0) {
            bound = server.bind_to_any_port(options_.bindAddress);
        } else {
            bound = server.bind_to_port(options_.bindAddress, wanted) ? wanted : -1;
        }
        if (bound <= 0)
            return std::unexpected("Cannot listen for " + std::string(name) + " on " + options_.bindAddress
                + ":" + std::to_string(wanted));
        return {};
    };
    // HTTPS is bound before HTTP; if HTTP then fails, HTTPS stays bound until stop or destruction.
    if (auto bound = bind(*https_, options_.httpsPort, httpsPort_, "HTTPS"); !bound)
        return bound;
    if (auto bound = bind(*http_, options_.httpPort, httpPort_, "HTTP"); !bound)
        return bound;
    httpsThread_ = std::thread([this] { https_->listen_after_bind(); });
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a listener that runs, so start() returns once both do.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every millisecond for up to 5 s; start returns success even if a listener is not yet
    // running at the deadline.
    while ((!http_->is_running() || !https_->is_running()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {};
}

// Stops both listeners before joining either; the null and joinable checks let it run when start
// failed partway or never ran.
void BackendServer::stop()
{
    if (http_)
        http_->stop();
    if (https_)
        https_->stop();
    if (httpThread_.joinable())
        httpThread_.join();
    if (httpsThread_.joinable())
        httpsThread_.join();
}

} // namespace lumetta
