// Parsing cost of lumetta::parseJsonText against nlohmann::json::parse(text, nullptr, false), both
// building the same Json, on (a) the smallest answer the request library sees and (b) a ~2 KB API
// answer. Each case runs in repetitions interleaved with its baseline; after the table it prints
// the ratio of the median CPU times, nlohmann / ours (target >= 2.5 on the small body).
#include "bench/RepeatedRuns.h"
#include "platform/json/JsonParser.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using lumetta::Json;

const std::string kSmallBody = R"({"result":true,"responseMessage":"ok","data":"x"})";

// An envelope like the backend's list answers: ten rows of strings, integers, floats, booleans,
// null, nested arrays and an object, with an escape and a non-ASCII character here and there.
std::string apiAnswer()
{
    std::string text = R"({"result":true,"responseMessage":"Suggestions loaded \u2014 10 items","data":[)";
    for (int i = 0; i < 10; ++i) {
        if (i > 0)
            text += ',';
        text += R"({"id":)" + std::to_string(48213 + i * 7) + R"(,"title":"Friendlier tone #)"
            + std::to_string(i) + R"(","text":"Thanks, caf\u00e9 at 3?",)" + R"("score":0.)"
            + std::to_string(8125 + i * 31) + R"(,"weight":-1.25e-2,"premium":)"
            + (i % 2 == 0 ? "true" : "false") + R"(,"expiresAt":null,"tags":["tone","friendly","en"],)"
            + R"("ranges":[[0,12],[15,)" + std::to_string(20 + i)
            + R"(]],"author":{"name":"Léa","verified":true}})";
    }
    return text + "]}";
}

const std::string kApiAnswer = apiAnswer();

const std::string& bodyFor(std::string_view name)
{
    return name == "small" ? kSmallBody : kApiAnswer;
}

void BM_Nlohmann(benchmark::State& state, std::string_view body)
{
    const std::string& text = bodyFor(body);
    for (auto _ : state) {
        Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Lumetta(benchmark::State& state, std::string_view body)
{
    const std::string& text = bodyFor(body);
    const auto ours = lumetta::parseJsonText(text);
    if (!ours || *ours != Json::parse(text, nullptr, false)) {
        state.SkipWithError("the parsers disagree on this body");
        return;
    }
    for (auto _ : state) {
        auto json = lumetta::parseJsonText(text);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_Nlohmann, small, "small");
BENCHMARK_CAPTURE(BM_Lumetta, small, "small");
BENCHMARK_CAPTURE(BM_Nlohmann, api, "api");
BENCHMARK_CAPTURE(BM_Lumetta, api, "api");

} // namespace

int main(int argc, char** argv)
{
    lumetta::bench::initializeWithRepetitions(argc, argv, 5);
    lumetta::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* body : { "small", "api" }) {
        const auto theirs = reporter.median(std::string("BM_Nlohmann/") + body);
        const auto ours = reporter.median(std::string("BM_Lumetta/") + body);
        if (!theirs || !ours)
            continue;
        std::printf("%s body (%zu bytes): nlohmann %.0f ns, Lumetta %.0f ns (medians), ratio %.2f%s\n", body,
            bodyFor(body).size(), *theirs, *ours, *theirs / *ours,
            std::string_view(body) == "small" ? " (target >= 2.5)" : "");
    }
    return 0;
}
