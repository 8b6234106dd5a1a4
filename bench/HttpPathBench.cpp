// The request path's optimisations, each against the plain way it replaced, in the same run:
//  - easy handles kept by shape: the set-up of one request on a handle of the same shape, against
//    a handle reset and set up again and against a fresh handle (libcurl calls as the session
//    makes them, no transfer); and on the real session, requests that all have one shape against
//    requests that alternate POST and PUT, so every one finds its handle set up for the other;
//  - the remembered URL: comparing with the last accepted URL against parsing it again;
//  - the batch hand-off (MainQueue::Batch): 8 requests in flight on the real session whose
//    completions post through MainQueue::main() (collected by the worker's batch) against
//    completions that post to the queue itself, one task each.
#include "bench/HttpPathBench.h"

#include "platform/http/HttpSession.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/Url.h"
#include "platform/runtime/VirtualTimeQueue.h"
#include "testing/http/TestServer.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <curl/curl.h>
#include <string>
#include <sys/resource.h>
#include <utility>

namespace lumetta::bench {
namespace {

using lumetta::testing::Reply;
using lumetta::testing::TestServer;

constexpr const char* requestBody = R"({"language":"en","category":"grammar","text":"Hello there"})";
constexpr const char* replyBody = R"({"result":true,"responseMessage":"ok","data":"x"})";

TestServer& pathServer()
{
    static TestServer* instance = [] {
        auto* s = new TestServer;
        s->respond("/path", Reply::json(replyBody));
        return s;
    }();
    return *instance;
}

double processCpuMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Context switches of the whole process so far (its threads and the server's).
double contextSwitches()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
}

// CPU nanoseconds per iteration, as a counter the summary can read.
benchmark::Counter nanosecondsPerIteration(const benchmark::State& state)
{
    return benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The options HttpSession sets once per handle shape: the session's own set-up, with no CA file
// configured.
void setSessionOptions(CURL* easy)
{
    detail::configureSessionOptions(easy, HttpSessionConfiguration {}, false);
}

// What the session sets for every request, whatever the handle's shape.
void setRequestOptions(CURL* easy, const std::string& url, char* errorBuffer)
{
    curl_easy_setopt(easy, CURLOPT_PRIVATE, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(std::strlen(requestBody)));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
}

curl_slist* headerList()
{
    curl_slist* list = curl_slist_append(nullptr, "accept: application/json");
    list = curl_slist_append(list, "Content-Type: application/json");
    return curl_slist_append(list, "Expect:");
}

enum SetupKind { sameShape = 0, resetHandle = 1, freshHandle = 2 };

// One request's set-up on its easy handle, without the transfer.
void BM_HandleSetup(benchmark::State& state)
{
    const auto kind = static_cast<SetupKind>(state.range(0));
    const std::string url = pathServer().url("/path");
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = curl_easy_init();
    curl_slist* headers = headerList();
    setSessionOptions(easy);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    for (auto _ : state) {
        if (kind == freshHandle) {
            curl_easy_cleanup(easy);
            easy = curl_easy_init();
        } else if (kind == resetHandle) {
            curl_easy_reset(easy);
        }
        if (kind != sameShape) {
            setSessionOptions(easy);
            curl_slist* previous = std::exchange(headers, headerList());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
            curl_slist_free_all(previous);
        }
        setRequestOptions(easy, url, errorBuffer);
        benchmark::DoNotOptimize(easy);
    }
    state.counters["ns"] = nanosecondsPerIteration(state);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}
BENCHMARK(BM_HandleSetup)->ArgName("kind")->Arg(sameShape)->Arg(resetHandle)->Arg(freshHandle);

// Sends one request on `session` and waits for its answer on the main queue.
bool sendAndWait(VirtualTimeQueue& queue, HttpSession& session, HttpRequest request)
{
    bool done = false;
    bool ok = false;
    session.send(std::move(request), [&](HttpOutcome outcome) {
        const bool succeeded = !outcome.error && outcome.response && outcome.response->statusCode == 200;
        MainQueue::main().async([&, succeeded] {
            ok = succeeded;
            done = true;
        });
    });
    queue.runUntil([&] { return done; });
    return ok;
}

// Sequential requests on the real session; with `alternate`, POST and PUT take turns, so each
// request finds the one idle handle set up for the other method: reset and set up in full.
void BM_SessionShape(benchmark::State& state)
{
    const bool alternate = state.range(0) != 0;
    VirtualTimeQueue queue;
    MainQueue::Installation installation(queue);
    HttpSession session;
    const std::string url = pathServer().url("/path");
    const HeaderList headers { { "accept", "application/json" }, { "Content-Type", "application/json" } };
    int failures = 0;
    long count = 0;
    const double startCpu = processCpuMicroseconds();
    for (auto _ : state) {
        const HttpMethod method = alternate && count++ % 2 == 1 ? HttpMethod::put : HttpMethod::post;
        failures += sendAndWait(queue, session, { method, url, headers, std::string(requestBody) }) ? 0 : 1;
    }
    if (failures > 0)
        state.SkipWithError("requests failed");
    if (state.iterations() > 0)
        state.counters["cpu_us_per_req"]
            = (processCpuMicroseconds() - startCpu) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SessionShape)->ArgName("alternate")->Arg(0)->Arg(1)->UseRealTime();

// The session's check of a request's URL: parsed, or compared with the last one accepted.
void BM_UrlCheck(benchmark::State& state)
{
    const bool remembered = state.range(0) != 0;
    const std::string url = "https://api.lumetta.example/lustrel_result_v2?lang=en";
    const std::string lastAccepted = url;
    for (auto _ : state) {
        std::string request = url; // each request brings its own copy, as the session sees it
        bool accepted = remembered ? request == lastAccepted : Url::parse(request).has_value();
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["ns"] = nanosecondsPerIteration(state);
}
BENCHMARK(BM_UrlCheck)->ArgName("remembered")->Arg(0)->Arg(1);

// 8 requests in flight; each completion hands its answer to the main queue. `batched`: through
// MainQueue::main(), which the worker's batch collects into one task per turn; otherwise straight
// to the queue, one task (and one wake-up of a waiting main thread) per answer.
void BM_SessionBurst(benchmark::State& state)
{
    constexpr int inFlight = 8;
    const bool batched = state.range(0) != 0;
    VirtualTimeQueue queue;
    MainQueue::Installation installation(queue);
    HttpSession session;
    const std::string url = pathServer().url("/path");
    const HeaderList headers { { "accept", "application/json" }, { "Content-Type", "application/json" } };
    int failures = 0;
    const double startCpu = processCpuMicroseconds();
    const double startSwitches = contextSwitches();
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < inFlight; ++i) {
            session.send(
                { HttpMethod::post, url, headers, std::string(requestBody) }, [&](HttpOutcome outcome) {
                    const bool ok = !outcome.error && outcome.response && outcome.response->statusCode == 200;
                    MainQueue& target = batched ? MainQueue::main() : static_cast<MainQueue&>(queue);
                    target.async([&, ok] {
                        failures += ok ? 0 : 1;
                        ++done;
                    });
                });
        }
        queue.runUntil([&] { return done == inFlight; });
    }
    if (failures > 0)
        state.SkipWithError("requests failed");
    const double requests = static_cast<double>(state.iterations()) * inFlight;
    if (requests > 0) {
        state.counters["cpu_us_per_req"] = (processCpuMicroseconds() - startCpu) / requests;
        state.counters["switches_per_req"] = (contextSwitches() - startSwitches) / requests;
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}
BENCHMARK(BM_SessionBurst)->ArgName("batched")->Arg(0)->Arg(1)->UseRealTime();

} // namespace

void printRequestPathFigures(const MedianOf& median)
{
    struct Pair {
        const char* label;
        const char* counter;
        const char* with;
        const char* without;
    };
    const Pair pairs[] = {
        { "handle set-up, same shape vs reset", "ns", "BM_HandleSetup/kind:0", "BM_HandleSetup/kind:1" },
        { "handle set-up, same shape vs fresh", "ns", "BM_HandleSetup/kind:0", "BM_HandleSetup/kind:2" },
        { "session, one shape vs alternating: CPU", "cpu_us_per_req", "BM_SessionShape/alternate:0/real_time",
            "BM_SessionShape/alternate:1/real_time" },
        { "session, one shape vs alternating: rate", "items_per_second",
            "BM_SessionShape/alternate:0/real_time", "BM_SessionShape/alternate:1/real_time" },
        { "URL remembered vs parsed", "ns", "BM_UrlCheck/remembered:1", "BM_UrlCheck/remembered:0" },
        { "8 in flight, batched vs not: CPU", "cpu_us_per_req", "BM_SessionBurst/batched:1/real_time",
            "BM_SessionBurst/batched:0/real_time" },
        { "8 in flight, batched vs not: switches", "switches_per_req", "BM_SessionBurst/batched:1/real_time",
            "BM_SessionBurst/batched:0/real_time" },
        { "8 in flight, batched vs not: rate", "items_per_second", "BM_SessionBurst/batched:1/real_time",
            "BM_SessionBurst/batched:0/real_time" },
    };
    std::printf("request path (medians; ratio = with / without the optimisation):\n");
    for (const auto& pair : pairs) {
        const auto with = median(pair.counter, pair.with);
        const auto without = median(pair.counter, pair.without);
        if (!with || !without)
            continue;
        std::printf("  %-42s %-16s with %10.2f, without %10.2f, ratio %.2f\n", pair.label, pair.counter,
            *with, *without, *with / *without);
    }
}

} // namespace lumetta::bench
