/*
 * Computes the part of fortune and fifteen Arabic parts from chart cusps and longitudes, and
 * supplies each part's captions and the bodies it reads. A table of fourteen X + Y − Z formulas,
 * with Y and Z swapped by night, covers parts 1 to 14. Part 15 takes its other term from one of
 * four variants. sun_below_horizon sets the night flags that part_of_fortune and arabic_part read,
 * so it has to run before them for a chart. The lookups clamp part numbers into 1..15.
 */
#include "core/arabic_parts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/zodiac.h"

namespace horalun {

namespace {

// One row of kParts. The three texts are the chooser entry, the short label and the short name
// returned by the caption functions below.
struct PartFormula {
    PointKey key;
    std::string_view chooserCaption;
    bool fromMc;  // X is the MC instead of the ASC
    PointKey y;   // X + Y - Z by day, X + Z - Y by night
    PointKey z;
    std::string_view caption;
    std::string_view shortName;
};

// Parts 1..14; part 15 (death) has its own variants below.
constexpr std::array<PartFormula, 14> kParts = {{
    {PointKey::arab_otec, "Bod &otce (Asc, Saturn, Slunce)", false, PointKey::saturn,
     PointKey::slunce, "Otec:", "Bod otce"},
    {PointKey::arab_matka, "Bod &matky (Asc, Měsíc, Venuše)", false, PointKey::mesic,
     PointKey::venuse, "Matka:", "Bod matky"},
    {PointKey::arab_sourozenci, "Bod souroze&nců (Asc, Saturn, Jupiter)", false, PointKey::jupiter,
     PointKey::saturn, "Souro.:", "Bod souro."},
    {PointKey::arab_deti, "Bod &dětí (Asc, Jupiter, Saturn)", false, PointKey::saturn,
     PointKey::jupiter, "Děti:", "Bod dětí"},
    {PointKey::arab_penez, "Bod &peněz (Asc, Měsíc, Saturn)", false, PointKey::mesic,
     PointKey::saturn, "Peníze:", "Bod peněz"},
    {PointKey::arab_zdravi, "Bod &zdraví (Asc, Mars, Saturn)", false, PointKey::mars,
     PointKey::saturn, "Zdraví:", "Bod zdraví"},
    {PointKey::arab_lasky, "Bod &lásky (Asc, Venuše, Slunce)", false, PointKey::venuse,
     PointKey::slunce, "Láska:", "Bod lásky"},
    {PointKey::arab_cest, "Bod &cest (Asc, Merkur, Měsíc)", false, PointKey::merkur,
     PointKey::mesic, "Cesty:", "Bod cest"},
    {PointKey::arab_vzdelani, "Bod &vzdělání (Asc, Měsíc, Merkur)", false, PointKey::mesic,
     PointKey::merkur, "Vzděl.:", "Bod vzděl."},
    {PointKey::arab_slavy, "Bod sláv&y (Asc, Jupiter Slunce)", false, PointKey::jupiter,
     PointKey::slunce, "Sláva:", "Bod slávy"},
    {PointKey::arab_sporu, "Bod spo&rů (Asc, Mars, Jupiter)", false, PointKey::mars,
     PointKey::jupiter, "Spory:", "Bod sporů"},
    {PointKey::arab_povolani, "Bod povol&ání (Desátý, Měsíc, Slunce)", true, PointKey::mesic,
     PointKey::slunce, "Povol.:", "Bod povol."},
    {PointKey::arab_osudovy, "Bod os&udový (Asc, Merkur, Uran)", false, PointKey::merkur,
     PointKey::uran, "Osudo.:", "Bod osud."},
    {PointKey::arab_okultismu, "Bod okul&tismu (Asc, Neptun, Uran)", false, PointKey::neptun,
     PointKey::uran, "Okult.:", "Bod okult."},
}};

// Indexed by death variant minus one, after clamp_variant.
constexpr std::array<std::string_view, 4> kDeathCaptions = {
    "Bod &smrti tradiční (Asc, osmý Měsíc)",
    "Bod smrti netradi&ční (denní / noční zrození) (Asc, osmý Měsíc)",
    "&Bod smrti netradiční (Pluto místo osmého domu a den. / noč.) (Asc, Pluto, Měsíc)",
    "Bod smrti netradiční (vládce osmého místo osmého a den. / noč.) (Asc, regent osmého, "
    "Měsíc)",
};

// Ruler of each sign, by sign index.
constexpr std::array<PointKey, 12> kRulers = {PointKey::mars,   PointKey::venuse, PointKey::merkur,
                                              PointKey::mesic,  PointKey::slunce, PointKey::merkur,
                                              PointKey::venuse, PointKey::pluto,  PointKey::jupiter,
                                              PointKey::saturn, PointKey::uran,   PointKey::neptun};

// Shifts by 360 only once, which is enough for X + Y − Z with each term in 0..360: 710 becomes 350
// and −240 becomes 120. Exactly 360 stays 360.
double reduce(double v) {
    if (v < 0) v += 360;
    if (v > 360) v -= 360;
    return v;
}

// One decimal, ties to even (the default rounding mode).
double tenths(double v) {
    // Returns the value in tenths as a whole-numbered double, e.g. 12.34 gives 123, so that two
    // angles can be compared to one decimal.
    return std::nearbyint(v * 10.0);
}

// Out-of-range parts go to the nearest end: 0 becomes 1 and 20 becomes 15.
int clamp_part(int part) {
    return std::clamp(part, 1, 15);
}

// Unlike clamp_part, an out-of-range variant falls back to 1, so 7 gives 1 and not 4.
int clamp_variant(int variant) {
    return variant >= 1 && variant <= 4 ? variant : 1;
}

}  // namespace

// Walks from the ASC upward in 0.1-degree steps, wrapping past 360 to 0. The result is true if the
// Sun's tenth is reached before the DESC's. A Sun on the ASC counts as below. The 3600-step cap
// stops the walk after one full circle.
bool sun_is_below_horizon(double asc, double desc, double sun) {
    const double s = tenths(sun);
    const double d = tenths(desc);
    double b = asc;
    for (int n = 3600;;) {
        if (tenths(b) == s) return true;
        b += 0.1;
        if (b > 360) b = 0;
        if (tenths(b) == d) return false;
        if (--n == 0) return false;
    }
}

// Clears both night flags on every call, so a second-chart call also resets the natal flag. At
// most one flag is set afterwards.
void sun_below_horizon(ChartState& state, double asc, double desc, double sun, bool secondChart) {
    state.nightBirth = false;
    state.transitNightBirth = false;
    if (sun_is_below_horizon(asc, desc, sun))
        (secondChart ? state.transitNightBirth : state.nightBirth) = true;
}

// By day ASC + Moon − Sun, by night ASC + Sun − Moon. For example, ASC 10, Sun 300, Moon 50 by day
// gives −240, reduced to 120.
double fortune_value(double asc, double sun, double moon, bool night) {
    return reduce(night ? asc + sun - moon : asc + moon - sun);
}

// The natal chart uses cusp 1 and honours useNightFormula. The second chart uses its first angle
// and its night flag directly. Either way the result is also written into that chart's stesti
// slot.
double part_of_fortune(ChartState& state, bool secondChart) {
    const double asc = secondChart ? state.transitAngle[0] : state.cusp[1];
    PointMap<double>& lon = secondChart ? state.transitLon : state.natalLon;
    const bool night =
        secondChart ? state.transitNightBirth : state.useNightFormula && state.nightBirth;
    const double v = fortune_value(asc, lon[PointKey::slunce], lon[PointKey::mesic], night);
    lon[PointKey::stesti] = v;
    return v;
}

// The cusps are indexed from 1: index 1 is the ASC, 8 the eighth cusp and 10 the MC.
double arabic_part_value(int part, int deathVariant, const std::array<double, 13>& cusp,
                         const PointMap<double>& lon, bool night, int eighthCuspSign) {
    const double asc = cusp[1];
    double v;
    if (part <= 14) {
        const PartFormula& f = kParts[size_t(clamp_part(part) - 1)];
        const double x = f.fromMc ? cusp[10] : asc;
        // By day, part 1 with ASC 10, Saturn 200 and Sun 30 gives 10 + 200 − 30 = 180.
        v = night ? x + lon[f.z] - lon[f.y] : x + lon[f.y] - lon[f.z];
    } else {
        const double moon = lon[PointKey::mesic];
        // Variants 1 and 2 use the eighth cusp, variant 3 uses Pluto, and variant 4 uses the ruler
        // of the eighth cusp's sign, or 0 when that sign index is out of range.
        double other = cusp[8];
        const int variant = clamp_variant(deathVariant);
        if (variant == 3) other = lon[PointKey::pluto];
        if (variant == 4)
            other = eighthCuspSign < 0 || eighthCuspSign > 11
                        ? 0.0
                        : lon[kRulers[size_t(eighthCuspSign)]];
        // The traditional part has no night form.
        v = night && variant != 1 ? asc + moon - other : asc + other - moon;
    }
    return reduce(v);
}

// Returns 0 and writes nothing for a part outside 1..15. Otherwise it stores the value in the
// part's own longitude slot.
double arabic_part(ChartState& state) {
    if (state.arabicPart < 1 || state.arabicPart > 15) return 0;
    const bool night = state.useNightFormula && state.nightBirth;
    const double v = arabic_part_value(state.arabicPart, state.deathVariant, state.cusp,
                                       state.natalLon, night, sign_index(state.eighthCuspSign));
    state.natalLon[arabic_part_key(state.arabicPart)] = v;
    return v;
}

// Relies on the fifteen part keys following arab_otec in order: part 15 maps to arab_otec + 14.
PointKey arabic_part_key(int part) {
    return PointKey(int(PointKey::arab_otec) + clamp_part(part) - 1);
}

std::string_view arabic_part_caption(int part) {
    part = clamp_part(part);
    return part == 15 ? "Smrt:" : kParts[size_t(part - 1)].caption;
}

std::string_view arabic_part_short_name(int part) {
    part = clamp_part(part);
    return part == 15 ? "Bod smrti" : kParts[size_t(part - 1)].shortName;
}

std::string_view arabic_part_chooser_caption(int part, int deathVariant) {
    part = clamp_part(part);
    if (part == 15) return kDeathCaptions[size_t(clamp_variant(deathVariant) - 1)];
    return kParts[size_t(part - 1)].chooserCaption;
}

// Part 0 gives the Sun and Moon that fortune_value reads. A death part lists Pluto only for
// variant 3; every other death variant yields the Moon alone.
std::vector<PointKey> arabic_part_bodies(int part, int deathVariant) {
    if (part == 0) return {PointKey::slunce, PointKey::mesic};
    part = clamp_part(part);
    if (part <= 14) return {kParts[size_t(part - 1)].y, kParts[size_t(part - 1)].z};
    if (clamp_variant(deathVariant) == 3) return {PointKey::mesic, PointKey::pluto};
    return {PointKey::mesic};
}

}  // namespace horalun
