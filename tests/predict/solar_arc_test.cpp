// Solar-arc directions against the secondary-progressed Sun of the Swiss Ephemeris, and the
// exact aspects at the ages found.
#include <gtest/gtest.h>
#include <swephexp.h>

#include "core/angle.h"
#include "core/chart.h"
#include "data/calendar.h"
#include "data/table_store.h"
#include "predict/solar_arc.h"
#include "predict/solar_arc_chart.h"

namespace horalun {
namespace {

// xx[0] from swe_calc_ut is the Sun's ecliptic longitude in degrees at a Julian day in UT.
double sun_at(double jd) {
    double xx[6];
    char err[256];
    swe_calc_ut(jd, SE_SUN, SEFLG_SWIEPH, xx, err);
    return xx[0];
}

TEST(SolarArc, IsTheProgressedSunLessTheNatalSun) {
    // Sets the path before any sun_at call. swe_close at the end releases the ephemeris files.
    swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
    EphemerisReader reader{Database::open(HORALUN_GENERATED_DATA)};
    const Moment birth{serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60};
    // Julian day of the birth in UT: 2415018.5, plus the serial day, plus utSeconds() as a
    // fraction of a day.
    const double jd = 2415018.5 + birth.serialDay + double(birth.utSeconds()) / kDaySeconds;
    for (const double age : {0.0, 1.0, 29.5, 40.0, 88.25}) {
        const auto arc = solar_arc(reader, birth, age);
        ASSERT_TRUE(arc) << age;
        // A day of ephemeris for each year of life.
        const double expected = normalized_degrees(sun_at(jd + age) - sun_at(jd));
        // The arc must match within one arc second. circular_distance measures round the circle,
        // so values near 0° and 360° still compare.
        EXPECT_LE(circular_distance(*arc, expected) * 3600, 1.0) << age;
    }

    // Each exact aspect found puts the directed point on the aspect's place at its age.
    const PointMap<double> natal = [] {
        PointMap<double> lon{};
        lon[PointKey::slunce] = 33.69283;
        lon[PointKey::saturn] = 355.0833;
        lon[PointKey::mars] = 34.8167;
        return lon;
    }();
    const std::vector<SolarArcPoint> points = {{PointKey::slunce, natal[PointKey::slunce]},
                                               {PointKey::saturn, natal[PointKey::saturn]},
                                               {PointKey::mars, natal[PointKey::mars]}};
    // Each hit is checked in turn. Its age lies within 30..50, its directed point sits at the
    // aspect angle from the natal point to an arc second, and the list is sorted by age.
    const auto hits = solar_arc_hits(reader, birth, points, 30, 50);
    ASSERT_FALSE(hits.empty());
    for (const SolarArcHit& h : hits) {
        const auto arc = solar_arc(reader, birth, h.ageYears);
        ASSERT_TRUE(arc);
        double directed = 0, target = 0;
        for (const auto& p : points) {
            // Normalising keeps the directed place in 0..360 before it is measured against the
            // natal place.
            if (p.key == h.directed) directed = normalized_degrees(p.longitude + *arc);
            if (p.key == h.natal) target = p.longitude;
        }
        EXPECT_NEAR(circular_distance(directed, target), h.aspect, 1.0 / 3600) << h.ageYears;
        EXPECT_GE(h.ageYears, 30);
        EXPECT_LE(h.ageYears, 50);
    }
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.ageYears < b.ageYears;
    }));
    // Directed Saturn reaches the natal Sun (38.6° on) at 40.
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const SolarArcHit& h) {
        return h.directed == PointKey::saturn && h.natal == PointKey::slunce && h.aspect == 0 &&
               std::abs(h.ageYears - 40) < 0.1;
    }));
    swe_close();
}

