/*
 * Scores each of the valued points by 21 rules and lists them best first. Rating ties together the
 * chart state, the aspect lines and one score table per rule, and rule picks the table that add
 * writes into. compute_point_value_rules fills table 0 with the starting scores and applies rules
 * 1 to 21 in order, rule 21 only when the Part of Fortune is wanted. compute_point_values sums the
 * tables. run_point_values rates either the chart on screen or, with a second chart, both charts
 * computed again as natal charts.
 */
#include "predict/point_values.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/chart_calculation.h"
#include "core/chart_input.h"
#include "data/utf8.h"

namespace horalun {

namespace {

using P = PointKey;

// The position of the point in kValuedPoints; every score array is indexed this way.
constexpr int index_of(PointKey key) {
    for (size_t i = 0; i < kValuedPoints.size(); ++i)
        if (kValuedPoints[i] == key) return int(i);
    return -1;
}

// The fourteen points rules 14 to 17 score (all but the Part of Fortune).
constexpr std::span<const PointKey> kFourteen{kValuedPoints.data(), 14};

// Enumerators run 0 to 11 in zodiac order, so sign s spans 30·s to 30·s + 30 degrees.
enum Sign { Beran, Byk, Blizenci, Rak, Lev, Panna, Vahy, Stir, Strelec, Kozoroh, Vodnar, Ryby };

// Closed ranges: a longitude on a boundary is in both neighbouring signs.
bool in_range(double lon, double from, double to) {
    return from <= lon && lon <= to;
}
bool in_sign(double lon, Sign s) {
    // Because the ranges are closed, a longitude of 30.0 is in both Beran and Byk, and any rule
    // testing either sign scores it.
    return in_range(lon, 30.0 * int(s), 30.0 * int(s) + 30.0);
}
bool in_any_sign(double lon, std::initializer_list<Sign> signs) {
    return std::any_of(signs.begin(), signs.end(), [&](Sign s) { return in_sign(lon, s); });
}

struct Range {
    double from, to;
};

// One chart as the rules read it, with the scores they add to.
struct Rating {
    const ChartState& st;
    const std::vector<std::string>& lines;
    PointValueRules rules;
    int rule = 0;  // the rule being applied

