/*
 * Computes chart results from the ephemeris: a natal chart with bodies, cusps, day or night, the
 * Part of Fortune and Arabic part, degree meanings and element counts, optionally a second chart,
 * then the aspect lines. ChartComputation builds one ChartResult in r_; run() calls natal(), marks
 * where the second chart's meanings start, adds the second chart and last the aspects, which read
 * both charts. directed() and composite() reuse these steps with a second chart moved by an arc or
 * with midpoints of two charts computed alone, then rewrite the aspect marks. Steps throw Failed,
 * which the public functions turn into a ChartOutcome without a chart.
 */
#include "core/chart.h"

#include <cmath>
#include <numbers>

#include "core/angle.h"
#include "core/arabic_parts.h"
#include "core/chart_input.h"
#include "core/house_systems.h"
#include "core/houses.h"
#include "core/notation.h"
#include "core/zodiac.h"

namespace horalun {

// NoPlacidus carries the house system in houses for its message; None gives an empty string.
std::string ChartFailure::message() const {
    switch (kind) {
        case Kind::DayMissing:
            return std::string(kDateNotFoundMessage);
        case Kind::NoPlacidus:
            return houses_failed_message(houses);
        case Kind::None:
            break;
    }
    return {};
}

namespace {

// Wraps the failure so any step can throw it and only the public functions catch it.
struct Failed {
    ChartFailure failure;
};

// Holds references to the ephemeris and the request, which must outlive it; each entry point ends
// by moving r_ out, so one object yields one result.
class ChartComputation {
  public:
    ChartComputation(EphemerisReader& e, const ChartRequest& r, const DegreeMeaningTable* m)
        : eph_(e), req_(r), opt_(r.options), meanings_(m) {}

    ChartResult run();
    // The composite of two charts computed alone (see compute_composite_chart).
    ChartResult composite(const ChartResult& a, const ChartResult& b, double latitude);
    // The natal chart with a second chart of its points moved on by `arc` degrees.
    ChartResult directed(double arc);

  private:
    void natal();
    void derived_points();
    void describe();
    double chart_point(PointKey key) const;
    double point_of_line(PointKey key, bool second) const;
    void second_angle_meanings(const std::array<double, 4>& angles);

    void second(const ChartRequest::Second& s);
    void aspects();
    HouseResult cusps(const Moment& when, const ChartPlace& place, bool second);
    BodyPosition body(PointKey key, const Moment& when);
    void meaning(PointKey key, std::string_view position, std::string_view sign);
    void count(std::string_view sign, int weight);

