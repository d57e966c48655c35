// Angles in degrees: the one home of reducing and comparing them.
#pragma once

namespace horalun {

// An angle reduced into 0 <= a < 360.
double normalized_degrees(double angle);
// The turn from `from` to `to` the short way round, in -180 < d <= 180.
double signed_difference(double from, double to);
// The point halfway from a to b along the shorter arc, 0..360 (a + 90 for exact opposites).
double shorter_arc_midpoint(double a, double b);
// The distance of two angles round the circle, 0..180 (359.999 meets 0).
double circular_distance(double a, double b);

}  // namespace horalun
