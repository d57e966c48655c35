// The chart computed from a typed request, checked against the Swiss Ephemeris and the formulas
// of the parts, without a session or a window.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "core/angle.h"
#include "core/arabic_parts.h"
#include "core/chart.h"
#include "core/house_systems.h"
#include "core/zodiac.h"
#include "data/text_format.h"

namespace horalun {
namespace {

double arc_seconds_between(double a, double b) {
    return circular_distance(a, b) * 3600;
}

double julian_day(const Moment& m) {
    return 2415018.5 + m.serialDay + double(m.utSeconds()) / kDaySeconds;
}

ChartPlace place(int lonDeg, int lonMin, int latDeg, int latMin) {
    return {{lonDeg < 0 ? 'W' : 'E', std::abs(lonDeg), lonMin},
            {latDeg < 0 ? 'S' : 'N', std::abs(latDeg), latMin}};
}

bool pairs(const ChartResult& r, PointKey key) {
    return std::any_of(r.aspects.begin(), r.aspects.end(),
                       [&](const AspectLine& a) { return a.first == key || a.second == key; });
}

class TypedChart : public ::testing::Test {
  protected:
    void SetUp() override {
        swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
        request.moment = {serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60};
        request.place = place(14, 25, 50, 5);
        request.options.orbs = {8, 6, 8, 6, 8, 6, 8, 6, 8, 6, 8, 6};
    }
    void TearDown() override { swe_close(); }

    ChartResult chart() {
        ChartOutcome out = compute_chart(reader, request);
        EXPECT_TRUE(out.chart) << out.failure.message();
        return out.chart ? *out.chart : ChartResult{};
    }

