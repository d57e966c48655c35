/*
 * Checks the aspect functions on fixed longitudes. aspect_kind and minor_aspect_kind classify the
 * separation of two longitudes, reflected into 0–180, against orbs passed in, and orb_set_of_pair
 * picks the orb set for a pair of points. aspect_mark and deviation_mark turn two successive
 * measurements into the letter A or S, and deviation_field formats a signed deviation for the
 * fixed-width aspect line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/aspects.h"

namespace horalun {
namespace {

TEST(AspectKind, OrbsReflectionsAndOrder) {
    struct Case {
        double a, b;
        int other, conj;
        const char* kind;
        double d;
    } cases[] = {
        {359, 1, 4, 3, "konjunkce ", 2},    // across 0° Aries
        {10, 280, 0, 0, "kvadratura", 90},  // 270 reflects to 90
        {0, 117.9, 8, 10, "trigon    ", 117.9}, {0, 185, 8, 10, "opozice   ", 175},
        {100, 100, 8, 10, "konjunkce ", 0},     {0, 45, 8, 10, "0", 45},
        {0, 70, 20, 10, "sextil    ", 70},  // overlapping orbs: the sextile replaces the square
        {0, 100, 20, 10, "trigon    ", 100},
    };
    for (const auto& c : cases) {
        // The last two arguments are the orb for other aspects and the orb for the conjunction. d
        // is the reflected separation, not its distance from the exact angle, and a zero orb still
        // matches an exact square.
        const AspectKind k = aspect_kind(c.a, c.b, c.other, c.conj);
        EXPECT_EQ(k.name, c.kind) << c.a << " " << c.b;
        EXPECT_NEAR(k.d, c.d, 1e-9) << c.a << " " << c.b;
    }
}

// Each minor aspect at its exact angle, at both edges of its own orb and just past them; across
// 0° Aries and reflected beyond 180°; overlapping orbs give the nearest exact angle.
TEST(MinorAspectKind, ExactAnglesAndOrbEdges) {
    constexpr double kArcSecond = 1 / 3600.0;
    // One orb per minor aspect. The last orb belongs to kvinkunx at 150, and 135 comes before 144.
    const std::array<int, kMinorAspectCount> defaults{2, 2, 2, 2, 2, 3};
    const std::array<int, kMinorAspectCount> wide{10, 10, 10, 5, 5, 10};
    const std::array<int, kMinorAspectCount> exactOnly{};
    struct Case {
        double a, b;
        const std::array<int, kMinorAspectCount>& orbs;
        const char* kind;
        double exact;
    } cases[] = {
        {0, 30, defaults, "polosextil", 30},
        {32, 0, defaults, "polosextil", 30},
        {28, 0, defaults, "polosextil", 30},
        {32 + kArcSecond, 0, defaults, "0", 0},
        {0, 28 - kArcSecond, defaults, "0", 0},
        {350, 20, defaults, "polosextil", 30},  // across 0° Aries
        {10, 55, defaults, "polokvadr.", 45},
        {100, 53, defaults, "polokvadr.", 45},
        {0, 72, defaults, "kvintil   ", 72},
        {0, 288, defaults, "kvintil   ", 72},  // 288 reflects to 72
        {0, 74, defaults, "kvintil   ", 72},
        {200, 65, defaults, "seskvikv. ", 135},
        {0, 137 + kArcSecond, defaults, "0", 0},
        {144, 0, defaults, "bikvintil ", 144},
        {0, 150, defaults, "kvinkunx  ", 150},
        {0, 153, defaults, "kvinkunx  ", 150},  // its own orb of 3
        {0, 147, defaults, "kvinkunx  ", 150},
        {0, 153 + kArcSecond, defaults, "0", 0},
        {0, 60, defaults, "0", 0},            // the five are not minor aspects
        {0, 140, wide, "bikvintil ", 144},    // 4 from 144, 5 from 135
        {0, 139.5, wide, "seskvikv. ", 135},  // as near to both: the earlier
        {0, 72, exactOnly, "kvintil   ", 72},
        {0, 72 + kArcSecond, exactOnly, "0", 0},
    };
    // Orb edges are inclusive: 32 and 28 match 30 while one arc second further does not, and with
    // zero orbs only the exact angle matches.
    for (const auto& c : cases) {
        const AspectKind k = minor_aspect_kind(c.a, c.b, c.orbs);
        EXPECT_EQ(k.name, c.kind) << c.a << " " << c.b;
        // A name other than kNoAspect, which these cases show as "0", always comes with the minor
        // flag set.
        EXPECT_EQ(k.minor, k.name != kNoAspect) << c.a << " " << c.b;
        if (k.minor) {
            EXPECT_EQ(k.exact, c.exact) << c.a << " " << c.b;
            EXPECT_NEAR(
                k.d, std::fabs(c.a - c.b) > 180 ? 360 - std::fabs(c.a - c.b) : std::fabs(c.a - c.b),
                1e-9);
        }
    }
    // Every minor name is ten characters wide, matching the kind column of an aspect line.
    for (const MinorAspect& a : kMinorAspects) EXPECT_EQ(a.name.size(), 10u) << a.name;
}

TEST(AspectOrbs, SetFollowsTheClassesOfBothPoints) {
    using P = PointKey;
    struct Case {
        P a, b;
        int set;
    } cases[] = {
        {P::slunce, P::mesic, 0},          {P::mesic, P::venuse, 1}, {P::merkur, P::slunce, 1},
        {P::slunce, P::pluto, 2},          {P::stesti, P::mesic, 2}, {P::mars, P::venuse, 3},
        {P::mars, P::s_uzel, 4},           {P::dum1, P::merkur, 4},  {P::chiron, P::lilith, 5},
        {P::arab_smrt, P::dum10_tranz, 5},
    };
    // Each pair maps to one of the sets 0 to 5, depending on both points together.
    for (const auto& c : cases) EXPECT_EQ(orb_set_of_pair(c.a, c.b), c.set);
}

TEST(AspectMark, LetterRule) {
    const AspectKind trine{"trigon    ", 120.0, 120.0};
    // The second argument is the separation one step later, and true in the third argument means
    // the aspect vanished, which gives S. For the conjunction a shrinking separation gives A; for
    // the other kinds here a growing or unchanged one gives A.
    EXPECT_EQ(aspect_mark(trine, 120.2, false), 'A');  // exact and growing: applying
    EXPECT_EQ(aspect_mark(trine, 119.8, false), 'S');
    const AspectKind below{"trigon    ", 117.9, 120.0};
    EXPECT_EQ(aspect_mark(below, 118.0, false), 'A');  // growing towards 120
    EXPECT_EQ(aspect_mark(below, 117.8, false), 'S');
    const AspectKind above{"opozice   ", 178.0, 180.0};
    EXPECT_EQ(aspect_mark(above, 177.9, false), 'S');  // 178 is below 180: moving away
    const AspectKind conj{"konjunkce ", 1.5, 0.0};
    EXPECT_EQ(aspect_mark(conj, 1.4, false), 'A');
    EXPECT_EQ(aspect_mark(conj, 1.6, false), 'S');
    EXPECT_EQ(aspect_mark(conj, 1.4, true), 'S');   // vanished at the last step
    EXPECT_EQ(aspect_mark(conj, 1.5, false), 'S');  // never changed: as d1 = d0
    EXPECT_EQ(aspect_mark(below, 117.9, false), 'A');
}

TEST(AspectLine, DeviationField) {
    EXPECT_EQ(deviation_field(-0.5), "-0°30' ");
    EXPECT_EQ(deviation_field(-(2 + 5 / 60.0)), "-2°05' ");
    // A blank stands for a non-negative sign, minutes take two digits, and 8.5 minutes shows as
    // 08. A two-digit degree drops the trailing blank to keep the field at seven characters.
    EXPECT_EQ(deviation_field(1 + 8.5 / 60), " 1°08' ");
    EXPECT_EQ(deviation_field(10.25), " 10°15'");
    EXPECT_EQ(deviation_field(0), " 0°00' ");
    // Whole arc seconds held as doubles: 25°05' less 24°27' is 0°38', not 0°37'.
    EXPECT_EQ(deviation_field((25 + 5 / 60.0) - (24 + 27 / 60.0)), " 0°38' ");
    EXPECT_EQ(deviation_field((24 + 27 / 60.0) - (25 + 5 / 60.0)), "-0°38' ");
}

TEST(AspectMark, SignedDeviationPassesZeroAtTheExactPoint) {
    struct Case {
        double lon1, lon2, exact, deviation;
    } cases[] = {
        {10.5, 10.0, 0, 0.5},    {9.5, 10.0, 0, -0.5},     {359.8, 0.2, 0, -0.4},
        {190.5, 10.0, 180, 0.5}, {189.5, 10.0, 180, -0.5}, {100.0, 10.5, 90, -0.5},
        {10.5, 100.0, 90, 0.5},  {250.0, 10.0, 120, 0.0},  {0.3, 240.0, 120, 0.3},
    };
    // The expected values reduce lon1 − lon2 into (−180, 180] and move it toward zero by the exact
    // angle. For example, 100 and 10.5 at 90 give 89.5 − 90 = −0.5, and 0.3 and 240 at 120 give
    // 120.3 − 120 = 0.3.
    for (const auto& c : cases)
        EXPECT_NEAR(signed_deviation(c.lon1, c.lon2, c.exact), c.deviation, 1e-9)
            << c.lon1 << " " << c.lon2 << " " << c.exact;
    // A shrinking deviation, or one that crosses zero, gives A. One growing away from zero, even
    // from zero itself, gives S.
    EXPECT_EQ(deviation_mark(0.4, 0.3), 'A');
    EXPECT_EQ(deviation_mark(-0.4, -0.3), 'A');
    EXPECT_EQ(deviation_mark(0.4, 0.5), 'S');
    EXPECT_EQ(deviation_mark(0.4, -0.6), 'A');  // passed the exact point: it was applying
    EXPECT_EQ(deviation_mark(-0.1, 0.0), 'A');
    EXPECT_EQ(deviation_mark(0.0, 0.1), 'S');
}

}  // namespace
}  // namespace horalun