// The natal chart with its points directed by an arc: every directed body, Fortune and angle
// the natal one plus the arc; the lines pair directed with natal points, applying when a larger
// arc brings them nearer exact.
TEST(SolarArc, DirectedChartIsTheNatalChartMovedOn) {
    EphemerisReader reader{Database::open(HORALUN_GENERATED_DATA)};
    ChartRequest request;
    request.moment = {serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60};
    // Birth of 24.4.1966 at 9:03, at 14°25' E and 50°05' N.
    request.place = {{'E', 14, 25}, {'N', 50, 5}};
    request.options.orbs = {8, 6, 8, 6, 8, 6, 8, 6, 8, 6, 8, 6};
    request.options.fortune = true;
    request.options.secondAngles = {true, true, false, false};
    // Each directed body and Fortune must equal the natal value plus 39.5°. The directed angles[0]
    // and angles[3] must equal natal cusp 1 and cusp 10 plus the arc, to 1e-9.
    const double arc = 39.5;
    const ChartOutcome natal = compute_chart(reader, request);
    const ChartOutcome out = compute_directed_chart(reader, request, arc);
    ASSERT_TRUE(natal.chart && out.chart);
    const ChartResult& r = *out.chart;
    ASSERT_TRUE(r.second);
    for (PointKey key : kBodyOrder)
        EXPECT_NEAR(circular_distance(r.second->lon[key], natal.chart->lon[key] + arc), 0, 1e-9);
    EXPECT_NEAR(circular_distance(r.second->lon[PointKey::stesti],
                                  natal.chart->lon[PointKey::stesti] + arc),
                0, 1e-9);
    EXPECT_NEAR(circular_distance(r.second->angles[0], natal.chart->cusp[1] + arc), 0, 1e-9);
    EXPECT_NEAR(circular_distance(r.second->angles[3], natal.chart->cusp[10] + arc), 0, 1e-9);
    ASSERT_FALSE(r.aspects.empty());
    for (const AspectLine& line : r.aspects) {
        // Each line must pair a directed point with a natal one, never two from the same side.
        const LineSides sides = second_chart_sides(line);
        EXPECT_NE(sides.first, sides.second) << line.line;
        // Natal house points read from cusp, with dum1 mapping to cusp[1]. dum1_tranz and
        // dum10_tranz are the directed angles. The extra arc is added to directed points only.
        const auto at = [&](PointKey key, bool directed, double more) {
            if (!directed)
                return key >= PointKey::dum1 && key <= PointKey::dum12
                           ? r.cusp[size_t(int(key) - int(PointKey::dum1) + 1)]
                           : r.lon[key];
            if (key == PointKey::dum1_tranz) return r.second->angles[0] + more;
            if (key == PointKey::dum10_tranz) return r.second->angles[3] + more;
            return r.second->lon[key] + more;
        };
        // A degree more of arc: nearer exact means applying.
        const double now = std::fabs(signed_deviation(
            at(line.first, sides.first, 0), at(line.second, sides.second, 0), line.exactAngle));
        // The arc grows by 0.01°. If the deviation from the exact angle shrinks, the line is
        // marked 'A', otherwise 'S', and the line text must end with that mark.
        const double later =
            std::fabs(signed_deviation(at(line.first, sides.first, 0.01),
                                       at(line.second, sides.second, 0.01), line.exactAngle));
        EXPECT_EQ(line.mark, later < now ? 'A' : 'S') << line.line;
        EXPECT_EQ(line.line.back(), line.mark);
    }
}

TEST(SolarArc, CaptionSaysTheAgeAndTheWholeArc) {
    // The age uses the given decimal separator, and the arc is shown in degrees and whole minutes.
    // 38.6043° is 38° 36' (0.6043×60 = 36.26), and 5.0° prints its minutes as 00.
    EXPECT_EQ(solar_arc_caption(40, 38.6043, ','),
              "Direkce slunečním obloukem ve věku 40 let (oblouk 38° 36')");
    EXPECT_EQ(solar_arc_caption(29.5, 5.0, ','),
              "Direkce slunečním obloukem ve věku 29,5 let (oblouk 5° 00')");
}

}  // namespace
}  // namespace horalun
