// lumetta-backend: the reference backend and remote-configuration service.
#include "backend/server/BackendOptions.h"
#include "backend/server/BackendServer.h"
#include "backend/server/TlsMaterial.h"
#include "backend/server/UserRegistry.h"
#include "backend/writing/WritingAssistant.h"
#include "backend/writing/grammar/LinkParser.h"
#include "backend/writing/model/LlmClient.h"
#include "backend/writing/spelling/SpellChecker.h"
#include "platform/config/DeploymentSettings.h"

#include <csignal>
#include <cstdio>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Strips the brackets from an IPv6 literal as URLs write it, so "[::1]" becomes "::1" for the TLS
// files; any other host name passes unchanged.
std::string tlsHost(std::string hostName)
{
    if (hostName.starts_with('[') && hostName.ends_with(']'))
        return hostName.substr(1, hostName.size() - 2);
    return hostName;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace lumetta;
    // The same defaults serve as the base that parse fills in and as the values that usage shows.
    const BackendOptions defaults = BackendOptions::defaults(DeploymentSettings::current());
    // Skips argv[0], the program name.
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto options = BackendOptions::parse(arguments, defaults);
    if (!options) {
        std::fprintf(stderr, "lumetta-backend: %s\n", options.error().c_str());
        // Exit code 2 means bad options; start-up failures below exit with 1.
        return 2;
    }
    // Help is acted on only after every argument has parsed, so an invalid option still fails even
    // when --help is given.
    if (options->help) {
        std::fputs(BackendOptions::usage(defaults).c_str(), stdout);
        return 0;
    }

    // Signals are taken by sigwait below; block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    // Threads started later inherit this mask, so these signals stay pending until sigwait takes
    // them, instead of ending the process or landing on a worker thread.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A write to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::error_code error;
    // The call also succeeds when the folder already exists.
    std::filesystem::create_directories(options->dataDir, error);
    if (error) {
        std::fprintf(stderr, "lumetta-backend: cannot create %s: %s\n", options->dataDir.c_str(),
            error.message().c_str());
        return 1;
    }
    // Leaves only the owner with read, write and execute rights on the folder.
    std::filesystem::permissions(options->dataDir, std::filesystem::perms::owner_all, error);

    auto users = UserRegistry::open(options->dataDir / "users.db");
    if (!users) {
        std::fprintf(stderr, "lumetta-backend: %s\n", users.error().c_str());
        return 1;
    }
    // The TLS files live under <data dir>/tls.
    auto tls = ensureTlsMaterial(options->dataDir / "tls", tlsHost(options->hostName));
    if (!tls) {
        std::fprintf(stderr, "lumetta-backend: %s\n", tls.error().c_str());
        return 1;
    }

    // Dictionaries, word lists and the parser load once, before the server says it is ready:
    // no request waits for them, and the request threads share them read-only.
    SpellChecker speller;
    // Preloading runs beside the model client and parser set-up; the join below ensures it has
    // finished before the speller is checked or used.
    std::jthread preload([&speller] { speller.preload(); });
    std::optional<LlmClient> llm;
    // The model client exists only when --llm-url was given with a non-empty URL.
    if (options->llmUrl)
        llm.emplace(LlmClient::Options { *options->llmUrl, options->llmModel, options->llmTimeout });
    // The English parser's dictionary, loaded once and shared by every request thread.
    const std::unique_ptr<LinkParser> parser = LinkParser::open();
    // A missing parser is reported but does not stop start-up.
    if (!parser)
        std::fprintf(
            stderr, "lumetta-backend: no link-grammar dictionary for English; grammar keeps to rules\n");
    preload.join();
    // Both are package dependencies; without them the service still answers, less well.
    if (!speller.isAvailable(WritingLanguage::english))
        std::fprintf(
            stderr, "lumetta-backend: no hunspell dictionary for English; spelling accepts every word\n");
    else if (speller.frequency(WritingLanguage::english, "the") == 0)
        std::fprintf(stderr,
            "lumetta-backend: no English word list in %s; spelling ranks by typing cost alone\n",
            SpellChecker::defaultWordData().c_str());
    // The assistant keeps pointers to the speller, client and parser, all local to main, so they
    // outlive the server; the client pointer is null when no URL was given.
    WritingAssistant assistant(speller, llm ? &*llm : nullptr, parser.get());
    RequestLog log(STDERR_FILENO);

    BackendServerOptions serverOptions;
    serverOptions.httpsPort = options->httpsPort;
    serverOptions.httpPort = options->httpPort;
    serverOptions.accessToken = options->token;
    serverOptions.hostName = options->hostName;
    serverOptions.threads = options->threads;
    serverOptions.tls = *tls;
    BackendServer server(serverOptions, assistant, **users, log);
    if (auto started = server.start(); !started) {
        std::fprintf(stderr, "lumetta-backend: %s\n", started.error().c_str());
        return 1;
    }
    // The ports are read from the server after binding, so a requested port 0 prints the port that
    // was actually picked.
    std::printf("lumetta-backend: http=%s:%d https=%s:%d cert=%s\n", serverOptions.bindAddress.c_str(),
        server.httpPort(), serverOptions.bindAddress.c_str(), server.httpsPort(),
        tls->authorityCertificate.c_str());
    if (llm)
        std::printf("lumetta-backend: rewriting asks %s first\n", llm->endpoint().c_str());
    // Flushes at once so that a process reading stdout through a pipe sees the ready line.
    std::fflush(stdout);

    int received = 0;
    // Blocks until SIGINT, SIGTERM or SIGHUP arrives; received holds its number.
    sigwait(&signals, &received);
    std::fprintf(stderr, "lumetta-backend: stopping (signal %d)\n", received);
    // Stops both listeners and joins their threads before the assistant and registry go out of
    // scope.
    server.stop();
    return 0;
}
