/*
 * Checks normalized_degrees, signed_difference of b against a and circular_distance on fixed
 * pairs, each to within 1e-9.
 */
#include "core/angle.h"

#include <gtest/gtest.h>

namespace horalun {
namespace {

TEST(Angle, ReducedDifferencesAndDistances) {
    const struct {
        double a, b;
        double normalizedA, difference, distance;
    } cases[] = {
        {10, 20, 10, 10, 10},    {350, 10, 350, 20, 20},
        {10, 350, 10, -20, 20},  {-30, 30, 330, 60, 60},
        {720.5, 0.5, 0.5, 0, 0}, {0, 180, 0, 180, 180},
        {180, 0, 180, 180, 180}, {359.999, 0, 359.999, 0.001, 0.001},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(normalized_degrees(c.a), c.normalizedA, 1e-9) << c.a;
        // The expected values put b − a into (−180, 180]. For example, 350 to 10 gives +20, and a
        // half turn gives +180 in either order.
        EXPECT_NEAR(signed_difference(c.a, c.b), c.difference, 1e-9) << c.a << " " << c.b;
        EXPECT_NEAR(circular_distance(c.a, c.b), c.distance, 1e-9) << c.a << " " << c.b;
    }
}

}  // namespace
}  // namespace horalun
