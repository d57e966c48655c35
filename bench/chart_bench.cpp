// Whole chart calculations on the generated data.tdb: a natal chart with planet aspects, one
// with the second chart, every optional point, all four angles and house aspects, a cold
// session and the whole command-line process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_process.h"
#include "core/chart_calculation.h"

namespace horalun {
namespace {

std::unique_ptr<ChartSession> open_session(benchmark::State& state, ScriptedPrompter& prompter) {
    if (!std::filesystem::exists(HORALUN_DATA_FILE)) {
        state.SkipWithError("data.tdb has not been generated");
        return nullptr;
    }
    const auto dir = std::filesystem::temp_directory_path() / "horalun_bench";
    std::filesystem::create_directories(dir);
    auto s =
        std::make_unique<ChartSession>(Database::open(HORALUN_DATA_FILE), prompter, dir.string());
    s->state.dstLookupEnabled = true;
    s->inputs.setText(InputField::NatalDate, "24.4.1966");
    s->inputs.setText(InputField::NatalTime, "9:03");
    s->inputs.setText(InputField::NatalLon, "14E25");
    s->inputs.setText(InputField::NatalLat, "50N05");
    return s;
}

void run(benchmark::State& state, ChartSession& s) {
    for (auto _ : state) {
        s.state.natalDstSettled = false;
        s.state.transitDstSettled = false;
        if (!calculate_chart(s).ok()) {
            state.SkipWithError("calculation failed");
            return;
        }
    }
}

void BM_NatalChartWithPlanetAspects(benchmark::State& state) {
    ScriptedPrompter prompter;
    auto s = open_session(state, prompter);
    if (s) run(state, *s);
}
BENCHMARK(BM_NatalChartWithPlanetAspects)->Unit(benchmark::kMicrosecond);

void BM_ChartWithTransitsAllPointsAndHouseAspects(benchmark::State& state) {
    ScriptedPrompter prompter;
    auto s = open_session(state, prompter);
    if (!s) return;
    MainInputs& in = s->inputs;
    in.setText(InputField::TransitDate, "11.12.2026");
    in.setText(InputField::TransitTime, "14:00");
    in.setText(InputField::TransitLon, "14E25");
    in.setText(InputField::TransitLat, "50N05");
    in.setBox(Box::Transits, true);
    for (Box b : {Box::Fortune, Box::SouthNode, Box::Houses, Box::AngleAsc, Box::AngleMc,
                  Box::AngleDesc, Box::AngleIc})
        in.setBox(b, true);
    in.setBox(Box::Arabic, true);
    s->state.arabicPart = 15;
    s->state.deathVariant = 3;
    run(state, *s);
}
BENCHMARK(BM_ChartWithTransitsAllPointsAndHouseAspects)->Unit(benchmark::kMicrosecond);

// What one chart costs from nothing: open data.tdb, open the session's cursors, read the
// settings and the degree texts, compute one natal chart.
void BM_ColdSessionNatalChart(benchmark::State& state) {
    ScriptedPrompter prompter;
    if (!open_session(state, prompter)) return;
    const auto dir = std::filesystem::temp_directory_path() / "horalun_bench";
    for (auto _ : state) {
        ChartSession s(Database::open(HORALUN_DATA_FILE), prompter, dir.string());
        s.state.dstLookupEnabled = true;
        s.inputs.setText(InputField::NatalDate, "24.4.1966");
        s.inputs.setText(InputField::NatalTime, "9:03");
        s.inputs.setText(InputField::NatalLon, "14E25");
        s.inputs.setText(InputField::NatalLat, "50N05");
        if (!calculate_chart(s).ok()) {
            state.SkipWithError("calculation failed");
            return;
        }
    }
}
BENCHMARK(BM_ColdSessionNatalChart)->Unit(benchmark::kMicrosecond);

// The whole horalun-cli chart process, start to exit, as a user at the command line pays it.
void BM_CliChartProcess(benchmark::State& state) {
    const std::filesystem::path data = bench::disk_data_copy(state, "cli_chart");
    if (data.empty()) return;
    for (auto _ : state)
        if (!bench::run_cli(state, {"chart", "--date", "24.4.1966", "--time", "9:03", "--lon",
                                    "14E25", "--lat", "50N05", "--data", data.string()}))
            break;
}
BENCHMARK(BM_CliChartProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace horalun