    double lon(PointKey key) const { return st.natalLon[key]; }
    void add(PointKey key, int points) {
        // Points go into the table of the rule being applied, so each rule's share can be shown
        // apart.
        rules.byRule[size_t(rule)].score[size_t(index_of(key))] += points;
    }
    bool has_aspect(PointKey p, std::string_view partner, std::string_view aspect) const {
        // A line matches when it contains the point's name, the partner's name and the aspect word
        // anywhere, in any order.
        return aspect_line_exists(lines, {value_name(p), partner, aspect});
    }
};

// --- Rule 1: nearness to the Sun ------------------------------------------------------------

int sun_nearness_score(double m) {
    // 0.266666 degrees is just under 16 arc minutes.
    if (m < 0.266666) return 4;  // cazimi
    if (m < 7) return -5;        // combust
    // Exactly 7 degrees scores nothing; distances in (7, 15) score -4.
    if (m == 7) return 0;
    if (m < 15) return -4;  // under the beams
    return 0;
}

void rule1_nearness_to_sun(Rating& r) {
    for (PointKey key : kValuedPoints) {
        if (key == P::slunce) continue;
        // The distance is folded into 0..180, e.g. 350 and 5 give 345, then 15, which scores 0.
        const double d = std::fabs(r.lon(key) - r.lon(P::slunce));
        r.add(key, sun_nearness_score(std::min(d, 360.0 - d)));
    }
}

// --- Rule 2: direct or retrograde motion ----------------------------------------------------

void rule2_direction(Rating& r) {
    // The Sun and Moon get +4 without reading their retrograde mark.
    r.add(P::slunce, 4);
    r.add(P::mesic, 4);
    for (PointKey key : {P::merkur, P::venuse, P::mars, P::jupiter, P::saturn, P::uran, P::neptun,
                         P::pluto, P::chiron, P::lilith})
        r.add(key, r.st.retroNatal[key] ? -5 : 4);
}

// --- Rule 3: speed against the body's mean daily motion --------------------------------------

struct SpeedThreshold {
    PointKey body;
    double degreesPerDay;
};
constexpr SpeedThreshold kSpeedThresholds[] = {
    {P::slunce, 0.985555},  {P::mesic, 12.372},     {P::merkur, 0.985555}, {P::venuse, 0.985555},
    {P::mars, 0.53129},     {P::jupiter, 0.083333}, {P::saturn, 0.033898}, {P::uran, 0.011904},
    {P::neptun, 0.0060606}, {P::pluto, 0.0041152},  {P::chiron, 0.019723}, {P::lilith, 0.112994},
};
constexpr double kNodeSpeedThreshold = 0.019723;

int speed_score(double v, double threshold) {
    // A speed equal to the threshold scores 0.
    return v > threshold ? 2 : v < threshold ? -2 : 0;
}

void rule3_speed(Rating& r) {
    for (const SpeedThreshold& t : kSpeedThresholds)
        r.add(t.body, speed_score(r.st.dailyMotion[t.body], t.degreesPerDay));
    // The north node's motion scores both nodes.
    const int node = speed_score(r.st.dailyMotion[P::s_uzel], kNodeSpeedThreshold);
    // The south node gets the north node's score, whatever its own motion.
    r.add(P::s_uzel, node);
    r.add(P::j_uzel, node);
}

// --- Rule 4: closeness within the eastern or western half -----------------------------------

bool are_close(double a, double b) {
    const double d = std::fabs(a - b);
    // Takes the shorter way round, e.g. 358 and 2 give d = 356, and 360 - 356 = 4, so they are
    // close.
    return d <= 5 || 360 - d <= 5;
}

void rule4_halves(Rating& r) {
    const auto east = [&](PointKey k) {
        // The eastern half runs from cusp 10 to cusp 4 and the western half back again, both on a
        // tenth-of-a-degree grid. on_arc includes the start and excludes the end, so cusp 10
        // counts as east and cusp 4 as west.
        return on_arc(r.st.cusp[10], r.st.cusp[4], r.lon(k), 0.1);
    };
    const auto west = [&](PointKey k) {
        return on_arc(r.st.cusp[4], r.st.cusp[10], r.lon(k), 0.1);
    };
    const auto near = [&](PointKey a, PointKey b) { return are_close(r.lon(a), r.lon(b)); };

    // Beside the malefics and Jupiter: good in the east, bad in the west.
    for (PointKey p : {P::merkur, P::venuse, P::uran, P::neptun, P::pluto, P::chiron, P::lilith,
                       P::s_uzel, P::j_uzel})
        for (PointKey q : {P::mars, P::saturn, P::jupiter}) {
            // Each close partner adds on its own: Mercury close to both Mars and Saturn in the
            // east gets +4.
            if (east(p) && east(q) && near(p, q)) r.add(p, 2);
            if (west(p) && west(q) && near(p, q)) r.add(p, -2);
        }
    // Beside Venus or Mercury: bad in the east, good in the west.
    for (PointKey p : {P::mars, P::jupiter, P::saturn, P::uran, P::neptun, P::pluto, P::chiron,
                       P::lilith, P::s_uzel, P::j_uzel})
        for (PointKey q : {P::venuse, P::merkur}) {
            if (east(p) && east(q) && near(p, q)) r.add(p, -2);
            if (west(p) && west(q) && near(p, q)) r.add(p, 2);
        }
    // Mercury and Venus together: only the scored point's half counts.
    for (const auto& [p, q] : {std::pair{P::merkur, P::venuse}, std::pair{P::venuse, P::merkur}}) {
        if (!near(p, q)) continue;
        // Each of the two is scored by its own half, whatever the other's half is.
        if (east(p)) r.add(p, -2);
        if (west(p)) r.add(p, 2);
    }
    // Mars, Jupiter and Saturn together: once, however many of the other two are close.
    const PointKey trio[] = {P::mars, P::jupiter, P::saturn};
    for (PointKey p : trio) {
        bool nearOther = false;
        // A point close to both others still scores once.
        for (PointKey q : trio) nearOther = nearOther || (q != p && near(p, q));
        if (!nearOther) continue;
        if (east(p)) r.add(p, 2);
        if (west(p)) r.add(p, -2);
    }
}

// --- Rule 5: phase of the Moon --------------------------------------------------------------

int moon_phase_score(double sun, double moon) {
    // Tenths of a degree walked forward from the Sun to the Moon, both rounded to the tenth.
    const long s = std::lrint(sun * 10) % 3600;
    const long m = std::lrint(moon * 10) % 3600;
    if (s == m) return 0;
    // The double remainder keeps e in 0..3599 when the Moon is behind the Sun. For example, Sun 10
    // and Moon 100 give e = 900 and +2; Sun 100 and Moon 10 give e = 2700 and -2; exact opposition
    // (1800) gives 0.
    const long e = ((m - s) % 3600 + 3600) % 3600;
    return e < 1800 ? 2 : e > 1800 ? -2 : 0;
}

void rule5_moon_phase(Rating& r) {
    r.add(P::mesic, moon_phase_score(r.lon(P::slunce), r.lon(P::mesic)));
}

// --- Rules 6, 8, 18, 19 and 20: dignities and debilities by sign ----------------------------

struct SignDignities {
    PointKey body;
    // Each list may name several signs, and score_each_sign adds once per matching sign. The Sun
    // at exactly 60.0 is in both Byk and Blizenci, which are both peregrine for it, and gets -10.
    std::initializer_list<Sign> domicile, exaltation, detriment, fall, peregrine;
};
const SignDignities kSignDignities[] = {
    {P::slunce, {Lev}, {Beran}, {Vodnar}, {Vahy}, {Byk, Blizenci, Rak, Panna, Stir, Kozoroh, Ryby}},
    {P::mesic,
     {Rak},
     {Byk},
     {Kozoroh},
     {Stir},
     {Beran, Blizenci, Lev, Panna, Vahy, Strelec, Vodnar}},
    {P::merkur,
     {Blizenci, Panna},
     {Panna},
     {Strelec, Ryby},
     {Ryby},
     {Beran, Byk, Rak, Lev, Stir, Kozoroh}},
    {P::venuse, {Byk, Vahy}, {Ryby}, {Beran, Stir}, {Panna}, {Blizenci, Rak, Lev, Strelec, Vodnar}},
    {P::mars, {Beran}, {Kozoroh}, {Byk, Vahy}, {Byk}, {Blizenci, Rak, Panna, Stir, Vodnar, Ryby}},
    {P::jupiter, {Strelec, Ryby}, {Rak}, {Blizenci, Panna}, {Kozoroh}, {Byk, Vahy, Stir, Vodnar}},
    {P::saturn, {Kozoroh}, {Vahy}, {Rak, Lev}, {Beran}, {Blizenci, Stir, Strelec, Vodnar, Ryby}},
    {P::uran, {Vodnar}, {Stir}, {Lev}, {Byk}, {Beran, Rak, Panna, Strelec, Kozoroh, Ryby}},
    {P::neptun, {Ryby}, {Strelec}, {Panna}, {Blizenci}, {Beran, Byk, Lev, Vahy, Kozoroh, Vodnar}},
    {P::pluto,
     {Stir},
     {Beran, Panna},
     {Byk},
     {Vahy, Ryby},
     {Blizenci, Lev, Strelec, Kozoroh, Vodnar}},
    {P::lilith, {Stir}, {}, {}, {}, {}},
};

void score_each_sign(Rating& r, PointKey body, std::initializer_list<Sign> signs, int points) {
    for (Sign s : signs)
        if (in_sign(r.lon(body), s)) r.add(body, points);
}

void rule6_domicile(Rating& r) {
    for (const SignDignities& d : kSignDignities) score_each_sign(r, d.body, d.domicile, 5);
}

void rule8_exaltation(Rating& r) {
    // The north node is not in kSignDignities, so its exaltation is scored here.
    for (const SignDignities& d : kSignDignities) score_each_sign(r, d.body, d.exaltation, 4);
    // The north node exalted in Gemini raises both nodes.
    if (in_sign(r.lon(P::s_uzel), Blizenci)) {
        r.add(P::s_uzel, 4);
        r.add(P::j_uzel, 4);
    }
}

void rule18_detriment(Rating& r) {
    for (const SignDignities& d : kSignDignities) score_each_sign(r, d.body, d.detriment, -5);
}

void rule19_fall(Rating& r) {
    for (const SignDignities& d : kSignDignities) score_each_sign(r, d.body, d.fall, -4);
}

void rule20_peregrine(Rating& r) {
    for (const SignDignities& d : kSignDignities) score_each_sign(r, d.body, d.peregrine, -5);
}

// --- Rule 7: mutual reception by domicile ---------------------------------------------------

struct Domicile {
    PointKey body;
    std::initializer_list<Sign> signs;
};
// The domiciles of rule 6, Jupiter with Sagittarius only.
const Domicile kReceptionDomiciles[] = {
    {P::slunce, {Lev}},       {P::mesic, {Rak}},   {P::merkur, {Blizenci, Panna}},
    {P::venuse, {Byk, Vahy}}, {P::mars, {Beran}},  {P::jupiter, {Strelec}},
    {P::saturn, {Kozoroh}},   {P::uran, {Vodnar}}, {P::neptun, {Ryby}},
    {P::pluto, {Stir}},       {P::lilith, {Stir}},
};

void rule7_reception_by_domicile(Rating& r) {
    const size_t n = std::size(kReceptionDomiciles);
    // Each unordered pair is tried once, but every matching pair of signs adds 5. Unlike rule 9, a
    // pair on a sign boundary can score more than once.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const Domicile& a = kReceptionDomiciles[i];
            const Domicile& b = kReceptionDomiciles[j];
            for (Sign sa : a.signs)
                for (Sign sb : b.signs)
                    if (in_sign(r.lon(a.body), sb) && in_sign(r.lon(b.body), sa)) {
                        r.add(a.body, 5);
                        r.add(b.body, 5);
                    }
        }
}

// --- Rule 9: mutual reception by exaltation -------------------------------------------------

constexpr PointKey kExaltationBodies[] = {P::slunce, P::mesic,   P::merkur, P::venuse,
                                          P::mars,   P::jupiter, P::saturn, P::uran,
                                          P::neptun, P::pluto,   P::s_uzel, P::j_uzel};

// The signs in which `body` receives `partner` by exaltation.
std::vector<Sign> exaltation_reception_signs(PointKey body, PointKey partner) {
    switch (body) {
        case P::slunce:
            return {Beran};
        case P::mesic:
            return {Byk};
        case P::merkur:
            return {Panna};
        case P::venuse:
            return {Ryby};
        case P::mars:
            return {Kozoroh};
        case P::jupiter:
            return {Rak};
        case P::saturn:
            return {Vahy};
        case P::uran:
            return {Stir};
        case P::s_uzel:
            return {Blizenci};
        case P::j_uzel:
            return {Strelec};
        case P::neptun:
            switch (partner) {
                case P::slunce:
                case P::mesic:
                case P::venuse:
                case P::saturn:
                case P::uran:
                case P::s_uzel:
                    return {Vodnar};
                default:
                    return {Strelec};
            }
        case P::pluto:
            if (partner == P::j_uzel) return {Beran, Lev};
            return {Beran, Panna};
        default:
            return {};
    }
}

// A south node in a sign is the north node in the opposite sign.
bool exaltation_body_in_sign(const Rating& r, PointKey body, Sign s) {
    // The south node's own longitude is not read. Asking whether it is in Strelec (8) checks the
    // north node in Blizenci (2).
    if (body == P::j_uzel) return in_sign(r.lon(P::s_uzel), Sign((s + 6) % 12));
    return in_sign(r.lon(body), s);
}

void rule9_reception_by_exaltation(Rating& r) {
    const size_t n = std::size(kExaltationBodies);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const PointKey a = kExaltationBodies[i], b = kExaltationBodies[j];
            // The two nodes are always opposite, so they are not tested as a pair.
            if (a == P::s_uzel && b == P::j_uzel) continue;
            bool received = false;
            // Neptune's and Pluto's signs depend on the partner, so the lists are built for each
            // direction of the pair.
            for (Sign sa : exaltation_reception_signs(a, b))
                for (Sign sb : exaltation_reception_signs(b, a))
                    received = received || (exaltation_body_in_sign(r, a, sb) &&
                                            exaltation_body_in_sign(r, b, sa));
            if (!received) continue;  // a pair scores at most once
            r.add(a, 4);
            r.add(b, 4);
        }
}

