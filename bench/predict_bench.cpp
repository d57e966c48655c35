// Returns and retrogrades on the generated data.tdb: a lunar and a solar return search from a
// cold day cache, and a 99-year retrograde pass over all nine bodies.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/ephemeris.h"
#include "data/calendar.h"
#include "data/table_store.h"
#include "data/text_format.h"
#include "predict/retrogrades.h"
#include "predict/returns.h"
#include "predict/solar_arc.h"

namespace horalun {
namespace {

void BM_LunarReturn(benchmark::State& state) {
    EphemerisReader ephemeris(Database::open(HORALUN_DATA_FILE));
    int month = 0;
    for (auto _ : state) {
        ephemeris.forget();
        const ReturnRequest r{2087, std::uint16_t(month++ % 12 + 1), ReturnKind::Lunar};
        benchmark::DoNotOptimize(find_return_standard(ephemeris, r, 0.46, 0));
    }
}
BENCHMARK(BM_LunarReturn)->Unit(benchmark::kMillisecond);

void BM_SolarReturn(benchmark::State& state) {
    EphemerisReader ephemeris(Database::open(HORALUN_DATA_FILE));
    const int birth = *parse_date_text("1.4.1966");
    int year = 1900;
    for (auto _ : state) {
        ephemeris.forget();
        const ReturnRequest r{std::uint16_t(year), 0, ReturnKind::Solar};
        year = year == 2150 ? 1900 : year + 1;
        benchmark::DoNotOptimize(find_return_standard(ephemeris, r, 10.7, birth));
    }
}
BENCHMARK(BM_SolarReturn)->Unit(benchmark::kMillisecond);

void BM_Retrogrades99YearsNineBodies(benchmark::State& state) {
    const auto db = Database::open(HORALUN_DATA_FILE);
    for (auto _ : state) {
        SignificantDatesRequest all{"1.1.1900", 99, {}};
        all.bodies.fill(true);
        const RetroOutcome out = find_retrogrades(db, all);
        benchmark::DoNotOptimize(out.events.size());
    }
}
BENCHMARK(BM_Retrogrades99YearsNineBodies)->Unit(benchmark::kMillisecond);

// The exact solar-arc aspects of the sixteen points over a hundred years of life; Arg 1 also
// opens data.tdb and the ephemeris reader each time (a cold command).
void BM_SolarArcHundredYears(benchmark::State& state) {
    const Moment birth{serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60};
    std::vector<SolarArcPoint> points;
    for (int i = 0; i < 16; ++i) points.push_back({PointKey(i), i * 22.5 + 3.7});
    auto warm = std::make_unique<EphemerisReader>(Database::open(HORALUN_DATA_FILE));
    for (auto _ : state) {
        if (state.range(0) == 1)
            warm = std::make_unique<EphemerisReader>(Database::open(HORALUN_DATA_FILE));
        const auto hits = solar_arc_hits(*warm, birth, points, 0, 100);
        benchmark::DoNotOptimize(hits.size());
    }
}
BENCHMARK(BM_SolarArcHundredYears)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horalun
