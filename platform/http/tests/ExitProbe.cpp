// A program that ends while its requests are in flight, for HttpExitTests.
//
//   http_exit_probe stop|exit URL
//
// Sends one request to URL on the shared session and one on a session of its own that it never
// destroys (as the request library keeps its sessions), prints "sent", then reads a line from its
// standard input: the test answers once the server holds both requests. Then, with "stop", it
// calls HttpSession::stopAll() while its main queue is still installed (as Lumetta does after its
// event loop) and sends one more request; with "exit" it leaves everything to exit(). Each
// completion prints "completion <error kind>" (or "completion answered") at once.
//
// The probe starts no thread of its own: a thread besides the main one still alive while static
// objects are torn down is an HTTP worker that outlived main, and the probe ends with status 70.
#include "platform/config/DeploymentSettings.h"
#include "platform/http/HttpSession.h"
#include "platform/runtime/BlockingMainQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace lumetta;

int threadCount()
{
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// Made before any session, so its destructor runs after everything the sessions set up for the
// process's exit, in the stretch where a program's static objects go.
struct TeardownCheck {
    ~TeardownCheck()
    {
        if (const int threads = threadCount(); threads != 1) {
            std::fprintf(stderr, "http_exit_probe: %d threads still running after main\n", threads);
            std::fflush(nullptr);
            std::_Exit(70);
        }
    }
};

HttpSession::Completion printing()
{
    return [](HttpOutcome outcome) {
        const char* kind = outcome.error
            ? (outcome.error->kind == HttpError::Kind::cancelled ? "cancelled" : "other")
            : "answered";
        std::printf("completion %s\n", kind);
        std::fflush(stdout);
        // Hands over to the main queue, as the request library does.
        MainQueue::main().async([] {});
    };
}

} // namespace

int main(int argc, char** argv)
{
    static TeardownCheck teardownCheck;
    if (argc != 3 || (std::strcmp(argv[1], "stop") != 0 && std::strcmp(argv[1], "exit") != 0)) {
        std::fputs("usage: http_exit_probe stop|exit URL\n", stderr);
        return 2;
    }
    const bool stop = std::strcmp(argv[1], "stop") == 0;
    const std::string url = argv[2];

    BlockingMainQueue queue;
    MainQueue::Installation installation(queue);
    auto* own = new HttpSession(
        HttpSessionConfiguration { .caFile = DeploymentSettings::current().caFile }); // never destroyed
    HttpSession::shared().send({ HttpMethod::get, url, {}, {} }, printing());
    own->send({ HttpMethod::get, url, {}, {} }, printing());
    std::puts("sent");
    std::fflush(stdout);

    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        return 3;
    if (stop) {
        HttpSession::stopAll();
        own->send({ HttpMethod::get, url, {}, {} }, printing());
    }
    return 0;
}
