#pragma once

// The backend's TLS files, made on first start with OpenSSL: a local certificate authority
// (whose certificate clients trust, e.g. through LUMETTA_CA_FILE) and a server certificate it
// signs for localhost, 127.0.0.1, ::1 and the configured host name. Keys are written 0600.
// Later starts reuse the files; the server certificate is issued again when it no longer covers
// the host name or is about to expire. Not thread-safe: call once at start.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumetta {

struct TlsFiles {
    std::filesystem::path authorityCertificate; // ca.pem: what clients trust
    std::filesystem::path serverCertificate; // server.pem: server certificate, then the authority
    std::filesystem::path serverKey; // server-key.pem
};

std::expected<TlsFiles, std::string> ensureTlsMaterial(
    const std::filesystem::path& folder, std::string_view hostName);

} // namespace lumetta
