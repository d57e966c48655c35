// How a chart's clock time is read: Central European time with the summer-time table (before
// 1.10.1891 the place's local mean time), Central European time always, local mean time of the
// place's longitude, or the legal time of a time zone of the tz database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horalun {

struct ClockChoice {
    enum class Kind { Czech, CentralEuropean, MeanTime, Zone };
    Kind kind = Kind::Czech;
    std::string zone;  // the IANA name when kind is Zone ("Europe/Vienna")

    static ClockChoice in_zone(std::string name) { return {Kind::Zone, std::move(name)}; }
    bool operator==(const ClockChoice&) const = default;
};

// A text of a zone name's form, safe as a path below the zone folder: letters, digits, "/", "_",
// "-", "+", at most 64 characters, no "..", no "/" first or last.
bool zone_name_plain(std::string_view name);

// The stored form: "" (Czech), "SEC", "LMT" or the zone's name.
std::string clock_choice_text(const ClockChoice& clock);
// nullopt for a text that is none of these (a zone name must be zone_name_plain; whether the zone
// exists is checked when it is used).
std::optional<ClockChoice> parse_clock_choice(std::string_view text);

}  // namespace horalun
