#include "predict/retrogrades.h"

#include <gtest/gtest.h>
#include <swephexp.h>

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

    RetroOutcome run(const char* start, int years, std::array<bool, 9> bodies = all()) {
        return find_retrogrades(db, {start, years, bodies});
    }
    static std::array<bool, 9> all() {
        return {true, true, true, true, true, true, true, true, true};
    }
    static std::array<bool, 9> only(int body) {
        std::array<bool, 9> b{};
        b[size_t(body)] = true;
        return b;
    }
};

// Starts and ends against the Swiss Ephemeris: a body turns retrograde on the first day whose
// longitude at 0 h UT of the next day is smaller, and direct on the first day it is not.
TEST_F(RetrogradesTest, TurnsFollowTheDailyRuleOfTheEphemeris) {
    swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
    const int planets[] = {SE_MERCURY, SE_VENUS,  SE_MARS,    SE_JUPITER,
                           SE_SATURN,  SE_URANUS, SE_NEPTUNE, SE_PLUTO};
    const int first = *parse_date_text("1.1.1990"), last = *parse_date_text("1.1.2010");
    const RetroOutcome out = run("1.1.1990", 20);
    ASSERT_TRUE(out.ok);
    for (int b = 0; b < 8; ++b) {
        auto lon = [&](int serial) {
            double x[6];
            char serr[256];
            swe_calc_ut(2415018.5 + serial, planets[b], SEFLG_SWIEPH, x, serr);
            return x[0];
        };
        auto backward = [&](int serial) {
            double d = lon(serial + 1) - lon(serial);
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            return d < 0;
        };
        std::vector<std::pair<int, bool>> expected;
        for (int day = first + 1; day <= last; ++day)
            if (backward(day) != backward(day - 1)) expected.push_back({day, backward(day)});
        std::vector<std::pair<int, bool>> found;
        for (const RetroEvent& e : out.events)
            if (e.body == b) found.push_back({e.serialDay, e.start});
        EXPECT_EQ(found, expected) << kRetroFields[size_t(b)];
    }
}

TEST_F(RetrogradesTest, PeriodsOpenAtTheEdgesOfTheSpan) {
    // Mercury is retrograde from 16.3. to 8.4.1900.
    const RetroOutcome inProgress = run("20.3.1900", 1, only(0));
    ASSERT_TRUE(inProgress.ok);
    ASSERT_FALSE(inProgress.events.empty());
    EXPECT_EQ(inProgress.events[0].line(), "8.4.1900 Merkur  Retro konec");

    // The start date's own row gives no line; the span ends on the same date a year later,
    // there with a start and no end.
    const RetroOutcome onStart = run("16.3.1899", 1, only(0));
    ASSERT_TRUE(onStart.ok);
    EXPECT_EQ(onStart.events.back().line(), "16.3.1900 Merkur  Retro začátek");
    const RetroOutcome fromStart = run("16.3.1900", 1, only(0));
    EXPECT_EQ(fromStart.events.front().line(), "8.4.1900 Merkur  Retro konec");

    // Whole years, not 365 rows a year: that start lies 36159 rows after 16.3.1801.
    const RetroOutcome century = run("16.3.1801", 99, only(0));
    ASSERT_TRUE(century.ok);
    EXPECT_EQ(century.events.back().dateText, "16.3.1900");
}

TEST_F(RetrogradesTest, OrderUnselectedBodiesAndTableEnd) {
    const RetroOutcome all9 = run("1.1.1950", 5);
    const RetroOutcome some =
        run("1.1.1950", 5, {false, true, false, false, false, false, false, true, true});
    ASSERT_TRUE(all9.ok && some.ok);
    for (size_t i = 1; i < all9.events.size(); ++i) {
        const RetroEvent &a = all9.events[i - 1], &b = all9.events[i];
        EXPECT_TRUE(a.serialDay < b.serialDay || (a.serialDay == b.serialDay && a.body < b.body));
    }
    for (const RetroEvent& e : some.events) EXPECT_TRUE(e.body == 1 || e.body == 7 || e.body == 8);
    size_t selected = 0;
    for (const RetroEvent& e : all9.events) selected += e.body == 1 || e.body == 7 || e.body == 8;
    EXPECT_EQ(selected, some.events.size());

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

TEST_F(RetrogradesTest, RetroFileInWindows1250WithCrLf) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "horalun_retro";
    std::filesystem::create_directories(dir);
    const RetroOutcome out = run("1.1.1900", 1, only(1));
    ASSERT_TRUE(out.ok);
    ASSERT_TRUE(write_retro_file(out.events, dir.string()));
    std::ifstream f(dir / kRetroFile, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    EXPECT_EQ(bytes,
              "17.6.1900 Venu\x9A"
              "e  Retro za\xE8\xE1tek\r\n30.7.1900 Venu\x9A"
              "e  Retro konec\r\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace horalun
