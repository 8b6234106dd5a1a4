#pragma once

// The request path's optimisations against the plain alternatives, registered with Google
// Benchmark by HttpPathBench.cpp; bench_http's main prints their figures after the table.

#include <functional>
#include <optional>
#include <string>

namespace lumetta::bench {

// The median of `counter` over the repetitions of benchmark `name`, if it ran.
using MedianOf = std::function<std::optional<double>(const std::string& counter, const std::string& name)>;

void printRequestPathFigures(const MedianOf& median);

} // namespace lumetta::bench