// --- Rule 10: triplicity --------------------------------------------------------------------

struct Triplicity {
    std::initializer_list<PointKey> bodies;
    std::initializer_list<Sign> signs;
};
const Triplicity kTriplicities[] = {
    {{P::slunce, P::mars, P::jupiter}, {Beran, Lev, Strelec}},
    {{P::merkur, P::uran}, {Blizenci, Vahy, Vodnar}},
    {{P::venuse, P::saturn}, {Byk, Panna, Kozoroh}},
    {{P::mesic, P::neptun, P::pluto, P::lilith}, {Rak, Stir, Ryby}},
};

void rule10_triplicity(Rating& r) {
    for (const Triplicity& t : kTriplicities)
        for (PointKey body : t.bodies)
            if (in_any_sign(r.lon(body), t.signs)) r.add(body, 3);
}

// --- Rules 11, 12 and 13: decanates, terms and faces ----------------------------------------

struct BodyRanges {
    PointKey body;
    std::initializer_list<Range> ranges;
};

const BodyRanges kDecanates[] = {
    {P::slunce, {{11, 20}, {120, 130}, {261, 270}}},
    {P::mesic, {{90, 100}, {231, 240}, {341, 350}}},
    {P::merkur, {{41, 50}, {60, 70}, {150, 160}, {201, 210}, {291, 300}, {311, 320}}},
    {P::venuse, {{30, 40}, {71, 80}, {171, 180}, {180, 190}, {281, 290}, {321, 330}}},
    {P::mars, {{0, 10}, {101, 110}, {141, 150}, {210, 220}, {251, 260}, {351, 360}}},
    {P::jupiter, {{21, 30}, {111, 120}, {131, 140}, {221, 230}, {240, 250}, {330, 340}}},
    {P::saturn, {{51, 60}, {81, 90}, {161, 170}, {191, 200}, {270, 280}, {300, 310}}},
    {P::uran, {{81, 90}, {191, 200}, {300, 310}}},
    {P::neptun, {{111, 120}, {221, 230}, {330, 340}}},
    {P::pluto, {{0, 10}, {210, 220}, {250, 260}}},
};

