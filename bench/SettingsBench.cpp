// A settings property read and write through UserDefaultsUtility (suite handle, JSON encode and
// decode), each against a bare prepared SQLite statement on the same file as the baseline. The
// run ends with the ratios; the read target is at most 2x the bare statement.
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryDirectory.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// Made before the settings instance below, so removed after it closed its files.
const fs::path& benchFolder()
{
    static const lumetta::testing::TemporaryDirectory folder("lumetta-settings-bench");
    return folder.path();
}

fs::path sharedPath()
{
    return benchFolder() / "suite.db";
}

lumetta::UserDefaultsUtility& settings()
{
    static lumetta::UserDefaultsUtility instance(sharedPath(), benchFolder() / "standard.db");
    return instance;
}

// A plain connection with the same journal settings as the suite's, one prepared statement.
class BareStatement {
public:
    explicit BareStatement(const char* sql)
    {
        settings().setTapHaptic(true); // makes the file and the row
        sqlite3_open_v2(sharedPath().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
    }
    ~BareStatement()
    {
        sqlite3_finalize(statement_);
        sqlite3_close_v2(db_);
    }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

void BM_BareStatementRead(benchmark::State& state)
{
    BareStatement select("SELECT kind, value FROM entries WHERE key = ?1");
    for (auto _ : state) {
        sqlite3_bind_text(select.get(), 1, "tapHaptic", -1, SQLITE_STATIC);
        if (sqlite3_step(select.get()) != SQLITE_ROW)
            state.SkipWithError("no row");
        benchmark::DoNotOptimize(sqlite3_column_blob(select.get(), 1));
        benchmark::DoNotOptimize(sqlite3_column_bytes(select.get(), 1));
        sqlite3_reset(select.get());
    }
}
BENCHMARK(BM_BareStatementRead);

void BM_PropertyRead(benchmark::State& state)
{
    settings().setTapHaptic(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings().tapHaptic());
}
BENCHMARK(BM_PropertyRead);

void BM_PropertyReadLanguageList(benchmark::State& state)
{
    using lumetta::LanguageType;
    settings().setLanguageTypes({ LanguageType::deutsch, LanguageType::franch, LanguageType::english });
    for (auto _ : state)
        benchmark::DoNotOptimize(settings().languageTypes());
}
BENCHMARK(BM_PropertyReadLanguageList);

void BM_BareStatementWrite(benchmark::State& state)
{
    BareStatement upsert("INSERT INTO entries(key, kind, value) VALUES(?1, 'data', ?2) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    bool flag = false;
    for (auto _ : state) {
        flag = !flag;
        const char* text = flag ? "true" : "false";
        sqlite3_bind_text(upsert.get(), 1, "tapHaptic", -1, SQLITE_STATIC);
        sqlite3_bind_blob(upsert.get(), 2, text, static_cast<int>(std::strlen(text)), SQLITE_STATIC);
        if (sqlite3_step(upsert.get()) != SQLITE_DONE)
            state.SkipWithError("write failed");
        sqlite3_reset(upsert.get());
    }
}
BENCHMARK(BM_BareStatementWrite);

void BM_PropertyWrite(benchmark::State& state)
{
    bool flag = false;
    for (auto _ : state) {
        flag = !flag;
        if (!settings().setTapHaptic(flag))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_PropertyWrite);

// Keeps each benchmark's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = { run.GetAdjustedRealTime(), run.GetAdjustedCPUTime() };
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> times;
};

void printRatio(const RatioReporter& reporter, const char* name, const char* baseline, double target)
{
    auto measured = reporter.times.find(name);
    auto base = reporter.times.find(baseline);
    if (measured == reporter.times.end() || base == reporter.times.end() || base->second.real <= 0
        || base->second.cpu <= 0)
        return;
    const double ratio = measured->second.real / base->second.real;
    // CPU time as well: on a loaded machine wall time carries other processes' share.
    const double cpuRatio = measured->second.cpu / base->second.cpu;
    std::printf("%-28s %7.0f ns vs %-21s %7.0f ns: ratio %.2f (cpu %.2f)", name, measured->second.real,
        baseline, base->second.real, ratio, cpuRatio);
    if (target > 0)
        std::printf(" (target <= %.1f: %s)", target, ratio <= target ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatio(reporter, "BM_PropertyRead", "BM_BareStatementRead", 2.0);
    printRatio(reporter, "BM_PropertyReadLanguageList", "BM_BareStatementRead", 0);
    printRatio(reporter, "BM_PropertyWrite", "BM_BareStatementWrite", 0);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchFolder(), ignored);
    return 0;
}
