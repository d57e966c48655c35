// The transit timeline: a year's computation alone and with its PNG picture, a cold run (the
// data file opened, the natal chart and the timeline computed once) and the whole horalun-cli
// process, as text and as a picture. Run by the pictures' program, whose main (wheel_bench.cpp)
// creates the QGuiApplication.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>

#include "bench/bench_process.h"
#include "core/chart.h"
#include "data/calendar.h"
#include "data/table_store.h"
#include "predict/transit_timeline.h"
#include "ui/timeline_picture.h"

namespace horalun {
namespace {

// The natal points of 24.4.1966 9:03 at 14E25 50N05, and a year's request from 1.1.2025.
TimelineRequest year_request(const std::shared_ptr<Database>& db, bool mars) {
    EphemerisReader reader(db);
    ChartRequest chart;
    chart.moment = {serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60};
    chart.place = {{'E', 14, 25}, {'N', 50, 5}};
    const ChartOutcome natal = compute_chart(reader, chart);
    TimelineRequest r;
    r.natal = timeline_natal_points(natal.chart->lon, natal.chart->cusp);
    r.fromDay = serial_from_ymd(2025, 1, 1);
    r.mars = mars;
    return r;
}

std::shared_ptr<Database> open_data(benchmark::State& state) {
    if (!std::filesystem::exists(HORALUN_DATA_FILE)) {
        state.SkipWithError("data.tdb has not been generated");
        return nullptr;
    }
    return Database::open(HORALUN_DATA_FILE);
}

void BM_TimelineYear(benchmark::State& state) {
    const auto db = open_data(state);
    if (!db) return;
    const TimelineRequest r = year_request(db, state.range(0) != 0);
    size_t bars = 0;
    for (auto _ : state) bars = compute_transit_timeline(db, r).timeline.bars.size();
    state.counters["bars"] = double(bars);
}
BENCHMARK(BM_TimelineYear)->Arg(0)->Arg(1)->ArgName("mars")->Unit(benchmark::kMillisecond);

// What the dialog's "Vypočítat" and "Uložit obrázek…" cost together for a year.
void BM_TimelineYearAndPng(benchmark::State& state) {
    const auto db = open_data(state);
    if (!db) return;
    const TimelineRequest r = year_request(db, state.range(0) != 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("osa.png"));
    for (auto _ : state) {
        const TimelineOutcome out = compute_transit_timeline(db, r);
        if (!write_timeline_picture(path, out.timeline, {QStringLiteral("Časová osa"), '.'}))
            state.SkipWithError("the picture was not written");
    }
}
BENCHMARK(BM_TimelineYearAndPng)->Arg(0)->Arg(1)->ArgName("mars")->Unit(benchmark::kMillisecond);

// Cold: the data file opened, the natal chart and a year's timeline computed once.
void BM_TimelineCold(benchmark::State& state) {
    if (!open_data(state)) return;
    for (auto _ : state) {
        const auto db = Database::open(HORALUN_DATA_FILE);
        benchmark::DoNotOptimize(compute_transit_timeline(db, year_request(db, false)));
    }
}
BENCHMARK(BM_TimelineCold)->Unit(benchmark::kMillisecond);

// The whole horalun-cli timeline process, start to exit: the text, and the PNG picture (which
// horalun-cli hands to horalun-timeline).
void BM_CliTimelineProcess(benchmark::State& state) {
    const std::filesystem::path data = bench::disk_data_copy(state, "cli_timeline");
    if (data.empty()) return;
    std::vector<std::string> args = {"timeline", "--from", "1.1.2025", "--data", data.string()};
    if (state.range(0)) {
        args.push_back("--out");
        args.push_back((data.parent_path() / "osa.png").string());
    }
    for (auto _ : state)
        if (!bench::run_cli(state, args)) break;
}
BENCHMARK(BM_CliTimelineProcess)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("png")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace horalun