const BodyRanges kTerms[] = {
    {P::jupiter,
     {{1, 5},
      {44, 51},
      {66, 71},
      {109, 115},
      {120, 125},
      {167, 170},
      {194, 200},
      {229, 233},
      {240, 251},
      {277, 283},
      {300, 309},
      {342, 345}}},
    {P::venuse,
     {{6, 11},
      {31, 37},
      {72, 76},
      {97, 102},
      {126, 130},
      {157, 166},
      {201, 207},
      {217, 220},
      {252, 256},
      {284, 291},
      {307, 312},
      {330, 341}}},
    {P::merkur,
     {{12, 19},
      {38, 43},
      {61, 66},
      {103, 108},
      {138, 143},
      {151, 156},
      {186, 193},
      {221, 228},
      {257, 260},
      {271, 276},
      {301, 306},
      {346, 348}}},
    {P::mars,
     {{20, 24},
      {57, 60},
      {77, 83},
      {90, 96},
      {144, 150},
      {171, 177},
      {208, 210},
      {211, 216},
      {266, 270},
      {296, 300},
      {320, 324},
      {349, 357}}},
    {P::saturn,
     {{25, 30},
      {52, 56},
      {84, 90},
      {116, 120},
      {131, 137},
      {178, 180},
      {181, 185},
      {234, 240},
      {261, 265},
      {292, 295},
      {325, 330},
      {358, 360}}},
};