    EphemerisReader& eph_;
    const ChartRequest& req_;
    const ChartOptions& opt_;
    const DegreeMeaningTable* meanings_;
    ChartResult r_;
};

// Appends in call order, so the meanings list follows the order of the steps; without a table
// nothing is kept.
void ChartComputation::meaning(PointKey key, std::string_view position, std::string_view sign) {
    if (meanings_)
        r_.meanings.push_back(meanings_->lookup(degree_meaning_name(key), position, sign));
}

// A sign name sign_index does not know is skipped; otherwise every element counter of that sign
// gains the weight.
void ChartComputation::count(std::string_view sign, int weight) {
    const int i = sign_index(sign);
    if (i < 0) return;
    for (int c : element_counters(zodiac_signs()[size_t(i)])) r_.elements[size_t(c)] += weight;
}

HouseResult ChartComputation::cusps(const Moment& when, const ChartPlace& place, bool second) {
    const HouseResult h = houses_at(eph_, when, place.lon, place.lat, int(opt_.houses));
    // Only a missing Placidus solution is reported as such, with the house system; any other
    // failure counts as a missing day, flagged for the second chart when second is set.
    if (h.status == HouseStatus::NoPlacidusSolution)
        throw Failed{{ChartFailure::Kind::NoPlacidus, second, opt_.houses}};
    if (h.status != HouseStatus::Ok) throw Failed{{ChartFailure::Kind::DayMissing, second}};
    return h;
}

BodyPosition ChartComputation::body(PointKey key, const Moment& when) {
    // The moment was checked against the table, so its day is there.
    return *body_at(eph_, key, when);
}

void ChartComputation::natal() {
    const Moment& m = req_.moment;
    // The whole moment, not just its day, must be in the table before any body is read.
    if (!moment_in_table(eph_, m)) throw Failed{{ChartFailure::Kind::DayMissing, false}};
    r_.moment = m;

    // Daily motions of the motion day and the next.
    const int motionDay = req_.motionDay.value_or(m.serialDay);
    if (const EphemerisDay* day = eph_.day(motionDay)) {
        const EphemerisDay today = *day;  // the next read may replace the cached day
        r_.motions = daily_motions_of(today, eph_.day(motionDay + 1));
        r_.hasMotions = true;
    }

    for (PointKey key : kBodyOrder) {
        const BodyPosition p = body(key, m);
        r_.bodies[key] = p;
        r_.lon[key] = p.longitude;
    }
    const HouseResult houses = cusps(m, req_.place, false);
    r_.cusp = houses.cusp;
    r_.houseCusp = houses.houseCusp;
    r_.cuspLabels = cusp_labels(r_.cusp);
    // night records only where the Sun is; derived_points decides whether the night formula
    // applies, so r_.night is true at night even with nightFormula off.
    r_.night = sun_is_below_horizon(r_.cusp[1], r_.cusp[7], r_.lon[PointKey::slunce]);
    derived_points();
    describe();
}

// The Part of Fortune and the chosen Arabic part from the cusps and the bodies.
void ChartComputation::derived_points() {
    const bool night = opt_.nightFormula && r_.night;
    if (opt_.fortune)
        r_.lon[PointKey::stesti] =
            fortune_value(r_.cusp[1], r_.lon[PointKey::slunce], r_.lon[PointKey::mesic], night);
    if (opt_.hasArabicPart())
        r_.lon[arabic_part_key(opt_.arabicPart)] =
            arabic_part_value(opt_.arabicPart, opt_.deathVariant, r_.cusp, r_.lon, night,
                              sign_index(r_.cuspLabels.sign[8]));
}

// The meanings of the occupied degrees (bodies, Fortune, the Arabic part, cusps) and the element
// counts: two for each light and angle, one for each other body and Fortune.
void ChartComputation::describe() {
    for (PointKey key : kBodyOrder) {
        // j_uzel is left out of the meanings and counts unless southNode is set, though its
        // position stays in r_.lon.
        if (key == PointKey::j_uzel && !opt_.southNode) continue;
        const BodyPosition& p = r_.bodies[key];
        meaning(key, p.text(), p.signName());
        count(p.signName(), key == PointKey::slunce || key == PointKey::mesic ? 2 : 1);
    }
    const CuspLabels& labels = r_.cuspLabels;
    count_angle_signs(labels, r_.elements);
    if (opt_.fortune) {
        const SignPosition p = sign_position(r_.lon[PointKey::stesti]);
        meaning(PointKey::stesti, p.text(), p.signName());
        count(p.signName(), 1);
    }
    // The Arabic part gets a meaning but adds nothing to the element counts.
    if (opt_.hasArabicPart()) {
        const PointKey key = arabic_part_key(opt_.arabicPart);
        const SignPosition p = sign_position(r_.lon[key]);
        meaning(key, p.text(), p.signName());
    }
    // Cusp meanings come last, after those of the points.
    for (int h = 1; h <= 12; ++h)
        if (meanings_)
            r_.meanings.push_back(meanings_->lookup(natal_cusp_name(h), labels.text[size_t(h)],
                                                    labels.sign[size_t(h)]));
}

void ChartComputation::second(const ChartRequest::Second& s) {
    // Set before any check, so even a second chart left out marks where the natal meanings end.
    r_.secondMeaningsFrom = r_.meanings.size();
    // Without its day in the table the second chart is left out, and not paired.
    if (!eph_.has_day(s.moment.serialDay)) return;
    if (!moment_in_table(eph_, s.moment)) throw Failed{{ChartFailure::Kind::DayMissing, true}};
    SecondChart c;
    const std::array<double, 13> cusp = cusps(s.moment, s.place, true).cusp;
    // Angles are kept as ASC, IC, DESC, MC, the order transit_angle_index and point_of_line use.
    c.angles = {cusp[1], cusp[4], cusp[7], cusp[10]};
    for (PointKey key : kBodyOrder) {
        const BodyPosition p = body(key, s.moment);
        c.bodies[key] = p;
        c.lon[key] = p.longitude;
        if (key == PointKey::j_uzel && !opt_.southNode) continue;
        meaning(key, p.text(), p.signName());
    }
    // The second chart's day or night leaves the natal one as it is.
    c.night = sun_is_below_horizon(c.angles[0], c.angles[2], c.lon[PointKey::slunce]);
    // The second chart's Fortune takes the night formula whenever its Sun is below the horizon,
    // whatever nightFormula says; this chart has no Arabic part.
    if (opt_.fortune) {
        c.lon[PointKey::stesti] =
            fortune_value(c.angles[0], c.lon[PointKey::slunce], c.lon[PointKey::mesic], c.night);
        const SignPosition p = sign_position(c.lon[PointKey::stesti]);
        meaning(PointKey::stesti, p.text(), p.signName());
    }
    second_angle_meanings(c.angles);
    r_.second = std::move(c);
    r_.secondMoment = s.moment;
}

// The meanings of the degrees of the second chart's angles chosen for pairing.
void ChartComputation::second_angle_meanings(const std::array<double, 4>& angles) {
    const std::pair<bool, PointKey> chosen[] = {{opt_.secondAngles.asc, PointKey::dum1_tranz},
                                                {opt_.secondAngles.mc, PointKey::dum10_tranz},
                                                {opt_.secondAngles.desc, PointKey::dum7_tranz},
                                                {opt_.secondAngles.ic, PointKey::dum4_tranz}};
    // Maps the choices' ASC, MC, DESC, IC order onto the angle array's ASC, IC, DESC, MC: MC is at
    // 3, IC at 1.
    const int index[] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        if (!chosen[i].first) continue;
        const SignPosition p = sign_position(angles[size_t(index[i])]);
        meaning(chosen[i].second, p.text(), p.signName());
    }
}

void ChartComputation::aspects() {
    // A second chart left out for a missing day gives null pointers here, so the natal-only pair
    // lists run; the transit clock is filled only when a second chart exists.
    const SecondChart* s = r_.second ? &*r_.second : nullptr;
    AspectRun run{opt_,
                  eph_,
                  r_.lon,
                  r_.cusp,
                  s ? &s->lon : nullptr,
                  s ? &s->angles : nullptr,
                  req_.second && req_.second->partner,
                  {req_.moment, req_.place.lon, req_.place.lat},
                  {},
                  &r_.aspects};
    if (s) run.transit = {req_.second->moment, req_.second->place.lon, req_.second->place.lat};
    // A failed house computation in the moving-mark test is reported for the natal chart with the
    // house system.
    if (aspect_list(run) == AspectStatus::PlacidusFailed)
        throw Failed{{ChartFailure::Kind::NoPlacidus, false, opt_.houses}};
}

ChartResult ChartComputation::composite(const ChartResult& a, const ChartResult& b,
                                        double latitude) {
    // Here the request's moment is the mid moment set by compute_composite_chart.
    r_.moment = req_.moment;
    if (a.hasMotions && b.hasMotions) {
        for (PointKey key : kBodyOrder)
            r_.motions.motion[key] = (a.motions.motion[key] + b.motions.motion[key]) / 2;
        const auto label = [&](PointKey key) {
            // The labels round to whole arc seconds: 13.2 gives 47520 s, so 13 and 12.
            const long long seconds = std::llround(r_.motions.motion[key] * 3600);
            return format_position(int(seconds / 3600), int(seconds % 3600 / 60));
        };
        r_.motions.moonLabel = label(PointKey::mesic);
        r_.motions.mercuryLabel = label(PointKey::merkur);
        r_.hasMotions = true;
    }
    for (PointKey key : kBodyOrder) {
        const BodyPosition &pa = a.bodies[key], &pb = b.bodies[key];
        // Positions are shorter-arc midpoints; the speed is averaged only when both charts have
        // one, otherwise it is dropped and the body is retrograde only when retrograde in both.
        const double mid = shorter_arc_midpoint(pa.longitude, pb.longitude);
        BodyPosition p =
            exact_position(mid, pa.speed && pb.speed ? (*pa.speed + *pb.speed) / 2 : 0);
        if (!pa.speed || !pb.speed) {
            p.speed.reset();
            p.retrograde = pa.retrograde && pb.retrograde;
        }
        r_.bodies[key] = p;
        r_.lon[key] = p.longitude;
    }
    // Houses: the composite MC turned into its RAMC, the system's frame at the mean latitude.
    const double mc = shorter_arc_midpoint(a.cusp[10], b.cusp[10]);
    const double eps = chart_obliquity(eph_, req_.moment);
    const double rad = std::numbers::pi / 180;
    // The MC's right ascension on the ecliptic with obliquity eps at the mid moment: an MC of 90°
    // gives atan2(cos eps, 0) = 90°, an MC of 0° gives 0°.
    const double ramc = normalized_degrees(
        std::atan2(std::sin(mc * rad) * std::cos(eps * rad), std::cos(mc * rad)) / rad);
    const auto frame = house_frame(ramc, eps, latitude, int(opt_.houses));
    // A frame the system cannot build is reported as a missing Placidus solution.
    if (!frame) throw Failed{{ChartFailure::Kind::NoPlacidus, false, opt_.houses}};
    r_.cusp = frame->points;
    r_.houseCusp = frame->cusps;
    r_.cuspLabels = cusp_labels(r_.cusp);
    // night is set from the composite cusps, but Fortune and the part are midpoints of the two
    // charts' values, not recomputed.
    r_.night = sun_is_below_horizon(r_.cusp[1], r_.cusp[7], r_.lon[PointKey::slunce]);
    if (opt_.fortune)
        r_.lon[PointKey::stesti] =
            shorter_arc_midpoint(a.lon[PointKey::stesti], b.lon[PointKey::stesti]);
    if (opt_.hasArabicPart()) {
        const PointKey key = arabic_part_key(opt_.arabicPart);
        r_.lon[key] = shorter_arc_midpoint(a.lon[key], b.lon[key]);
    }
    describe();
    // No second chart here, so its meanings start at the end of the list and aspects() runs the
    // natal-only pair lists.
    r_.secondMeaningsFrom = r_.meanings.size();
    aspects();
    // Applying or separating by the composite bodies' speeds over an hour; the houses and the
    // parts have no motion of their own.
    const auto speed = [&](PointKey key) {
        // Keys after lilith and bodies without a speed count as still.
        return key <= PointKey::lilith && r_.bodies[key].speed ? *r_.bodies[key].speed : 0.0;
    };
    for (AspectLine& line : r_.aspects) {
        const double lon1 = chart_point(line.first), lon2 = chart_point(line.second);
        const double d0 = signed_deviation(lon1, lon2, line.exactAngle);
        const double d1 = signed_deviation(lon1 + speed(line.first) / 24,
                                           lon2 + speed(line.second) / 24, line.exactAngle);
        // When neither point moves the deviation is unchanged and the line is marked separating;
        // the line's last character is the mark and is replaced to match.
        line.mark = d0 == d1 ? 'S' : deviation_mark(d0, d1);
        if (!line.line.empty()) line.line.back() = line.mark;
    }
    return std::move(r_);
}

ChartResult ChartComputation::directed(double arc) {
    // The natal chart is computed in full first, its meanings before secondMeaningsFrom.
    natal();
    r_.secondMeaningsFrom = r_.meanings.size();
    SecondChart c;
    const auto moved = [&](double lon) { return normalized_degrees(lon + arc); };
    for (PointKey key : kBodyOrder) {
        // Every body and node is shifted by the same arc and loses its speed, keeping the natal
        // retrograde flag.
        BodyPosition p = exact_position(moved(r_.lon[key]), 0);
        p.speed.reset();
        p.retrograde = r_.bodies[key].retrograde;
        c.bodies[key] = p;
        c.lon[key] = p.longitude;
        if (key == PointKey::j_uzel && !opt_.southNode) continue;
        meaning(key, p.text(), p.signName());
    }
    c.angles = {moved(r_.cusp[1]), moved(r_.cusp[4]), moved(r_.cusp[7]), moved(r_.cusp[10])};
    // The directed chart keeps the natal day or night and carries no Arabic part.
    c.night = r_.night;
    if (opt_.fortune) {
        c.lon[PointKey::stesti] = moved(r_.lon[PointKey::stesti]);
        const SignPosition p = sign_position(c.lon[PointKey::stesti]);
        meaning(PointKey::stesti, p.text(), p.signName());
    }
    second_angle_meanings(c.angles);
    r_.second = std::move(c);
    // Runs the second-chart pair lists with partner off; moving marks are off, so the loop below
    // gives the only applying test.
    aspects();
    // Applying when a growing arc brings the directed point nearer the exact aspect.
    for (AspectLine& line : r_.aspects) {
        const LineSides sides = second_chart_sides(line);
        const double a = point_of_line(line.first, sides.first);
        const double b = point_of_line(line.second, sides.second);
        // Only the directed side advances, by one arc minute: a natal point at 100° square a
        // directed one at 189.5° gives 0.5, then about 0.483, so 'A'.
        const double step = 1.0 / 60;
        const double d0 = signed_deviation(a, b, line.exactAngle);
        const double d1 = signed_deviation(a + (sides.first ? step : 0),
                                           b + (sides.second ? step : 0), line.exactAngle);
        line.mark = d0 == d1 ? 'S' : deviation_mark(d0, d1);
        if (!line.line.empty()) line.line.back() = line.mark;
    }
    return std::move(r_);
}

// A point of an aspect line: the second chart's when `second`, else the natal chart's.
double ChartComputation::point_of_line(PointKey key, bool second) const {
    // The second side maps the four angle keys to the angles array and reads any other key from
    // the second chart's lon.
    if (!second) return chart_point(key);
    const SecondChart& c = *r_.second;
    switch (key) {
        case PointKey::dum1_tranz:
            return c.angles[0];
        case PointKey::dum4_tranz:
            return c.angles[1];
        case PointKey::dum7_tranz:
            return c.angles[2];
        case PointKey::dum10_tranz:
            return c.angles[3];
        default:
            return c.lon[key];
    }
}

double ChartComputation::chart_point(PointKey key) const {
    // Natal cusps are 1-based in r_.cusp; every other key reads r_.lon.
    if (key >= PointKey::dum1 && key <= PointKey::dum12)
        return r_.cusp[size_t(int(key) - int(PointKey::dum1) + 1)];
    return r_.lon[key];
}

ChartResult ChartComputation::run() {
    // The order is fixed: the second chart's meanings follow the natal ones, and aspects need both
    // charts' points.
    natal();
    r_.secondMeaningsFrom = r_.meanings.size();
    if (req_.second) second(*req_.second);
    aspects();
    return std::move(r_);
}

}  // namespace

