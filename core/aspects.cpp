/*
 * Finds the aspects between chart points and writes them as lines. pair_lists builds the ordered
 * pairs of the chosen sections, each with a clock step and an orb-set rule. aspect_list feeds them
 * one by one to a single PairTester, which resolves the orb set, reads both longitudes from the
 * natal or second chart, classifies the angle with aspect_kind (then minor_aspect_kind) and
 * appends a line. With moving marks on, the tester recomputes the points at later moments of the
 * charts' clocks to decide applying or separating; a house failure there aborts the whole run
 * through PlacidusFailure. The tester keeps the last orb set between pairs, so the order of the
 * list matters.
 */
#include "core/aspects.h"

#include <cmath>

#include "core/angle.h"
#include "core/arabic_parts.h"
#include "core/ephemeris.h"
#include "core/houses.h"

namespace horalun {

namespace {

// An aspect's padded line name and its exact angle in degrees.
struct AspectDef {
    std::string_view name;
    double exact;
};
constexpr AspectDef kConjunction{"konjunkce ", 0};
// Tested in this order; a later match replaces an earlier one.
constexpr AspectDef kOthers[] = {
    {"kvadratura", 90}, {"sextil    ", 60}, {"trigon    ", 120}, {"opozice   ", 180}};

}  // namespace

// Compares the angle with each exact angle and cuts the name after its last non-blank: "konjunkce
// " ends at index 8, so substr(0, 9) gives "konjunkce". Any other angle, such as 45, falls through
// to the empty view.
std::string_view major_aspect_name(int angle) {
    for (const AspectDef& a : {kConjunction, kOthers[0], kOthers[1], kOthers[2], kOthers[3]})
        if (a.exact == angle) return a.name.substr(0, a.name.find_last_not_of(' ') + 1);
    return {};
}

namespace {

enum class Side { Natal, Transit };

// These tests rely on the order of PointKey: bodies up to lilith, natal cusps dum1..dum12, the
// Arabic parts in their own run, and every key from dum1_tranz on counted as a second-chart angle.
bool is_body(PointKey k) {
    return k <= PointKey::lilith;
}
bool is_natal_cusp(PointKey k) {
    return k >= PointKey::dum1 && k <= PointKey::dum12;
}
bool is_transit_angle(PointKey k) {
    return k >= PointKey::dum1_tranz;
}
bool is_arabic(PointKey k) {
    return k >= PointKey::arab_otec && k <= PointKey::arab_smrt;
}

// Index into the second chart's angles array, ordered ASC, IC, DESC, MC; every key other than
// dum1_tranz, dum4_tranz and dum7_tranz, dum10_tranz included, maps to 3.
int transit_angle_index(PointKey k) {
    switch (k) {
        case PointKey::dum1_tranz:
            return 0;
        case PointKey::dum4_tranz:
            return 1;
        case PointKey::dum7_tranz:
            return 2;
        default:
            return 3;
    }
}

// Orb sets in the order of the settings fields: lights, lights-inner, lights-outer, inner,
// inner-outer, outer.
int orb_set_of_point(PointKey k) {
    // Only the second point's class counts here: a light gives set 0, an inner body 3 and any
    // other class 5, never one of the mixed sets.
    const BodyClass c = body_class(k);
    return c == BodyClass::Light ? 0 : c == BodyClass::Inner ? 3 : 5;
}

// Sentinel orb-set values of a PairSpec; a value of 0 or more names a set directly. kSetInForce
// reuses the set of the pair tested just before.
constexpr int kSetByPair = -1;
constexpr int kSetBySecond = -2;
constexpr int kSetInForce = -3;

// One pair to test: the two points, the clock step that scales later_mark's span bound, and the
// orb-set rule.
struct PairSpec {
    PointKey first, second;
    int step;
    int orbSet;
    bool secondNatal = false;  // the second point is the natal one even with the second chart on
};

// Thrown from inside a pair test when the houses cannot be computed at a later moment; aspect_list
// turns it into PlacidusFailed.
struct PlacidusFailure {};

// A change of the deviation the whole-arc-second positions cannot fake: two arc seconds.
constexpr double kClearChange = 2.0 / 3600.0;

// Whole degrees and truncated minutes of an angle, with the margin the position texts use.
std::pair<int, int> degrees_minutes(double magnitude) {
    // The margin lifts a product just under a whole minute before truncation: 125/60 degrees may
    // multiply back to 124.99999999999999 minutes, and with the margin it gives 125, so 2°05'
    // rather than 2°04'.
    const long long total = (long long)(magnitude * 60.0 + 1e-7);
    return {int(total / 60), int(total % 60)};
}

class PairTester {
  public:
    explicit PairTester(AspectRun& run) : run_(run), opt_(run.options) {}