const BodyRanges kFaces[] = {
    {P::mars, {{0, 10}, {71, 80}, {141, 150}, {210, 220}, {281, 290}, {351, 360}}},
    {P::slunce, {{10, 20}, {81, 90}, {150, 160}, {221, 229}, {291, 300}}},
    {P::venuse, {{21, 30}, {90, 100}, {161, 170}, {231, 240}, {300, 310}}},
    {P::merkur, {{30, 39}, {101, 110}, {171, 180}, {240, 250}, {311, 320}}},
    {P::mesic, {{41, 49}, {111, 120}, {180, 190}, {251, 259}, {321, 330}}},
    {P::saturn, {{21, 30}, {120, 130}, {190, 200}, {261, 270}, {330, 340}}},
    {P::jupiter, {{60, 70}, {131, 140}, {201, 210}, {270, 280}, {341, 350}}},
};

// The ranges are closed and may touch. Venus's decanates include 171–180 and 180–190, so Venus at
// 180.0 counts twice and gets +6.
int count_ranges(double lon, std::initializer_list<Range> ranges) {
    return int(std::count_if(ranges.begin(), ranges.end(),
                             [&](const Range& g) { return in_range(lon, g.from, g.to); }));
}

void score_ranges(Rating& r, std::span<const BodyRanges> table, int points) {
    for (const BodyRanges& b : table) r.add(b.body, points * count_ranges(r.lon(b.body), b.ranges));
}

void rule11_decanates(Rating& r) {
    score_ranges(r, kDecanates, 3);
}
void rule12_terms(Rating& r) {
    score_ranges(r, kTerms, 2);
}
void rule13_faces(Rating& r) {
    score_ranges(r, kFaces, 1);
}

// --- Rule 14: houses ------------------------------------------------------------------------

constexpr int kHouseScore[13] = {0, 5, 3, 1, 4, 3, -4, 4, -4, 2, 5, 4, -5};

