/*
 * Writes positions and clock times as text and reduces longitudes to a sign and a place within it.
 * The ChartState variants wrap sign_position and parse_clock_time and leave their results in state
 * fields.
 */
#include "core/notation.h"

#include <cmath>

#include "core/angle.h"
#include "core/zodiac.h"

namespace horalun {

std::string format_position(int degrees, int minutes, bool retrograde) {
    std::string out = std::to_string(degrees);
    out += "° ";
    // Minutes are padded and degrees are not: (5, 3, true) gives "5° 03' R ".
    if (minutes < 10) out += '0';
    out += std::to_string(minutes);
    out += '\'';
    if (retrograde) out += " R ";
    return out;
}

std::string_view SignPosition::signName() const {
    return zodiac_signs()[signIndex].name;
}

SignPosition sign_position(double longitude) {
    // Non-finite input reads as 0°, so the sign index stays valid.
    if (!std::isfinite(longitude)) longitude = 0;
    longitude = normalized_degrees(longitude);
    SignPosition p;
    // For example 45.5 gives index 1, withinSign 15.5 and 930 minutes, shown as 15° 30'.
    p.signIndex = std::min(11, int(longitude / 30.0));
    p.withinSign = longitude - 30.0 * p.signIndex;
    // Truncated minutes, with a margin far below an arc second so that a value meant as whole
    // minutes (56.65 stored as 56.6499999...) is not shown a minute short; never past 29° 59'.
    const int totalMinutes = std::min(29 * 60 + 59, int(p.withinSign * 60.0 + 1e-7));
    p.degrees = totalMinutes / 60;
    p.minutes = totalMinutes % 60;
    return p;
}

SignPosition sign_of_longitude(ChartState& state, double longitude) {
    const SignPosition p = sign_position(longitude);
    state.signText = p.signName();
    state.positionText = p.text();
    return p;
}

SignPosition sign_of_cusp(ChartState& state, double& longitude) {
    const SignPosition p = sign_position(longitude);
    state.cuspSign = p.signName();
    // The caller's longitude is overwritten: 75.2 becomes 15.2, with cuspSign taken from index 2.
    longitude = p.withinSign;
    return p;
}

std::optional<ClockTime> parse_clock_time(ChartState& state, std::string_view text) {
    const auto t = parse_clock_time(text);
    // On a failed parse the state keeps its old values.
    if (t) {
        state.hours = t->hours;
        state.minutes = t->minutes;
        state.clockSeconds = t->seconds();
    }
    return t;
}

std::string format_clock_time(int hours, int minutes) {
    return std::to_string(hours) + ":" + std::to_string(minutes);
}

}  // namespace horalun
