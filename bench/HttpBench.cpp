// Small POSTs to a loopback server: through the request library (Pallo::customRequest, worker
// thread, decoding, main-queue hand-off) against raw libcurl multi with the same connection
// reuse, measured in the same run, sequentially and 8 at a time. Also the hand-off itself:
// time from the end of a transfer on the session's worker to the caller's code on the main
// queue. Prints the ratio library / raw at the end (target >= 0.8).
//
// Other work on the machine moves both sides a lot, so by default every benchmark runs 9 times
// in random order (raw and library interleaved) and the ratio is taken between the medians; the
// load average is printed with it. Any --benchmark_repetitions or interleaving flag given wins.
// On a small virtual machine the sequential rates of both sides jump between two levels (about
// 3x apart) with whether the threads meet on a busy or an idle CPU; the process CPU per request
// beside them, or an instruction count under callgrind, compares the two sides more steadily.
#include "PalloApi/Pallo.h"
#include "bench/HttpPathBench.h"
#include "bench/RepeatedRuns.h"
#include "platform/http/HttpSession.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/VirtualTimeQueue.h"
#include "testing/http/TestServer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <curl/curl.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using lumetta::testing::Reply;
using lumetta::testing::TestServer;
using Clock = std::chrono::steady_clock;

constexpr const char* requestBody = R"({"language":"en","category":"grammar","text":"Hello there"})";
constexpr const char* replyBody = R"({"result":true,"responseMessage":"ok","data":"x"})";

struct Envelope {
    std::optional<bool> result;
    static lumetta::Decoded<Envelope> decode(const lumetta::Json& json)
    {
        auto result = lumetta::optionalMember<bool>(json, "result");
        if (!result)
            return std::unexpected(result.error());
        return Envelope { *result };
    }
};

// CPU time of the whole process (client, worker and the server's threads): unlike the rate it
// hardly moves with other work on the machine.
double processCpuMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void reportCpuPerRequest(benchmark::State& state, double startCpu, int concurrency)
{
    const double requests = static_cast<double>(state.iterations()) * concurrency;
    if (requests > 0)
        state.counters["cpu_us_per_req"] = (processCpuMicroseconds() - startCpu) / requests;
}

TestServer& server()
{
    static TestServer* instance = [] {
        auto* s = new TestServer;
        s->respond("/bench", Reply::json(replyBody));
        return s;
    }();
    return *instance;
}

void BM_RawCurlMulti(benchmark::State& state)
{
    const int concurrency = static_cast<int>(state.range(0));
    const std::string url = server().url("/bench");
    CURLM* multi = curl_multi_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "accept: application/json");
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Expect:");
    std::vector<CURL*> easies(concurrency);
    std::vector<std::string> bodies(concurrency);
    auto sink = +[](char* data, std::size_t size, std::size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    };
    for (int i = 0; i < concurrency; ++i) {
        easies[i] = curl_easy_init();
        curl_easy_setopt(easies[i], CURLOPT_URL, url.c_str());
        curl_easy_setopt(easies[i], CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easies[i], CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easies[i], CURLOPT_USERAGENT, "Lumetta"); // the same bytes as the session sends
        curl_easy_setopt(easies[i], CURLOPT_POSTFIELDS, requestBody);
        curl_easy_setopt(easies[i], CURLOPT_WRITEFUNCTION, sink);
        curl_easy_setopt(easies[i], CURLOPT_WRITEDATA, &bodies[i]);
    }
    const double startCpu = processCpuMicroseconds();
    for (auto _ : state) {
        for (int i = 0; i < concurrency; ++i) {
            bodies[i].clear();
            curl_multi_add_handle(multi, easies[i]);
        }
        int running = concurrency;
        int done = 0;
        while (done < concurrency) {
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    curl_multi_remove_handle(multi, message->easy_handle);
                    ++done;
                }
            }
            if (done < concurrency)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        benchmark::DoNotOptimize(bodies.data());
    }
    reportCpuPerRequest(state, startCpu, concurrency);
    state.SetItemsProcessed(state.iterations() * concurrency);
    for (CURL* easy : easies)
        curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
}
BENCHMARK(BM_RawCurlMulti)->Arg(1)->Arg(8)->UseRealTime();

