#include "search/aspect_search.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

#include "../core/ephemeris_fixture.h"
#include "core/ephemeris.h"
#include "data/text_format.h"
#include "typed_rows.h"

namespace horalun {
namespace {

using testing::EphemerisFixture;
using testing::FixtureDay;
using testing::typed;
using testing::typed_row;

SearchChart natal_chart() {
    SearchChart c;
    c.orbs = {10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    return c;
}

// Adds a letnicasy table with the given rows (typ, datumod, casod, datumdo, casdo as serials).
void add_summer_times(
    const std::string& path,
    const std::vector<std::tuple<std::string, double, double, double, double>>& rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE letnicasy (typ VARCHAR(5), datumod DATE, casod TIME, datumdo DATE, "
        "casdo TIME, rok VARCHAR(4));";
    for (const auto& [typ, from, fromTime, to, toTime] : rows)
        sql += "INSERT INTO letnicasy VALUES ('" + typ + "', " + std::to_string(from) + ", " +
               std::to_string(fromTime) + ", " + std::to_string(to) + ", " +
               std::to_string(toTime) + ", '2000');";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

std::vector<std::array<std::string, 6>> cells(const SearchResultList& list) {
    std::vector<std::array<std::string, 6>> out;
    for (const SearchResultRow& r : list.rows()) out.push_back(r.cells());
    return out;
}

SearchOutcome run(AspectSearch& search, std::vector<CombinationRow> rows, const char* from,
                  const char* years = "1", bool filter = false, const char* filterDays = "") {
    SearchInputs in{from, years, filter, filterDays};
    return search.run_search(typed(rows), in);
}

TEST(AspectSearchParts, ResultTimeText) {
    const std::pair<std::pair<int, int>, const char*> cases[] = {{{13, 0}, "13:0"},
                                                                 {{13, 7}, "13:07"},
                                                                 {{7, 30}, "7:30"},
                                                                 {{0, 0}, "0:0"},
                                                                 {{23, 59}, "23:59"}};
    for (const auto& [hm, text] : cases) EXPECT_EQ(format_result_time(hm.first, hm.second), text);
}

TEST(AspectSearchParts, SignAtMinute) {
    struct Case {
        double l0, l1, m;
        int sign;
    } cases[] = {
        {10, 40, 0, 0},        {10, 40, 720, 0},        {10, 40, 1440, 1},
        {29.9995, 30.5, 0, 1},  // within 0.001 of a boundary counts as the next sign
        {359.8, 360.3, 0, 11}, {359.8, 360.3, 1440, 0}, {0.3, -0.2, 0, 0},
        {0.3, -0.2, 1440, 11},  // backwards through 0° Beran
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.l0 << " -> " << c.l1 << " at " << c.m);
        EXPECT_EQ(sign_at_minute(c.l0, c.l1, c.m), c.sign);
    }
}

TEST(AspectSearchParts, CheckMoment) {
    EXPECT_EQ(check_moment(10, 12, false, 720, 16, false), 1);
    EXPECT_EQ(check_moment(10, 12, false, 720, 16.02, false), 0);
    EXPECT_EQ(check_moment(10, 12, true, 720, 4, false), 1);
    // An angle a hair below 360 meets the target 0.
    EXPECT_EQ(check_moment(359.5, 12, false, 59.9999, 0, false), 1);
    // A decreasing angle below 0 meets a target near 360.
    EXPECT_EQ(check_moment(0.5, 12, true, 120, 359.5, false), 1);
    // A fixed-position row also meets 0.
    EXPECT_EQ(check_moment(350, 24, false, 600, 15, true), 2);
    EXPECT_EQ(check_moment(350, 24, false, 600, 15, false), 0);
}

TEST(AspectSearchParts, YearBoundInCalendarYears) {
    struct Case {
        int y, m, d, bound;
    } cases[] = {
        {2170, 1, 1, 30}, {2171, 1, 1, 29}, {2170, 1, 2, 29}, {2199, 12, 31, 0}, {2000, 1, 1, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(year_bound(serial_from_ymd(c.y, c.m, c.d)), c.bound) << c.y << "-" << c.d;
    EXPECT_EQ(add_calendar_years(serial_from_ymd(2000, 2, 29), 1), serial_from_ymd(2001, 3, 1));
    EXPECT_EQ(add_calendar_years(serial_from_ymd(2000, 2, 29), 4), serial_from_ymd(2004, 2, 29));
    EXPECT_EQ(add_calendar_years(serial_from_ymd(2000, 1, 1), 100), serial_from_ymd(2100, 1, 1));
}

TEST(AspectSearchParts, PreparedRows) {
    SearchChart chart = natal_chart();
    chart.orbs[11] = 8;  // out_out_ost
    chart.cusp[1] = 123.5;
    // The sextile test (60 ± 8) matches first, the later septile test (51.429 ± 1) replaces it.
    EXPECT_EQ(prepare_row(typed_row({"Jupiter", "Saturn", "52:0"}), chart)->aspect, "septil");
    // A house has no bound of its own: the pair takes the moving point's.
    const auto house = prepare_row(typed_row({"Slunce", "1. dům", "90:0"}), chart);
    ASSERT_TRUE(house);
    EXPECT_DOUBLE_EQ(house->bound, 1.1);
    EXPECT_EQ(house->second.slot, -1);
    EXPECT_DOUBLE_EQ(house->second.fixed, 123.5);
    EXPECT_EQ(house->secondCaption, "1. dům");
    // "Pozice" keeps the angle text as its aspect and stands at the angle.
    const auto position = prepare_row(typed_row({"Mars", "Pozice", "15:0"}), chart);
    EXPECT_EQ(position->aspect, "15:0");
    EXPECT_TRUE(position->fixedPosition);
    EXPECT_DOUBLE_EQ(position->second.fixed, 15.0);
    // In transit mode the first point is the natal one; the south node is read opposite the
    // north node's column.
    chart.transitMode = true;
    chart.natalLon[PointKey::s_uzel] = 300;
    const auto node = prepare_row(typed_row({"Jižní Uzel", "Jižní Uzel", "0:0"}), chart);
    EXPECT_DOUBLE_EQ(node->first.fixed, 120);
    EXPECT_TRUE(node->second.southNode);
    // "Pozice" stands only second.
    EXPECT_FALSE(prepare_row({SearchPoint::pozice, SearchPoint::mesic, 15}, chart));
}

TEST(AspectSearchParts, NatalRowChecks) {
    EXPECT_FALSE(check_combination_rows(typed({{"Slunce", "Měsíc", "0:0"}})));
    const auto same =
        check_combination_rows(typed({{"Slunce", "Měsíc", "0:0"}, {"Mars", "Mars", "0:0"}}));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, SearchOutcome::Status::SamePoints);
    EXPECT_EQ(same->row, 1);
    EXPECT_EQ(same->message, kSearchSamePointsMessage);
    const auto nodes = check_combination_rows(typed({{"Severní Uzel", "Jižní Uzel", "180:0"}}));
    ASSERT_TRUE(nodes);
    EXPECT_EQ(nodes->status, SearchOutcome::Status::BothNodes);
}

std::string position_text(double lon) {
    const int sign = int(lon / 30);
    const double within = lon - sign * 30;
    const int deg = int(within);
    const int min = int(std::lround((within - deg) * 60));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%c%02d", deg, 'a' + sign, min);
    return buf;
}

// A fixture of `n` days from `first` in which `key` moves linearly from `lon0` by `perDay`.
std::vector<FixtureDay> moving(const char* key, double lon0, double perDay, int n) {
    std::vector<FixtureDay> d;
    for (int i = 0; i < n; ++i) {
        double l = std::fmod(lon0 + perDay * i, 360.0);
        if (l < 0) l += 360;
        std::string text = position_text(l);
        if (perDay < 0 && std::string(key) != "mesic") text += "R";
        d.push_back({{key, text}});
    }
    return d;
}

// A Sun text with seconds: "09a59'42".
std::string sun_text(long long arcSeconds) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld%c%02lld'%02lld", arcSeconds / 3600 % 30,
                  char('a' + arcSeconds / 108000), arcSeconds / 60 % 60, arcSeconds % 60);
    return buf;
}

TEST(AspectSearchRun, ClockOfTheFoundMoment) {
    // The Moon from 10° on 31.12.1999 by 12° a day; the Sun rests at 0° Beran.
    EphemerisFixture fx(1999, 12, 31, moving("mesic", 10, 12, 4));
    AspectSearch search(Database::open(fx.path()), natal_chart());
    struct Case {
        const char* angle;
        const char* date;
        const char* time;
    } cases[] = {
        // 120 minutes after 0 h UT of 31.12.: 3:00 CET, written one minute later.
        {"11:0", "31.12.1999", "3:01"},
        {"16:0", "31.12.1999", "13:01"},
        {"15:59", "31.12.1999", "12:59"},
        // 23:48 UT on the first day examined: 0:49 of the start date.
        {"21:54", "1.1.2000", "0:49"},
        // 23:56 UT on 1.1.: the clock passes midnight and the date moves to 2.1.
        {"33:58", "2.1.2000", "0:57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        run(search, {{"Slunce", "Měsíc", c.angle}}, "1.1.2000");
        ASSERT_EQ(search.results.size(), 1u);
        EXPECT_EQ(search.results.rows()[0].date, c.date);
        EXPECT_EQ(search.results.rows()[0].time, c.time);
        EXPECT_EQ(search.results.rows()[0].signs, c.angle[0] == '3' ? "Beran / Býk" : "Beran");
    }

    // Minutes: 719 minutes after 0 h UT read 12:59 CET and are written 13:0; 726 give 13:07.
    for (const auto& [start, time] : {std::pair{36003LL, "13:0"}, std::pair{35982LL, "13:07"}}) {
        std::vector<FixtureDay> days;
        for (int i = 0; i < 3; ++i) days.push_back({{"slunce", sun_text(start + 4320LL * i)}});
        EphemerisFixture sun(2000, 1, 1, days);
        AspectSearch s(Database::open(sun.path()), natal_chart());
        run(s, {{"Měsíc", "Slunce", "10:36"}}, "2.1.2000");
        ASSERT_EQ(s.results.size(), 1u);
        EXPECT_EQ(s.results.rows()[0].time, time);
        EXPECT_EQ(s.results.rows()[0].date, "1.1.2000");
    }
}

TEST(AspectSearchRun, APassageIsAChangeOfSideNotATouch) {
    // Mars around 15° Beran, one text a day from 31.12.1999; "Pozice" 15:0. Only a change of
    // side is a passage: a touch that turns back is none; standing on the position for days
    // and moving on is one, in the middle of the days on it.
    struct Case {
        const char* name;
        std::vector<const char*> mars;
        std::vector<const char*> dates;  // of the rows found
    } cases[] = {
        {"through", {"14a40", "15a00", "15a20", "15a40"}, {"1.1.2000"}},
        {"touch from below", {"14a40", "15a00", "14a40R", "14a20R"}, {}},
        {"touch from above", {"15a20R", "15a00", "15a20", "15a40"}, {}},
        {"standing, then on", {"14a40", "15a00", "15a00", "15a00", "15a20"}, {"2.1.2000"}},
        {"standing, then back", {"14a40", "15a00", "15a00", "14a40R"}, {}},
        {"through and back", {"14a40", "15a20", "14a40R", "14a20R"}, {"31.12.1999", "1.1.2000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FixtureDay> days;
        for (const char* m : c.mars) days.push_back({{"mars", m}});
        EphemerisFixture fx(1999, 12, 31, days);
        SearchChart chart = natal_chart();
        chart.summerTime = false;
        AspectSearch search(Database::open(fx.path()), chart);
        run(search, {{"Mars", "Pozice", "15:0"}}, "1.1.2000");
        std::vector<std::string> dates;
        for (const SearchResultRow& r : search.results.rows()) dates.push_back(r.date);
        EXPECT_EQ(dates, std::vector<std::string>(c.dates.begin(), c.dates.end()));
        if (std::string(c.name) == "through") {
            EXPECT_EQ(search.results.rows()[0].time, "1:01");  // 0 h UT, written a minute later
        }
    }
}

TEST(AspectSearchRun, RowsInLocalDateOrderWhateverTheCombinationOrder) {
    // The Moon from 10° on 31.12.1999 by 12° a day, the Sun at 0°: 21:41 is met at 23:22 UT
    // (0:23 of 1.1. on the clock), 15:0 at 10:00 UT of the same day; listed by date and clock.
    EphemerisFixture fx(1999, 12, 31, moving("mesic", 10, 12, 3));
    AspectSearch search(Database::open(fx.path()), natal_chart());
    run(search, {{"Slunce", "Měsíc", "21:41"}, {"Slunce", "Měsíc", "15:0"}}, "1.1.2000");
    std::vector<std::pair<std::string, std::string>> listed;
    for (const SearchResultRow& r : search.results.rows()) listed.emplace_back(r.date, r.time);
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"31.12.1999", "11:01"},
                                                                        {"1.1.2000", "0:23"}}));
    EXPECT_EQ(search.results.last_inserted(), 0u);  // the second found went in front

    // As text: a title line and a line per row, the columns separated by tabs.
    EXPECT_EQ(results_as_text(search.results),
              "datum\t1. planeta\t2. planeta\túhel / aspekt\tčas aspektu\tznamení\n"
              "31.12.1999\tSlunce\tMěsíc\t15:0\t11:01\tBeran\n"
              "1.1.2000\tSlunce\tMěsíc\t21:41\t0:23\tBeran\n");
}

TEST(AspectSearchRun, LateEventInSummerTimeMovesOnceMore) {
    // 23:48 UT on 30.6.2000: 0:49 CET on 1.7., 1:49 of the summer clock.
    EphemerisFixture fx(2000, 6, 30, moving("mesic", 10, 12, 3));
    const int march = serial_from_ymd(2000, 3, 26), october = serial_from_ymd(2000, 10, 29);
    add_summer_times(fx.path(), {{"Letní", march, 2 / 24.0, october, 3 / 24.0}});
    AspectSearch search(Database::open(fx.path()), natal_chart());
    run(search, {{"Slunce", "Měsíc", "21:54"}}, "1.7.2000");
    ASSERT_EQ(search.results.size(), 1u);
    EXPECT_EQ(search.results.rows()[0].date, "1.7.2000");
    EXPECT_EQ(search.results.rows()[0].time, "1:49");
    // 22:48 UT: 23:49 CET, 0:49 of the next day on the summer clock.
    run(search, {{"Slunce", "Měsíc", "21:24"}}, "1.7.2000");
    ASSERT_EQ(search.results.size(), 1u);
    EXPECT_EQ(search.results.rows()[0].date, "1.7.2000");
    EXPECT_EQ(search.results.rows()[0].time, "0:49");
    // The summer-time mode "1" leaves the clock alone.
    SearchChart plain = natal_chart();
    plain.summerTime = false;
    AspectSearch without(Database::open(fx.path()), plain);
    run(without, {{"Slunce", "Měsíc", "21:24"}}, "1.7.2000");
    ASSERT_EQ(without.results.size(), 1u);
    EXPECT_EQ(without.results.rows()[0].date, "30.6.2000");
    EXPECT_EQ(without.results.rows()[0].time, "23:49");
}

TEST(AspectSearchRun, SummerAndWinterPeriodsInOneClock) {
    EphemerisFixture fx(2000, 1, 1, moving("mesic", 10, 12, 2));
    // A summer period 26.3.2000 2:00 - 29.10.2000 3:00 (summer clock), a winter period split at
    // the year end: 1.12.2000 3:00 - 31.12.2000 23:59, 1.1.2001 0:00 - 23.2.2001 2:00 (its clock).
    add_summer_times(
        fx.path(),
        {{"Letní", serial_from_ymd(2000, 3, 26), 2 / 24.0, serial_from_ymd(2000, 10, 29), 3 / 24.0},
         {"Zimní", serial_from_ymd(2000, 12, 1), 3 / 24.0, serial_from_ymd(2000, 12, 31),
          1439 / 1440.0},
         {"Zimní", serial_from_ymd(2001, 1, 1), 0, serial_from_ymd(2001, 2, 23), 2 / 24.0}});
    Cursor periods(Database::open(fx.path()), "letnicasy");
    const SummerTimeTable table(periods);
    struct Case {
        int y, m, d, hour, minute, shift;
    } cases[] = {
        {2000, 3, 26, 1, 59, 0},
        {2000, 3, 26, 2, 0, 1},
        {2000, 7, 1, 12, 0, 1},
        // The autumn change: 3:00 on the summer clock is 2:00 of standard time.
        {2000, 10, 29, 1, 59, 1},
        {2000, 10, 29, 2, 0, 0},
        {2000, 10, 29, 2, 30, 0},
        {2000, 12, 1, 2, 59, 0},
        {2000, 12, 1, 3, 0, -1},
        {2000, 12, 31, 23, 59, -1},
        // Midnight of the new year on standard time is still 23:00 of the winter clock.
        {2001, 1, 1, 0, 30, -1},
        {2001, 2, 23, 2, 59, -1},
        {2001, 2, 23, 3, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summer_time_applies(table, serial_from_ymd(c.y, c.m, c.d), c.hour, c.minute),
                  c.shift)
            << c.d << "." << c.m << "." << c.y << " " << c.hour << ":" << c.minute;
}

TEST(AspectSearchRun, DuplicateFilter) {
    // The Moon passes 30° and 60° from the resting Sun 2.5 days apart.
    EphemerisFixture fx(2000, 1, 1, moving("mesic", 20, 12, 6));
    AspectSearch search(Database::open(fx.path()), natal_chart());
    const std::vector<SearchRow> rows =
        typed({{"Slunce", "Měsíc", "30:0"}, {"Slunce", "Měsíc", "60:0"}});
    struct Case {
        bool filter;
        const char* days;
        size_t listed;
    } cases[] = {{false, "", 2}, {true, "3", 1}, {true, "", 1}, {true, "0", 1}, {true, "2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.filter << " " << c.days);
        SearchInputs in{"2.1.2000", "1", c.filter, c.days};
        const SearchOutcome out = search.run_search(rows, in);
        EXPECT_EQ(search.results.size(), c.listed);
        EXPECT_EQ(out.hits, 2);
        if (c.filter && (std::string(c.days).empty() || std::string(c.days) == "0")) {
            EXPECT_EQ(in.filterDays, "3");
        }
    }
    EXPECT_EQ(search.results.rows()[0].aspect, "polosextil");
    EXPECT_EQ(search.results.rows()[1].aspect, "sextil");
}

TEST(AspectSearchRun, FixedPositionAndPassesThroughBeran) {
    // The Sun 14°30' -> 15°30' of Beran: "Pozice" 15:0 is met at 12:00 UT.
    {
        EphemerisFixture fx(2000, 1, 1, moving("slunce", 14.5, 1, 3));
        AspectSearch search(Database::open(fx.path()), natal_chart());
        run(search, {{"Slunce", "Pozice", "15:0"}}, "2.1.2000");
        EXPECT_EQ(cells(search.results),
                  (std::vector<std::array<std::string, 6>>{
                      {"1.1.2000", "Slunce", "Pozice", "15:0", "13:01", "Beran"}}));
    }
    // Transit mode: natal Saturn at 0°05' Beran, the transiting Saturn going backwards
    // 0°20' -> 29°20' Ryby. 0:0 is met 360 minutes in; 359:30 (0.5° below 0) 1080 minutes in.
    {
        EphemerisFixture fx(2000, 1, 1, moving("saturn", 1 / 3.0, -1, 3));
        SearchChart chart = natal_chart();
        chart.transitMode = true;
        chart.natalLon[PointKey::saturn] = 5 / 60.0;
        AspectSearch search(Database::open(fx.path()), chart);
        run(search, {{"Saturn", "Saturn", "0:0"}, {"Saturn", "Saturn", "359:30"}}, "2.1.2000");
        EXPECT_EQ(cells(search.results),
                  (std::vector<std::array<std::string, 6>>{
                      {"1.1.2000", "Saturn", "Saturn", "konjunkce", "7:01", "Beran"},
                      {"1.1.2000", "Saturn", "Saturn", "konjunkce", "19:01", "Beran / Ryby"}}));
    }
}

class GeneratedDataSearch : public ::testing::Test {
  protected:
    std::shared_ptr<Database> db = Database::open(HORALUN_GENERATED_DATA);
};

TEST_F(GeneratedDataSearch, SpanAndYearBound) {
    AspectSearch search(db, natal_chart());
    const std::vector<SearchRow> rows = typed({{"Slunce", "Měsíc", "0:0"}});
    struct Case {
        const char *from, *years, *usedYears;
        int firstY, firstM, firstD, lastY, lastM, lastD;
    } cases[] = {
        // From the day before the start to the day before the same date N calendar years on.
        {"1.1.2000", "100", "100", 1999, 12, 31, 2099, 12, 31},
        {"1.1.2000", "", "1", 1999, 12, 31, 2000, 12, 31},
        {"1.1.2170", "30", "30", 2169, 12, 31, 2199, 12, 31},
        {"15.6.2010", "3", "3", 2010, 6, 14, 2013, 6, 14},
        // A start before the table begins at its first row and runs the years from there.
        {"1.1.1700", "3", "3", 1800, 1, 1, 1802, 12, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        long long total = -1;
        // Stopped at once: only the span is looked at.
        const ProgressCallback stopAtOnce = [&](const ProgressStep& step) {
            total = step.total;
            return false;
        };
        SearchInputs in{c.from, c.years, false, ""};
        const SearchOutcome out = search.run_search(rows, in, stopAtOnce);
        EXPECT_EQ(out.status, SearchOutcome::Status::Stopped);
        EXPECT_EQ(in.years, c.usedYears);
        EXPECT_EQ(total, serial_from_ymd(c.lastY, c.lastM, c.lastD) -
                             serial_from_ymd(c.firstY, c.firstM, c.firstD) + 1);
    }
    // The first new moon of the table is found from a start before it.
    SearchInputs early{"1.1.1700", "1", false, ""};
    search.run_search(rows, early);
    ASSERT_FALSE(search.results.empty());
    EXPECT_EQ(search.results.rows()[0].date, "25.1.1800");

    // A span past the table's end is refused, naming the last year and the years still allowed.
    struct Outside {
        const char *from, *years, *message;
    } outside[] = {
        {"1.1.2170", "40",
         "Zadané období přesahuje tabulku efemerid, ta končí rokem 2199. Od "
         "zadaného data lze hledat nejvýše 30 let."},
        {"1.1.2171", "40",
         "Zadané období přesahuje tabulku efemerid, ta končí rokem 2199. Od "
         "zadaného data lze hledat nejvýše 29 let."},
        {"1.1.2197", "5",
         "Zadané období přesahuje tabulku efemerid, ta končí rokem 2199. Od "
         "zadaného data lze hledat nejvýše 3 roky."},
        {"2.1.2199", "1",
         "Zadané období přesahuje tabulku efemerid, ta končí rokem 2199. Od "
         "zadaného data nelze hledat ani jeden celý rok."},
        {"1.1.2000", "99999",
         "Zadané období přesahuje tabulku efemerid, ta končí rokem 2199. Od "
         "zadaného data lze hledat nejvýše 200 let."},
        {"1.1.2200", "1",
         "Počáteční datum 1.1.2200 leží za koncem tabulky efemerid, hledat lze "
         "nejdéle do 31.12.2199 !"},
    };
    for (const Outside& c : outside) {
        SearchInputs in{c.from, c.years, false, ""};
        const SearchOutcome out = search.run_search(rows, in);
        EXPECT_EQ(out.status, SearchOutcome::Status::OutsideTable) << c.from;
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(in.years, c.years);
        EXPECT_TRUE(search.results.empty());
    }

    SearchInputs zero{"1.1.2000", "00", false, ""};
    const SearchOutcome out = search.run_search(rows, zero);
    EXPECT_EQ(out.status, SearchOutcome::Status::BadYears);
    EXPECT_EQ(out.message, kSearchBadYearsMessage);
    EXPECT_TRUE(search.results.empty());
}

TEST_F(GeneratedDataSearch, PointsTheChartDoesNotShowAreRefused) {
    SearchChart chart = natal_chart();
    chart.southNodeShown = false;
    chart.transitMode = true;
    chart.fortuneShown = false;
    AspectSearch search(db, chart);
    for (const char* caption : {"Jižní Uzel", "Bod štěstí"}) {
        SearchInputs in{"1.1.2000", "1", false, ""};
        const SearchOutcome out =
            search.run_search(typed({{"Slunce", "Mars", "0:0"}, {caption, "Mars", "0:0"}}), in);
        EXPECT_EQ(out.status, SearchOutcome::Status::HiddenPoint);
        EXPECT_EQ(out.message,
                  "Bod „" + std::string(caption) + "“ není v horoskopu zapnutý, nelze ho hledat.");
        EXPECT_EQ(out.row, 1);
    }
}

TEST_F(GeneratedDataSearch, NewAndFullMoonsOver250YearsNoneMissingNoneExtra) {
    AspectSearch search(db, natal_chart());
    for (const char* angle : {"0:0", "180:0"}) {
        SearchInputs in{"1.1.1900", "250", false, ""};
        search.run_search(typed({{"Slunce", "Měsíc", angle}}), in);
        const auto& rows = search.results.rows();
        // 250 years hold 3092 synodic months.
        ASSERT_NEAR(double(rows.size()), 3092, 1) << angle;
        for (size_t i = 1; i < rows.size(); ++i) {
            const int gap = rows[i].serialDay - rows[i - 1].serialDay;
            ASSERT_TRUE(gap == 29 || gap == 30) << rows[i].date << " " << angle;
        }
    }
}

TEST_F(GeneratedDataSearch, APassageAtZeroHoursUtIsListedOnce) {
    // The Moon's trine to Mars on 10.12.2024 falls on 0 h UT of the table.
    AspectSearch search(db, natal_chart());
    SearchInputs in{"1.12.2024", "1", false, ""};
    search.run_search(typed({{"Měsíc", "Mars", "120:0"}}), in);
    const auto& rows = search.results.rows();
    ASSERT_GE(rows.size(), 12u);
    int onTheDay = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].date == "10.12.2024") ++onTheDay;
        if (i > 0) {
            EXPECT_GT(rows[i].serialDay - rows[i - 1].serialDay, 20) << rows[i].date;
        }
    }
    EXPECT_EQ(onTheDay, 1);
}

TEST_F(GeneratedDataSearch, StopKeepsTheResultsFoundSoFar) {
    AspectSearch search(db, natal_chart());
    int calls = 0;
    const ProgressCallback stopOnDay100 = [&](const ProgressStep& step) {
        ++calls;
        return step.done < 100;
    };
    SearchInputs in{"1.1.2000", "10", false, ""};
    const SearchOutcome out =
        search.run_search(typed({{"Slunce", "Měsíc", "0:0"}}), in, stopOnDay100);
    EXPECT_EQ(out.status, SearchOutcome::Status::Stopped);
    EXPECT_EQ(calls, 101);
    EXPECT_EQ(search.results.size(), 4u);  // 6.1., 5.2., 6.3., 4.4.2000
    EXPECT_FALSE(search.state.running);
}

TEST_F(GeneratedDataSearch, NatalChecksAndBusyRun) {
    AspectSearch search(db, natal_chart());
    SearchInputs in{"1.1.2000", "1", false, ""};
    SearchOutcome out = search.run_search(
        typed({{"Slunce", "Měsíc", "0:0"}, {"Severní Uzel", "Jižní Uzel", "180:0"}}), in);
    EXPECT_EQ(out.status, SearchOutcome::Status::BothNodes);
    EXPECT_EQ(out.row, 1);
    EXPECT_TRUE(search.results.empty());
    // A second run started from inside a run (the window processes events per day) is refused.
    std::optional<SearchOutcome> inner;
    const ProgressCallback nested = [&](const ProgressStep&) {
        SearchInputs again{"1.1.2000", "1", false, ""};
        if (!inner) inner = search.run_search(typed({{"Slunce", "Měsíc", "0:0"}}), again);
        return true;
    };
    out = search.run_search(typed({{"Slunce", "Měsíc", "0:0"}}), in, nested);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->status, SearchOutcome::Status::Busy);
    EXPECT_EQ(out.status, SearchOutcome::Status::Done);
    EXPECT_EQ(search.results.size(), 13u);
}

TEST_F(GeneratedDataSearch, TransitSaturnReturns) {
    // Natal Saturn at 10° Býk; the transiting Saturn comes back about every 29.5 years, each pass
    // (direct and retrograde) a separate hit.
    SearchChart chart = natal_chart();
    chart.transitMode = true;
    chart.natalLon[PointKey::saturn] = 40.0;
    AspectSearch search(db, chart);
    SearchInputs in{"2.1.1960", "70", false, ""};
    search.run_search(typed({{"Saturn", "Saturn", "0:0"}}), in);
    std::array<int, 3> passes{};  // around 1970, 1999 and 2028
    for (const SearchResultRow& r : search.results.rows()) {
        EXPECT_EQ(r.first, "Saturn");
        EXPECT_EQ(r.second, "Saturn");
        EXPECT_EQ(r.aspect, "konjunkce");
        EXPECT_EQ(r.signs, "Býk");
        int y = 0, m = 0, d = 0;
        ymd_from_serial(r.serialDay, y, m, d);
        ++passes[size_t(std::clamp((y - 1955) / 30, 0, 2))];
    }
    EXPECT_EQ(passes, (std::array<int, 3>{1, 1, 3}));
    // With the filter at 400 days each return is listed once.
    SearchInputs filtered{"2.1.1960", "70", true, "400"};
    search.run_search(typed({{"Saturn", "Saturn", "0:0"}}), filtered);
    EXPECT_EQ(search.results.size(), 3u);
}

}  // namespace
}  // namespace horalun
