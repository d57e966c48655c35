/*
 * Computes solar-arc directions from the ephemeris. The arc at an age is the Sun's longitude at
 * the birth moment plus one day per year of age, less its natal longitude. solar_arc_hits takes
 * every ordered pair of the points that solar_arc_points gathers (the bodies, the ascendant and
 * the MC), tries each aspect on both sides, and keeps the arcs that fall between the arcs of the
 * two ages. It turns each kept arc back into an age by halving over solar_arc, then sorts the hits
 * by age.
 */
#include "predict/solar_arc.h"

#include <algorithm>
#include <cmath>

#include "core/angle.h"
#include "core/notation.h"

namespace horalun {

namespace {

// Used only to turn a hit's age into its day of life; the arc itself counts one ephemeris day per
// year of age.
constexpr double kYearDays = 365.2422;

}  // namespace

std::string arc_text(double arc) {
    // Truncates to whole minutes rather than rounding. The 1e-7 stops float error from pulling an
    // exact minute down by one: 39.2 gives 2352 minutes, shown as 39° 12'.
    const long long minutes = (long long)(arc * 60 + 1e-7);
    return format_position(int(minutes / 60), int(minutes % 60));
}

std::vector<SolarArcPoint> solar_arc_points(const PointMap<double>& natalLon,
                                            const std::array<double, 13>& cusp) {
    std::vector<SolarArcPoint> points;
    // The bodies in kBodyOrder, then cusp 1 and cusp 10. The same list serves as both the directed
    // and the natal points.
    for (PointKey key : kBodyOrder) points.push_back({key, natalLon[key]});
    points.push_back({PointKey::dum1, cusp[1]});
    points.push_back({PointKey::dum10, cusp[10]});
    return points;
}

std::string_view solar_arc_point_name(PointKey key) {
    if (key == PointKey::dum1) return natal_cusp_name(1);
    if (key == PointKey::dum10) return natal_cusp_name(10);
    return degree_meaning_name(key);
}

std::optional<double> solar_arc(EphemerisReader& ephemeris, const Moment& birth, double ageYears) {
    const auto natal = body_at(ephemeris, PointKey::slunce, birth);
    // Each year of age is one day after birth: age 40.5 gives a moment 40.5 × kDaySeconds seconds
    // later, rounded to the second.
    const Moment progressed = birth.later((long long)std::llround(ageYears * kDaySeconds));
    const auto moved = body_at(ephemeris, PointKey::slunce, progressed);
    if (!natal || !moved) return std::nullopt;
    // The Sun moves about a degree a day: the arc of a life stays below a whole turn.
    return normalized_degrees(moved->longitude - natal->longitude);
}

std::vector<SolarArcHit> solar_arc_hits(EphemerisReader& ephemeris, const Moment& birth,
                                        const std::vector<SolarArcPoint>& points, double fromAge,
                                        double toAge) {
    std::vector<SolarArcHit> hits;
    const auto arcFrom = solar_arc(ephemeris, birth, fromAge);
    const auto arcTo = solar_arc(ephemeris, birth, toAge);
    // Returns empty when either end's day is missing or when the span is empty or reversed.
    if (!arcFrom || !arcTo || toAge <= fromAge) return hits;
    // The arc grows steadily, about a degree a year: each arc wanted is found by halving the span.
    const double low = *arcFrom, high = *arcFrom + normalized_degrees(*arcTo - *arcFrom);
    // Halves [fromAge, toAge] 50 times. The midpoint's arc is lifted by turns until it is at least
    // low, so it compares on the same scale as the wanted arc. A missing day ends the search at
    // the midpoint reached.
    const auto age_of = [&](double arc) {
        double a = fromAge, b = toAge;
        for (int i = 0; i < 50; ++i) {
            const double m = (a + b) / 2;
            const auto at = solar_arc(ephemeris, birth, m);
            if (!at) return m;
            double value = *at;
            while (value < low - 1e-9) value += 360;
            (value < arc ? a : b) = m;
        }
        return (a + b) / 2;
    };
    for (const SolarArcPoint& d : points)
        for (const SolarArcPoint& n : points)
            for (int aspect : kSolarArcAspects)
                for (int sign : {1, -1}) {
                    // The conjunction and the opposition fall on the same place from both sides,
                    // so only the + side is tried.
                    if (sign < 0 && (aspect == 0 || aspect == 180)) continue;
                    // The arc that brings the directed point onto the aspect's place.
                    double arc = normalized_degrees(n.longitude + sign * aspect - d.longitude);
                    while (arc < low) arc += 360;
                    // arc was lifted into low..low+360, so a pairing yields at most one hit when
                    // the span's arc is under a whole turn.
                    if (arc > high) continue;
                    const double age = age_of(arc);
                    // The age in 365.2422-day years is added to the birth's clock seconds and
                    // floored to whole days. A birth at 18:00 (64800 s) at age 0.001 (about 31557
                    // s) reaches 96357 s, which is the day after birth.
                    const int day =
                        birth.serialDay +
                        int(std::floor((age * kYearDays * kDaySeconds + birth.clockSeconds) /
                                       kDaySeconds));
                    hits.push_back({age, day, d.key, n.key, aspect});
                }
    std::sort(hits.begin(), hits.end(),
              [](const SolarArcHit& a, const SolarArcHit& b) { return a.ageYears < b.ageYears; });
    return hits;
}

}  // namespace horalun
