// Geometry of the chart wheel: the polar pixel grid, screen angles, the points on the wheel and
// the spreading of glyphs that stand too close. Computation only; no painting.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/chart_state.h"
#include "core/main_inputs.h"
#include "core/main_window_state.h"

namespace horalun {

inline constexpr int kWheelWidth = 665;
inline constexpr int kWheelHeight = 672;

struct WheelPixel {
    int x = 0;
    int y = 0;
    bool operator==(const WheelPixel&) const = default;
};

// The pixel r·√2 away from (cx, cy) in the direction a, in degrees clockwise from straight up;
// both offsets are truncated toward zero.
WheelPixel polar(int cx, int cy, int r, int a);

struct WheelPoint {
    double x = 0;
    double y = 0;
};
// The same point for a fractional direction, not truncated: glyphs stand at their spread
// longitudes exactly, so that the spacing setting is the smallest gap between them.
WheelPoint polar_exact(double cx, double cy, double r, double a);

// Nearest integer, halves to even.
int round_half_even(double v);

// The rotation R of the wheel for an ascendant; the ascendant then stands at screen angle 270.
int wheel_rotation(double ascendant);

// Screen angle of a longitude: round(R − lon), plus 360 when negative. Longitudes grow
// counter-clockwise on the screen.
int screen_angle(int rotation, double lon);

// How far a sign glyph's top-left corner lies from polar(220, a); looked up by a + 1, which the
// caller passes. Angles outside 1..720 have no offset.
WheelPixel sign_glyph_offset(int angle);

// Ids of the points on the wheel; 0..13 are the bodies in PointKey order (slunce .. lilith).
namespace wheel_point {
inline constexpr int SouthNode = 11;
inline constexpr int Fortune = 14;
inline constexpr int Asc = 15;  // the second chart's angles
inline constexpr int Mc = 16;
inline constexpr int Desc = 17;
inline constexpr int Ic = 18;
inline constexpr int Arabic = 19;  // the chosen Arabic part, natal only
inline constexpr int Count = 20;
}  // namespace wheel_point

// One set of points drawn around the wheel (the natal chart, or the second chart inside it).
struct GlyphSet {
    std::array<bool, wheel_point::Count> member{};
    std::array<double, wheel_point::Count> lon{};  // exact longitudes by id
};

// What the wheel reads besides ChartState: the main window's boxes and switches.
struct WheelOptions {
    bool southNode = false;        // "Jižní uzel"
    bool fortune = false;          // "Bod štěstí"
    std::array<bool, 4> angles{};  // "ASC", "MC", "Desc.", "IC."
    bool smallGlyphs = false;
    std::string aspectFilter;
    bool tintSecond = false;  // the second chart's glyphs in kSecondChartRgb (pictures, reports)
};
// The colour of the second chart's glyphs and of its legend key when they are told apart.
inline constexpr std::uint32_t kSecondChartRgb = 0x7B1FA2;
WheelOptions wheel_options(const MainInputs& inputs, const MainWindowState& window);

// Whether the chart has one of the fifteen Arabic parts chosen.
bool arabic_chosen(const ChartState& state);

GlyphSet natal_glyph_set(const ChartState& state, const WheelOptions& options);
GlyphSet second_glyph_set(const ChartState& state, const WheelOptions& options);

// How many of the sorted points take part in the spreading: every member of the set (the parked
// absent points sort after them), the chosen Arabic part included.
int spread_count(const GlyphSet& set);

// Sides of the point glyphs' boxes in pixels: natal, natal with "Menší planety", second chart.
// They are the largest boxes that never meet at the default spacing: two glyphs 10° apart on
// the natal ring (185 px from the centre) are 32 px apart, 22.6 px along each axis in the
// diagonal directions; on the second chart's ring (127 px) 22 px, 15.7 px along each axis.
inline constexpr int kNatalGlyphBox = 21;
inline constexpr int kSmallNatalGlyphBox = 16;
inline constexpr int kSecondGlyphBox = 14;
// The smallest angular gap between point glyphs that the boxes above are made for.
inline constexpr int kDefaultGlyphSpacing = 10;

// Display longitudes by id: the points sorted by longitude (ties in slot order), then pushed
// apart in two relaxations of 45000 sweeps over the first `count` of them, first to 2° and then
// to `limit`. Points close across 0° Aries are brought to one side by adding 360 to the smaller.
// The results are not reduced to 0..360.
std::array<double, wheel_point::Count> spread_glyphs(const GlyphSet& set, int count, int limit);

}  // namespace horalun
