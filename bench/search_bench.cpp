// The aspect search's day loop: new moons over 250 years, ten rows and all pairs over 100 years,
// and the counting run in transit mode with conjunctions, on the generated data.tdb.
#include <benchmark/benchmark.h>

#include "search/aspect_counts.h"
#include "search/aspect_search.h"
#include "search/combination_list.h"
#include "search/lunations.h"

namespace horalun {
namespace {

// Builds the chart that every benchmark here searches: the transit flag, twelve orbs, and thirteen
// natal longitudes 27.3 degrees apart. Because `lon += 27.3` adds before it stores, slunce gets
// 34.3, mesic 61.6 and chiron 7 + 13 × 27.3 = 361.9.
SearchChart bench_chart(bool transit) {
    SearchChart c;
    c.transitMode = transit;
    c.orbs = {10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    const PointKey keys[] = {
        PointKey::slunce,  PointKey::mesic,  PointKey::merkur, PointKey::venuse, PointKey::mars,
        PointKey::jupiter, PointKey::saturn, PointKey::uran,   PointKey::neptun, PointKey::pluto,
        PointKey::s_uzel,  PointKey::lilith, PointKey::chiron};
    double lon = 7;
    for (PointKey k : keys) c.natalLon[k] = lon += 27.3;
    return c;
}

// The database opens once, outside the timed loop. Each iteration builds a fresh AspectSearch, so
// the timing covers the search setup and the 250-year lunation run together.
void BM_NewMoons250Years(benchmark::State& state) {
    const auto db = Database::open(HORALUN_DATA_FILE);
    for (auto _ : state) {
        AspectSearch search(db, bench_chart(false));
        SearchInputs in{"1.1.1900", "250", false, ""};
        run_lunation(search, Lunation::New, in);
        benchmark::DoNotOptimize(search.results.size());
    }
}
BENCHMARK(BM_NewMoons250Years)->Unit(benchmark::kMillisecond);

void BM_TenRows100Years(benchmark::State& state) {
    const auto db = Database::open(HORALUN_DATA_FILE);
    using P = SearchPoint;
    // Ten rows, each made of two points and an angle. One pair may appear twice with different
    // angles, as slunce and mesic do at 0 and 180.
    const std::vector<SearchRow> rows = {{P::slunce, P::mesic, 0},    {P::slunce, P::mesic, 180},
                                         {P::mesic, P::venuse, 90},   {P::merkur, P::mars, 120},
                                         {P::venuse, P::jupiter, 60}, {P::mars, P::saturn, 180},
                                         {P::jupiter, P::saturn, 0},  {P::saturn, P::pluto, 90},
                                         {P::slunce, P::pozice, 15},  {P::s_uzel, P::lilith, 0}};
    for (auto _ : state) {
        AspectSearch search(db, bench_chart(false));
        // Unlike the other runs, the third input is true and the fourth carries "3". Both go
        // unchanged to run_search with the same ten rows on every iteration.
        SearchInputs in{"1.1.2000", "100", true, "3"};
        search.run_search(rows, in);
        benchmark::DoNotOptimize(search.results.size());
    }
}
BENCHMARK(BM_TenRows100Years)->Unit(benchmark::kMillisecond);

// "Vložit všechny aspekty" in natal mode: every pair of bodies at the checked classical angles.
void BM_AllPairs100Years(benchmark::State& state) {
    const auto db = Database::open(HORALUN_DATA_FILE);
    // The combination list and its rows are built once, before the loop, so only the search over
    // them is timed. The rows counter reports how many pairs insert_all produced.
    ChartState chart;
    CombinationList list(chart, false, true, true);
    list.insert_all();
    const std::vector<SearchRow> rows = list.search_rows();
    state.counters["rows"] = double(rows.size());
    for (auto _ : state) {
        AspectSearch search(db, bench_chart(false));
        SearchInputs in{"1.1.2000", "100", false, ""};
        search.run_search(rows, in);
        benchmark::DoNotOptimize(search.results.size());
    }
}
BENCHMARK(BM_AllPairs100Years)->Unit(benchmark::kMillisecond);

void BM_CountingTransitWithConjunctions(benchmark::State& state) {
    const auto db = Database::open(HORALUN_DATA_FILE);
    for (auto _ : state) {
        // The true flag puts the chart into transit mode. With harmonious off and conjunctions on,
        // the count covers one year from 1.1.2025.
        AspectSearch search(db, bench_chart(true));
        CountSettings settings;
        settings.harmonious = false;
        settings.conjunctions = true;
        SearchInputs in{"1.1.2025", "1", false, ""};
        run_counting(search, settings, in);
        benchmark::DoNotOptimize(search.results.size());
    }
}
BENCHMARK(BM_CountingTransitWithConjunctions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horalun
