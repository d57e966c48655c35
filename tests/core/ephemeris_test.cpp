#include <gtest/gtest.h>

#include "core/ephemeris.h"
#include "data/text_format.h"
#include "tests/core/ephemeris_fixture.h"

namespace horalun {
namespace {

using testing::EphemerisFixture;

struct Computed {
    double longitude;
    std::string sign, text;
    bool retro;
    int recNoAfter;
};

// Positions `key` on the fixture's first day at `clock` and reports what body_position left.
Computed compute(EphemerisFixture& fx, PointKey key, const std::string& clock, int row = 0) {
    Cursor& c = fx.cursor();
    c.first();
    c.moveTo(row);
    ChartState st;
    st.currentKey = key;
    st.timeText = clock;
    st.fieldText = ephemeris_text(c, key);
    const double lon = body_position(st, c);
    EXPECT_DOUBLE_EQ(st.natalLon[key], lon);
    return {lon, st.currentSign, st.positionText, st.dayRetrograde, c.recNo()};
}

TEST(BodyPosition, SunCrossingIntoTheNextSign) {
    // 3550" a day; at 12 h UT the Sun has moved 1775" and stands 1175" into Býk.
    EphemerisFixture fx(2000, 4, 19, {{{"slunce", "29a50'00"}}, {{"slunce", "00b49'10"}}});
    const auto r = compute(fx, PointKey::slunce, "13:00");
    EXPECT_EQ(r.sign, "Býk");
    EXPECT_EQ(r.text, "0° 19'");
    EXPECT_NEAR(r.longitude, 30 + 1175 / 3600.0, 1e-12);
    EXPECT_EQ(r.recNoAfter, 0);
}

TEST(BodyPosition, RetrogradeCases) {
    struct Case {
        const char* today;
        const char* tomorrow;
        const char* sign;
        const char* text;
        double longitude;
    } cases[] = {
        // Moving back inside a sign: halfway between 2°10' and 1°50'.
        {"02h10R", "01h50R", "Štír", "2° 00' R ", 212.0},
        // Moving back across a sign boundary: 0°05' Býk to 29°55' Beran is 600" a day.
        {"00b05R", "29a55R", "Býk", "0° 00' R ", 30.0},
        // A direct planet moving on into the next sign.
        {"29c50", "00d10", "Rak", "0° 00'", 90.0},
    };
    for (const auto& c : cases) {
        EphemerisFixture fx(1990, 1, 1, {{{"mars", c.today}}, {{"mars", c.tomorrow}}});
        const auto r = compute(fx, PointKey::mars, "13:00");
        EXPECT_EQ(r.sign, c.sign) << c.today;
        EXPECT_EQ(r.text, c.text) << c.today;
        EXPECT_NEAR(r.longitude, c.longitude, 1e-12) << c.today;
        EXPECT_EQ(r.retro, std::string(c.today).back() == 'R');
    }
}

TEST(BodyPosition, RetrogradeStepBackAcrossTheSignStart) {
    // 0°02' Býk going back 600" a day: at 12 h it stands at 29°57' Beran.
    EphemerisFixture fx(1990, 1, 1, {{{"venuse", "00b02R"}}, {{"venuse", "29a52R"}}});
    const auto r = compute(fx, PointKey::venuse, "13:00");
    EXPECT_EQ(r.sign, "Beran");
    EXPECT_EQ(r.text, "29° 57' R ");
    EXPECT_NEAR(r.longitude, 29 + 57 / 60.0, 1e-12);
}

TEST(BodyPosition, ClockBeforeOneAndAfterMidnightShift) {
    // The Moon moves 12° a day = 1800" an hour.
    EphemerisFixture fx(1966, 4, 24, {{{"mesic", "10e00"}}, {{"mesic", "22e00"}}});
    // 0:30 CET is half an hour before 0 h UT.
    auto early = compute(fx, PointKey::mesic, "0:30");
    EXPECT_NEAR(early.longitude, 130.0 - 900 / 3600.0, 1e-12);
    EXPECT_EQ(early.text, "9° 45'");
    // 24:0 after a summer-time shift is 23 h UT of the same day.
    auto late = compute(fx, PointKey::mesic, "24:0");
    EXPECT_NEAR(late.longitude, 130.0 + 23 * 0.5, 1e-12);
}

TEST(BodyPosition, LastRowKeepsTheDayPositionAndTheRow) {
    EphemerisFixture fx(2200, 12, 30, {{{"merkur", "10a00"}}, {{"merkur", "11a30"}}});
    const auto r = compute(fx, PointKey::merkur, "18:00", 1);
    EXPECT_EQ(r.text, "11° 30'");
    EXPECT_EQ(r.recNoAfter, 1);
    EXPECT_FALSE(fx.cursor().bof());
}

TEST(BodyPosition, WritesTheSecondChartWhileStoringTransits) {
    EphemerisFixture fx(2000, 1, 1, {{{"pluto", "11i00"}}, {{"pluto", "11i02"}}});
    Cursor& c = fx.cursor();
    ChartState st;
    st.storeTransit = true;
    st.currentKey = PointKey::pluto;
    st.timeText = "1:00";
    st.fieldText = ephemeris_text(c, PointKey::pluto);
    body_position(st, c);
    EXPECT_DOUBLE_EQ(st.transitLon[PointKey::pluto], 251.0);
    EXPECT_DOUBLE_EQ(st.natalLon[PointKey::pluto], 0.0);
}

TEST(BodyValues, ReaderGivesTheAdaptersPositionsAndKnowsTheTablesEdges) {
    EphemerisFixture fx(2000, 4, 19,
                        {{{"slunce", "29a50'00"}, {"s_uzel", "10e00R"}},
                         {{"slunce", "00b49'10"}, {"s_uzel", "09e57R"}},
                         {{"slunce", "01b48'00"}, {"s_uzel", "09e54R"}}});
    EphemerisReader reader(fx.cursor().sharedDatabase());
    const int first = serial_from_ymd(2000, 4, 19);
    EXPECT_EQ(reader.first_day(), first);
    EXPECT_EQ(reader.last_day(), first + 2);
    const auto sun = body_at(reader, PointKey::slunce, Moment{first, 13 * 3600});
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->longitude, compute(fx, PointKey::slunce, "13:00").longitude);
    EXPECT_EQ(sun->text(), "0° 19'");
    EXPECT_EQ(sun->signName(), "Býk");
    // The south node stands opposite with the north node's text and mark.
    const auto north = body_at(reader, PointKey::s_uzel, Moment{first + 1, 7 * 3600});
    const auto south = body_at(reader, PointKey::j_uzel, Moment{first + 1, 7 * 3600});
    ASSERT_TRUE(north && south);
    EXPECT_DOUBLE_EQ(south->longitude, north->longitude + 180);
    EXPECT_EQ(south->text(), north->text());
    EXPECT_EQ(south->signIndex, (north->signIndex + 6) % 12);
    EXPECT_FALSE(body_at(reader, PointKey::slunce, Moment{first + 3, 3600}));
    // Before 1:00 on the first day and after 1:00 on the last the table has no second day.
    struct Case {
        int day, clock;
        bool inside;
    } cases[] = {{first, 3599, false},     {first, 3600, true},      {first + 2, 3600, true},
                 {first + 2, 3660, false}, {first + 1, 86400, true}, {first + 3, 3600, false}};
    for (const auto& c : cases)
        EXPECT_EQ(moment_in_table(reader, Moment{c.day, c.clock}), c.inside)
            << c.day - first << " " << c.clock;
}

TEST(DailyMotions, AbsoluteDifferencesAcrossAries) {
    EphemerisFixture fx(
        2000, 1, 1,
        {{{"slunce", "10j00'40"}, {"mesic", "05a10"}, {"merkur", "20c00"}, {"pluto", "29l40"}},
         {{"slunce", "11j01'10"}, {"mesic", "18a25"}, {"merkur", "18c45R"}, {"pluto", "00a20"}}});
    ChartState st;
    std::string moon, mercury;
    daily_motions(st, fx.cursor(), moon, mercury);
    // Seconds above 30 round the minute up: 10°01' to 11°01'.
    EXPECT_DOUBLE_EQ(st.dailyMotion[PointKey::slunce], 1.0);
    EXPECT_DOUBLE_EQ(st.dailyMotion[PointKey::mesic], 13.25);
    EXPECT_DOUBLE_EQ(st.dailyMotion[PointKey::merkur], 1.25);
    EXPECT_NEAR(st.dailyMotion[PointKey::pluto], 40 / 60.0, 1e-12);
    EXPECT_EQ(moon, "13° 15'");
    EXPECT_EQ(mercury, "1° 15'");
    EXPECT_EQ(fx.cursor().recNo(), 0);
}

}  // namespace
}  // namespace horalun