// The house whose cusp starts the arc holding `lon`; 0 when none does.
int house_of(const ChartState& st, double lon) {
    // A hundredth-of-degree grid; house 12's arc ends at cusp 1, and a point on a cusp belongs to
    // the house that cusp starts.
    for (int k = 1; k <= 12; ++k)
        if (on_arc(st.houseCusp[size_t(k)], st.houseCusp[size_t(k == 12 ? 1 : k + 1)], lon, 0.01))
            return k;
    return 0;
}

void rule14_houses(Rating& r) {
    for (PointKey key : kFourteen) r.add(key, kHouseScore[house_of(r.st, r.lon(key))]);
}

// --- Rule 15: aspects -----------------------------------------------------------------------

struct AspectScore {
    PointKey partner;
    std::string_view aspect;
    int points;
};
constexpr AspectScore kAspectScores[] = {
    {P::venuse, "konjunkce", 5},  {P::jupiter, "konjunkce", 5}, {P::s_uzel, "konjunkce", 3},
    {P::venuse, "trigon", 4},     {P::jupiter, "trigon", 4},    {P::venuse, "sextil", 3},
    {P::jupiter, "sextil", 3},    {P::mars, "konjunkce", -5},   {P::saturn, "konjunkce", -5},
    {P::j_uzel, "konjunkce", -3}, {P::mars, "kvadratura", -3},  {P::saturn, "kvadratura", -3},
    {P::mars, "opozice", -4},     {P::saturn, "opozice", -4},
};

bool is_node(PointKey key) {
    return key == P::s_uzel || key == P::j_uzel;
}

void rule15_aspects(Rating& r) {
    for (const AspectScore& a : kAspectScores)
        for (PointKey key : kFourteen) {
            // A node's aspects score every point but itself, the nodes' every point but a node.
            if (is_node(a.partner) ? is_node(key) : key == a.partner) continue;
            if (r.has_aspect(key, value_name(a.partner), a.aspect)) r.add(key, a.points);
        }
}

// --- Rules 16 and 17: favourable, critical and unfavourable degrees -------------------------

constexpr int kCriticalDegrees[] = {0,   13,  26,  39,  51,  64,  77,  90,  103, 116,
                                    129, 141, 154, 167, 180, 193, 206, 219, 231, 244,
                                    257, 270, 283, 296, 309, 321, 334, 347};

int favourable_degree_score(double lon) {
    if (in_range(lon, 145, 150)) return 6;
    if (in_range(lon, 168, 175)) return 5;
    for (int k : kCriticalDegrees)
        if (in_range(lon, k, k + 0.9999999)) return 4;
    return 0;
}

void rule16_favourable_degrees(Rating& r) {
    for (PointKey key : kFourteen) r.add(key, favourable_degree_score(r.lon(key)));
}

void rule17_unfavourable_degrees(Rating& r) {
    // Points in 52..56 also get -4 at 52 from rule 16, so a longitude of 52.5 nets 0.
    for (PointKey key : kFourteen)
        if (in_range(r.lon(key), 52, 56)) r.add(key, -4);
}

// --- Rule 21: the Part of Fortune -----------------------------------------------------------

struct RangeScore {
    Range range;
    int points;
};
// Items 1, 4, 5 and 9 of its rule: good and bad stretches of the zodiac.
constexpr RangeScore kFortuneRanges[] = {
    {{0, 60}, 5},     {{90, 150}, 4},   {{180, 210}, 4}, {{240, 270}, 4},
    {{60, 90}, 3},    {{156, 171}, 2},  {{145, 150}, 6}, {{168, 175}, 5},
    {{210, 240}, -5}, {{270, 330}, -5}, {{52, 56}, -5},
};
// Item 7: -2 for each of these.
constexpr Range kFortuneWeakRanges[] = {
    {21, 30},   {52, 60},   {77, 90},   {90, 98},   {116, 120}, {131, 138}, {144, 150}, {171, 180},
    {180, 186}, {206, 210}, {210, 217}, {234, 240}, {261, 270}, {291, 300}, {320, 330}, {349, 360},
};

void rule21_part_of_fortune(Rating& r) {
    const double lon = r.lon(P::stesti);
    // Every matching range adds, and the ranges overlap. At 148, 90–150 gives +4 and 145–150 gives
    // +6, and below 144–150 gives -2, for +8.
    for (const RangeScore& g : kFortuneRanges)
        if (in_range(lon, g.range.from, g.range.to)) r.add(P::stesti, g.points);
    for (const Range& g : kFortuneWeakRanges)
        if (in_range(lon, g.from, g.to)) r.add(P::stesti, -2);
    // Items 2 and 6: the aspects of rule 15; items 3 and 8: its house as rule 14 scores it.
    for (const AspectScore& a : kAspectScores)
        if (r.has_aspect(P::stesti, value_name(a.partner), a.aspect)) r.add(P::stesti, a.points);
    // The house score goes into rule 21's table, not rule 14's.
    r.add(P::stesti, kHouseScore[house_of(r.st, lon)]);
}

}  // namespace

