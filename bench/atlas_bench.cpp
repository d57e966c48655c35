// The world atlas: the cold start (open data.tdb and load the atlas, as the towns window's world
// page does the first time it is shown) and one keystroke of the search while a name is typed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/atlas.h"
#include "data/table_store.h"

namespace {

using namespace horalun;

bool have_data(benchmark::State& state) {
    if (std::filesystem::exists(HORALUN_DATA_FILE)) return true;
    state.SkipWithError("data.tdb has not been generated");
    return false;
}

void BM_AtlasLoad(benchmark::State& state) {
    if (!have_data(state)) return;
    for (auto _ : state) {
        const auto db = Database::open(HORALUN_DATA_FILE);
        const Atlas atlas(*db);
        benchmark::DoNotOptimize(atlas.size());
    }
}
BENCHMARK(BM_AtlasLoad)->Unit(benchmark::kMillisecond);

const Atlas& loaded_atlas() {
    static const std::unique_ptr<Atlas> atlas = [] {
        const auto db = Database::open(HORALUN_DATA_FILE);
        return std::make_unique<Atlas>(*db);
    }();
    return *atlas;
}

// One keystroke: the first 100 places (as the window lists them) for the text typed so far.
void BM_AtlasKeystroke(benchmark::State& state, const char* text, const char* country) {
    if (!have_data(state)) return;
    const Atlas& atlas = loaded_atlas();
    for (auto _ : state) benchmark::DoNotOptimize(atlas.find(text, country).size());
}
BENCHMARK_CAPTURE(BM_AtlasKeystroke, v, "v", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AtlasKeystroke, vi, "vi", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AtlasKeystroke, vid, "vid", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AtlasKeystroke, vide, "vide", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AtlasKeystroke, viden, "viden", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AtlasKeystroke, new_york, "new york", "")->Unit(benchmark::kMicrosecond);
// With a country few keys of the letter belong to: most of the prefix range is passed over.
BENCHMARK_CAPTURE(BM_AtlasKeystroke, s_in_SK, "s", "SK")->Unit(benchmark::kMicrosecond);

}  // namespace
