// Solar-arc directions: every natal point moved on by the arc the secondary-progressed Sun has
// travelled since birth (the ephemeris day after day for year after year of life), and the
// dates when a directed point makes an exact aspect to a natal point.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ephemeris.h"
#include "core/moment.h"
#include "core/points.h"

namespace horalun {

// The natal points the directions move and aim at: the bodies, the ascendant and the MC.
struct SolarArcPoint {
    PointKey key;
    double longitude = 0;
};
std::vector<SolarArcPoint> solar_arc_points(const PointMap<double>& natalLon,
                                            const std::array<double, 13>& cusp);
// "Slunce", ..., "Ascendent", "Medium Coeli".
std::string_view solar_arc_point_name(PointKey key);

// The solar arc at an age in years (365.2422 days each): the progressed Sun (the birth moment
// plus one day for each year) less the natal Sun, in degrees. nullopt when the table lacks the
// days needed.
std::optional<double> solar_arc(EphemerisReader& ephemeris, const Moment& birth, double ageYears);

// An arc as whole degrees and minutes, "39° 05'".
std::string arc_text(double arc);

// The aspects the directions use, in degrees.
inline constexpr std::array<int, 5> kSolarArcAspects = {0, 60, 90, 120, 180};

struct SolarArcHit {
    double ageYears = 0;
    int serialDay = 0;  // the day of life the age falls on
    PointKey directed, natal;
    int aspect = 0;  // one of kSolarArcAspects
};
// The exact aspects (orb 0) of directed to natal points between two ages, in time order.
// Empty when the table lacks the days.
std::vector<SolarArcHit> solar_arc_hits(EphemerisReader& ephemeris, const Moment& birth,
                                        const std::vector<SolarArcPoint>& points, double fromAge,
                                        double toAge);

}  // namespace horalun