int PointValues::operator[](PointKey key) const {
    return score[size_t(index_of(key))];
}

// Maps all three values onto a grid of tenths (step 0.1 or more) or hundredths of a degree and
// measures forward from the start. The interval is half-open: the start is on the arc and the end
// is not. For example, start 350, end 10, lambda 5 give s = 3500, e = 100, l = 50, then 150 < 200,
// so the result is true.
bool on_arc(double start, double end, double lambda, double step) {
    // On a grid of N positions the walk from the start meets every position before the end;
    // a walk that never meets the end (start and end on one position) covers the whole circle,
    // which both step limits (3600 and 65000 positions) allow. 360.0 is the position 0.0.
    const long n = step >= 0.1 ? 3600 : 36000;
    const double scale = step >= 0.1 ? 10.0 : 100.0;
    // The double remainder maps negative values into 0..n-1.
    const auto grid = [&](double v) { return (std::lrint(v * scale) % n + n) % n; };
    const long s = grid(start), e = grid(end), l = grid(lambda);
    if (s == e) return true;
    return (l - s + n) % n < (e - s + n) % n;
}

bool aspect_line_exists(const std::vector<std::string>& lines,
                        std::initializer_list<std::string_view> texts) {
    // Plain substring search; the first line holding every text decides.
    for (const std::string& line : lines)
        if (std::all_of(texts.begin(), texts.end(),
                        [&](std::string_view t) { return line.find(t) != std::string::npos; }))
            return true;
    return false;
}

std::string_view value_name(PointKey key) {
    // The same names label the report lines and are searched for in the aspect lines.
    return degree_meaning_name(key);
}

PointValueRules compute_point_value_rules(const ValueInputs& in) {
    static const std::vector<std::string> kNoLines;
    // Without aspect lines an empty list stands in, so rules 15 and 21 find no aspects.
    Rating r{*in.state, in.aspectLines ? *in.aspectLines : kNoLines, {}};
    // Table 0 holds the starting scores: 10 for each point, 5 for the Part of Fortune.
    r.rules.byRule[0].score.fill(10);
    r.rules.byRule[0].score[size_t(index_of(P::stesti))] = 5;
    using Rule = void (*)(Rating&);
    // Entries are indexed by rule number; the empty entry 0 is never called, because the loop
    // starts at 1.
    constexpr Rule kRules[] = {
        nullptr,
        rule1_nearness_to_sun,
        rule2_direction,
        rule3_speed,
        rule4_halves,
        rule5_moon_phase,
        rule6_domicile,
        rule7_reception_by_domicile,
        rule8_exaltation,
        rule9_reception_by_exaltation,
        rule10_triplicity,
        rule11_decanates,
        rule12_terms,
        rule13_faces,
        rule14_houses,
        rule15_aspects,
        rule16_favourable_degrees,
        rule17_unfavourable_degrees,
        rule18_detriment,
        rule19_fall,
        rule20_peregrine,
        rule21_part_of_fortune,
    };
    // r.rule is advanced before each call so that add writes into that rule's table.
    for (r.rule = 1; r.rule <= 21; ++r.rule)
        if (r.rule < 21 || in.fortune) kRules[r.rule](r);
    return r.rules;
}

PointValues compute_point_values(const ValueInputs& in) {
    const PointValueRules rules = compute_point_value_rules(in);
    PointValues total;
    for (const PointValues& v : rules.byRule)
        for (size_t i = 0; i < total.score.size(); ++i) total.score[i] += v.score[i];
    return total;
}

std::vector<PointKey> value_order(const PointValues& values, bool southNode, bool fortune) {
    std::vector<size_t> order(kValuedPoints.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A stable ascending sort read backwards gives the highest score first; points with equal
    // scores come in reverse kValuedPoints order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return values.score[a] < values.score[b]; });
    std::vector<PointKey> shown;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const PointKey key = kValuedPoints[*it];
        // Hidden points are still rated and sorted; they are only left out of the list.
        if ((key == P::j_uzel && !southNode) || (key == P::stesti && !fortune)) continue;
        shown.push_back(key);
    }
    return shown;
}

