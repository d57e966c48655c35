// The search's vocabulary: the points a row names with their keys and captions, the typed row
// the engine runs on, the daily motion bounds, the angle texts ("120:0") and the naming of an
// angle as an aspect.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/points.h"

namespace horalun {

// The points of the search's point lists, in the order of their table: the bodies, the Part of
// Fortune, the natal house cusps and the fixed position that a row's own angle names.
enum class SearchPoint : int {
    slunce,
    mesic,
    merkur,
    venuse,
    mars,
    jupiter,
    saturn,
    uran,
    neptun,
    pluto,
    lilith,
    chiron,
    s_uzel,
    j_uzel,
    stesti,
    dum1,
    dum2,
    dum3,
    dum4,
    dum5,
    dum6,
    dum7,
    dum8,
    dum9,
    dum10,
    dum11,
    dum12,
    pozice,
};
inline constexpr int kSearchPointCount = int(SearchPoint::pozice) + 1;

// "Severní Uzel", "1. dům", "Pozice": the caption of the point lists.
std::string_view search_point_caption(SearchPoint point);
// "s_uzel", "1.dum", "Pozice": the key the counting run records.
std::string_view search_point_key(SearchPoint point);
// "Severní uzel", "1. dům": the caption written into the results.
std::string_view search_point_result(SearchPoint point);
// The house 1..12 of a cusp, 0 for any other point.
int search_point_house(SearchPoint point);
// The chart point of a body or of "Bod štěstí"; nullopt for the houses and "Pozice".
std::optional<PointKey> search_point_chart_key(SearchPoint point);
bool is_node(SearchPoint point);

// One row of a search, as the engine runs it: the two points and the angle from the first to
// the second.
struct SearchRow {
    SearchPoint first = SearchPoint::slunce;
    SearchPoint second = SearchPoint::mesic;
    double angle = 0;  // degrees, (degrees * 60 + minutes) / 60 of the row's "deg:min"
    // The angle as the combination list writes it ("15:00"): the aspect column of a result that
    // names no aspect. Empty: written as format_angle_text does.
    std::string angleText{};
    bool operator==(const SearchRow&) const = default;
};

// The row's angle text for the aspect column.
std::string row_angle_text(const SearchRow& row);

// The largest change of angle per day assumed for one point (degrees per day), nullopt for the
// points without an entry (houses, "Bod štěstí", "Pozice").
std::optional<double> point_motion_bound(SearchPoint point);
// The bound of a pair: the larger of the two points' bounds; a second point "Pozice" takes the
// first point's; a point without an entry takes the other's (0 when neither has one).
double motion_bound(SearchPoint first, SearchPoint second);

// 7.0833 -> "7:5": whole degrees, ":", minutes rounded (a half to the even neighbour), 60 minutes
// carried into the degrees, no leading zeros.
std::string format_angle_text(double angle);
// The angle that format_angle_text writes, read back: whole minutes, in degrees.
double rounded_to_minutes(double angle);

// The twelve orbs as ChartState::orbSetting holds them: conjunction and other orb of lights,
// lights-inner, lights-outer, inner, inner-outer, outer.
using SearchOrbs = std::array<int, 12>;
// The aspect an angle between two points stands for ("konjunkce", "opozice", "septil", ...),
// nullopt when it names none.
std::optional<std::string_view> aspect_name(double angle, SearchPoint first, SearchPoint second,
                                            const SearchOrbs& orbs);

// The value of a text of decimal digits only (at most 18 of them): the search's fields of years,
// days and angle parts. nullopt for anything else or an empty text.
std::optional<long long> digits_value(std::string_view text);

// The angle from one longitude to another, (to - from) reduced into 0..360.
double angle_from_to(double from, double to);

}  // namespace horalun
