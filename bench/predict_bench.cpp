// Returns and retrogrades on the generated data.tdb: a lunar and a solar return search from a
// cold day cache, and a 99-year retrograde pass over all nine bodies.
#include <benchmark/benchmark.h>

#include "core/ephemeris.h"
#include "data/table_store.h"
#include "data/text_format.h"
#include "predict/retrogrades.h"
#include "predict/returns.h"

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

}  // namespace
}  // namespace horalun
