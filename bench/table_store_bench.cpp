// The table store on the generated data.tdb: opening cursors, keyed search on efemeris, stepping
// through rows, and a cold session that opens everything a chart reads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {
namespace {

bool have_data_file(benchmark::State& state) {
    if (std::filesystem::exists(HORALUN_DATA_FILE)) return true;
    state.SkipWithError("data.tdb has not been generated");
    return false;
}

// The efemeris cursor in date order, or nullptr (benchmark skipped) without a data file.
std::unique_ptr<Cursor> open_efemeris(benchmark::State& state) {
    if (!have_data_file(state)) return nullptr;
    try {
        auto c = std::make_unique<Cursor>(Database::open(HORALUN_DATA_FILE), "efemeris", true);
        c->selectIndex("datum");
        return c;
    } catch (const TableError& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// Date texts spread over the whole table, in random order.
std::vector<std::string> random_dates(size_t count) {
    std::mt19937 rng(1966);
    std::uniform_int_distribution<int> day(serial_from_ymd(1800, 1, 1),
                                           serial_from_ymd(2200, 12, 30));
    std::vector<std::string> dates;
    for (size_t i = 0; i < count; ++i) dates.push_back(format_date_text(day(rng)));
    return dates;
}

// Every field of the current row as text, as a chart reads a day.
size_t read_row(const Cursor& c) {
    size_t chars = 0;
    for (int f = 0; f < int(c.fields().size()); ++f) chars += c.asText(f).size();
    return chars;
}

void BM_FindKeyOnDateIndex(benchmark::State& state) {
    auto c = open_efemeris(state);
    if (!c) return;
    const auto dates = random_dates(4096);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c->findKey(dates[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindKeyOnDateIndex);

// What a chart does: find the day, read it and the next day.
void BM_FindKeyAndReadTwoRows(benchmark::State& state) {
    auto c = open_efemeris(state);
    if (!c) return;
    const auto dates = random_dates(4096);
    size_t i = 0;
    for (auto _ : state) {
        c->findKey(dates[i++ & 4095]);
        benchmark::DoNotOptimize(read_row(*c));
        c->next();
        benchmark::DoNotOptimize(read_row(*c));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindKeyAndReadTwoRows);

// A hundred years day by day, as the date searches step through the table.
void BM_WalkHundredYears(benchmark::State& state) {
    auto c = open_efemeris(state);
    if (!c) return;
    const int fields[] = {c->fieldIndex("datum"), c->fieldIndex("slunce"), c->fieldIndex("mesic")};
    constexpr int kDays = 36500;
    size_t chars = 0;
    for (auto _ : state) {
        c->findKey("1.1.1900");
        for (int d = 0; d < kDays; ++d) {
            c->next();
            for (int f : fields) chars += c->asText(f).size();
        }
    }
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_WalkHundredYears)->Unit(benchmark::kMillisecond);

// The date searches look each day up by its date, one day after another.
void BM_FindKeyDayByDay(benchmark::State& state) {
    auto c = open_efemeris(state);
    if (!c) return;
    const int slunce = c->fieldIndex("slunce");
    constexpr int kDays = 36500;
    std::vector<std::string> dates;
    for (int d = 0; d < kDays; ++d)
        dates.push_back(format_date_text(serial_from_ymd(1900, 1, 1) + d));
    size_t chars = 0;
    for (auto _ : state) {
        for (const auto& date : dates)
            if (c->findKey(date)) chars += c->asText(slunce).size();
    }
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * kDays);
}
BENCHMARK(BM_FindKeyDayByDay)->Unit(benchmark::kMillisecond);

// A second cursor on a file that is already open.
void BM_OpenAndSelectDateIndex(benchmark::State& state) {
    if (!open_efemeris(state)) return;
    auto db = Database::open(HORALUN_DATA_FILE);
    for (auto _ : state) {
        Cursor c(db, "efemeris", true);
        c.selectIndex("datum");
        benchmark::DoNotOptimize(c.rowId());
    }
}
BENCHMARK(BM_OpenAndSelectDateIndex)->Unit(benchmark::kMicrosecond);

// What one chart process reads from the store: the file opened afresh, two efemeris cursors
// in date order, the settings, the summer times by year, every degree text, then a day and the
// day after it.
void BM_ColdSession(benchmark::State& state) {
    if (!have_data_file(state)) return;
    size_t chars = 0;
    for (auto _ : state) {
        auto db = Database::open(HORALUN_DATA_FILE);
        Cursor natal(db, "efemeris", true);
        Cursor transit(db, "efemeris", true);
        natal.selectIndex("datum");
        transit.selectIndex("datum");
        Cursor settings(db, "nastaveni_aspektu", true);
        chars += read_row(settings);
        Cursor summer(db, "letnicasy", true);
        summer.selectIndex("rok");
        if (summer.findKey("1966")) chars += read_row(summer);
        Cursor texts(db, "stup_txt", true);
        for (texts.first(); !texts.eof(); texts.next()) chars += read_row(texts);
        if (!natal.findKey("24.4.1966")) {
            state.SkipWithError("24.4.1966 is missing");
            return;
        }
        chars += read_row(natal);
        natal.next();
        chars += read_row(natal);
    }
    benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_ColdSession)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace horalun