namespace horalun {
namespace {

// The roots of the day's cubic: crossings only, each once, a touch none, two in one day both.
TEST(ExactMotion, SignChangesWithinADay) {
    struct Case {
        const char* what;
        double y0, y1, s0, s1;
        std::vector<double> roots;
    } cases[] = {
        {"a straight crossing at a quarter", -1, 3, 4, 4, {0.25}},
        {"far from zero, no root", 5, 6, 1, 1, {}},
        {"down and back up without reaching zero", 1, 1, -3.9, 3.9, {}},
        {"down through zero and back: two passages", 1, 1, -8, 8, {}},
        {"reaches zero at the end: counted on this day, not the next", -1, 0, 1, 1, {1}},
        {"starts on zero going down", 0, -1, -1, -1, {0}},
    };
    // The two passages of the fourth case, found by a fine scan of the cubic.
    const DayMotion dip = DayMotion::between(1, -8, 1, 8);
    std::vector<double> dipRoots;
    for (double f = 0; f < 1; f += 1e-4)
        if ((dip.at(f) < 0) != (dip.at(f + 1e-4) < 0)) dipRoots.push_back(f);
    ASSERT_EQ(dipRoots.size(), 2u);
    cases[3].roots = dipRoots;
    for (const Case& c : cases) {
        const std::vector<double> found = sign_changes_within_day(c.y0, c.y1, c.s0, c.s1);
        ASSERT_EQ(found.size(), c.roots.size()) << c.what;
        for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], c.roots[i], 2e-4) << c.what;
    }
}

