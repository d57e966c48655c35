/*
 * Places chart points on the wheel. wheel_rotation turns the ascendant into a rotation,
 * screen_angle maps a longitude through it to a whole-degree screen angle, and polar turns that
 * angle into a pixel. The glyph sets say which points a chart shows and at which longitude.
 * spread_glyphs sorts them, nudges those closer than a limit apart in two relaxation passes, and
 * returns a display longitude for each point id.
 */
#include "core/wheel_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace horalun {

WheelPixel polar(int cx, int cy, int r, int a) {
    // c - s and s + c equal √2 cos and √2 sin of (a - 90°), so the point lies r√2 from the centre:
    // angle 0 at (cx, cy - r√2) and angle 90 at (cx + r√2, cy). Offsets are truncated toward zero.
    const double d = (a - 135) * std::numbers::pi / 180.0;
    const double c = std::cos(d);
    const double s = std::sin(d);
    return {cx + int(std::trunc(r * (c - s))), cy + int(std::trunc(r * (s + c)))};
}

WheelPoint polar_exact(double cx, double cy, double r, double a) {
    const double d = (a - 135) * std::numbers::pi / 180.0;
    const double c = std::cos(d);
    const double s = std::sin(d);
    return {cx + r * (c - s), cy + r * (s + c)};
}

int round_half_even(double v) {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. Non-finite input
    // gives 0, and the clamp keeps the int conversion in range.
    if (!std::isfinite(v)) return 0;
    const double lo = std::floor(v);
    const double frac = v - lo;
    double r = lo;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(lo, 2.0) != 0.0)) r = lo + 1.0;
    r = std::clamp(r, -1e9, 1e9);
    return int(r);
}

int wheel_rotation(double ascendant) {
    // For example, ascendant 45.5 gives -44.5, which rounds to -44 and then becomes 316.
    int r = round_half_even(ascendant - 90.0);
    if (r < 0) r += 360;
    return r;
}

int screen_angle(int rotation, double lon) {
    // For example, rotation 316 and lon 100.4 give 215.6, which rounds to 216.
    int a = round_half_even(rotation - lon);
    if (a < 0) a += 360;
    return a;
}

WheelPixel sign_glyph_offset(int angle) {
    // One row per 30° from 1°; the second turn differs only between 660° and 690°.
    static constexpr std::array<WheelPixel, 12> kOffsets = {{{-23, 9},
                                                             {-32, 4},
                                                             {-42, -5},
                                                             {-42, -20},
                                                             {-36, -32},
                                                             {-27, -40},
                                                             {-10, -41},
                                                             {6, -30},
                                                             {7, -16},
                                                             {8, -8},
                                                             {0, -2},
                                                             {-15, 9}}};
    // Angles outside 1..720 get no offset. Both 45 and 405 take row 1, {-32, 4}, while 661..690
    // (row 22) take {2, 2} instead of row 10's {0, -2}.
    if (angle < 1 || angle > 720) return {};
    const int row = (angle - 1) / 30;
    if (row == 22) return {2, 2};
    return kOffsets[size_t(row % 12)];
}

WheelOptions wheel_options(const MainInputs& inputs, const MainWindowState& window) {
    WheelOptions o;
    o.southNode = inputs.box(Box::SouthNode);
    o.fortune = inputs.box(Box::Fortune);
    o.angles = {inputs.box(Box::AngleAsc), inputs.box(Box::AngleMc), inputs.box(Box::AngleDesc),
                inputs.box(Box::AngleIc)};
    o.smallGlyphs = window.smallGlyphs;
    o.aspectFilter = window.aspectFilter;
    return o;
}

bool arabic_chosen(const ChartState& st) {
    // Values outside 1..15 mean no Arabic part is chosen.
    return st.arabicPart >= 1 && st.arabicPart <= 15;
}

namespace {

// The bodies 0..13 and, optionally, the south node and the Part of Fortune.
GlyphSet body_set(const PointMap<double>& lon, const WheelOptions& o) {
    GlyphSet set;
    for (int id = 0; id <= 14; ++id) {
        set.lon[size_t(id)] = lon[PointKey(id)];
        set.member[size_t(id)] = id < 14;
    }
    set.member[wheel_point::SouthNode] = o.southNode;
    set.member[wheel_point::Fortune] = o.fortune;
    return set;
}

}  // namespace

GlyphSet natal_glyph_set(const ChartState& st, const WheelOptions& o) {
    GlyphSet set = body_set(st.natalLon, o);
    if (arabic_chosen(st)) {
        set.member[wheel_point::Arabic] = true;
        // arabicPart 1 reads arab_otec itself, and each higher number reads a later key.
        set.lon[wheel_point::Arabic] =
            st.natalLon[PointKey(int(PointKey::arab_otec) + st.arabicPart - 1)];
    }
    return set;
}

