// The bottom sheet's spring: nanoseconds per step of SpringAnimator against the same damped
// oscillator written inline on plain doubles, allocations per step (counted by the replaced
// global operator new; target 0), and the frames a 300-point drag release takes to settle on the
// frame clock. The run ends with the ratio of the medians (SpringAnimator / inline).

#include "bench/RepeatedRuns.h"
#include "bottomsheet/physics/SheetGeometry.h"
#include "bottomsheet/physics/SpringAnimator.h"
#include "platform/runtime/VirtualTimeQueue.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// The replaced allocator: counts every allocation, then takes the memory from malloc. GCC sees
// the free() inside a replaced operator delete as freeing memory from `new`; here it is malloc's.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<std::size_t> allocations { 0 };
} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using namespace lumetta;

constexpr double frameStep = 1.0 / 60.0;
constexpr double dragDistance = 300;

void BM_SpringAnimatorStep(benchmark::State& state)
{
    VirtualTimeQueue queue; // never runs: the steps are called directly
    SpringAnimator spring(sheet::springDampingRatio, sheet::springFrequencyResponse, 1.0, queue);
    double constraint = 0; // what the sheet's animation writes each frame
    spring.animations.push_back([&constraint](Vector2D value) { constraint = value.y; });
    spring.toPosition = { 0, 300 };
    spring.position = { 0, dragDistance };

    const auto before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        spring.step(frameStep);
        if (spring.position.x == 0 && spring.position.y == 0)
            spring.position = { 0, dragDistance }; // settled: release it again
        benchmark::DoNotOptimize(constraint);
    }
    const auto counted = allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_step"]
        = static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpringAnimatorStep);

// Baseline: the same integration and settle test on plain doubles, no callbacks.
void BM_InlineOscillatorStep(benchmark::State& state)
{
    const double omega = 2 * std::numbers::pi / sheet::springFrequencyResponse;
    const double stiffness = omega * omega;
    const double damping = 2 * sheet::springDampingRatio * omega;
    double px = 0, py = dragDistance, vx = 0, vy = 0;
    double constraint = 0;
    for (auto _ : state) {
        px += vx * frameStep;
        py += vy * frameStep;
        vx += (-vx * damping - px * stiffness) * frameStep;
        vy += (-vy * damping - py * stiffness) * frameStep;
        if (std::hypot(px, py) < 1 && std::hypot(vx, vy) < 1) {
            px = 0;
            py = dragDistance;
        }
        constraint = 300 - py;
        benchmark::DoNotOptimize(constraint);
    }
}
BENCHMARK(BM_InlineOscillatorStep);

struct SettleFigures {
    std::size_t frames = 0;
    double allocationsPerFrame = 0;
};

// A release `dragDistance` below the target with `speed` points per second toward it, run on
// the frame clock until the completion.
SettleFigures settleOnFrameClock(double speed)
{
    VirtualTimeQueue queue;
    SpringAnimator spring(sheet::springDampingRatio, sheet::springFrequencyResponse, 1.0, queue);
    SettleFigures figures;
    bool settled = false;
    spring.animations.push_back([&figures](Vector2D) { ++figures.frames; });
    spring.completion = [&settled](bool) { settled = true; };
    spring.fromPosition = { 0, 300 + dragDistance };
    spring.toPosition = { 0, 300 };
    spring.position = { 0, -dragDistance };
    spring.initialVelocity = { 0, -speed };
    spring.velocity = { 0, speed };
    const auto before = allocations.load(std::memory_order_relaxed);
    spring.start();
    while (!settled && queue.now() < Seconds(60))
        queue.advance(Seconds(frameStep));
    figures.allocationsPerFrame = static_cast<double>(allocations.load(std::memory_order_relaxed) - before)
        / static_cast<double>(std::max<std::size_t>(figures.frames, 1));
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    lumetta::bench::initializeWithRepetitions(argc, argv, 5);
    lumetta::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto spring = reporter.median("BM_SpringAnimatorStep");
    const auto inline_ = reporter.median("BM_InlineOscillatorStep");
    if (spring && inline_)
        std::printf("spring step: SpringAnimator %.2f ns, inline oscillator %.2f ns (medians), ratio %.2f\n",
            *spring, *inline_, *spring / *inline_);
    for (double speed : { 0.0, 1500.0 }) {
        const auto figures = settleOnFrameClock(speed);
        std::printf(
            "300-point release at %.0f pt/s: settles in %zu frames (%.2f s at 60 Hz), %.2f allocations per "
            "frame on the clock\n",
            speed, figures.frames, static_cast<double>(figures.frames) / 60.0, figures.allocationsPerFrame);
    }
    return 0;
}