// The cubic runs through both days' values and speeds, across 0° Beran too.
TEST(ExactMotion, HermiteEndsAndTheTurnOfTheCircle) {
    const DayMotion m = DayMotion::between(359.5, 1.0, 0.5, 1.0);
    EXPECT_DOUBLE_EQ(m.at(0), 359.5);
    EXPECT_DOUBLE_EQ(m.at(1), 360.5);
    EXPECT_DOUBLE_EQ(m.at(0.5), 360.0);
    EXPECT_DOUBLE_EQ(m.speed(0.25), 1.0);
    const BodyPosition p = exact_position(m.at(0.5), m.speed(0.5));
    EXPECT_EQ(p.signIndex, 0);
    EXPECT_EQ(p.degrees, 0);
    EXPECT_FALSE(p.retrograde);
    // Truncated to the minute, in whole milliarcseconds: 14°59'59.9996" shows 15° 00'.
    EXPECT_EQ(exact_position(14 + 59.0 / 60 + 59.9996 / 3600, -0.1).text(), "15° 00' R ");
    EXPECT_EQ(exact_position(14 + 59.0 / 60 + 59.9 / 3600, 0.1).text(), "14° 59'");
}

// The hourly tracks survive their text, and a damaged text gives none.
TEST(ExactMotion, HourlyTracksText) {
    HourlyTrack t;
    t.slot = 8;
    for (size_t h = 0; h < t.lon.size(); ++h) {
        t.lon[h] = 231.25 + h * 0.001;
        t.speed[h] = -0.02 + h * 0.0001;
    }
    const std::vector<HourlyTrack> back = parse_hourly_tracks(hourly_tracks_text({t, t}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].slot, 8u);
    EXPECT_NEAR(back[1].lon[22], t.lon[22], 1e-9);
    EXPECT_NEAR(back[1].speed[3], t.speed[3], 1e-9);
    EXPECT_TRUE(parse_hourly_tracks("8 1 2 3").empty());
    EXPECT_TRUE(parse_hourly_tracks("99" + hourly_tracks_text({t}).substr(1)).empty());
    EXPECT_TRUE(parse_hourly_tracks("x").empty());
}

}  // namespace
}  // namespace horalun
