// Planet values on the generated data.tdb: one rating of the natal chart last computed, the
// command with the second chart on (three chart calculations and two ratings), and a cold
// session that opens the data, computes a chart and rates it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/chart_calculation.h"
#include "predict/point_values.h"

namespace horalun {
namespace {

std::filesystem::path bench_dir() {
    const auto dir = std::filesystem::temp_directory_path() / "horalun_bench";
    std::filesystem::create_directories(dir);
    return dir;
}

void set_natal(ChartSession& s) {
    s.state.dstLookupEnabled = true;
    s.inputs.setText(InputField::NatalDate, "24.4.1966");
    s.inputs.setText(InputField::NatalTime, "9:03");
    s.inputs.setText(InputField::NatalLon, "14E25");
    s.inputs.setText(InputField::NatalLat, "50N05");
    for (Box b : {Box::Planets, Box::Fortune, Box::SouthNode}) s.inputs.setBox(b, true);
}

void BM_PointValuesNatal(benchmark::State& state) {
    if (!std::filesystem::exists(HORALUN_DATA_FILE)) return state.SkipWithError("no data.tdb");
    ScriptedPrompter prompter;
    ChartSession s(Database::open(HORALUN_DATA_FILE), prompter, bench_dir().string());
    set_natal(s);
    if (!calculate_chart(s).ok()) return state.SkipWithError("calculation failed");
    for (auto _ : state) benchmark::DoNotOptimize(run_point_values(s).natal.score);
}
BENCHMARK(BM_PointValuesNatal)->Unit(benchmark::kMicrosecond);

void BM_PointValuesWithSecondChart(benchmark::State& state) {
    if (!std::filesystem::exists(HORALUN_DATA_FILE)) return state.SkipWithError("no data.tdb");
    ScriptedPrompter prompter;
    ChartSession s(Database::open(HORALUN_DATA_FILE), prompter, bench_dir().string());
    set_natal(s);
    s.inputs.setText(InputField::TransitDate, "11.12.2026");
    s.inputs.setText(InputField::TransitTime, "14:00");
    s.inputs.setText(InputField::TransitLon, "16E36");
    s.inputs.setText(InputField::TransitLat, "49N12");
    s.inputs.setBox(Box::Transits, true);
    if (!calculate_chart(s).ok()) return state.SkipWithError("calculation failed");
    for (auto _ : state) {
        const ValuesReport r = run_point_values(s);
        if (!r.ok || !r.second) return state.SkipWithError("rating failed");
    }
}
BENCHMARK(BM_PointValuesWithSecondChart)->Unit(benchmark::kMillisecond);

// What a user pays from nothing: open data.tdb and the session, compute the chart, rate it.
void BM_ColdSessionPointValues(benchmark::State& state) {
    if (!std::filesystem::exists(HORALUN_DATA_FILE)) return state.SkipWithError("no data.tdb");
    ScriptedPrompter prompter;
    const std::string dir = bench_dir().string();
    for (auto _ : state) {
        ChartSession s(Database::open(HORALUN_DATA_FILE), prompter, dir);
        set_natal(s);
        if (!calculate_chart(s).ok()) return state.SkipWithError("calculation failed");
        benchmark::DoNotOptimize(run_point_values(s).natal.score);
    }
}
BENCHMARK(BM_ColdSessionPointValues)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horalun
