#pragma once

// The HTTP side of lumetta-backend: the API routes (every operation a POST with a JSON body and
// an envelope answer), the remote-configuration document, icons and the two web pages, served
// over HTTPS and plain HTTP on loopback, each with its own thread pool and keep-alive.
//
// Lifetime: start() binds both listeners and serves on background threads until stop() or
// destruction. The assistant, registry and log must outlive the server.

#include "backend/TlsMaterial.h"

#include <chrono>
#include <condition_variable>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace lumetta {

class UserRegistry;
class WritingAssistant;

// One line per request: method, path (never the query or the body), status and duration.
// Request threads only append to a buffer under a short lock; a writer thread of its own writes
// the buffer out every few milliseconds, so no request waits for the disk. Lines beyond 8 MiB
// of backlog (a stalled disk) are dropped. Destruction writes what is left.
class RequestLog {
public:
    explicit RequestLog(int fd);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void record(
        std::string_view method, std::string_view path, int status, std::chrono::microseconds duration);

private:
    void writeOut(std::string& lines);

    int fd_;
    std::mutex lock_; // guards pending_
    std::condition_variable_any wake_;
    std::string pending_;
    std::jthread writer_; // last: stops and joins before the members above go
};

struct BackendServerOptions {
    std::string bindAddress = "127.0.0.1";
    int httpsPort = 0; // 0: an ephemeral port
    int httpPort = 0;
    std::string tokenKey = "access-token";
    std::string accessToken;
    // Host in the URLs that the remote configuration hands out.
    std::string hostName = "127.0.0.1";
    std::size_t threads = 96; // per listener; each keep-alive connection holds one
    TlsFiles tls;
};

inline constexpr std::size_t maximumBodyBytes = 64 * 1024;
inline constexpr std::size_t maximumTextCharacters = 10'000;

class BackendServer {
public:
    BackendServer(
        BackendServerOptions options, WritingAssistant& assistant, UserRegistry& users, RequestLog& log);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Binds both ports and starts serving; an error names the listener that failed.
    std::expected<void, std::string> start();
    void stop();

    int httpPort() const { return httpPort_; }
    int httpsPort() const { return httpsPort_; }

private:
    void configure(httplib::Server& server, std::string scheme, const int& port);

    BackendServerOptions options_;
    WritingAssistant& assistant_;
    UserRegistry& users_;
    RequestLog& log_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<httplib::Server> https_;
    std::thread httpThread_;
    std::thread httpsThread_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
};

} // namespace lumetta
