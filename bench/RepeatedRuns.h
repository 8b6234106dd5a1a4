#pragma once

// Shared start of the benchmarks that compare against a baseline in the same run: other work on
// the machine moves both sides a lot, so each case runs several times, interleaved at random with
// its baseline, and the figures are compared between medians. A repetition or interleaving flag
// given on the command line wins.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <optional>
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

// Prints the usual table and keeps one figure of every repetition, so the medians of a case and
// its baseline can be compared after the table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    using Figure = std::function<std::optional<double>(const Run&)>;

    // The CPU time of a repetition, in the benchmark's unit.
    static Figure cpuTime()
    {
        return [](const Run& run) { return std::optional<double>(run.GetAdjustedCPUTime()); };
    }
    // A counter of a repetition ("items_per_second"), when it has one.
    static Figure counter(std::string name)
    {
        return [name = std::move(name)](const Run& run) -> std::optional<double> {
            const auto found = run.counters.find(name);
            return found != run.counters.end() ? std::optional<double>(found->second.value) : std::nullopt;
        };
    }

    explicit MedianReporter(Figure figure = cpuTime())
        : figure_(std::move(figure))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            if (const auto value = figure_(run))
                figures_[run.run_name.str()].push_back(*value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> median(const std::string& name) const
    {
        const auto found = figures_.find(name);
        if (found == figures_.end() || found->second.empty())
            return std::nullopt;
        auto sorted = found->second;
        std::ranges::sort(sorted);
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

private:
    Figure figure_;
    std::map<std::string, std::vector<double>> figures_; // benchmark -> one figure per repetition
};

} // namespace lumetta::bench
