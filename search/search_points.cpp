/*
 * Turns each SearchPoint into its captions, its key and its daily motion bound through one table
 * indexed by the enum's integer value, and turns the bodies and the Part of Fortune into chart
 * points through a second, shorter table. The class predicates sort points into luminaries, inner
 * and outer points, plus the two "plus" variants. aspect_name uses these classes to pick one of
 * six orb pairs from SearchOrbs, then matches the angle against a fixed list of aspect angles.
 * format_angle_text and rounded_to_minutes share one degree-and-minute rounding, so the number and
 * the text of an angle always agree.
 */
#include "search/search_points.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "core/angle.h"

namespace horalun {

namespace {

// One entry per SearchPoint. kPoints is looked up by the enum's integer value, so the entries must
// stay in the enum's order.
struct PointName {
    std::string_view caption;  // in the point lists
    std::string_view key;
    std::string_view result;  // in the result list
    // A perDay of 0 means "no bound"; point_motion_bound turns it into nullopt, so a real bound of
    // zero cannot be written here.
    double perDay;            // the motion bound, 0 for none
};

// In SearchPoint order.
constexpr PointName kPoints[] = {
    {"Slunce", "slunce", "Slunce", 1.1},
    {"Měsíc", "mesic", "Měsíc", 15.6},
    {"Merkur", "merkur", "Merkur", 2.3},
    {"Venuše", "venuse", "Venuše", 1.3},
    {"Mars", "mars", "Mars", 0.9},
    {"Jupiter", "jupiter", "Jupiter", 0.3},
    {"Saturn", "saturn", "Saturn", 0.14},
    {"Uran", "uran", "Uran", 0.07},
    {"Neptun", "neptun", "Neptun", 0.06},
    {"Pluto", "pluto", "Pluto", 0.05},
    {"Lilith", "lilith", "Lilith", 0.13},
    {"Chiron", "chiron", "Chiron", 0.085},
    {"Severní Uzel", "s_uzel", "Severní uzel", 0.067},
    {"Jižní Uzel", "j_uzel", "Jižní uzel", 0.067},
    {"Bod štěstí", "stesti", "Bod štěstí", 0},
    {"1. dům", "1.dum", "1. dům", 0},
    {"2. dům", "2.dum", "2. dům", 0},
    {"3. dům", "3.dum", "3. dům", 0},
    {"4. dům", "4.dum", "4. dům", 0},
    {"5. dům", "5.dum", "5. dům", 0},
    {"6. dům", "6.dum", "6. dům", 0},
    {"7. dům", "7.dum", "7. dům", 0},
    {"8. dům", "8.dum", "8. dům", 0},
    {"9. dům", "9.dum", "9. dům", 0},
    {"10. dům", "10.dum", "10. dům", 0},
    {"11. dům", "11.dum", "11. dům", 0},
    {"12. dům", "12.dum", "12. dům", 0},
    {"Pozice", "Pozice", "Pozice", 0},
};
// Checks only the count. A table whose entries are reordered, but still equal in number, compiles
// and gives wrong captions.
static_assert(std::size(kPoints) == size_t(kSearchPointCount));

// The chart points of the bodies and of "Bod štěstí", in SearchPoint order.
constexpr PointKey kChartKeys[] = {
    PointKey::slunce,  PointKey::mesic,  PointKey::merkur, PointKey::venuse, PointKey::mars,
    PointKey::jupiter, PointKey::saturn, PointKey::uran,   PointKey::neptun, PointKey::pluto,
    PointKey::lilith,  PointKey::chiron, PointKey::s_uzel, PointKey::j_uzel, PointKey::stesti};

// Has no range check: point must be one of the enum's values, or the index runs past kPoints.
const PointName& name_of(SearchPoint point) {
    return kPoints[size_t(point)];
}

// A linear scan, which is enough for the few points in each set.
bool in(SearchPoint point, std::initializer_list<SearchPoint> set) {
    for (SearchPoint p : set)
        if (p == point) return true;
    return false;
}

// The classes of the aspect naming: luminaries, inner (with the houses), outer; O+ adds the
// Part of Fortune to the outer, I+ the South Node to the inner.
using P = SearchPoint;
bool lum(P p) {
    return in(p, {P::slunce, P::mesic});
}
bool inner(P p) {
    return in(p, {P::merkur, P::venuse, P::mars}) || search_point_house(p) > 0;
}
bool outer(P p) {
    return in(p, {P::jupiter, P::saturn, P::uran, P::neptun, P::pluto, P::lilith, P::chiron,
                  P::s_uzel, P::j_uzel});
}
// The Part of Fortune counts as outer only through outer_plus. aspect_name uses outer_plus only on
// the first point, so Fortune is classed as outer only when it comes first.
bool outer_plus(P p) {
    return outer(p) || p == P::stesti;
}
// The South Node is already outer. This adds it to the inner class, and aspect_name uses
// inner_plus only on the second point, in the inner-outer rule.
bool inner_plus(P p) {
    return inner(p) || p == P::j_uzel;
}

// Each angle is measured from the first point to the second, so an aspect lists both x and 360 -
// x. A tolerance of -1 takes the orb pair's "other" orb; any other value is a fixed number of
// degrees.
struct AspectEntry {
    std::initializer_list<double> angles;
    int tolerance;  // -1: the other orb
    std::string_view name;
};

// Whole degrees and minutes rounded, a half to the even neighbour, 60 minutes carried.
std::pair<long long, long long> degrees_and_minutes(double angle) {
    // trunc cuts toward zero. nearbyint rounds in the current rounding mode, which is to
    // nearest-even by default: 7.0833 gives 7 and nearbyint(4.998) = 5, so "7:5"; 7.9999 gives
    // 59.994 minutes, which rounds to 60 and carries, so "8:0".
    double whole = std::trunc(angle);
    double minutes = std::nearbyint((angle - whole) * 60.0);
    if (minutes >= 60) {
        minutes = 0;
        whole += 1;
    }
    return {(long long)whole, (long long)minutes};
}

}  // namespace

std::string_view search_point_caption(SearchPoint point) {
    return name_of(point).caption;
}

std::string_view search_point_key(SearchPoint point) {
    return name_of(point).key;
}

std::string_view search_point_result(SearchPoint point) {
    return name_of(point).result;
}

// The house enumerators are consecutive. dum1 (value 15) maps to 1 and dum5 (value 19) maps to 19
// - 15 + 1 = 5.
int search_point_house(SearchPoint point) {
    return point >= P::dum1 && point <= P::dum12 ? int(point) - int(P::dum1) + 1 : 0;
}

// kChartKeys has 15 entries, slunce through stesti, so every house and "Pozice" (values 15 and up)
// gets nullopt.
std::optional<PointKey> search_point_chart_key(SearchPoint point) {
    if (size_t(point) >= std::size(kChartKeys)) return std::nullopt;
    return kChartKeys[size_t(point)];
}

bool is_node(SearchPoint point) {
    return point == P::s_uzel || point == P::j_uzel;
}

// A stored text wins over the number, so a row keeps the spelling of its combination list, such as
// "15:00" rather than "15:0".
std::string row_angle_text(const SearchRow& row) {
    return row.angleText.empty() ? format_angle_text(row.angle) : row.angleText;
}

std::optional<double> point_motion_bound(SearchPoint point) {
    const double perDay = name_of(point).perDay;
    if (perDay == 0) return std::nullopt;
    return perDay;
}

// Examples: Slunce with Měsíc gives max(1.1, 15.6) = 15.6. Mars with "Pozice" gives Mars's own
// 0.9. Mars with a house gives 0.9, and two houses give 0.
double motion_bound(SearchPoint first, SearchPoint second) {
    const auto a = point_motion_bound(first);
    const auto b = second == P::pozice ? a : point_motion_bound(second);
    if (a && b) return std::max(*a, *b);
    return a ? *a : b ? *b : 0.0;
}

std::string format_angle_text(double angle) {
    const auto [degrees, minutes] = degrees_and_minutes(angle);
    return std::to_string(degrees) + ":" + std::to_string(minutes);
}

// 7.0833 becomes 7 degrees and 5 minutes, so (7*3600 + 5*60)/3600 = 25500/3600 ≈ 7.08333. The
// angle is truncated to the minute the text shows, not rounded in degrees.
double rounded_to_minutes(double angle) {
    const auto [degrees, minutes] = degrees_and_minutes(angle);
    // As the text "degrees:minutes" reads.
    return double(degrees * 3600 + minutes * 60) / 3600.0;
}

std::optional<std::string_view> aspect_name(double angle, SearchPoint a, SearchPoint b,
                                            const SearchOrbs& orbs) {
    // The orb pair: a later matching rule replaces an earlier one; none gives orbs of 0.
    int set = -1;
    if (lum(a) && lum(b)) set = 0;
    if ((a == P::slunce && inner(b)) || (inner(a) && b == P::slunce) ||
        (a == P::mesic && inner(b)) || (inner(a) && b == P::mesic))
        set = 1;
    if ((a == P::slunce && outer(b)) || (outer_plus(a) && b == P::slunce) ||
        (a == P::mesic && outer(b)) || (outer(a) && b == P::mesic))
        set = 2;
    if (inner(a) && inner(b)) set = 3;
    if ((inner(a) && outer(b)) || (outer_plus(a) && inner_plus(b))) set = 4;
    if (outer_plus(a) && outer(b)) set = 5;
    // Set k reads orbs[2k] as the conjunction orb and orbs[2k+1] as the other orb. Set 4, for
    // example, uses orbs[8] and orbs[9]. With no set both orbs are 0, so a major aspect or a
    // conjunction matches only an exact angle.
    const double cjn = set < 0 ? 0.0 : orbs[size_t(2 * set)];
    const double ost = set < 0 ? 0.0 : orbs[size_t(2 * set + 1)];

    // The angles are degrees on the directional 0..360 scale. Opposition has only 180, because 360
    // - 180 is the same angle.
    static const AspectEntry kEntries[] = {
        {{180}, -1, "opozice"},
        {{270, 90}, -1, "kvadratura"},
        {{120, 240}, -1, "trigon"},
        {{60, 300}, -1, "sextil"},
        {{150, 210}, 3, "kvinkunx"},
        {{72, 288}, 2, "kvintil"},
        {{45, 315}, 3, "polokvadratura"},
        {{30, 330}, 3, "polosextil"},
        {{36, 324}, 1, "semikvintil"},
        {{144, 216}, 2, "bikvintil"},
        {{135, 225}, 3, "seskvikvadratura"},
        {{51.429, 308.571}, 1, "septil"},
        {{40, 320}, 1, "novil"},
        {{102.857, 257.143}, 1, "biseptil"},
        {{154.286, 205.714}, 1, "triseptil"},
        {{80, 280}, 1, "binovil"},
        {{160, 200}, 1, "kvatronovil"},
        {{32.727, 327.273}, 1, "undecil"},
    };
    std::optional<std::string_view> name;
    // Every entry is tried, and a later match replaces an earlier one, so the last matching entry
    // in table order wins. At 32.5 degrees, polosextil (30 ± 3) and undecil (32.727 ± 1) both
    // match, and undecil is the one returned.
    for (const AspectEntry& e : kEntries) {
        const double tolerance = e.tolerance < 0 ? ost : e.tolerance;
        for (double x : e.angles)
            if (std::fabs(angle - x) <= tolerance) name = e.name;
    }
    // Checked after the table, so a conjunction within the conjunction orb of 0 or of 360
    // overrides any aspect matched above.
    if (std::fabs(angle) <= cjn || std::fabs(360.0 - angle) <= cjn) name = "konjunkce";
    return name;
}

// At most 18 digits keeps the value below 10^18, under the long long maximum of about 9.22e18, so
// the loop cannot overflow. Leading zeros are accepted, and a sign or a space gives nullopt.
std::optional<long long> digits_value(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Measured forward from the first longitude: from 350 to 10 is -340 before reduction, so the
// result is 20.
double angle_from_to(double from, double to) {
    return normalized_degrees(to - from);
}

}  // namespace horalun