void BM_PalloCustomRequest(benchmark::State& state)
{
    const int concurrency = static_cast<int>(state.range(0));
    lumetta::VirtualTimeQueue queue;
    lumetta::MainQueue::Installation installation(queue);
    lumetta::Console::Capture quiet; // line A per response, kept off the terminal
    lumetta::Pallo pallo;
    const std::string url = server().url("/bench");
    const lumetta::Parameters parameters = *lumetta::parseJson(requestBody);
    const lumetta::HeaderList headers { { "accept", "application/json" },
        { "Content-Type", "application/json" } };
    int failures = 0;
    const double startCpu = processCpuMicroseconds();
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < concurrency; ++i) {
            pallo.customRequest(url, headers, lumetta::HttpMethod::post, parameters,
                lumetta::DecodeObject<Envelope> {}, [&](lumetta::PalloResult<Envelope> result) {
                    failures += result ? 0 : 1;
                    ++done;
                });
        }
        queue.runUntil([&] { return done == concurrency; });
    }
    reportCpuPerRequest(state, startCpu, concurrency);
    if (failures > 0)
        state.SkipWithError("requests failed");
    state.SetItemsProcessed(state.iterations() * concurrency);
}
BENCHMARK(BM_PalloCustomRequest)->Arg(1)->Arg(8)->UseRealTime();

// The hand-off the layers make: decode on the worker, post, run on the main queue.
void BM_CompletionHandOff(benchmark::State& state)
{
    lumetta::VirtualTimeQueue queue;
    lumetta::MainQueue::Installation installation(queue);
    lumetta::HttpSession session;
    const std::string url = server().url("/bench");
    double totalMicroseconds = 0;
    for (auto _ : state) {
        bool done = false;
        session.send(
            { lumetta::HttpMethod::post, url, { { "Content-Type", "application/json" } }, requestBody },
            [&](lumetta::HttpOutcome outcome) {
                const auto finished = Clock::now();
                auto decoded = lumetta::decodeResponse<Envelope>(outcome, lumetta::HttpMethod::post);
                lumetta::MainQueue::main().async([&, finished, ok = decoded.has_value()] {
                    totalMicroseconds
                        += std::chrono::duration<double, std::micro>(Clock::now() - finished).count();
                    benchmark::DoNotOptimize(ok);
                    done = true;
                });
            });
        queue.runUntil([&] { return done; });
    }
    state.counters["handoff_us"] = totalMicroseconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CompletionHandOff)->UseRealTime();

// Keeps the counters of every repetition so the medians can be compared after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            for (const auto& [counter, value] : run.counters)
                values[counter][run.run_name.str()].push_back(value.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> median(const std::string& counter, const std::string& name) const
    {
        auto byCounter = values.find(counter);
        if (byCounter == values.end())
            return std::nullopt;
        auto found = byCounter->second.find(name);
        if (found == byCounter->second.end() || found->second.empty())
            return std::nullopt;
        auto sorted = found->second;
        std::ranges::sort(sorted);
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

    // counter -> benchmark -> one value per repetition
    std::map<std::string, std::map<std::string, std::vector<double>>> values;
};

} // namespace

int main(int argc, char** argv)
{
    lumetta::bench::initializeWithRepetitions(argc, argv, 9);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* concurrency : { "1", "8" }) {
        const std::string suffix = std::string("/") + concurrency + "/real_time";
        const auto raw = reporter.median("items_per_second", "BM_RawCurlMulti" + suffix);
        const auto pallo = reporter.median("items_per_second", "BM_PalloCustomRequest" + suffix);
        if (!raw || !pallo)
            continue;
        std::printf("concurrency %s: raw libcurl %.0f req/s, Pallo %.0f req/s (medians), ratio %.2f "
                    "(target >= 0.80)\n",
            concurrency, *raw, *pallo, *pallo / *raw);
        const auto rawCpu = reporter.median("cpu_us_per_req", "BM_RawCurlMulti" + suffix);
        const auto palloCpu = reporter.median("cpu_us_per_req", "BM_PalloCustomRequest" + suffix);
        if (rawCpu && palloCpu)
            std::printf("  process CPU per request: raw %.1f us, Pallo %.1f us\n", *rawCpu, *palloCpu);
    }
    if (const auto handOff = reporter.median("handoff_us", "BM_CompletionHandOff/real_time"))
        std::printf("hand-off, transfer complete -> main queue: %.1f us (median)\n", *handOff);
    lumetta::bench::printRequestPathFigures(
        [&](const std::string& counter, const std::string& name) { return reporter.median(counter, name); });
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f on %u cores\n", load[0], load[1], load[2],
            std::thread::hardware_concurrency());
    benchmark::Shutdown();
    return 0;
}
