/*
 * Reduces angles with std::fmod, whose result keeps the dividend's sign, then shifts by 360 where
 * needed. The signed difference, midpoint and distance are built on those reductions, e.g.
 * signed_difference(350, 10) = 20.
 */
#include "core/angle.h"

#include <cmath>

namespace horalun {

double normalized_degrees(double angle) {
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    return a;
}

double signed_difference(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d <= -180.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return d;
}

double shorter_arc_midpoint(double a, double b) {
    return normalized_degrees(a + signed_difference(a, b) / 2);
}

double circular_distance(double a, double b) {
    const double d = std::fabs(normalized_degrees(a) - normalized_degrees(b));
    return d < 360.0 - d ? d : 360.0 - d;
}

}  // namespace horalun