ChartOutcome compute_chart(EphemerisReader& ephemeris, const ChartRequest& request,
                           const DegreeMeaningTable* meanings) {
    try {
        // A Failed thrown by any step becomes an outcome with no chart and the failure.
        return {ChartComputation(ephemeris, request, meanings).run(), {}};
    } catch (const Failed& f) {
        return {std::nullopt, f.failure};
    }
}

ChartOutcome compute_directed_chart(EphemerisReader& ephemeris, const ChartRequest& request,
                                    double arc, const DegreeMeaningTable* meanings) {
    // The second chart is dropped and moving marks are off, so aspect_list keeps the
    // unchanged-angle letters that directed() then replaces.
    ChartRequest natal = request;
    natal.second.reset();
    natal.options.movingMarks = false;
    try {
        return {ChartComputation(ephemeris, natal, meanings).directed(arc), {}};
    } catch (const Failed& f) {
        return {std::nullopt, f.failure};
    }
}

ChartOutcome compute_composite_chart(EphemerisReader& ephemeris, const ChartRequest& first,
                                     const ChartRequest& second, const Moment& midMoment,
                                     const DegreeMeaningTable* meanings) {
    // The two charts give their points only; their own aspects are not needed.
    ChartRequest alone = first;
    alone.second.reset();
    // Both charts are computed without aspects and without a meanings table; the first one's
    // options are reused for the second so both carry the same Fortune and Arabic part.
    alone.options.planetAspects = alone.options.houseAspects = false;
    const ChartOutcome a = compute_chart(ephemeris, alone);
    // A failure of the first chart returns as it is; one of the second chart is flagged as the
    // second.
    if (!a.chart) return a;
    const ChartOptions options = alone.options;
    alone = second;
    alone.second.reset();
    alone.options = options;
    ChartOutcome b = compute_chart(ephemeris, alone);
    if (!b.chart) {
        b.failure.second = true;
        return b;
    }
    // The composite is computed at the mid moment with the first request's place and options,
    // aspects as requested, moving marks off since composite() sets the marks from speeds.
    ChartRequest request = first;
    request.second.reset();
    request.moment = midMoment;
    request.options.movingMarks = false;
    // Signed latitudes are averaged: 50 and -10 give 20.
    const double latitude = (first.place.lat.signedValue() + second.place.lat.signedValue()) / 2;
    try {
        return {
            ChartComputation(ephemeris, request, meanings).composite(*a.chart, *b.chart, latitude),
            {}};
    } catch (const Failed& f) {
        return {std::nullopt, f.failure};
    }
}

}  // namespace horalun
