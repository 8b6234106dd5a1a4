#pragma once

// The HTTP side of lumetta-backend: the API routes (every operation a POST with a JSON body and
// an envelope answer), the remote-configuration document, icons and the two web pages, served
// over HTTPS and plain HTTP on loopback, each with its own thread pool and keep-alive. The server
// checks the access token, reads bodies and logs requests; the routes themselves live in
// backend/server/routes/ (ApiRoutes.h, StaticPages.h).
//
// Lifetime: start() binds both listeners and serves on background threads until stop() or
// destruction. The assistant, registry and log must outlive the server.

#include "backend/server/RequestLog.h"
#include "backend/server/ServerOptions.h"

#include <expected>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace lumetta {

class UserRegistry;
class WritingAssistant;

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