    // Resolves the orb set first and stores it as the one in force, even for a fixed set, so a
    // following kSetInForce pair inherits it. Orbs are read at 2·set and 2·set+1: set 3 takes
    // orbs[6] for the conjunction and orbs[7] for the rest.
    void test(const PairSpec& p) {
        const int set = p.orbSet == kSetByPair     ? orb_set_of_pair(p.first, p.second)
                        : p.orbSet == kSetBySecond ? orb_set_of_point(p.second)
                        : p.orbSet == kSetInForce  ? orbSetInForce_
                                                   : p.orbSet;
        orbSetInForce_ = set;
        conj_ = opt_.orbs[size_t(2 * set)];
        other_ = opt_.orbs[size_t(2 * set + 1)];
        step_ = p.step;

        // Only the second point can come from the second chart's bodies or Fortune; a second-chart
        // angle is always first, and cusps and Arabic parts stay natal.
        firstSide_ = is_transit_angle(p.first) ? Side::Transit : Side::Natal;
        secondSide_ =
            (second() && !p.secondNatal && (is_body(p.second) || p.second == PointKey::stesti))
                ? Side::Transit
                : Side::Natal;
        const double lon1 = chart_longitude(p.first, firstSide_);
        const double lon2 = chart_longitude(p.second, secondSide_);
        AspectKind k0 = aspect_kind(lon1, lon2, other_, conj_);
        // A minor aspect is looked for only when no major one matched, so a major aspect always
        // wins.
        if (k0.name == kNoAspect && opt_.minor.on)
            k0 = minor_aspect_kind(lon1, lon2, opt_.minor.orbs);
        if (k0.name == kNoAspect) return;

        // Called with d1 equal to the start angle, aspect_mark gives 'S' when the angle is above
        // the exact one and 'A' at or below it; this letter stays when moving marks are off.
        char letter = aspect_mark(k0, k0.d, false);
        if (opt_.movingMarks) letter = later_mark(p, k0, lon1, lon2);
        write(p, k0, letter);
    }

  private:
    bool second() const { return run_.secondLon != nullptr; }

    double chart_longitude(PointKey k, Side side) const {
        // The cusp array is indexed from 1, so dum1 reads cusp[1].
        if (is_natal_cusp(k)) return run_.cusp[size_t(int(k) - int(PointKey::dum1) + 1)];
        if (is_transit_angle(k)) return (*run_.secondAngles)[size_t(transit_angle_index(k))];
        // Side::Transit reaches this line only when a second chart exists, as test() chooses that
        // side only then.
        return side == Side::Transit ? (*run_.secondLon)[k] : run_.natalLon[k];
    }