GlyphSet second_glyph_set(const ChartState& st, const WheelOptions& o) {
    GlyphSet set = body_set(st.transitLon, o);
    // transitAngle holds ASC, IC, DESC, MC; the ids run ASC, MC, DESC, IC.
    static constexpr std::array<size_t, 4> kAngleIndex = {0, 3, 2, 1};
    for (size_t k = 0; k < 4; ++k) {
        // In that order, slot Asc + 1 reads transitAngle[3] and Asc + 3 reads transitAngle[1].
        set.member[size_t(wheel_point::Asc) + k] = o.angles[k];
        set.lon[size_t(wheel_point::Asc) + k] = st.transitAngle[kAngleIndex[k]];
    }
    return set;
}

int spread_count(const GlyphSet& set) {
    return int(std::count(set.member.begin(), set.member.end(), true));
}

namespace {

// Upper bound on sweeps per relaxation, reached only while the entries keep moving.
constexpr int kSweeps = 45000;

struct SpreadEntry {
    int id;
    double lon;
};

// One relaxation over the first n entries. Each sweep takes the next index i and tests it against
// every later one; a cycle of n sweeps that moves nothing is a fixed point, so the rest of the
// sweeps would change nothing either.
void relax(std::array<SpreadEntry, wheel_point::Count>& list, int n, double limit, double grow,
           double shrink) {
    int quiet = 0;
    for (int sweep = 0; sweep < kSweeps && quiet < n; ++sweep) {
        const int i = sweep % n;
        bool moved = false;
        for (int j = i + 1; j < n; ++j) {
            double& a = list[size_t(i)].lon;
            double& b = list[size_t(j)].lon;
            const double d = std::fabs(a - b);
            // Two longitudes nearly a turn apart, such as 359 and 0.5 (d 358.5, 360 - d 1.5 under
            // 2), become neighbours by lifting the smaller to 360.5. d is not recomputed, so that
            // pair is pushed apart only on a later sweep.
            if (360.0 - d >= 0.0 && 360.0 - d < limit) {
                (a < b ? a : b) += 360.0;
                moved = true;
            }
            // The larger moves up by grow and the smaller down by shrink: with limit 2, grow 0.065
            // and shrink 0.045, 100 and 101 become 99.955 and 101.065.
            if (d < limit) {
                // On a tie the later entry counts as the larger one.
                if (a > b) {
                    a += grow;
                    b -= shrink;
                } else {
                    b += grow;
                    a -= shrink;
                }
                moved = true;
            }
        }
        quiet = moved ? 0 : quiet + 1;
    }
}

}  // namespace

std::array<double, wheel_point::Count> spread_glyphs(const GlyphSet& set, int count, int limit) {
    // Slot order: the bodies, the second chart's angles, the Part of Fortune, the Arabic part.
    static constexpr std::array<int, wheel_point::Count> kSlotId = {
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 14, 19};
    // Where an absent point is parked, beyond the circle.
    auto parked = [](int id) {
        switch (id) {
            case wheel_point::Asc:
                return 495.0;
            case wheel_point::Mc:
                return 501.0;
            case wheel_point::Desc:
                return 502.0;
            case wheel_point::Ic:
                return 503.0;
            case wheel_point::Fortune:
                return 504.0;
            default:
                return 500.0;
        }
    };
    std::array<SpreadEntry, wheel_point::Count> list{};
    for (size_t slot = 0; slot < list.size(); ++slot) {
        const int id = kSlotId[slot];
        list[slot] = {id, set.member[size_t(id)] ? set.lon[size_t(id)] : parked(id)};
    }

    // Cocktail sort, swapping only on strictly greater: equal longitudes keep slot order.
    int lo = 0;
    int hi = int(list.size()) - 1;
    bool swapped = true;
    while (swapped && lo < hi) {
        swapped = false;
        for (int i = lo; i < hi; ++i)
            if (list[size_t(i)].lon > list[size_t(i) + 1].lon) {
                std::swap(list[size_t(i)], list[size_t(i) + 1]);
                swapped = true;
            }
        --hi;
        for (int i = hi - 1; i >= lo; --i)
            if (list[size_t(i)].lon > list[size_t(i) + 1].lon) {
                std::swap(list[size_t(i)], list[size_t(i) + 1]);
                swapped = true;
            }
        ++lo;
    }

    // Count is clamped to the list size. The first pass separates points closer than 2° with small
    // uneven steps, and the second spreads them to limit degrees with even 0.1° steps.
    const int n = std::clamp(count, 0, int(list.size()));
    if (n > 0) {
        relax(list, n, 2.0, 0.065, 0.045);
        relax(list, n, double(limit), 0.1, 0.1);
    }

    std::array<double, wheel_point::Count> display{};
    // Results are indexed by id again and may lie beyond 360 or below 0 after wraps and pushes.
    // Entries outside the first n keep their sorted value.
    for (const SpreadEntry& e : list) display[size_t(e.id)] = e.lon;
    return display;
}

}  // namespace horalun
