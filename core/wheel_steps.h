// The ordered drawing steps of one paint of the chart wheel, in fixed pixel coordinates: the
// circles, the house numbers, the axes, the zodiac ring, the point glyphs and the aspect lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_state.h"
#include "core/wheel_geometry.h"

namespace horalun {

// One entry of ChartState::aspectPairs, the names cut to 20 characters, the orb to 7 without "-".
struct AspectPairEntry {
    std::string first, second, aspect, orb;
};
std::vector<AspectPairEntry> parse_aspect_pairs(std::string_view list);

// One drawing step of a paint, in fixed pixel coordinates.
struct WheelStep {
    enum class Kind { Circle, Line, Text, Glyph };
    Kind kind = Kind::Line;
    WheelPixel a, b;        // line ends; a circle's bounding square; a text's or glyph's top-left
    int width = 1;          // pen width
    std::uint32_t rgb = 0;  // pen colour, 0xRRGGBB
    bool dashed = false;    // a line drawn dashed (the minor aspects)
    int fontPoints = 0;     // text: bold Arial of this size
    std::string text;       // the text, or the bitmap file of a glyph
    int size = 0;           // glyph: the side of the square its ink fills; 0: the bitmap as it is
                            // glyph: rgb, when not 0, recolours its ink
};

// Every step of one paint after the white background, in drawing order.
std::vector<WheelStep> wheel_steps(const ChartState& state, const WheelOptions& options);

}  // namespace horalun
