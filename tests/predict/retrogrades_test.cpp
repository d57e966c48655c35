/*
 * Tests the retrograde-station finder. Its stations from 1900 onward are compared with sign
 * changes in each body's speed from the Swiss Ephemeris. Further tests cover periods cut by the
 * edges of the span, event order, body selection, the end of the table, refused requests and the
 * exact bytes of the written retro file. The fixture opens the generated database for each test.
 * Its run helper sends a start text, a year count and nine body flags to find_retrogrades, and
 * all() and only() build those flags.
 */
#include "predict/retrogrades.h"

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {
namespace {

class RetrogradesTest : public ::testing::Test {
  protected:
    std::shared_ptr<Database> db = Database::open(HORALUN_GENERATED_DATA);

    // Defaults to all nine bodies. Flag index b is the body that events report as body b and that
    // kRetroFields names.
    RetroOutcome run(const char* start, int years, std::array<bool, 9> bodies = all()) {
        return find_retrogrades(db, {start, years, bodies});
    }
    static std::array<bool, 9> all() {
        return {true, true, true, true, true, true, true, true, true};
    }
    static std::array<bool, 9> only(int body) {
        // Value-initialised, so every other flag stays false. The body must lie in 0..8.
        std::array<bool, 9> b{};
        b[size_t(body)] = true;
        return b;
    }
};

// Stations from 1900 to 2150 against the Swiss Ephemeris: the moment its speed changes sign,
// dated by the clock of the system time-zone database (Europe/Prague). None missing, none
// extra, each on its local date (unless it falls within the tolerance of midnight) and its
// moment within 5 minutes, for the slow planets 30: their speed stays near zero for days, so
// the time of a station rests on the last hundredths of an arc second a day.
TEST_F(RetrogradesTest, StationsMatchTheSwissEphemerisAndTheLocalDate) {
    // The ephemeris files come from the system path. TZ is forced so that localtime_r below dates
    // each crossing on the Prague clock, whatever the machine's own setting.
    swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
    ::setenv("TZ", "Europe/Prague", 1);
    ::tzset();
    // Swiss Ephemeris body numbers in the finder's body order, so bodies[b] is checked against the
    // events whose body is b.
    const int bodies[] = {SE_MERCURY, SE_VENUS,   SE_MARS,  SE_JUPITER, SE_SATURN,
                          SE_URANUS,  SE_NEPTUNE, SE_PLUTO, SE_CHIRON};
    const int first = *parse_date_text("1.1.1900");
    // Three runs because a request allows at most 99 years. 99+99+53 years cover 1.1.1900 to
    // 1.1.2151. The runs abut without duplicates, since a span includes its end date but its start
    // date gives no line.
    const RetroOutcome out = run("1.1.1900", 99);
    const RetroOutcome out2 = run("1.1.1999", 99);
    const RetroOutcome out3 = run("1.1.2098", 53);
    ASSERT_TRUE(out.ok && out2.ok && out3.ok);
    std::vector<RetroEvent> events = out.events;
    events.insert(events.end(), out2.events.begin(), out2.events.end());
    events.insert(events.end(), out3.events.begin(), out3.events.end());
    // Every body's reference list is cut at the date of the latest event of any body.
    const int last = events.back().serialDay;
    for (int b = 0; b < 9; ++b) {
        auto speed = [&](double jd) {
            double x[6];
            char serr[256];
            swe_calc_ut(jd, bodies[b], SEFLG_SWIEPH | SEFLG_SPEED, x, serr);
            return x[3];
        };
        std::vector<double> truth;  // Unix seconds
        // Adding 2415018.5 to a serial day gives the Julian day in UT that swe_calc_ut takes.
        // Speed is sampled at 0 h UT each day, so a sign change brackets a station within that
        // day.
        double previous = speed(2415018.5 + first);
        for (int day = first + 1; day <= last + 1; ++day) {
            const double now = speed(2415018.5 + day);
            if ((previous < 0) != (now < 0)) {
                double lo = 2415018.5 + day - 1, hi = lo + 1;
                // 40 halvings shrink the one-day bracket to about 8e-8 s. lo stays on the side
                // that keeps the earlier sign.
                for (int i = 0; i < 40; ++i) {
                    const double mid = (lo + hi) / 2;
                    ((speed(mid) < 0) == (previous < 0) ? lo : hi) = mid;
                }
                // 2440587.5 is the Julian day of 1.1.1970 0 h UT, so this gives Unix seconds.
                truth.push_back((lo - 2440587.5) * 86400.0);
            }
            previous = now;
        }
        std::vector<const RetroEvent*> found;
        for (const RetroEvent& e : events)
            if (e.body == b) found.push_back(&e);
        // The span begins after 1.1.1900 and ends with the local date of the last event.
        while (!truth.empty() && truth.front() < (first + 1 - 25569) * 86400.0 - 7200)
            truth.erase(truth.begin());
        while (!truth.empty() && truth.back() > (last + 1 - 25569) * 86400.0) truth.pop_back();
        // Both lists are in time order, so after the trimming above the i-th event pairs with the
        // i-th crossing. Any missing or extra station fails here.
        ASSERT_EQ(found.size(), truth.size()) << kRetroFields[size_t(b)];
        for (size_t i = 0; i < truth.size(); ++i) {
            const RetroEvent& e = *found[i];
            ASSERT_TRUE(e.utSerial.has_value());
            // utSerial is a fractional serial day in UT. Subtracting 25569 days (the offset of
            // 1.1.1970) brings it to the same Unix seconds as the crossings.
            const double ours = (*e.utSerial - 25569) * 86400.0;
            // Bodies 0..4 (Mercury to Saturn) get 5 minutes, and the slower ones 30.
            const int tolerance = b < 5 ? 5 : 30;  // minutes
            EXPECT_LE(std::fabs(ours - truth[i]), tolerance * 60)
                << kRetroFields[size_t(b)] << " " << e.dateText;
            const std::time_t t = std::time_t(std::llround(truth[i]));
            std::tm local{};
            localtime_r(&t, &local);
            const int minuteOfDay = local.tm_hour * 60 + local.tm_min;
            // A crossing this close to local midnight may be dated either day, so its date and
            // clock are not compared. For example, 0:03 with a 5-minute tolerance is skipped.
            if (minuteOfDay < tolerance || minuteOfDay >= 24 * 60 - tolerance) continue;
            const int localSerial =
                serial_from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            EXPECT_EQ(e.serialDay, localSerial) << kRetroFields[size_t(b)] << " " << e.dateText;
            // clockText is hours and minutes around a colon, read here as minutes of the day to
            // compare with the local clock.
            const int colon = int(e.clockText.find(':'));
            const int ourMinute = std::stoi(e.clockText.substr(0, size_t(colon))) * 60 +
                                  std::stoi(e.clockText.substr(size_t(colon) + 1));
            EXPECT_LE(std::abs(ourMinute - minuteOfDay), tolerance)
                << e.dateText << " " << e.clockText;
        }
    }
}

TEST_F(RetrogradesTest, PeriodsOpenAtTheEdgesOfTheSpan) {
    // Mercury is retrograde from 15.3.1900 14:22 to 7.4.1900.
    const RetroOutcome inProgress = run("20.3.1900", 1, only(0));
    ASSERT_TRUE(inProgress.ok);
    ASSERT_FALSE(inProgress.events.empty());
    // A period already running on the start date yields its end as the first event.
    EXPECT_EQ(inProgress.events[0].line(), "7.4.1900 Merkur  Retro konec");

    // The start date itself gives no line; the span ends on the same date a year later, there
    // with a start and no end.
    const RetroOutcome onStart = run("15.3.1899", 1, only(0));
    ASSERT_TRUE(onStart.ok);
    EXPECT_EQ(onStart.events.back().listed_line(), "15.3.1900 Merkur  Retro začátek  14:22");
    const RetroOutcome fromStart = run("15.3.1900", 1, only(0));
    EXPECT_EQ(fromStart.events.front().line(), "7.4.1900 Merkur  Retro konec");

    // Whole years, not 365 rows a year: that start lies 36159 rows after 15.3.1801.
    const RetroOutcome century = run("15.3.1801", 99, only(0));
    ASSERT_TRUE(century.ok);
    EXPECT_EQ(century.events.back().dateText, "15.3.1900");
}

TEST_F(RetrogradesTest, OrderUnselectedBodiesAndTableEnd) {
    const RetroOutcome all9 = run("1.1.1950", 5);
    const RetroOutcome some =
        run("1.1.1950", 5, {false, true, false, false, false, false, false, true, true});
    ASSERT_TRUE(all9.ok && some.ok);
    // Events of all bodies come merged in non-decreasing UT order.
    for (size_t i = 1; i < all9.events.size(); ++i) {
        const RetroEvent &a = all9.events[i - 1], &b = all9.events[i];
        EXPECT_LE(*a.utSerial, *b.utSerial);
    }
    for (const RetroEvent& e : some.events) EXPECT_TRUE(e.body == 1 || e.body == 7 || e.body == 8);
    size_t selected = 0;
    for (const RetroEvent& e : all9.events) selected += e.body == 1 || e.body == 7 || e.body == 8;
    // A selection must yield exactly the selected bodies' events from the full run, no more and no
    // fewer.
    EXPECT_EQ(selected, some.events.size());

    // 1.1.2199 plus 50 years runs past the last day the test allows, 31.12.2200. The request still
    // succeeds, and its events stop by that day.
    const RetroOutcome end = run("1.1.2199", 50);
    ASSERT_TRUE(end.ok);
    EXPECT_LE(end.events.back().serialDay, *parse_date_text("31.12.2200"));
}

TEST_F(RetrogradesTest, InvalidRequests) {
    struct Case {
        const char* start;
        int years;
        std::string_view message;
    } cases[] = {{"", 1, kRetroStartMessage},
                 {"31.2.1990", 1, kRetroStartMessage},
                 {"1.1.1700", 1, kRetroStartMessage},
                 {"1.1.1990", 0, kRetroYearsMessage},
                 {"1.1.1990", 100, kRetroYearsMessage}};
    for (const Case& c : cases) {
        const RetroOutcome out = run(c.start, c.years);
        EXPECT_FALSE(out.ok) << c.start;
        EXPECT_EQ(out.message, c.message) << c.start << " " << c.years;
    }
}

// Venus's only period of 1900 is written to a temporary directory. It is read back in binary, so
// the CR LF line ends and the encoded letters are compared unchanged.
TEST_F(RetrogradesTest, RetroFileInWindows1250WithCrLf) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "horalun_retro";
    std::filesystem::create_directories(dir);
    const RetroOutcome out = run("1.1.1900", 1, only(1));
    ASSERT_TRUE(out.ok);
    ASSERT_TRUE(write_retro_file(out.events, dir.string()));
    std::ifstream f(dir / kRetroFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    EXPECT_EQ(bytes,
              "16.6.1900 Venu\x9A"
              "e  Retro za\xE8\xE1tek\r\n30.7.1900 Venu\x9A"
              "e  Retro konec\r\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace horalun
