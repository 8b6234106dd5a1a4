#include "backend/server/BackendServer.h"

#include "backend/server/routes/ApiRoutes.h"
#include "backend/server/routes/Responses.h"
#include "backend/server/routes/StaticPages.h"
#include "backend/writing/text/TextTools.h"

#include <charconv>
#include <cstdint>
#include <httplib.h>
#include <limits>
#include <memory>
#include <optional>

namespace lumetta {
namespace {

using Clock = std::chrono::steady_clock;
using routes::fail;
using routes::statusMessage;

// When the current request started, set before routing on the thread that serves it.
thread_local std::optional<Clock::time_point> requestStart;

// Multipart bodies are parts, not one JSON document; every other type is read as JSON (clients
// such as `curl -d` label JSON as a form).
bool isMultipart(const httplib::Request& req)
{
    return text::lowercase(req.get_header_value("Content-Type")).starts_with("multipart/");
}

// Compares in time independent of where the texts differ.
bool sameSecret(std::string_view given, std::string_view expected)
{
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i])
            ^ static_cast<unsigned char>(expected[i % std::max<std::size_t>(expected.size(), 1)]);
    return difference == 0 && !expected.empty();
}

// The body length a request declares as a decimal number; a number past 64 bits counts as the
// largest. Nothing for no header or one that is not a number (the library answers those).
std::optional<std::uint64_t> declaredLength(const httplib::Request& req)
{
    if (!req.has_header("Content-Length"))
        return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint64_t>::max();
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return length;
}

bool declaresTooLarge(const httplib::Request& req)
{
    const auto length = declaredLength(req);
    return length && *length > maximumBodyBytes;
}

// Makes `res` the last answer on its connection: a body the client sent and the server did not
// read would otherwise be parsed as the next request. A content provider that reports failure
// once it has written the whole body is how a handler gets the library to close the connection.
void answerThenClose(const httplib::Request& req, httplib::Response& res)
{
    auto body = std::make_shared<const std::string>(std::move(res.body));
    const std::string type = res.get_header_value("Content-Type");
    res.body.clear();
    res.headers.erase("Content-Type");
    if (req.get_header_value("Connection") != "close")
        res.set_header("Connection", "close");
    res.set_content_provider(
        body->size(), type, [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            sink.write(body->data() + offset, length);
            return false;
        });
}

// A declared length over the limit is refused from the headers, before any of the body is read
// (or, for a client that waits for "100 Continue", sent).
void refuseTooLarge(const httplib::Request& req, httplib::Response& res)
{
    fail(res, 413, routes::tooLargeMessage());
    answerThenClose(req, res);
}

} // namespace

BackendServer::BackendServer(
    BackendServerOptions options, WritingAssistant& assistant, UserRegistry& users, RequestLog& log)
    : options_(std::move(options))
    , assistant_(assistant)
    , users_(users)
    , log_(log)
{
}

BackendServer::~BackendServer()
{
    stop();
}

void BackendServer::configure(httplib::Server& server, std::string scheme, const int& port)
{
    const std::size_t threads = options_.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1'000'000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    server.set_payload_max_length(maximumBodyBytes);

    server.set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
        requestStart = Clock::now();
        if (!declaresTooLarge(req))
            return 100;
        refuseTooLarge(req, res);
        return 413;
    });
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        requestStart = Clock::now();
        if (declaresTooLarge(req)) {
            refuseTooLarge(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "POST" && isMultipart(req)) {
            fail(res, 415, "Unsupported content type: send the body as JSON (application/json)");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        const auto now = Clock::now();
        const auto duration = requestStart
            ? std::chrono::duration_cast<std::chrono::microseconds>(now - *requestStart)
            : std::chrono::microseconds(0);
        requestStart.reset();
        log_.record(req.method, req.path, res.status, duration);
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Answers the library made itself get the envelope; those with content keep it.
        if (res.body.empty() && !res.has_header("Content-Type"))
            fail(res, res.status, statusMessage(res.status));
    });
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        fail(res, 500, statusMessage(500));
    });

    // Every API operation: the access header first, then the body (read here whatever its
    // content type says, so no form parsing and no form limit applies), then the operation.
    const auto api = [this](auto operation) {
        return [this, operation](const httplib::Request& req, httplib::Response& res,
                   const httplib::ContentReader& reader) {
            std::string body;
            bool tooLarge = false;
            const bool read = reader([&](const char* data, std::size_t length) {
                tooLarge = body.size() + length > maximumBodyBytes;
                if (!tooLarge)
                    body.append(data, length);
                return !tooLarge;
            });
            // A chunked body has no declared length: the limit stops it as it arrives. Either way the
            // rest of the body is unread, so the connection ends with the answer.
            if (tooLarge || res.status == 413) {
                refuseTooLarge(req, res);
                return;
            }
            if (!read) {
                fail(res, 400, statusMessage(400));
                answerThenClose(req, res);
                return;
            }
            if (!sameSecret(req.get_header_value(options_.tokenKey), options_.accessToken)) {
                fail(res, 401, statusMessage(401));
                return;
            }
            operation(req, body, res);
        };
    };
    const routes::Listener listener { options_, std::move(scheme), port };
    server.Post("/category",
        api([listener](const httplib::Request&, const std::string& body, httplib::Response& res) {
            routes::category(listener, body, res);
        }));
    server.Post("/lustrel_result_v2",
        api([this](const httplib::Request&, const std::string& body, httplib::Response& res) {
            routes::suggestions(assistant_, body, res);
        }));
    server.Post("/user_creation",
        api([this](const httplib::Request& req, const std::string&, httplib::Response& res) {
            routes::userCreation(users_, req, res);
        }));
    server.Post("/suggested_apps",
        api([listener](const httplib::Request&, const std::string&, httplib::Response& res) {
            routes::suggestedApps(listener, res);
        }));
    server.Get("/remote_config",
        [listener](const httplib::Request&, httplib::Response& res) { routes::remoteConfig(listener, res); });
    server.Get(R"(/icons/([a-z]+)\.svg)", routes::icon);
    server.Get("/privacy", routes::privacyPage);
    server.Get("/terms", routes::termsPage);
}

std::expected<void, std::string> BackendServer::start()
{
    https_ = std::make_unique<httplib::SSLServer>(
        options_.tls.serverCertificate.c_str(), options_.tls.serverKey.c_str());
    if (!https_->is_valid())
        return std::unexpected("Cannot load the TLS certificate " + options_.tls.serverCertificate.string());
    http_ = std::make_unique<httplib::Server>();
    configure(*http_, "http", httpPort_);
    configure(*https_, "https", httpsPort_);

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
    if (auto bound = bind(*https_, options_.httpsPort, httpsPort_, "HTTPS"); !bound)
        return bound;
    if (auto bound = bind(*http_, options_.httpPort, httpPort_, "HTTP"); !bound)
        return bound;
    httpsThread_ = std::thread([this] { https_->listen_after_bind(); });
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a listener that runs, so start() returns once both do.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((!http_->is_running() || !https_->is_running()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {};
}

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
