#pragma once

// A loopback HTTP proxy in front of a real lumetta-backend that keeps every request it forwards,
// so a test can read what the programs sent (the backend itself logs no bodies). The remote
// configuration it forwards has its endpoint table pointed at the proxy, so the programs that
// fetch it through the proxy send everything else through it too.
// Threads: requests are forwarded on the server's threads; requests() may be read from any thread.

#include "testing/http/TestServer.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumetta::testing {

class RecordingProxy {
public:
    // Forwards to http://127.0.0.1:backendHttpPort.
    explicit RecordingProxy(int backendHttpPort);

    // "http://127.0.0.1:<port>/remote_config": the URL the programs fetch their configuration from.
    std::string remoteConfigUrl() const { return server_.url("/remote_config"); }
    int port() const { return server_.port(); }
    std::vector<RecordedRequest> requestsTo(std::string_view path) const { return server_.requestsTo(path); }
    std::vector<RecordedRequest> requests() const { return server_.requests(); }

private:
    int backendPort_;
    TestServer server_;
};

} // namespace lumetta::testing