    // Whether the deviation from the exact aspect shrinks at the chart's moment. The clocks
    // move on by doubling spans from one second until the deviation has changed by a clear
    // amount (positions are whole arc seconds) or passed the exact point, so no span can step
    // far past the exact point. When it never changes (the table's end, the span bound, or no
    // moving point) the letter is the one an unchanged angle gives.
    char later_mark(const PairSpec& p, const AspectKind& k0, double lon1, double lon2) const {
        const char unchanged = aspect_mark(k0, k0.d, false);
        const bool natalPoint = firstSide_ == Side::Natal || secondSide_ == Side::Natal;
        const bool transitPoint = firstSide_ == Side::Transit || secondSide_ == Side::Transit;
        // Natal points move only without a second chart or with partner set; with a plain second
        // chart they stay fixed and only that chart's points move.
        const bool moveNatal = natalPoint && (!second() || run_.partner);
        const bool moveTransit = transitPoint && second();
        if (!moveNatal && !moveTransit) return unchanged;
        const bool firstMoves = firstSide_ == Side::Natal ? moveNatal : moveTransit;
        const bool secondMoves = secondSide_ == Side::Natal ? moveNatal : moveTransit;
        const double dev0 = signed_deviation(lon1, lon2, k0.exact);
        // The bound grows with the pair's step: a step of 60 allows spans up to 1,200,000, so the
        // doubling tries 21 spans, the last 1,048,576.
        const long long bound = (long long)kMaxAspectSteps * step_;
        for (long long span = 1; span <= bound; span *= 2) {
            // Both clocks advance by the same span each round; a clock whose points do not move is
            // not checked against the table.
            const Moment natal = run_.natal.moment.later(span);
            const Moment transit = run_.transit.moment.later(span);
            // Leaving the table ends the test with the unchanged letter before any body lookup at
            // that moment.
            if (moveNatal && !moment_in_table(run_.ephemeris, natal)) return unchanged;
            if (moveTransit && !moment_in_table(run_.ephemeris, transit)) return unchanged;
            const auto at = [&](PointKey k, Side side, bool moves, double now) {
                return moves ? moved_longitude(k, side, side == Side::Natal ? natal : transit)
                             : now;
            };
            const double dev1 =
                signed_deviation(at(p.first, firstSide_, firstMoves, lon1),
                                 at(p.second, secondSide_, secondMoves, lon2), k0.exact);
            // Crossing zero counts even when the change is under two arc seconds, so an aspect
            // that becomes exact within the span is marked applying by deviation_mark.
            const bool passed = (dev0 > 0 && dev1 <= 0) || (dev0 < 0 && dev1 >= 0);
            if (passed || std::fabs(dev1 - dev0) >= kClearChange) return deviation_mark(dev0, dev1);
        }
        return unchanged;
    }

    const ChartClock& clock(Side side) const {
        return side == Side::Natal ? run_.natal : run_.transit;
    }

    // A body missing at that moment reads as 0°.
    double body(PointKey k, const Moment& when) const {
        const auto b = body_at(run_.ephemeris, k, when);
        return b ? b->longitude : 0.0;
    }

    std::array<double, 13> cusps(Side side, const Moment& when) const {
        const ChartClock& c = clock(side);
        const HouseResult h = houses_at(run_.ephemeris, when, c.lon, c.lat, int(opt_.houses));
        // Any status other than Ok, not only a missing Placidus solution, aborts the whole aspect
        // run.
        if (h.status != HouseStatus::Ok) throw PlacidusFailure{};
        return h.cusp;
    }

    // A point of one chart recomputed at a later moment of that chart.
    double moved_longitude(PointKey k, Side side, const Moment& when) const {
        // Cusps and angles are recomputed at the side's own clock place; the angles list follows
        // transit_angle_index's ASC, IC, DESC, MC order.
        if (is_natal_cusp(k)) return cusps(side, when)[size_t(int(k) - int(PointKey::dum1) + 1)];
        if (is_transit_angle(k)) {
            const auto c = cusps(side, when);
            const double angles[] = {c[1], c[4], c[7], c[10]};
            return angles[transit_angle_index(k)];
        }
        if (k != PointKey::stesti && !is_arabic(k)) return body(k, when);

        // Fortune and the Arabic part are rebuilt from moved cusps and freshly read bodies; the
        // other points of the copied map keep the chart's stored longitudes.
        const bool second = side == Side::Transit;
        auto c = cusps(side, when);
        // The second chart keeps the natal cusps; only its angles move.
        if (second) {
            const auto natal = run_.cusp;
            const double asc = c[1], desc = c[7];
            c = natal;
            c[1] = asc;
            c[7] = desc;
        }
        PointMap<double> lon = second ? *run_.secondLon : run_.natalLon;
        lon[PointKey::slunce] = body(PointKey::slunce, when);
        const bool below = sun_is_below_horizon(c[1], c[7], lon[PointKey::slunce]);
        if (k == PointKey::stesti) {
            lon[PointKey::mesic] = body(PointKey::mesic, when);
            // The second chart's Fortune takes the night formula whenever its Sun is below the
            // horizon; the natal one also needs nightFormula, as in part_of_fortune.
            const bool night = second ? below : opt_.nightFormula && below;
            return fortune_value(c[1], lon[PointKey::slunce], lon[PointKey::mesic], night);
        }
        // Only the bodies the chosen part's formula reads are recomputed; for a second chart the
        // eighth-cusp sign comes from the natal cusps kept in c.
        for (PointKey b : arabic_part_bodies(opt_.arabicPart, opt_.deathVariant))
            lon[b] = body(b, when);
        return arabic_part_value(opt_.arabicPart, opt_.deathVariant, c, lon,
                                 opt_.nightFormula && below, sign_position(c[8]).signIndex);
    }

