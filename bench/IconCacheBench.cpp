// Icon cache lookups (ImageCache::image) on 1 and 4 threads against the plainest thread-safe
// store: a std::unordered_map of the same images behind one std::mutex. Both hold the 100 icons
// of a full cache and answer every lookup; the ratio of lookups per second says what the LRU
// bookkeeping of the cache costs. The run ends with the ratios of the medians.
#include "bench/RepeatedRuns.h"
#include "keyboard/icons/ImageCache.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int iconCount = 100;

const std::vector<std::string>& urls()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> made;
        for (int i = 0; i < iconCount; ++i)
            made.push_back("https://cdn.lumetta.example/icons/feature-" + std::to_string(i) + ".png");
        return made;
    }();
    return all;
}

lumetta::ImagePtr icon()
{
    auto image = std::make_shared<lumetta::Image>();
    image->width = image->height = 64;
    image->bytesPerRow = 64 * 4;
    image->pixels.assign(64 * 64 * 4, 0x80);
    return image;
}

lumetta::ImageCache& filledCache()
{
    static lumetta::ImageCache* cache = [] {
        auto* made = new lumetta::ImageCache(lumetta::ImageCache::Config::defaultConfig());
        for (const auto& url : urls())
            made->insertImage(icon(), url);
        return made;
    }();
    return *cache;
}

class LockedMap {
public:
    LockedMap()
    {
        for (const auto& url : urls())
            images_.emplace(url, icon());
    }
    lumetta::ImagePtr image(const std::string& url)
    {
        std::lock_guard guard(lock_);
        const auto found = images_.find(url);
        return found == images_.end() ? nullptr : found->second;
    }

private:
    std::mutex lock_;
    std::unordered_map<std::string, lumetta::ImagePtr> images_;
};

LockedMap& filledMap()
{
    static LockedMap map;
    return map;
}

template <class Store> void lookUp(benchmark::State& state, Store& store)
{
    const auto& keys = urls();
    std::size_t next = static_cast<std::size_t>(state.thread_index()) * 37;
    for (auto _ : state) {
        auto image = store.image(keys[next++ % keys.size()]);
        if (!image) {
            state.SkipWithError("a lookup missed");
            break;
        }
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LockedMapLookup(benchmark::State& state)
{
    lookUp(state, filledMap());
}
void BM_ImageCacheLookup(benchmark::State& state)
{
    lookUp(state, filledCache());
}

BENCHMARK(BM_LockedMapLookup)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_ImageCacheLookup)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    lumetta::bench::initializeWithRepetitions(argc, argv, 5);
    lumetta::bench::MedianReporter reporter(lumetta::bench::MedianReporter::counter("items_per_second"));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n");
    for (const char* threads : { "1", "4" }) {
        const std::string suffix = std::string("/real_time/threads:") + threads;
        const auto baseline = reporter.median("BM_LockedMapLookup" + suffix);
        const auto cache = reporter.median("BM_ImageCacheLookup" + suffix);
        if (!baseline || !cache)
            continue;
        std::printf(
            "%s thread(s): ImageCache %.1f M lookups/s, locked map %.1f M lookups/s (medians), ratio %.2f\n",
            threads, *cache / 1e6, *baseline / 1e6, *cache / *baseline);
    }
    return 0;
}
