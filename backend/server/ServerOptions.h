#pragma once

// What the HTTP side is told at start (addresses, ports, access token, TLS material) and the
// limits every route applies. Read by the server and by the routes; plain values, no threads.

#include "backend/server/TlsMaterial.h"

#include <cstddef>
#include <string>

namespace lumetta {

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

} // namespace lumetta
