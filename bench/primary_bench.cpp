// Primary directions on a copy of the generated data.tdb in the build tree, on the disk, so that
// the commits of the recorded rows cost what they cost the user: the automatic run of all four
// directions over 999 years (each ends at the longest arc or its step limit), a start of the
// program's own data and one direction, and the whole command-line process of such a run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_process.h"
#include "predict/primary_directions.h"

namespace horalun {
namespace {

void set_natal(ChartSession& session) {
    session.inputs.setText(InputField::NatalDate, "24.4.1966");
    session.inputs.setText(InputField::NatalTime, "9:3");
    session.inputs.setText(InputField::NatalLon, "14E25");
    session.inputs.setText(InputField::NatalLat, "50N05");
}

void BM_PrimaryDirections999YearsAllFourOnDisk(benchmark::State& state) {
    const std::filesystem::path data = bench::disk_data_copy(state, "primary_auto");
    if (data.empty()) return;
    ScriptedPrompter prompter;
    ChartSession session(Database::open(data.string()), prompter, data.parent_path().string());
    session.state.dstLookupEnabled = true;
    session.state.dstMode = '1';
    DirectionRequest request;
    request.outcome = 0;
    request.startShift = 10;
    request.autoYears = 999;
    request.autoAscForward = request.autoAscBackward = true;
    request.autoIcForward = request.autoIcBackward = true;
    PrimaryDirections directions(session);
    long long rows = 0;
    for (auto _ : state) {
        set_natal(session);
        calculate_chart(session);
        benchmark::DoNotOptimize(directions.start(request));
        state.PauseTiming();
        rows = Cursor(session.db, kDirectionTable, true).recordCount();
        directions.cancel();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PrimaryDirections999YearsAllFourOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the data file and the session, the natal chart and one direction of 10 years.
void BM_PrimaryDirectionColdStart(benchmark::State& state) {
    const std::filesystem::path data = bench::disk_data_copy(state, "primary_cold");
    if (data.empty()) return;
    DirectionRequest request;
    request.outcome = 1;
    request.startShift = 10;
    for (auto _ : state) {
        ScriptedPrompter prompter;
        ChartSession session(Database::open(data.string()), prompter, data.parent_path().string());
        session.state.dstLookupEnabled = true;
        set_natal(session);
        calculate_chart(session);
        PrimaryDirections directions(session);
        benchmark::DoNotOptimize(directions.start(request));
    }
}
BENCHMARK(BM_PrimaryDirectionColdStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole horalun-cli process of the 999-year automatic run of all four directions.
void BM_CliPrimary999YearsAllFourProcess(benchmark::State& state) {
    const std::filesystem::path data = bench::disk_data_copy(state, "primary_cli");
    if (data.empty()) return;
    for (auto _ : state)
        if (!bench::run_cli(state, {"primary", "asc", "--years", "10", "--auto",
                                    "asc-forward,asc-backward,ic-forward,ic-backward",
                                    "--auto-years", "999", "--data", data.string()}))
            break;
}
BENCHMARK(BM_CliPrimary999YearsAllFourProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace horalun
