// Cost of a main-queue hop: posting and running a task on the virtual-time queue, against a
// plain std::function call as the baseline.
#include "platform/runtime/VirtualTimeQueue.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace {

void BM_BaselineFunctionCall(benchmark::State& state)
{
    int counter = 0;
    std::function<void()> fn = [&] { ++counter; };
    for (auto _ : state) {
        fn();
        benchmark::DoNotOptimize(counter);
    }
}
BENCHMARK(BM_BaselineFunctionCall);

void BM_PostAndRun(benchmark::State& state)
{
    lumetta::VirtualTimeQueue queue;
    int counter = 0;
    for (auto _ : state) {
        queue.async([&] { ++counter; });
        queue.runUntilIdle();
        benchmark::DoNotOptimize(counter);
    }
}
BENCHMARK(BM_PostAndRun);

} // namespace

BENCHMARK_MAIN();