std::string value_line(PointKey key, int score) {
    std::string line = std::string(value_name(key)) + ":";
    // Padding counts characters, not bytes, so accented names align: a name and colon of 8
    // characters get 4 spaces, and one of 12 or more gets none.
    const size_t chars = utf8::length(line);
    if (chars < 12) line.append(12 - chars, ' ');
    return line + std::to_string(score);
}

std::vector<std::string> ValuesReport::lines() const {
    std::vector<std::string> out;
    const auto list = [&](const PointValues& v) {
        for (PointKey key : value_order(v, southNode, fortune))
            out.push_back(value_line(key, v[key]));
    };
    list(natal);
    // Blank lines and the second chart's title separate the two lists.
    if (second) {
        out.push_back(" ");
        out.push_back(secondTitle);
        out.push_back(" ");
        list(*second);
    }
    return out;
}

namespace {

// A rating of the chart's points; the aspect lines are read once per rating. The rules score
// the five aspects only: a minor aspect's line is left out ("polosextil" holds "sextil").
PointValues rate(const ChartState& chart, const std::vector<AspectLine>& aspects, bool fortune) {
    std::vector<std::string> lines;
    lines.reserve(aspects.size());
    // A minor aspect's line is dropped because its name can contain a major one's, as "polosextil"
    // holds "sextil".
    for (const AspectLine& a : aspects)
        if (!a.minor) lines.push_back(a.line);
    return compute_point_values({&chart, &lines, fortune});
}

// A chart computed from values, as a natal chart's state for the rating.
ChartState rated_state(const ChartResult& r) {
    // Only the fields the rules read are filled. Retrograde marks are copied only for keys
    // keeps_retrograde_mark accepts; the others keep their default.
    ChartState st;
    st.natalLon = r.lon;
    for (PointKey key : kBodyOrder)
        if (keeps_retrograde_mark(key)) st.retroNatal[key] = r.bodies[key].retrograde;
    st.cusp = r.cusp;
    st.houseCusp = r.houseCusp;
    st.dailyMotion = r.motions.motion;
    return st;
}

}  // namespace

ValuesReport run_point_values(ChartSession& session) {
    ChartState& st = session.state;
    MainInputs& in = session.inputs;
    ValuesReport report;
    report.southNode = in.box(Box::SouthNode);
    report.fortune = in.box(Box::Fortune);
    // Without a second chart, the state and aspect lines of the chart on screen are rated as they
    // are.
    if (!st.transitMode) {
        report.natal = rate(st, session.aspectLines, report.fortune);
        report.ok = true;
        return report;
    }

    // Both charts' inputs are checked first, so that a bad one is reported once and nothing
    // is computed.
    st.dateText = in.text(InputField::NatalDate);
    st.timeText = in.text(InputField::NatalTime);
    st.lonText = in.text(InputField::NatalLon);
    st.latText = in.text(InputField::NatalLat);
    if (!validate_chart_input(st, session.ephemeris, in, session.prompter, report.focus))
        return report;

    // The natal chart alone, then the second chart as a natal chart, each computed from the
    // moment the chart on screen used for it, with the same options and no second chart.
    if (!session.transitMoment) {
        // The second chart's day is not in the table (the chart on screen left it out).
        session.prompter.message(kDateNotFoundMessage, MessageKind::Error);
        return report;
    }
    ChartRequest natal;
    natal.moment = session.natalMoment;
    natal.place = input_place(in, false);
    // Both dates are parsed from the input texts with the session's format.
    natal.motionDay = parse_date_text(in.text(InputField::NatalDate), session.format);
    natal.options = chart_options(session);
    // The copy gives the second chart the same options; only its moment, place and day of motion
    // change.
    ChartRequest second = natal;
    second.moment = *session.transitMoment;
    second.place = input_place(in, true);
    second.motionDay = parse_date_text(in.text(InputField::TransitDate), session.format);
    for (ChartRequest* r : {&natal, &second}) {
        // Natal first: a failing second chart leaves report.natal filled but report.ok false.
        const ChartOutcome out = compute_chart(session.ephemeris, *r);
        if (!out.chart) {
            session.prompter.message(out.failure.message(), MessageKind::Error);
            return report;
        }
        const PointValues values =
            rate(rated_state(*out.chart), out.chart->aspects, report.fortune);
        if (r == &natal) {
            report.natal = values;
        } else {
            report.second = values;
        }
    }
    // The title follows the mode the second chart was computed in.
    report.secondTitle = st.partnerMode ? kPartnerValuesTitle : kTransitValuesTitle;
    report.ok = true;
    return report;
}

}  // namespace horalun