    EphemerisReader reader{Database::open(HORALUN_GENERATED_DATA)};
    ChartRequest request;
};

// Bodies, angles and cusps of both house systems at the request's moment and place, as the
// Swiss Ephemeris gives them; the second chart at its own moment and place.
TEST_F(TypedChart, PositionsAndHousesAreThoseOfTheMomentAndPlace) {
    request.second = ChartRequest::Second{{serial_from_ymd(2026, 12, 13), 3600 * 22 + 60 * 17},
                                          place(-74, 0, 40, 43)};
    for (const auto& [system, letter] :
         {std::pair{HouseSystem::Regiomontanus, 'R'}, std::pair{HouseSystem::Placidus, 'P'}}) {
        request.options.houses = system;
        const ChartResult r = chart();
        ASSERT_TRUE(r.second);
        const auto check = [&](const Moment& m, const ChartPlace& p, const PointMap<double>& lon,
                               const std::array<double, 13>& cusp) {
            const double jd = julian_day(m);
            double xx[6], cusps[13], ascmc[10];
            char err[256];
            for (const auto& [key, body] :
                 {std::pair{PointKey::slunce, SE_SUN}, std::pair{PointKey::mesic, SE_MOON},
                  std::pair{PointKey::pluto, SE_PLUTO}}) {
                ASSERT_GE(swe_calc_ut(jd, body, SEFLG_SWIEPH, xx, err), 0) << err;
                EXPECT_LE(arc_seconds_between(lon[key], xx[0]), 1.0) << point_key_text(key);
            }
            swe_houses(jd, p.lat.signedValue(), p.lon.signedValue(), letter, cusps, ascmc);
            for (int h : {1, 4, 7, 10})
                EXPECT_LE(arc_seconds_between(cusp[size_t(h)], cusps[h]), 1.0);
            for (int h : {2, 3, 5, 6, 8, 9, 11, 12})
                EXPECT_LE(arc_seconds_between(cusp[size_t(h)], cusps[h]), 2.0) << letter << h;
        };
        check(request.moment, request.place, r.lon, r.cusp);
        std::array<double, 13> angles{};
        angles[1] = r.second->angles[0];
        angles[4] = r.second->angles[1];
        angles[7] = r.second->angles[2];
        angles[10] = r.second->angles[3];
        // Only the angles of the second chart are kept; its other cusps are not compared.
        const double jd = julian_day(request.second->moment);
        double cusps[13], ascmc[10];
        swe_houses(jd, 40 + 43 / 60.0, -74, letter, cusps, ascmc);
        for (int h : {1, 4, 7, 10})
            EXPECT_LE(arc_seconds_between(angles[size_t(h)], cusps[h]), 1.0);
        double xx[6];
        char err[256];
        swe_calc_ut(jd, SE_MOON, SEFLG_SWIEPH, xx, err);
        EXPECT_LE(arc_seconds_between(r.second->lon[PointKey::mesic], xx[0]), 1.0);
    }
}

// Every house system at the equator, Prague, 60° N and a southern place, at two moments, cusp by
// cusp as the library computes them, our own two formulas as well as the library's within 1".
TEST_F(TypedChart, EveryHouseSystemAgreesWithTheLibrary) {
    const ChartPlace places[] = {place(-78, 30, 0, 0), place(14, 25, 50, 5), place(10, 45, 60, 0),
                                 place(151, 13, -33, 52)};
    const Moment moments[] = {{serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60},
                              {serial_from_ymd(2031, 11, 2), 23 * 3600 + 41 * 60}};
    for (const HouseSystemInfo& info : kHouseSystems) {
        request.options.houses = info.system;
        for (const ChartPlace& p : places) {
            for (const Moment& m : moments) {
                request.place = p;
                request.moment = m;
                const ChartResult r = chart();
                double cusps[13], ascmc[10];
                swe_houses(julian_day(m), p.lat.signedValue(), p.lon.signedValue(), info.letter,
                           cusps, ascmc);
                const double tolerance = 1.0;
                for (int h = 1; h <= 12; ++h)
                    EXPECT_LE(arc_seconds_between(r.houseCusp[size_t(h)], cusps[h]), tolerance)
                        << info.name << " " << p.lat.signedValue() << " cusp " << h;
                // The house points hold the angles in every system, the cusps between them.
                EXPECT_LE(arc_seconds_between(r.cusp[1], ascmc[0]), tolerance) << info.name;
                EXPECT_LE(arc_seconds_between(r.cusp[10], ascmc[1]), tolerance) << info.name;
                EXPECT_LE(arc_seconds_between(r.cusp[7], ascmc[0] + 180), tolerance);
                EXPECT_LE(arc_seconds_between(r.cusp[4], ascmc[1] + 180), tolerance);
                for (int h : {2, 3, 5, 6, 8, 9, 11, 12})
                    EXPECT_EQ(r.cusp[size_t(h)], r.houseCusp[size_t(h)]) << info.name << h;
            }
        }
    }
    // Near the pole the quadrant systems have no solution and say so; Porphyry has one.
    request.place = place(25, 0, 70, 0);
    for (const auto system : {HouseSystem::Placidus, HouseSystem::Koch}) {
        request.options.houses = system;
        const ChartOutcome out = compute_chart(reader, request);
        ASSERT_FALSE(out.chart);
        EXPECT_EQ(out.failure.message(), std::string("Pro tuto zeměpisnou šířku nelze domy ") +
                                             house_system_info(system).name + " spočítat !");
    }
    request.options.houses = HouseSystem::Porphyry;
    EXPECT_TRUE(compute_chart(reader, request).chart);
}

// Three hundred random moments (1950-2049) and places below the polar circles, each in a random
// system: every cusp and both angles within 1" of the library.
TEST_F(TypedChart, RandomChartsKeepEverySystemWithinOneArcSecond) {
    std::mt19937 random(24);
    std::uniform_int_distribution<int> day(serial_from_ymd(1950, 1, 1),
                                           serial_from_ymd(2049, 12, 31)),
        minute(0, 24 * 60 - 1), lon(-179 * 60, 179 * 60), lat(-65 * 60, 65 * 60),
        system(0, int(kHouseSystems.size()) - 1);
    for (int i = 0; i < 300; ++i) {
        const HouseSystemInfo& info = kHouseSystems[size_t(system(random))];
        const int x = lon(random), y = lat(random);
        request.options.houses = info.system;
        request.moment = {day(random), minute(random) * 60};
        request.place = {{x < 0 ? 'W' : 'E', std::abs(x) / 60, std::abs(x) % 60},
                         {y < 0 ? 'S' : 'N', std::abs(y) / 60, std::abs(y) % 60}};
        const ChartResult r = chart();
        double cusps[13], ascmc[10];
        swe_houses(julian_day(request.moment), request.place.lat.signedValue(),
                   request.place.lon.signedValue(), info.letter, cusps, ascmc);
        for (int h = 1; h <= 12; ++h)
            ASSERT_LE(arc_seconds_between(r.houseCusp[size_t(h)], cusps[h]), 1.0)
                << info.name << " case " << i << " cusp " << h;
        ASSERT_LE(arc_seconds_between(r.cusp[1], ascmc[0]), 1.0) << info.name << " case " << i;
        ASSERT_LE(arc_seconds_between(r.cusp[10], ascmc[1]), 1.0) << info.name << " case " << i;
    }
}

// Midpoints along the shorter arc, across 0° Aries too.
TEST(ShorterArcMidpoint, TakesTheShorterWayRound) {
    const struct {
        double a, b, mid;
    } cases[] = {{10, 50, 30},    {350, 10, 0}, {10, 350, 0},    {300, 20, 340},
                 {100, 280, 190}, {0, 180, 90}, {33.5, 342.5, 8}};
    for (const auto& c : cases)
        EXPECT_NEAR(shorter_arc_midpoint(c.a, c.b), c.mid, 1e-12) << c.a << " " << c.b;
}

// The composite of two charts: each body at the midpoint of its two places, the houses from the
// midpoint of the MCs at the mean latitude, checked against the two charts and the library.
TEST_F(TypedChart, CompositeOfTwoCharts) {
    request.options.fortune = true;
    ChartRequest partner = request;
    partner.moment = {serial_from_ymd(1970, 3, 3), 18 * 3600 + 20 * 60};
    partner.place = place(16, 36, 49, 12);
    const ChartResult a = chart();
    const ChartOutcome b = compute_chart(reader, partner);
    ASSERT_TRUE(b.chart);
    const Moment mid = {serial_from_ymd(1968, 3, 29), 1 * 3600 + 42 * 60};
    const ChartOutcome out = compute_composite_chart(reader, request, partner, mid);
    ASSERT_TRUE(out.chart) << out.failure.message();
    const ChartResult& c = *out.chart;
    // Natal Sun 3°41' Taurus, partner Sun 12°4x' Pisces: the composite Sun in early Aries.
    EXPECT_EQ(c.bodies[PointKey::slunce].signName(), "Beran");
    for (PointKey key : kBodyOrder) {
        const double x = a.lon[key], y = b.chart->lon[key];
        EXPECT_NEAR(circular_distance(c.lon[key], x), circular_distance(x, y) / 2, 1e-9);
        EXPECT_NEAR(circular_distance(c.lon[key], y), circular_distance(x, y) / 2, 1e-9);
    }
    EXPECT_NEAR(circular_distance(c.lon[PointKey::stesti], a.lon[PointKey::stesti]),
                circular_distance(a.lon[PointKey::stesti], b.chart->lon[PointKey::stesti]) / 2,
                1e-9);
    const double mc = shorter_arc_midpoint(a.cusp[10], b.chart->cusp[10]);
    EXPECT_LE(arc_seconds_between(c.cusp[10], mc), 0.01);
    // The library's cusps from the composite MC's RAMC at the mean latitude.
    const double eps = chart_obliquity(reader, mid), r = std::numbers::pi / 180;
    const double ramc =
        normalized_degrees(std::atan2(std::sin(mc * r) * std::cos(eps * r), std::cos(mc * r)) / r);
    double cusps[13], ascmc[10];
    swe_houses_armc(ramc, (50 + 5 / 60.0 + 49 + 12 / 60.0) / 2, eps, 'R', cusps, ascmc);
    for (int h = 1; h <= 12; ++h)
        EXPECT_LE(arc_seconds_between(c.houseCusp[size_t(h)], cusps[h]), 0.01) << h;
    EXPECT_EQ(c.night, sun_is_below_horizon(c.cusp[1], c.cusp[7], c.lon[PointKey::slunce]));
    EXPECT_FALSE(c.second);
    EXPECT_EQ(c.moment.serialDay, mid.serialDay);

    // A failing partner chart is reported as the second chart's failure.
    partner.place = place(16, 36, 75, 0);
    request.options.houses = HouseSystem::Placidus;
    const ChartOutcome polar = compute_composite_chart(reader, request, partner, mid);
    ASSERT_FALSE(polar.chart);
    EXPECT_TRUE(polar.failure.second);
}

// Day or night from the Sun's side of the horizon, the Part of Fortune by its day and night
// formulas, and the element counts: two for each light and angle, one for each other body.
TEST_F(TypedChart, NightFortuneAndElements) {
    request.options.fortune = true;
    struct Case {
        int clockSeconds;
        bool nightFormula;
    };
    for (const Case c : {Case{9 * 3600, true}, Case{23 * 3600, true}, Case{23 * 3600, false}}) {
        request.moment.clockSeconds = c.clockSeconds;
        request.options.nightFormula = c.nightFormula;
        const ChartResult r = chart();
        const double sun = r.lon[PointKey::slunce], moon = r.lon[PointKey::mesic];
        const double asc = r.cusp[1], desc = r.cusp[7];
        // Houses 1 to 6 lie below the horizon: from the ASC on to the DESC.
        EXPECT_EQ(r.night, normalized_degrees(sun - asc) < normalized_degrees(desc - asc));
        EXPECT_EQ(r.night, c.clockSeconds == 23 * 3600);
        const bool swapped = r.night && c.nightFormula;
        EXPECT_NEAR(circular_distance(r.lon[PointKey::stesti],
                                      swapped ? asc + sun - moon : asc + moon - sun),
                    0, 1e-9);
        int total = 0;
        for (int n : r.elements) total += n;
        const int perSign = int(element_counters(zodiac_signs()[0]).size());
        // 13 bodies without the south node: Sun and Moon 2, eleven others 1, four angles 2, the
        // Part of Fortune 1.
        EXPECT_EQ(total, perSign * (2 + 2 + 11 + 8 + 1));
    }
}

// The options decide which points have meanings and aspects; the meanings of the second chart
// follow the natal ones.
TEST_F(TypedChart, OptionsChooseThePoints) {
    DegreeMeaningTable meanings;
    Cursor stup(Database::open(HORALUN_GENERATED_DATA), "stup_txt");
    meanings.load(stup);

    ChartResult r = *compute_chart(reader, request, &meanings).chart;
    EXPECT_EQ(r.meanings.size(), 13u + 12u);  // bodies without the south node, cusps
    EXPECT_FALSE(pairs(r, PointKey::j_uzel));
    EXPECT_FALSE(pairs(r, PointKey::stesti));
    EXPECT_FALSE(r.second);

    request.options.southNode = true;
    request.options.fortune = true;
    request.options.arabicPart = 1;
    request.options.secondAngles.asc = true;
    request.second = ChartRequest::Second{{serial_from_ymd(2000, 1, 1), 12 * 3600}, request.place};
    r = *compute_chart(reader, request, &meanings).chart;
    ASSERT_TRUE(r.second);
    EXPECT_EQ(r.secondMeaningsFrom, 14u + 1 + 1 + 12);
    EXPECT_EQ(r.meanings.size(), r.secondMeaningsFrom + 14 + 1 + 1);
    EXPECT_TRUE(pairs(r, PointKey::j_uzel));
    EXPECT_TRUE(pairs(r, PointKey::stesti));
    EXPECT_TRUE(pairs(r, PointKey::dum1_tranz));
    EXPECT_NE(r.lon[arabic_part_key(1)], 0.0);

    // A second chart whose day the table lacks is left out, and nothing pairs with it.
    request.second->moment.serialDay = serial_from_ymd(2300, 1, 1);
    r = *compute_chart(reader, request).chart;
    EXPECT_FALSE(r.second);
    EXPECT_FALSE(r.secondMoment);
    EXPECT_FALSE(pairs(r, PointKey::dum1_tranz));
}

// The minor aspects only when switched on. The five aspects' lines stay as they were; each minor
// line's mark is that of its deviation ten minutes later by the Swiss Ephemeris; a pair within
// the orbs of both a major and a minor aspect takes the major one.
TEST_F(TypedChart, MinorAspectsWhenSwitchedOn) {
    const auto lines = [](const ChartResult& r, bool minor) {
        std::vector<std::string> out;
        for (const AspectLine& a : r.aspects)
            if (a.minor == minor) out.push_back(a.line);
        return out;
    };
    const ChartResult without = chart();
    EXPECT_TRUE(lines(without, true).empty());
    request.options.minor = {true, {2, 2, 2, 2, 2, 3}};
    const ChartResult with = chart();
    EXPECT_EQ(lines(with, false), lines(without, false));
    const auto minorLines = lines(with, true);
    EXPECT_NE(std::find(minorLines.begin(), minorLines.end(),
                        "Slunce     polokvadr. Venuše      0°29'  A"),
              minorLines.end());

    const std::pair<PointKey, int> bodies[] = {
        {PointKey::slunce, SE_SUN},       {PointKey::mesic, SE_MOON},
        {PointKey::merkur, SE_MERCURY},   {PointKey::venuse, SE_VENUS},
        {PointKey::mars, SE_MARS},        {PointKey::jupiter, SE_JUPITER},
        {PointKey::saturn, SE_SATURN},    {PointKey::uran, SE_URANUS},
        {PointKey::neptun, SE_NEPTUNE},   {PointKey::pluto, SE_PLUTO},
        {PointKey::s_uzel, SE_MEAN_NODE}, {PointKey::lilith, SE_MEAN_APOG}};
    const auto longitude = [&](PointKey key, double jd) {
        for (const auto& [k, body] : bodies) {
            if (k != key) continue;
            double xx[6];
            char err[256];
            EXPECT_GE(swe_calc_ut(jd, body, SEFLG_SWIEPH, xx, err), 0) << err;
            return xx[0];
        }
        ADD_FAILURE() << point_key_text(key);
        return 0.0;
    };
    const double jd = julian_day(request.moment);
    int checked = 0;
    for (const AspectLine& a : with.aspects) {
        if (!a.minor) continue;
        const auto deviation = [&](double at) {
            return circular_distance(longitude(a.first, at), longitude(a.second, at)) -
                   a.exactAngle;
        };
        const double now = deviation(jd), later = deviation(jd + 10.0 / 1440);
        EXPECT_NEAR(now, a.deviationDegrees, 1.0 / 3600) << a.line;
        EXPECT_EQ(a.mark, std::fabs(later) < std::fabs(now) ? 'A' : 'S') << a.line;
        ++checked;
    }
    EXPECT_GE(checked, 3);

    // Mercury and Neptune stand 135°48' apart: with an orb of 16 for the other aspects that is
    // a trine, and no sesquiquadrate.
    for (size_t i = 1; i < request.options.orbs.size(); i += 2) request.options.orbs[i] = 16;
    const ChartResult wide = chart();
    const auto pair = std::find_if(wide.aspects.begin(), wide.aspects.end(), [](const auto& a) {
        return a.first == PointKey::merkur && a.second == PointKey::neptun;
    });
    ASSERT_NE(pair, wide.aspects.end());
    EXPECT_EQ(pair->line, "Merkur     trigon     Neptun      15°48' S");
}

// What cannot be computed is a failure of the chart it belongs to, with its message.
TEST_F(TypedChart, FailuresNameTheirChart) {
    struct Case {
        const char* what;
        Moment natal;
        int natalLat;
        std::optional<int> secondLat;
        ChartFailure::Kind kind;
        bool second;
        std::string_view message;
    };
    const int firstDay = serial_from_ymd(1800, 1, 1);
    const Case cases[] = {
        {"before the table",
         {firstDay - 5, 12 * 3600},
         50,
         {},
         ChartFailure::Kind::DayMissing,
         false,
         "Datum v databázi nenalezeno !"},
        {"polar natal",
         {serial_from_ymd(1990, 6, 1), 12 * 3600},
         70,
         {},
         ChartFailure::Kind::NoPlacidus,
         false,
         "Pro tuto zeměpisnou šířku nelze domy Placidus spočítat !"},
        {"polar second",
         {serial_from_ymd(1990, 6, 1), 12 * 3600},
         50,
         70,
         ChartFailure::Kind::NoPlacidus,
         true,
         "Pro tuto zeměpisnou šířku nelze domy Placidus spočítat !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        request.moment = c.natal;
        request.place = place(14, 25, c.natalLat, 0);
        request.options.houses = HouseSystem::Placidus;
        request.second.reset();
        if (c.secondLat)
            request.second = ChartRequest::Second{request.moment, place(14, 25, *c.secondLat, 0)};
        const ChartOutcome out = compute_chart(reader, request);
        EXPECT_FALSE(out.chart);
        EXPECT_EQ(out.failure.kind, c.kind);
        EXPECT_EQ(out.failure.second, c.second);
        EXPECT_EQ(out.failure.message(), c.message);
    }
}

}  // namespace
}  // namespace horalun
