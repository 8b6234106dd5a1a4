#pragma once

// Shared start of the benchmarks that compare against a baseline in the same run: other work on
// the machine moves both sides a lot, so each case runs several times, interleaved at random with
// its baseline, and the figures are compared between medians. A repetition or interleaving flag
// given on the command line wins.

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta::bench {

// Calls benchmark::Initialize with `repetitions` and random interleaving unless the command line
// sets them.
inline void initializeWithRepetitions(int argc, char** argv, int repetitions)
{
    auto given = [&](std::string_view flag) {
        for (int i = 1; i < argc; ++i) {
            if (std::string_view(argv[i]).starts_with(flag))
                return true;
        }
        return false;
    };
    std::vector<std::string> extra;
    if (!given("--benchmark_repetitions"))
        extra.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
    if (!given("--benchmark_enable_random_interleaving"))
        extra.push_back("--benchmark_enable_random_interleaving=true");
    std::vector<char*> arguments(argv, argv + argc);
    for (auto& flag : extra)
        arguments.push_back(flag.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data()); // copies what it keeps
}

} // namespace lumetta::bench
