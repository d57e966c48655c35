// Angles in degrees: the one home of reducing and comparing them.
#pragma once

namespace horalun {

// An angle reduced into 0 <= a < 360.
double normalized_degrees(double angle);
// The turn from `from` to `to` the short way round, in -180 < d <= 180.
double signed_difference(double from, double to);
// The distance of two angles round the circle, 0..180 (359.999 meets 0).
double circular_distance(double a, double b);

}  // namespace horalun
