// The search window's vocabulary: point captions and keys, the daily motion bounds, the angle
// texts ("120:0") and the naming of an angle as an aspect.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace horalun {

// "Slunce" -> "slunce", "Severní Uzel" -> "s_uzel", "1. dům" -> "1.dum", "Pozice" -> "Pozice";
// a caption not in the table passes through unchanged.
std::string caption_to_key(std::string_view caption);
// "slunce" -> "Slunce", "s_uzel" -> "Severní uzel", "j_uzel" -> "Jižní uzel", "1.dum" -> "1. dům";
// a key not in the table passes through unchanged.
std::string key_to_caption(std::string_view key);

// The largest change of angle per day assumed for one point (degrees per day), nullopt for the
// points without an entry (houses, "stesti", "Pozice").
std::optional<double> point_motion_bound(std::string_view key);
// The bound of a pair: the larger of the two points' bounds; a second point "Pozice" takes the
// first point's; a point without an entry takes the other's (0 when neither has one).
double motion_bound(std::string_view firstKey, std::string_view secondKey);

// "120:0" -> 120; degrees before the first ":", every later character but ":" the minutes, each
// part at most 10 characters, minutes of 60 or more allowed (10:75 is 11.25). nullopt when a
// part is empty or not a decimal number.
std::optional<double> parse_angle_text(std::string_view text);
// 7.0833 -> "7:5": whole degrees, ":", minutes rounded (a half to the even neighbour), 60 minutes
// carried into the degrees, no leading zeros.
std::string format_angle_text(double angle);

// The twelve orbs as ChartState::orbSetting holds them: conjunction and other orb of lights,
// lights-inner, lights-outer, inner, inner-outer, outer.
using SearchOrbs = std::array<int, 12>;
// The aspect text of an angle text between two keys ("konjunkce", "opozice", "septil", ...), or
// the angle text itself when it names none.
std::string aspect_name(std::string_view angleText, std::string_view firstKey,
                        std::string_view secondKey, const SearchOrbs& orbs);

// The angle from one longitude to another, (to - from) reduced into 0..360.
double angle_from_to(double from, double to);

}  // namespace horalun
