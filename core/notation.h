// Text forms of positions and clock times (parsing of clock times and coordinates in
// data/clock_coordinate_text.h), and the reduction of a longitude to a
// sign and a position inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/chart_state.h"
#include "data/clock_coordinate_text.h"

namespace horalun {

// "14° 05'" (degrees as given, minutes two digits), followed by " R " when retrograde.
std::string format_position(int degrees, int minutes, bool retrograde = false);

struct SignPosition {
    int signIndex = 0;
    double withinSign = 0;  // degrees from the start of the sign
    int degrees = 0;
    int minutes = 0;
    std::string_view signName() const;
    std::string text() const { return format_position(degrees, minutes); }
};

// Sign and truncated degree and minute of an absolute longitude. 360 (and any value outside
// 0..360) is reduced first, so 360 reads as 0° 00' Beran.
SignPosition sign_position(double longitude);
// The same, leaving the sign name in state.signText and the text in state.positionText.
SignPosition sign_of_longitude(ChartState& state, double longitude);
// The same reduction for a house cusp: the sign name goes to state.cuspSign and the longitude is
// replaced by its value within the sign.
SignPosition sign_of_cusp(ChartState& state, double& longitude);

// parse_clock_time (data/clock_coordinate_text.h), setting state.hours, state.minutes and
// state.clockSeconds on success.
std::optional<ClockTime> parse_clock_time(ChartState& state, std::string_view text);
// "8:3" style, without leading zeros.
std::string format_clock_time(int hours, int minutes);

}  // namespace horalun
