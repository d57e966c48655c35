#include "search/search_points.h"

#include <cmath>
#include <initializer_list>

#include "core/angle.h"

namespace horalun {

namespace {

struct PointName {
    std::string_view caption;  // in the point lists
    std::string_view key;
    std::string_view result;  // in the result list
};

constexpr PointName kPoints[] = {
    {"Slunce", "slunce", "Slunce"},
    {"Měsíc", "mesic", "Měsíc"},
    {"Merkur", "merkur", "Merkur"},
    {"Venuše", "venuse", "Venuše"},
    {"Mars", "mars", "Mars"},
    {"Jupiter", "jupiter", "Jupiter"},
    {"Saturn", "saturn", "Saturn"},
    {"Uran", "uran", "Uran"},
    {"Neptun", "neptun", "Neptun"},
    {"Pluto", "pluto", "Pluto"},
    {"Lilith", "lilith", "Lilith"},
    {"Chiron", "chiron", "Chiron"},
    {"Severní Uzel", "s_uzel", "Severní uzel"},
    {"Jižní Uzel", "j_uzel", "Jižní uzel"},
    {"Bod štěstí", "stesti", "Bod štěstí"},
    {"1. dům", "1.dum", "1. dům"},
    {"2. dům", "2.dum", "2. dům"},
    {"3. dům", "3.dum", "3. dům"},
    {"4. dům", "4.dum", "4. dům"},
    {"5. dům", "5.dum", "5. dům"},
    {"6. dům", "6.dum", "6. dům"},
    {"7. dům", "7.dum", "7. dům"},
    {"8. dům", "8.dum", "8. dům"},
    {"9. dům", "9.dum", "9. dům"},
    {"10. dům", "10.dum", "10. dům"},
    {"11. dům", "11.dum", "11. dům"},
    {"12. dům", "12.dum", "12. dům"},
    {"Pozice", "Pozice", "Pozice"},
};

struct Bound {
    std::string_view key;
    double perDay;
};
constexpr Bound kBounds[] = {
    {"mesic", 15.6},   {"merkur", 2.3},   {"venuse", 1.3},  {"slunce", 1.1},   {"mars", 0.9},
    {"jupiter", 0.3},  {"saturn", 0.14},  {"lilith", 0.13}, {"chiron", 0.085}, {"uran", 0.07},
    {"s_uzel", 0.067}, {"j_uzel", 0.067}, {"neptun", 0.06}, {"pluto", 0.05},
};

bool in(std::string_view key, std::initializer_list<std::string_view> set) {
    for (std::string_view k : set)
        if (k == key) return true;
    return false;
}

bool is_house(std::string_view key) {
    for (int h = 1; h <= 12; ++h)
        if (key == std::to_string(h) + ".dum") return true;
    return false;
}

// The classes of the aspect naming: luminaries, inner (with the houses), outer; O+ adds the
// Part of Fortune to the outer, I+ the South Node to the inner.
bool lum(std::string_view k) {
    return in(k, {"slunce", "mesic"});
}
bool inner(std::string_view k) {
    return in(k, {"merkur", "venuse", "mars"}) || is_house(k);
}
bool outer(std::string_view k) {
    return in(k, {"jupiter", "saturn", "uran", "neptun", "pluto", "lilith", "chiron", "s_uzel",
                  "j_uzel"});
}
bool outer_plus(std::string_view k) {
    return outer(k) || k == "stesti";
}
bool inner_plus(std::string_view k) {
    return inner(k) || k == "j_uzel";
}

// A decimal number of at most ten characters; nullopt when empty or not all digits.
std::optional<long long> angle_part(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

struct AspectEntry {
    std::initializer_list<double> angles;
    int tolerance;  // -1: the other orb
    std::string_view name;
};

}  // namespace

std::string caption_to_key(std::string_view caption) {
    for (const PointName& p : kPoints)
        if (p.caption == caption) return std::string(p.key);
    return std::string(caption);
}

std::string key_to_caption(std::string_view key) {
    for (const PointName& p : kPoints)
        if (p.key == key) return std::string(p.result);
    return std::string(key);
}

std::optional<double> point_motion_bound(std::string_view key) {
    for (const Bound& b : kBounds)
        if (b.key == key) return b.perDay;
    return std::nullopt;
}

double motion_bound(std::string_view firstKey, std::string_view secondKey) {
    const auto a = point_motion_bound(firstKey);
    const auto b = secondKey == "Pozice" ? a : point_motion_bound(secondKey);
    if (a && b) return std::max(*a, *b);
    return a ? *a : b ? *b : 0.0;
}

std::optional<double> parse_angle_text(std::string_view text) {
    const size_t colon = text.find(':');
    std::string degrees(text.substr(0, colon));
    std::string minutes;
    if (colon != std::string_view::npos)
        for (char c : text.substr(colon + 1))
            if (c != ':') minutes += c;
    if (degrees.size() > 10) degrees.resize(10);
    if (minutes.size() > 10) minutes.resize(10);
    const auto d = angle_part(degrees);
    const auto m = angle_part(minutes);
    if (!d || !m) return std::nullopt;
    return double(*d * 3600 + *m * 60) / 3600.0;
}

std::string format_angle_text(double angle) {
    double whole = std::trunc(angle);
    // Minutes rounded with a half going to the even neighbour, as the default rounding does.
    double minutes = std::nearbyint((angle - whole) * 60.0);
    if (minutes >= 60) {
        minutes = 0;
        whole += 1;
    }
    return std::to_string((long long)whole) + ":" + std::to_string((long long)minutes);
}

std::string aspect_name(std::string_view angleText, std::string_view a, std::string_view b,
                        const SearchOrbs& orbs) {
    std::string text(angleText);
    const auto value = parse_angle_text(angleText);
    if (!value) return text;
    const double angle = *value;

    // The orb pair: a later matching rule replaces an earlier one; none gives orbs of 0.
    int set = -1;
    if (lum(a) && lum(b)) set = 0;
    if ((a == "slunce" && inner(b)) || (inner(a) && b == "slunce") || (a == "mesic" && inner(b)) ||
        (inner(a) && b == "mesic"))
        set = 1;
    if ((a == "slunce" && outer(b)) || (outer_plus(a) && b == "slunce") ||
        (a == "mesic" && outer(b)) || (outer(a) && b == "mesic"))
        set = 2;
    if (inner(a) && inner(b)) set = 3;
    if ((inner(a) && outer(b)) || (outer_plus(a) && inner_plus(b))) set = 4;
    if (outer_plus(a) && outer(b)) set = 5;
    const double cjn = set < 0 ? 0.0 : orbs[size_t(2 * set)];
    const double ost = set < 0 ? 0.0 : orbs[size_t(2 * set + 1)];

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
    for (const AspectEntry& e : kEntries) {
        const double tolerance = e.tolerance < 0 ? ost : e.tolerance;
        for (double x : e.angles)
            if (std::fabs(angle - x) <= tolerance) text = e.name;
    }
    if (std::fabs(angle) <= cjn || std::fabs(360.0 - angle) <= cjn) text = "konjunkce";
    return text;
}

double angle_from_to(double from, double to) {
    return normalized_degrees(to - from);
}

}  // namespace horalun
