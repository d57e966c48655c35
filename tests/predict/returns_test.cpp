#include "predict/returns.h"

#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdlib>

#include "core/chart_calculation.h"
#include "core/chart_input.h"
#include "core/ephemeris.h"
#include "core/prompter.h"
#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {
namespace {

constexpr double kJdOfSerialZero = 2415018.5;  // 30.12.1899 0 h UT

// Central European standard time in minutes from serial day 0 for a Julian day in UT.
double cet_minutes(double jdUt) {
    return (jdUt - kJdOfSerialZero) * 1440.0 + 60.0;
}
double jd_of(int serial, int cetMinutes) {
    return kJdOfSerialZero + serial + (cetMinutes - 60) / 1440.0;
}

long long minutes_of(const Moment& m) {
    return m.serialDay * 1440LL + m.clockSeconds / 60;
}

TEST(ShiftToClockTime, MovesAcrossMidnight) {
    struct Case {
        int clock;
        bool summer, winter;
        int dayShift, expected;
    } cases[] = {
        {23 * 3600 + 30 * 60, true, false, 1, 30 * 60},   // 23:30 standard in summer time
        {30 * 60, false, true, -1, 23 * 3600 + 30 * 60},  // 0:30 standard in winter time
        {12 * 3600, false, false, 0, 12 * 3600},
        {22 * 3600 + 59 * 60, true, false, 0, 23 * 3600 + 59 * 60},
        {23 * 3600, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        const Moment m = shift_to_clock_time({40000, c.clock}, c.summer, c.winter);
        EXPECT_EQ(m.serialDay, 40000 + c.dayShift) << c.clock;
        EXPECT_EQ(m.clockSeconds, c.expected) << c.clock;
    }
    EXPECT_EQ(return_clock_text(0), "0:0");
    EXPECT_EQ(return_clock_text(23 * 3600 + 59 * 60), "23:59");
    EXPECT_EQ(return_clock_text(9 * 3600 + 3 * 60), "9:3");
}

class ReturnsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe")); }

    std::shared_ptr<Database> db = Database::open(HORALUN_GENERATED_DATA);
    EphemerisReader ephemeris{db};

    double longitude(PointKey key, const char* date, int clockMinutes) {
        return body_at(ephemeris, key, {*parse_date_text(date), clockMinutes * 60})->longitude;
    }
};

// Solar returns against the Sun's crossing of the Swiss Ephemeris: the crossing nearest the
// birthday of the year, within two minutes, for targets next to 0° and births on the 1st.
TEST_F(ReturnsTest, SolarReturnIsTheCrossingNearestTheBirthday) {
    struct Natal {
        const char* birth;
        double target;
    };
    const Natal natals[] = {
        {"21.3.1990", 0.3},
        {"20.3.1990", 359.8},
        {"1.4.1990", longitude(PointKey::slunce, "1.4.1990", 30)},
        {"1.7.1965", longitude(PointKey::slunce, "1.7.1965", 10)},
        {"31.12.1970", longitude(PointKey::slunce, "31.12.1970", 23 * 60 + 50)},
        {"29.2.1980", longitude(PointKey::slunce, "29.2.1980", 12 * 60)},
    };
    for (const Natal& n : natals) {
        const int birth = *parse_date_text(n.birth);
        int by, bm, bd;
        ymd_from_serial(birth, by, bm, bd);
        for (int year : {1801, 1900, 1999, 2000, 2001, 2024, 2087, 2150, 2199}) {
            const auto r = find_return_standard(ephemeris, {uint16_t(year), 0, ReturnKind::Solar},
                                                n.target, birth);
            ASSERT_TRUE(r.found) << n.birth << " " << year;
            const int birthday = serial_from_ymd(year, bm, std::min(bd, bm == 2 ? 28 : bd));
            char serr[256];
            const double jd = swe_solcross_ut(n.target, jd_of(birthday - 5, 0), SEFLG_SWIEPH, serr);
            EXPECT_NEAR(double(minutes_of(r.moment)), cet_minutes(jd), 2.0)
                << n.birth << " " << year << " " << format_date_text(r.moment.serialDay);
            EXPECT_LE(std::abs(r.moment.serialDay - birthday), 2) << n.birth << " " << year;
        }
    }
}

// Lunar returns: the first crossing from 0:00 of the 1st, within twelve minutes, also for a Moon
// next to 0°.
TEST_F(ReturnsTest, LunarReturnIsTheFirstCrossingOfTheMonth) {
    for (double target : {0.5, 359.5, 0.0, 123.456, 270.0, 15.2}) {
        for (int year : {1800, 1966, 2000, 2087, 2200}) {
            for (int month = 1; month <= 12; month += 1) {
                const auto r = find_return_standard(
                    ephemeris, {uint16_t(year), uint16_t(month), ReturnKind::Lunar}, target, 0);
                if (year == 2200 && month == 12 && !r.found) continue;  // may run off the table
                ASSERT_TRUE(r.found) << target << " " << month << "." << year;
                const int start = serial_from_ymd(year, month, 1);
                char serr[256];
                const double jd = swe_mooncross_ut(target, jd_of(start, 0), SEFLG_SWIEPH, serr);
                EXPECT_NEAR(double(minutes_of(r.moment)), cet_minutes(jd), 12.0)
                    << target << " " << month << "." << year << " "
                    << format_date_text(r.moment.serialDay);
                EXPECT_GE(r.moment.serialDay, start);
            }
        }
    }
}

// The Moon just below the target at 0:00 of the 1st is found that day; just above, a month on.
TEST_F(ReturnsTest, LunarCrossingOnTheFirstDay) {
    const int start = *parse_date_text("1.6.2000");
    const double at0 = longitude(PointKey::mesic, "1.6.2000", 0);
    const auto sameDay =
        find_return_standard(ephemeris, {2000, 6, ReturnKind::Lunar}, at0 + 0.5, 0);
    ASSERT_TRUE(sameDay.found);
    EXPECT_EQ(sameDay.moment.serialDay, start);
    const auto nextMonth =
        find_return_standard(ephemeris, {2000, 6, ReturnKind::Lunar}, at0 - 0.2, 0);
    ASSERT_TRUE(nextMonth.found);
    EXPECT_GE(nextMonth.moment.serialDay, start + 26);
}

TEST_F(ReturnsTest, TheEndOfTheTableStopsTheSearch) {
    const double past = longitude(PointKey::slunce, "31.12.2200", 23 * 60 + 59) + 0.5;
    const auto r = find_return_standard(ephemeris, {2200, 0, ReturnKind::Solar}, past,
                                        *parse_date_text("31.12.1990"));
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(find_return_standard(ephemeris, {2201, 1, ReturnKind::Lunar}, 10, 0).found);

    ScriptedPrompter prompter;
    ChartSession session(db, prompter, ::testing::TempDir());
    session.inputs.setText(InputField::NatalDate, "31.12.1990");
    const ReturnMoment m =
        find_return_moment(session, {2200, 0, ReturnKind::Solar}, past, "31.12.1990");
    EXPECT_FALSE(m.ok);
    EXPECT_EQ(m.message, kDateNotFoundMessage);
    EXPECT_EQ(session.inputs.text(InputField::NatalDate), "31.12.1990");
}

// The moment in clock time: a summer return is one hour on with "Letní čas" ticked.
TEST_F(ReturnsTest, ReturnMomentInClockTime) {
    ScriptedPrompter prompter;
    ChartSession session(db, prompter, ::testing::TempDir());
    session.state.dstLookupEnabled = true;
    session.state.dstMode = '3';
    const double target = 100.0;  // the Sun in early July
    const ReturnRequest summer{2020, 0, ReturnKind::Solar};
    const auto standard =
        find_return_standard(session.ephemeris, summer, target, *parse_date_text("1.7.1980"));
    ASSERT_TRUE(standard.found);
    const ReturnMoment m = find_return_moment(session, summer, target, "1.7.1980");
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(m.summer);
    EXPECT_FALSE(m.winter);
    const Moment clock = shift_to_clock_time(standard.moment, true, false);
    EXPECT_EQ(m.dateText, format_date_text(clock.serialDay));
    EXPECT_EQ(m.timeText, return_clock_text(clock.clockSeconds));
    // The search only reads the inputs.
    EXPECT_EQ(session.inputs.text(InputField::NatalTime), "9:03");

    // The same search in January leaves both boxes clear and the clock standard.
    const ReturnMoment w =
        find_return_moment(session, {2020, 0, ReturnKind::Solar}, 280.5, "1.1.1980");
    ASSERT_TRUE(w.ok);
    EXPECT_FALSE(w.summer);
    EXPECT_FALSE(w.winter);

    // In the winter time of 1946/47 a return at 0:20 standard time is 23:20 of the day before.
    const double winterTarget = longitude(PointKey::slunce, "15.12.1946", 20);
    const ReturnMoment back =
        find_return_moment(session, {1946, 0, ReturnKind::Solar}, winterTarget, "15.12.1900");
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.winter);
    EXPECT_EQ(back.dateText, "14.12.1946");
    EXPECT_EQ(back.timeText, "23:20");

    // In summer time a return at 23:30 standard time is 0:30 of the next day.
    const double summerTarget = longitude(PointKey::slunce, "10.7.2021", 23 * 60 + 30);
    const ReturnMoment next =
        find_return_moment(session, {2021, 0, ReturnKind::Solar}, summerTarget, "10.7.1990");
    ASSERT_TRUE(next.ok);
    EXPECT_TRUE(next.summer);
    EXPECT_EQ(next.dateText, "11.7.2021");
    EXPECT_EQ(next.timeText, "0:30");
}

}  // namespace
}  // namespace horalun
