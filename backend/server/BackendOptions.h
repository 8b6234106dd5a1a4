#pragma once

// Command-line options of lumetta-backend, with the deployment settings as defaults.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumetta {

struct DeploymentSettings;

struct BackendOptions {
    int httpsPort = 0;
    int httpPort = 0;
    std::filesystem::path dataDir;
    std::string token;
    std::string hostName; // as it appears in URLs ("127.0.0.1", "example.org", "[::1]")
    std::optional<std::string> llmUrl;
    std::string llmModel = "default";
    std::chrono::milliseconds llmTimeout { 5000 };
    std::size_t threads = 96;
    bool help = false;

    // Defaults from the deployment: its ports, token, the host of its backend host, and
    // <device home>/Backend as data folder.
    static BackendOptions defaults(const DeploymentSettings& settings);
    // Reads "--name value" and "--name=value"; an error text for unknown or malformed options.
    static std::expected<BackendOptions, std::string> parse(
        std::span<const std::string_view> arguments, BackendOptions defaults);
    static std::string usage(const BackendOptions& defaults);
};

} // namespace lumetta
