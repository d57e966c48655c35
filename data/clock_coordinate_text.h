// Clock times ("9:03") and coordinates ("14E25", "50N05") as the chart inputs and the names table
// take them: parsing and the validity rules both share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horalun {

struct ClockTime {
    int hours = 0;
    int minutes = 0;
    int seconds() const { return hours * 3600 + minutes * 60; }
};
// Hour digits before the first ":", minute digits after it (at most ten characters each);
// no range check. nullopt when a part is empty or not a decimal number.
std::optional<ClockTime> parse_clock_time(std::string_view text);
// A clock time as the inputs accept it: a ":" neither first nor last, hours 0..23, minutes 0..59.
bool clock_time_valid(std::string_view text);

struct Coordinate {
    char hemisphere = 0;  // 'E', 'W', 'N' or 'S'; 0 when the text has none
    int degrees = 0;
    int minutes = 0;
    double value() const { return degrees + minutes / 60.0; }
    // Degrees with west and south negative.
    double signedValue() const {
        return (hemisphere == 'W' || hemisphere == 'S') ? -value() : value();
    }
};
// "14E25" / "50N05". The later letter of the pair wins when both occur. nullopt when a part is
// not a decimal number.
std::optional<Coordinate> parse_coordinate(std::string_view text, bool latitude);
// A coordinate as the inputs accept it: one of its letters, neither first nor last; minutes
// below 60 and the whole within 180° of longitude or 90° of latitude.
bool coordinate_text_valid(std::string_view text, bool latitude);

// Decimal degrees (east and north positive) as the inputs write them: degrees, hemisphere letter
// and two-digit minutes, rounded to the nearest minute with a carry into the degree: 14.4208
// gives "14E25", 49.9999 gives "50N00", -9.1 gives "9W06"; "" for a value that is no number.
std::string longitude_text(double degrees);
std::string latitude_text(double degrees);

}  // namespace horalun
