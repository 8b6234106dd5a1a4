/*
 * Turns the deployment settings into default backend options, then lays command-line arguments
 * over them, checking each value's shape and range. Arguments are read left to right, so a later
 * option replaces an earlier one. usage prints whatever defaults it is given, not the parsed
 * result. number and hostOf are the helpers that do the checking and the host extraction.
 */
#include "backend/server/BackendOptions.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"

#include <charconv>

namespace lumetta {
namespace {

// Accepts only text that is a whole decimal number within [low, high]: with 0..65535, "8443" gives
// 8443, "80x" fails because parsing stops early, and "-1" parses but falls below low.
std::optional<long> number(std::string_view text, long low, long high)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// "host:port" → "host"; "[::1]:8443" → "[::1]".
std::string hostOf(std::string_view hostAndPort)
{
    // A bracketed IPv6 host keeps its brackets up to the closing ']'; with no ']' the whole text
    // is kept.
    if (hostAndPort.starts_with('[')) {
        const auto close = hostAndPort.find(']');
        return std::string(
            hostAndPort.substr(0, close == std::string_view::npos ? hostAndPort.size() : close + 1));
    }
    const auto colon = hostAndPort.find(':');
    // Exactly one colon means host:port; text with several colons, such as a bare "::1", is taken
    // as a host and kept whole.
    if (colon != std::string_view::npos && hostAndPort.find(':', colon + 1) == std::string_view::npos)
        return std::string(hostAndPort.substr(0, colon));
    return std::string(hostAndPort);
}

} // namespace

BackendOptions BackendOptions::defaults(const DeploymentSettings& settings)
{
    BackendOptions options;
    options.httpsPort = settings.backendHttpsPort;
    options.httpPort = settings.backendHttpPort;
    options.token = settings.accessToken;
    options.hostName = hostOf(settings.backendHost);
    // A deployment without a backend host falls back to IPv4 loopback.
    if (options.hostName.empty())
        options.hostName = "127.0.0.1";
    options.dataDir = DeviceHome(settings.deviceHome).root() / "Backend";
    return options;
}

std::expected<BackendOptions, std::string> BackendOptions::parse(
    std::span<const std::string_view> arguments, BackendOptions options)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> value;
        // Only "--" names are split at '=', so "--token=abc" gives the name "--token" and the
        // value "abc"; "-h=x" stays one name.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Help takes no value and is only recorded here; main acts on it once parsing has
        // finished.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (!value) {
            if (i + 1 >= arguments.size())
                return std::unexpected("Option " + std::string(name) + " needs a value");
            // The next argument is taken even if it starts with "--", so "--token --help" sets the
            // token to "--help".
            value = arguments[++i];
        }
        const std::string text(*value);
        // Shared by both port options: it writes the target only when the text is a valid port.
        const auto port = [&](int& target) -> std::expected<void, std::string> {
            const auto parsed = number(text, 0, 65535);
            if (!parsed)
                return std::unexpected(
                    "Option " + std::string(name) + " takes a port from 0 to 65535, not " + text);
            target = static_cast<int>(*parsed);
            return {};
        };
        if (name == "--https-port") {
            if (auto ok = port(options.httpsPort); !ok)
                return std::unexpected(ok.error());
        } else if (name == "--http-port") {
            if (auto ok = port(options.httpPort); !ok)
                return std::unexpected(ok.error());
        } else if (name == "--data-dir") {
            if (text.empty())
                return std::unexpected("Option --data-dir needs a folder");
            options.dataDir = text;
        } else if (name == "--token") {
            if (text.empty())
                return std::unexpected("Option --token needs a value");
            options.token = text;
        } else if (name == "--host-name") {
            // Rejects characters that would end or alter the host part of the URLs built from this
            // name.
            if (text.empty() || text.find_first_of("/?#@ ") != std::string::npos)
                return std::unexpected("Option --host-name takes a host name, not " + text);
            options.hostName = text;
        } else if (name == "--llm-url") {
            // An empty value keeps any earlier URL, so "--llm-url=" cannot clear one set before
            // it.
            if (!text.empty())
                options.llmUrl = text;
        } else if (name == "--llm-model") {
            options.llmModel = text;
        } else if (name == "--llm-timeout") {
            const auto parsed = number(text, 100, 600'000);
            if (!parsed)
                return std::unexpected("Option --llm-timeout takes milliseconds from 100 to 600000");
            options.llmTimeout = std::chrono::milliseconds(*parsed);
        } else if (name == "--threads") {
            // Accepts a count from 2 to 1024; anything outside that range is an error.
            const auto parsed = number(text, 2, 1024);
            if (!parsed)
                return std::unexpected("Option --threads takes a count from 2 to 1024");
            options.threads = static_cast<std::size_t>(*parsed);
        } else {
            // Any name not matched above is refused, including single-dash names other than -h.
            return std::unexpected("Unknown option " + std::string(name) + " (see --help)");
        }
    }
    return options;
}

std::string BackendOptions::usage(const BackendOptions& defaults)
{
    return "Usage: lumetta-backend [options]\n"
           "The Lumetta reference backend and remote-configuration service, on loopback.\n\n"
           "  --https-port N     HTTPS port (default "
        + std::to_string(defaults.httpsPort)
        + "; 0 picks a free one)\n"
          "  --http-port N      plain HTTP port (default "
        + std::to_string(defaults.httpPort)
        + "; 0 picks a free one)\n"
          "  --data-dir PATH    users database and TLS files (default "
        + defaults.dataDir.string()
        + ")\n"
          "  --token TEXT       access token every API call must carry (default: the deployment's token)\n"
          "  --host-name HOST   host in the URLs of the remote configuration (default "
        + defaults.hostName
        + ")\n"
          "  --llm-url URL      OpenAI-compatible chat-completions endpoint asked first by rewriting "
          "features\n"
          "  --llm-model NAME   model name sent to that endpoint (default "
        + defaults.llmModel
        + ")\n"
          "  --llm-timeout MS   time-out of a model request (default "
        + std::to_string(defaults.llmTimeout.count())
        + ")\n"
          "  --threads N        worker threads per listener (default "
        + std::to_string(defaults.threads)
        + ")\n"
          "  --help             this text\n\n"
          "At start it prints one line: lumetta-backend: http=HOST:PORT https=HOST:PORT cert=PATH\n"
          "where PATH is the certificate authority that clients trust (e.g. LUMETTA_CA_FILE).\n";
}

} // namespace lumetta
