// Solar-arc directions against the secondary-progressed Sun of the Swiss Ephemeris, and the
// exact aspects at the ages found.
#include <gtest/gtest.h>
#include <swephexp.h>

#include "core/angle.h"
#include "data/calendar.h"
#include "data/table_store.h"
#include "predict/solar_arc.h"

namespace horalun {
namespace {

double sun_at(double jd) {
    double xx[6];
    char err[256];
    swe_calc_ut(jd, SE_SUN, SEFLG_SWIEPH, xx, err);
    return xx[0];
}

TEST(SolarArc, IsTheProgressedSunLessTheNatalSun) {
    swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
    EphemerisReader reader{Database::open(HORALUN_GENERATED_DATA)};
    const Moment birth{serial_from_ymd(1966, 4, 24), 9 * 3600 + 3 * 60};
    const double jd = 2415018.5 + birth.serialDay + double(birth.utSeconds()) / kDaySeconds;
    for (const double age : {0.0, 1.0, 29.5, 40.0, 88.25}) {
        const auto arc = solar_arc(reader, birth, age);
        ASSERT_TRUE(arc) << age;
        // A day of ephemeris for each year of life.
        const double expected = normalized_degrees(sun_at(jd + age) - sun_at(jd));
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
    const auto hits = solar_arc_hits(reader, birth, points, 30, 50);
    ASSERT_FALSE(hits.empty());
    for (const SolarArcHit& h : hits) {
        const auto arc = solar_arc(reader, birth, h.ageYears);
        ASSERT_TRUE(arc);
        double directed = 0, target = 0;
        for (const auto& p : points) {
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

}  // namespace
}  // namespace horalun
