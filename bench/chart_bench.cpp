// Whole chart calculations on the generated data.tdb: a natal chart with planet aspects, one
// with the second chart, every optional point, all four angles and house aspects, a cold
// session and the whole command-line process; and the same charts computed from a typed
// request alone (compute_chart), without the texts, the summer time, the panels and the files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_process.h"
#include "core/chart.h"
#include "core/chart_calculation.h"
#include "core/clock_reading.h"
#include "data/calendar.h"
#include "data/settings_record.h"

namespace horalun {
namespace {

bool have_data(benchmark::State& state) {
    if (std::filesystem::exists(HORALUN_DATA_FILE)) return true;
    state.SkipWithError("data.tdb has not been generated");
    return false;
}

std::unique_ptr<ChartSession> open_session(benchmark::State& state, ScriptedPrompter& prompter) {
    if (!have_data(state)) return nullptr;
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

// The same chart with its clock read in a zone of the tz database: the zone's file is read and
// its changes to 2200 laid out on every calculation.
void BM_NatalChartInAZone(benchmark::State& state) {
    ScriptedPrompter prompter;
    auto s = open_session(state, prompter);
    if (!s) return;
    s->inputs.setClockChoice(false, ClockChoice::in_zone("America/New_York"));
    run(state, *s);
}
BENCHMARK(BM_NatalChartInAZone)->Unit(benchmark::kMicrosecond);

// One clock reading alone: the zone loaded and the clock resolved.
void BM_ReadClockInAZone(benchmark::State& state) {
    const int day = serial_from_ymd(1969, 7, 20);
    for (auto _ : state) {
        const ClockReadings r =
            read_clock(ClockChoice::in_zone("America/New_York"), day, 22 * 3600 + 56 * 60, -74);
        benchmark::DoNotOptimize(r.readings.data());
    }
}
BENCHMARK(BM_ReadClockInAZone)->Unit(benchmark::kMicrosecond);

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

// The natal chart of the session benchmarks as a typed request: 24.4.1966 9:03 (no summer time
// that year) at 14E25 50N05, Regiomontanus, planet aspects, the orbs of the settings record.
ChartRequest natal_request(const std::shared_ptr<Database>& db) {
    ChartRequest r;
    r.moment = {serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60};
    r.place = {{'E', 14, 25}, {'N', 50, 5}};
    Cursor settings(db, "nastaveni_aspektu", true);
    r.options.orbs = read_orb_settings(settings).orbs;
    return r;
}

bool computed(benchmark::State& state, EphemerisReader& reader, const ChartRequest& request,
              const DegreeMeaningTable* meanings) {
    const ChartOutcome out = compute_chart(reader, request, meanings);
    benchmark::DoNotOptimize(out);
    if (out.chart) return true;
    state.SkipWithError("chart failed");
    return false;
}

// compute_chart with its reader open and its days read, the degree meanings looked up as the
// chart calculation does.
void run_typed(benchmark::State& state, const ChartRequest& request,
               const std::shared_ptr<Database>& db) {
    EphemerisReader reader(db);
    Cursor degreeTexts(db, "stup_txt", true);
    DegreeMeaningTable meanings;
    meanings.load(degreeTexts);
    for (auto _ : state)
        if (!computed(state, reader, request, &meanings)) return;
}

void BM_ComputeChartNatal(benchmark::State& state) {
    if (!have_data(state)) return;
    const auto db = Database::open(HORALUN_DATA_FILE);
    run_typed(state, natal_request(db), db);
}
BENCHMARK(BM_ComputeChartNatal)->Unit(benchmark::kMicrosecond);

// The natal chart with house aspects in each house system (the argument is its number): our own
// formulas for 1 and 2, the Swiss Ephemeris library for the others.
void BM_ComputeChartHouseSystem(benchmark::State& state) {
    if (!have_data(state)) return;
    const auto db = Database::open(HORALUN_DATA_FILE);
    ChartRequest request = natal_request(db);
    request.options.houses = HouseSystem(state.range(0));
    request.options.houseAspects = true;
    run_typed(state, request, db);
}
BENCHMARK(BM_ComputeChartHouseSystem)
    ->ArgName("system")
    ->DenseRange(1, 10)
    ->Unit(benchmark::kMicrosecond);

// The composite of the natal chart and a partner chart (3.3.1970 18:20, Brno), with Fortune and
// house aspects: two charts and their midpoints.
void BM_ComputeCompositeChart(benchmark::State& state) {
    if (!have_data(state)) return;
    const auto db = Database::open(HORALUN_DATA_FILE);
    ChartRequest natal = natal_request(db);
    natal.options.fortune = natal.options.houseAspects = true;
    ChartRequest partner = natal;
    partner.moment = {serial_from_ymd(1970, 3, 3), 17 * 3600 + 20 * 60};
    partner.place = {{'E', 16, 36}, {'N', 49, 12}};
    EphemerisReader reader(db);
    const Moment mid = {serial_from_ymd(1968, 3, 29), 1 * 3600 + 42 * 60};
    for (auto _ : state) {
        const ChartOutcome out = compute_composite_chart(reader, natal, partner, mid);
        if (!out.chart) return state.SkipWithError("no composite chart");
        benchmark::DoNotOptimize(out.chart->aspects.data());
    }
}
BENCHMARK(BM_ComputeCompositeChart)->Unit(benchmark::kMicrosecond);

// The natal chart with its points directed by a forty-year solar arc over it, four angles paired.
void BM_ComputeDirectedChart(benchmark::State& state) {
    if (!have_data(state)) return;
    const auto db = Database::open(HORALUN_DATA_FILE);
    ChartRequest request = natal_request(db);
    request.options.fortune = true;
    request.options.secondAngles = {true, true, true, true};
    EphemerisReader reader(db);
    for (auto _ : state) {
        const ChartOutcome out = compute_directed_chart(reader, request, 38.6);
        if (!out.chart) return state.SkipWithError("no directed chart");
        benchmark::DoNotOptimize(out.chart->aspects.data());
    }
}
BENCHMARK(BM_ComputeDirectedChart)->Unit(benchmark::kMicrosecond);

// The request of BM_ChartWithTransitsAllPointsAndHouseAspects: transits of 11.12.2026 14:00,
// the Part of Fortune, the south node, Arabic part 15 (variant 3), house aspects, four angles.
ChartRequest transits_all_points_request(const std::shared_ptr<Database>& db) {
    ChartRequest request = natal_request(db);
    request.second =
        ChartRequest::Second{{serial_from_ymd(2026, 12, 11), 14 * 3600}, request.place};
    ChartOptions& o = request.options;
    o.fortune = o.southNode = o.houseAspects = true;
    o.arabicPart = 15;
    o.deathVariant = 3;
    o.secondAngles = {true, true, true, true};
    return request;
}

void BM_ComputeChartWithTransitsAllPointsAndHouseAspects(benchmark::State& state) {
    if (!have_data(state)) return;
    const auto db = Database::open(HORALUN_DATA_FILE);
    run_typed(state, transits_all_points_request(db), db);
}
BENCHMARK(BM_ComputeChartWithTransitsAllPointsAndHouseAspects)->Unit(benchmark::kMicrosecond);

// The natal chart (transits 0) and the chart with transits, all points and house aspects
// (transits 1), with the minor aspects on at the orbs of the settings record.
void BM_ComputeChartMinorAspects(benchmark::State& state) {
    if (!have_data(state)) return;
    const auto db = Database::open(HORALUN_DATA_FILE);
    ChartRequest request =
        state.range(0) == 1 ? transits_all_points_request(db) : natal_request(db);
    Cursor settings(db, "nastaveni_aspektu", true);
    request.options.minor = {true, read_orb_settings(settings).minor.orbs};
    run_typed(state, request, db);
}
BENCHMARK(BM_ComputeChartMinorAspects)
    ->ArgName("transits")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// One typed chart from nothing: open data.tdb and the ephemeris reader, compute the natal chart
// once. Arg 1 also opens stup_txt and loads the degree-meaning table, as a session does.
void BM_ComputeChartCold(benchmark::State& state) {
    if (!have_data(state)) return;
    const ChartRequest request = natal_request(Database::open(HORALUN_DATA_FILE));
    const bool withMeanings = state.range(0) == 1;
    for (auto _ : state) {
        const auto db = Database::open(HORALUN_DATA_FILE);
        EphemerisReader reader(db);
        DegreeMeaningTable meanings;
        if (withMeanings) {
            Cursor degreeTexts(db, "stup_txt", true);
            meanings.load(degreeTexts);
        }
        if (!computed(state, reader, request, withMeanings ? &meanings : nullptr)) return;
    }
}
BENCHMARK(BM_ComputeChartCold)->ArgName("meanings")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horalun