    void write(const PairSpec& p, const AspectKind& k0, char letter) {
        // The judged angle less the exact one, so -2.5 means 2.5° short of the aspect. The line
        // ends with the mark letter, which the composite and directed charts later overwrite in
        // place.
        const double deviation = k0.d - k0.exact;
        AspectLine line;
        line.first = p.first;
        line.second = p.second;
        line.aspect = k0.name;
        line.deviation = deviation_field(deviation);
        line.mark = letter;
        line.exactAngle = k0.exact;
        line.deviationDegrees = deviation;
        line.minor = k0.minor;
        line.line = std::string(aspect_line_name(p.first)) + ' ' + line.aspect + ' ' +
                    std::string(aspect_line_name(p.second)) + ' ' + line.deviation + ' ' + letter;

        // Without a lines vector the pair is still tested but nothing is kept.
        if (run_.lines) run_.lines->push_back(std::move(line));
    }

    AspectRun& run_;
    const ChartOptions& opt_;
    // Starts at 0, the lights set, for a kSetInForce pair that comes before any other pair.
    int orbSetInForce_ = 0;
    int conj_ = 0, other_ = 0;
    int step_ = 0;
    Side firstSide_ = Side::Natal, secondSide_ = Side::Natal;
};

// The pair lists in their order.
std::vector<PairSpec> pair_lists(const AspectRun& run) {
    // Builds the natal-only or the second-chart planet section, then the house section, in that
    // order.
    const ChartOptions& o = run.options;
    const bool transits = run.secondLon != nullptr;
    const bool N = o.southNode;
    const bool F = o.fortune;
    const bool A = o.hasArabicPart();
    // Without a chosen part arab equals stesti, so the step tests that compare with arab reduce to
    // the Fortune test.
    const PointKey arab = A ? arabic_part_key(o.arabicPart) : PointKey::stesti;
    using P = PointKey;
    std::vector<PairSpec> out;
    auto add = [&](P first, P second, int step, int set = kSetByPair, bool secondNatal = false) {
        out.push_back({first, second, step, set, secondNatal});
    };
    const P planets[] = {P::slunce,  P::mesic,  P::merkur, P::venuse, P::mars,
                         P::jupiter, P::saturn, P::uran,   P::neptun, P::pluto};
    // slunce ... pluto, s_uzel, j_uzel (+N), chiron, lilith
    std::vector<P> bodies(std::begin(planets), std::end(planets));
    bodies.push_back(P::s_uzel);
    if (N) bodies.push_back(P::j_uzel);
    bodies.push_back(P::chiron);
    bodies.push_back(P::lilith);
    std::vector<P> nodes{P::s_uzel};
    if (N) nodes.push_back(P::j_uzel);

    // partners begins with the same ten planets, so starting j at i + 1 pairs each planet only
    // with the points after it: no pair twice, no point with itself. Nodes are not paired with
    // each other, nor Fortune with the Arabic part.
    if (o.planetAspects && !transits) {
        std::vector<P> partners = bodies;
        if (F) partners.push_back(P::stesti);
        if (A) partners.push_back(arab);
        auto step_for = [&](P second) {
            return (second == P::stesti || second == arab) ? 60 : 1800;
        };
        auto derived = [&](P first) {
            if (F) add(first, P::stesti, 60);
            if (A) add(first, arab, 60);
        };
        for (size_t i = 0; i < std::size(planets); ++i)
            for (size_t j = i + 1; j < partners.size(); ++j)
                add(planets[i], partners[j], step_for(partners[j]));
        for (P n : nodes)
            for (P s : {P::chiron, P::lilith}) add(n, s, 1800);
        for (P n : nodes) derived(n);
        add(P::chiron, P::lilith, 1800);
        derived(P::chiron);
        derived(P::lilith);
    } else if (o.planetAspects) {
        // With a second chart the first point is natal and the second is the second chart's, so
        // every planet meets every point, itself included; fifteen holds ten planets, two nodes,
        // Chiron, Lilith and Fortune when all are on.
        std::vector<P> fifteen = bodies;
        if (F) fifteen.push_back(P::stesti);
        auto step_for = [&](P first, P second) {
            if (first == P::stesti || second == P::stesti || first == arab || second == arab)
                return 60;
            // Sun-Moon and any pair led by the Moon step by 1800; the other body pairs by 5·3600 =
            // 18000.
            if ((first == P::slunce && second == P::mesic) || first == P::mesic) return 1800;
            return 5 * 3600;
        };
        auto row = [&](P first, std::initializer_list<P> seconds, int set = kSetByPair) {
            for (P s : seconds)
                if (s != P::j_uzel || N) add(first, s, step_for(first, s), set);
        };
        for (P first : planets)
            for (P s : fifteen) add(first, s, step_for(first, s));
        for (P n : nodes) row(n, {P::slunce, P::mesic});
        for (P n : nodes) row(n, {P::merkur, P::venuse, P::mars});
        row(P::s_uzel, {P::jupiter, P::saturn, P::uran, P::neptun, P::pluto, P::s_uzel});
        if (N)
            row(P::j_uzel,
                {P::jupiter, P::saturn, P::uran, P::neptun, P::pluto, P::s_uzel, P::j_uzel});
        for (P n : nodes) row(n, {P::chiron, P::lilith});
        if (F)
            for (P n : nodes) row(n, {P::stesti});
        for (P first : {P::chiron, P::lilith})
            for (P s : fifteen) add(first, s, step_for(first, s));
        if (F) {
            // Fortune and the Arabic part as first points use the fixed set 5 and meet every body;
            // Fortune also meets the second chart's Fortune.
            for (P s : bodies) add(P::stesti, s, 60, 5);
            add(P::stesti, P::stesti, 60, 5);
        }
        if (A)
            for (P s : bodies) add(arab, s, 60, 5);
    }

    // House section.
    const std::pair<bool, P> angles[] = {{o.secondAngles.asc, P::dum1_tranz},
                                         {o.secondAngles.mc, P::dum10_tranz},
                                         {o.secondAngles.desc, P::dum7_tranz},
                                         {o.secondAngles.ic, P::dum4_tranz}};
    std::vector<P> pointList = bodies;
    if (F) pointList.push_back(P::stesti);
    // Second-chart angles against the natal cusps take the orb set left by the pair tested before,
    // the first of them inheriting it from the planet section.
    if (o.houseAspects && transits)
        for (const auto& [chosen, angle] : angles)
            if (chosen)
                for (int h = 0; h < 12; ++h) add(angle, P(int(P::dum1) + h), 60, kSetInForce);
    if (transits)
        for (const auto& [chosen, angle] : angles)
            if (chosen) {
                // secondNatal keeps the point natal, so these pairs set the second chart's angle
                // against natal bodies and Fortune, with the set of that point's class.
                for (P s : pointList) add(angle, s, 240, kSetBySecond, true);
                if (A) add(angle, arab, 240, kSetBySecond, true);
            }
    if (o.houseAspects)
        for (int h = 0; h < 12; ++h) {
            const P cusp = P(int(P::dum1) + h);
            // With a second chart the body or Fortune here is the second chart's while the cusp
            // stays natal; the Arabic part meets the cusps only without a second chart.
            for (P s : pointList) add(cusp, s, 240, kSetBySecond);
            if (A && !transits) add(cusp, arab, 240, kSetBySecond);
        }
    return out;
}

}  // namespace

// Mirrors the side choice of PairTester::test for the listed pairs: angle-led pairs carry
// secondNatal, so their second point is natal.
LineSides second_chart_sides(const AspectLine& line) {
    if (is_transit_angle(line.first)) return {true, false};
    return {false, is_body(line.second) || line.second == PointKey::stesti};
}

AspectKind aspect_kind(double lon1, double lon2, int otherOrb, int conjunctionOrb) {
    AspectKind k;
    double d = std::fabs(lon1 - lon2);
    // A separation within the conjunction orb of 360 is folded first: 359° and 1° give 358, then
    // 2.
    if (360.0 - d <= conjunctionOrb) d = 360.0 - d;
    if (d <= conjunctionOrb) {
        k.name = kConjunction.name;
        k.exact = kConjunction.exact;
    }
    // Each aspect is also tried on the reflex angle, and a match there replaces d, so later
    // aspects see the folded value: 10° and 280° give 270, whose reflex 90 is a square with orb 6,
    // and d becomes 90. With wide orbs the later aspect wins: 75° with orb 15 ends as a sextile,
    // not a square.
    for (const AspectDef& a : kOthers) {
        if (a.exact - otherOrb <= d && d <= a.exact + otherOrb) {
            k.name = a.name;
            k.exact = a.exact;
        }
        if (a.exact - otherOrb <= 360.0 - d && 360.0 - d <= a.exact + otherOrb) {
            d = 360.0 - d;
            k.name = a.name;
            k.exact = a.exact;
        }
    }
    k.d = d;
    return k;
}

AspectKind minor_aspect_kind(double lon1, double lon2,
                             const std::array<int, kMinorAspectCount>& orbs) {
    AspectKind k;
    double d = std::fabs(lon1 - lon2);
    // Folds into 0..180 so each minor aspect is tested once.
    if (d > 180.0) d = 360.0 - d;
    k.d = d;
    for (size_t i = 0; i < kMinorAspects.size(); ++i) {
        const MinorAspect& a = kMinorAspects[i];
        if (a.exact - orbs[i] > d || d > a.exact + orbs[i]) continue;
        // A later candidate replaces the current one only when strictly nearer: at 140° with orbs
        // of 5, 135 matches 5 off, then 144 at 4 off takes its place.
        if (k.minor && std::fabs(d - a.exact) >= std::fabs(d - k.exact)) continue;
        k.name = a.name;
        k.exact = a.exact;
        k.minor = true;
    }
    return k;
}

int orb_set_of_pair(PointKey a, PointKey b) {
    BodyClass x = body_class(a), y = body_class(b);
    // Orders the two classes by enum value so a mixed pair has one case: Light with Inner gives 1
    // whichever point comes first.
    if (int(x) > int(y)) std::swap(x, y);
    if (x == BodyClass::Light) return y == BodyClass::Light ? 0 : y == BodyClass::Inner ? 1 : 2;
    if (x == BodyClass::Inner) return y == BodyClass::Inner ? 3 : 4;
    return 5;
}
char aspect_mark(const AspectKind& k0, double d1, bool vanished) {
    if (vanished) return 'S';
    const double d0 = k0.d;
    if (d0 > k0.exact) return d0 > d1 ? 'A' : 'S';
    return d0 > d1 ? 'S' : 'A';
}

double signed_deviation(double lon1, double lon2, double exact) {
    // The target takes the separation's sign, so a separation of -88° is measured against -90 for
    // a square and gives 2.
    const double separation = signed_difference(0, lon1 - lon2);
    const double target = separation >= 0 ? exact : -exact;
    return signed_difference(0, separation - target);
}

char deviation_mark(double d0, double d1) {
    // A deviation of exactly 0 is marked separating whatever follows.
    if (d0 == 0) return 'S';
    if ((d0 > 0 && d1 <= 0) || (d0 < 0 && d1 >= 0)) return 'A';
    return std::fabs(d1) < std::fabs(d0) ? 'A' : 'S';
}

std::string deviation_field(double deviation) {
    // The field is padded by bytes less one: " 2°05'" is 7 bytes and gains one blank, "-12°30'" is
    // 8 bytes and gains none, both 7 characters.
    const auto [deg, min] = degrees_minutes(std::fabs(deviation));
    std::string out(1, deviation < 0 ? '-' : ' ');
    out += std::to_string(deg) + "°" + (min < 10 ? "0" : "") + std::to_string(min) + "'";
    // "°" is one character (two bytes in UTF-8).
    while (out.size() - 1 < 7) out += ' ';
    return out;
}

std::string aspect_pairs_text(const std::vector<AspectLine>& lines, char decimalSeparator) {
    std::string pairs;
    for (const AspectLine& line : lines) {
        // The sign is dropped and the minutes are not padded: a deviation of -2°05' gives "2,5"
        // with ',' as separator.
        const auto [deg, min] = degrees_minutes(std::fabs(line.deviationDegrees));
        pairs += std::string(aspect_line_name(line.first)) + '|' +
                 std::string(aspect_line_name(line.second)) + '|' + line.aspect + '|' +
                 std::to_string(deg) + decimalSeparator + std::to_string(min) + '|';
    }
    return pairs;
}

AspectStatus aspect_list(AspectRun& run) {
    // One tester serves all pairs so the orb set in force carries over. A failure stops the list;
    // lines appended before it stay in run.lines.
    PairTester tester(run);
    try {
        for (const PairSpec& p : pair_lists(run)) tester.test(p);
    } catch (const PlacidusFailure&) {
        return AspectStatus::PlacidusFailed;
    }
    return AspectStatus::Ok;
}

}  // namespace horalun
