// House cusps and the four angles (ASC, IC, DESC, MC) in the Regiomontanus or Placidus system,
// from the clock time, the place and the day's sidereal time in the ephemeris table.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/chart_panels.h"
#include "core/chart_state.h"
#include "core/moment.h"
#include "core/notation.h"

namespace horalun {

class Cursor;
class EphemerisReader;

// "HH:MM:SS" -> seconds (hours, minutes and seconds split at the first two colons), less 86400
// when above a whole day. Parts that are not numbers count as zero.
double parse_sidereal_time(std::string_view text);

// Julian day of a civil date at a Universal Time given in seconds of the day (may be negative).
double julian_day(int day, int month, int year, double utSeconds);
// Mean obliquity of the ecliptic in degrees at a Julian day.
double obliquity_of_ecliptic(double julianDay);

// The houses of a moment and place: `points` are the chart's house points, [1] ASC, [4] IC,
// [7] DESC, [10] MC and the system's other cusps between them (what aspects, meanings and angles
// use); `cusps` are the system's own twelve cusps (what the houses hold and the wheel draws).
// They differ only at 1, 4, 7 and 10 in the systems that keep the angles apart (Equal, ...).
struct HouseFrame {
    std::array<double, 13> points{};
    std::array<double, 13> cusps{};
};

// The house frame (index 0 unused, degrees 0..360) from the right ascension of the medium coeli
// and the obliquity (degrees) at a latitude (degrees, south negative) in a HouseSystem by its
// number (Regiomontanus for an unknown one). nullopt when the system has no solution there
// (Placidus, Koch inside the polar circles) or the arithmetic gives no finite value.
std::optional<HouseFrame> house_frame(double ramc, double obliquity, double latitude,
                                      int houseSystem);
// The house points of the frame.
std::optional<std::array<double, 13>> house_cusps(double ramc, double obliquity, double latitude,
                                                  int houseSystem);

enum class HouseStatus {
    Ok,
    NoPlacidusSolution,  // polar latitude: Placidus undefined; nothing was written
    NoPreviousDay,       // before 1:00 on the table's first day: no sidereal time; nothing written
};

struct HouseResult {
    HouseStatus status = HouseStatus::Ok;
    std::array<double, 13> cusp{};  // the house points: [1] ASC .. [4] IC .. [7] DESC .. [10] MC
    std::array<double, 13> houseCusp{};  // the system's own cusps
};

// Cusps at a moment and place from the sidereal time at 0 h UT of the moment's day and, for a
// moment before 0 h UT, of the day before (NoPreviousDay when that is missing).
HouseResult cusps_at(const Moment& when, double daySidereal, std::optional<double> previousSidereal,
                     const Coordinate& lon, const Coordinate& lat, int houseSystem);
// The same with the sidereal times read from the table (NoPreviousDay also when the moment's
// own day is missing).
HouseResult houses_at(EphemerisReader& ephemeris, const Moment& when, const Coordinate& lon,
                      const Coordinate& lat, int houseSystem);

// The obliquity of the ecliptic (degrees) at a moment, as the chart's houses use it: the table's
// exact value when its day carries one, else the mean obliquity.
double chart_obliquity(EphemerisReader& ephemeris, const Moment& when);

// The house panel's texts of the cusps: each of ASC, MC and the cusps 2, 3, 11, 12 its own
// sign and "14° 05'" text; its opposite cusp the opposite sign and the same text.
struct CuspLabels {
    std::array<std::string, 13> text, sign;  // [1] .. [12]
};
CuspLabels cusp_labels(const std::array<double, 13>& cusp);
// Adds two to the element counters of the signs of the four angles.
void count_angle_signs(const CuspLabels& labels, std::array<int, 9>& elementCount);

// Writes computed cusps into the state as compute_houses does (cusps, signs, angles, panel rows
// and angle counts unless quiet).
void apply_houses(ChartState& state, const HouseFrame& frame, ChartPanels* panels);

// Computes the cusps of state.dateText at state.clockSeconds (Central European time) for
// state.lonText / state.latText in state.houseSystem. The cursor stands on the day's row and
// ends there. Writes state.cusp, state.eighthCuspSign, state.cuspSign / oppositeSign, the four
// angles into state.transitAngle when storeTransitAngles, and unless state.quiet the house
// panel rows (when panels is given) and the counts of the four angles' signs (2 each).
// On failure nothing in the state or the panels changes.
HouseStatus compute_houses(ChartState& state, Cursor& ephemeris, ChartPanels* panels);

}  // namespace horalun
