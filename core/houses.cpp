#include "core/houses.h"

#include <swephexp.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/angle.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/notation.h"
#include "core/zodiac.h"
#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// Trigonometry runs in extended precision; the named intermediate values are kept as doubles.
using Ext = long double;
constexpr Ext kPi = std::numbers::pi_v<long double>;
constexpr Ext kSiderealRate = 1.0027379L;  // sidereal seconds per solar second
constexpr Ext kHourToDay = 0.0416666667L;  // the ten-digit value, not 1/24
constexpr double kDay = 86400.0;

Ext radians(Ext degrees) {
    return degrees * kPi / 180;
}
Ext degrees(Ext radians) {
    return radians * 180 / kPi;
}

Ext arcsin(Ext x) {
    return std::atan2(x, std::sqrt(1 - x * x));
}

// arccot in degrees; a vanishing argument gives 90 instead of dividing by it.
double arccot_degrees(Ext z) {
    if (std::fabs(z) < 1e-16L) return 90.0;
    return double(degrees(std::atan(1 / z)));
}

double opposite_longitude(double longitude) {
    double v = longitude + 180;
    if (v > 360) v -= 360;
    return v;
}

// Whether x lies on the way from a to b in the order of the signs.
bool within_arc(double x, double a, double b) {
    const auto forward = [](double from, double to) { return normalized_degrees(to - from); };
    return forward(a, x) <= forward(a, b);
}

// Puts an arctangent (-90..90) into the quadrant of its cusp, decided by the MC.
// Rule A serves cusps 11 and 12, rule B cusps 2 and 3.
double place_cusp(double v, double mc, bool ruleA) {
    const bool pos = v >= 0;
    if (mc > 270) return ruleA ? (pos ? v : v + 360) : (pos ? v : v + 180);
    if (mc > 180) return ruleA ? (pos ? v + 180 : v + 360) : (pos ? v : v + 360);
    if (mc > 90) return ruleA ? v + 180 : (pos ? v + 180 : v + 360);
    return ruleA ? (pos ? v : v + 180) : v + 180;
}

std::optional<double> regiomontanus_cusp(double houseOffset, double ra, double eps, double phi) {
    const Ext p = std::atan(std::sin(radians(houseOffset)) * std::tan(Ext(phi)));
    const Ext m = std::atan(std::tan(p) / std::cos(Ext(ra)));
    return double(degrees(std::atan(std::tan(Ext(ra)) * std::cos(m) / std::cos(m + eps))));
}

// The semi-arc iteration, repeated until the cusp stands still (three passes leave it up to
// ten arc seconds off at 60° of latitude); nullopt when the arcsine leaves its domain.
std::optional<double> placidus_cusp(Ext fraction, double ra, double eps, double phi) {
    const Ext tanPhi = std::tan(Ext(phi));
    Ext delta = arcsin(std::sin(Ext(eps)) * std::sin(Ext(ra)));
    Ext lambda = 0;
    for (int pass = 1; pass <= 100; ++pass) {
        const Ext x = tanPhi * std::tan(delta);
        if (!(std::fabs(x) <= 1)) return std::nullopt;
        const Ext a = arcsin(x) * fraction;
        const Ext m = std::atan(std::sin(a) / (std::tan(delta) * std::cos(Ext(ra))));
        const Ext next = std::atan(std::tan(Ext(ra)) * std::cos(m) / std::cos(m + eps));
        const bool settled = pass > 3 && std::fabs(next - lambda) < 1e-12L;
        lambda = next;
        if (settled) break;
        delta = arcsin(std::sin(Ext(eps)) * std::sin(lambda));
    }
    return double(degrees(lambda));
}

// A decimal integer with optional blanks around it.
std::optional<long long> to_integer(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.size() > 12) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

double parse_sidereal_time(std::string_view text) {
    std::string_view parts[3];
    int counter = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == ':' && counter < 2)) {
            parts[counter++] = text.substr(start, i - start);
            start = i + 1;
            if (i == text.size()) break;
        }
    }
    auto value = [](std::string_view part) {
        const auto v = to_integer(part);
        return v ? double(*v) : 0.0;
    };
    double seconds = value(parts[0]) * 3600 + value(parts[1]) * 60 + value(parts[2]);
    if (seconds > kDay) seconds -= kDay;
    return seconds;
}

double julian_day(int day, int month, int year, double utSeconds) {
    long long m = month;
    long long y = year;
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    // One rounding of the whole leap-day sum, not of each term.
    Ext c = Ext(y) / 4 - Ext(y) / 100 + Ext(y) / 400;
    c = c >= 0 ? std::trunc(c) : std::nearbyint(c);
    const Ext f = Ext(utSeconds) / 3600 * kHourToDay;
    const Ext jd = day + std::trunc(Ext(153 * m - 457) / 5) + 365 * Ext(y) + c + 1721118.5L + f;
    return double(jd);
}

double obliquity_of_ecliptic(double julianDay) {
    const double t = (julianDay - 2451545) / 36525;
    const Ext eps = 23.43929111L - 0.013004166667L * t - 1.638888889e-7L * std::pow(Ext(t), 2) +
                    5.0361111e-7L * std::pow(Ext(t), 3);
    return double(eps);
}

namespace {

// The frame of a system of the Swiss Ephemeris library; nullopt where it has no solution (it
// then reports an error and gives Porphyry cusps, which are not the system asked for).
std::optional<HouseFrame> library_frame(double ramc, double obliquity, double latitude,
                                        HouseSystem system) {
    double cusps[13] = {}, ascmc[10] = {};
    if (swe_houses_armc(ramc, latitude, obliquity, house_system_info(system).letter, cusps, ascmc) <
        0)
        return std::nullopt;
    HouseFrame f;
    for (int i = 1; i <= 12; ++i) {
        if (!std::isfinite(cusps[i])) return std::nullopt;
        f.cusps[size_t(i)] = cusps[i];
    }
    f.points = f.cusps;
    if (!cusps_hold_angles(system)) {
        if (!std::isfinite(ascmc[0]) || !std::isfinite(ascmc[1])) return std::nullopt;
        f.points[1] = ascmc[0];
        f.points[7] = opposite_longitude(ascmc[0]);
        f.points[10] = ascmc[1];
        f.points[4] = opposite_longitude(ascmc[1]);
    }
    return f;
}

// Regiomontanus or Placidus by our own formulas.
std::optional<std::array<double, 13>> own_cusps(double ramc, double obliquity, double latitude,
                                                HouseSystem system) {
    const double r = double(radians(ramc));
    const double eps = double(radians(obliquity));
    const double phi = double(radians(latitude));
    std::array<double, 13> c{};

    // Medium coeli, placed by the quadrant of the RAMC.
    const double m = double(degrees(std::atan(std::tan(Ext(r)) / std::cos(Ext(eps)))));
    const double q = ramc > 270 ? 360 : ramc > 90 ? 180 : ramc >= 45 ? ramc : 0;
    const double mc = q > m ? m + q : m;
    c[10] = mc;
    c[4] = opposite_longitude(mc);

    // Ascendant, placed by the MC.
    const Ext x =
        -(std::cos(Ext(eps)) * std::sin(Ext(r)) + std::sin(Ext(eps)) * std::tan(Ext(phi)));
    const Ext y = std::cos(Ext(r));
    const double a = arccot_degrees(x / y);
    double asc;
    if (mc > 270 || mc <= 90)
        asc = a >= 0 ? a : a + 180;
    else
        asc = a >= 0 ? a + 180 : a + 360;
    c[1] = asc;
    c[7] = opposite_longitude(asc);

    struct Intermediate {
        int cusp;
        int opposite;
        double offset;  // equatorial distance from the meridian, degrees
        Ext fraction;   // Placidus: share of the semi-arc
        bool ruleA;
    };
    static const Intermediate kCusps[] = {{2, 8, 120, 2.0L / 3, false},
                                          {3, 9, 150, 1.0L / 3, false},
                                          {11, 5, 30, 1.0L / 3, true},
                                          {12, 6, 60, 2.0L / 3, true}};
    for (const auto& ic : kCusps) {
        const double ra = double(radians(Ext(ramc) + ic.offset));
        const auto v = system == HouseSystem::Placidus
                           ? placidus_cusp(ic.fraction, ra, eps, phi)
                           : regiomontanus_cusp(ic.offset, ra, eps, phi);
        if (!v) return std::nullopt;
        c[ic.cusp] = place_cusp(*v, mc, ic.ruleA);
        // Far from the equator the MC alone can pick the wrong half: cusps 11 and 12 lie between
        // MC and ASC, cusps 2 and 3 between ASC and IC; otherwise the cusp is the other root.
        if (!within_arc(c[ic.cusp], ic.ruleA ? mc : asc, ic.ruleA ? asc : c[4]))
            c[ic.cusp] = opposite_longitude(c[ic.cusp]);
        c[ic.opposite] = opposite_longitude(c[ic.cusp]);
    }
    for (int i = 1; i <= 12; ++i)
        if (!std::isfinite(c[i])) return std::nullopt;
    return c;
}

}  // namespace

std::optional<HouseFrame> house_frame(double ramc, double obliquity, double latitude,
                                      int houseSystem) {
    const HouseSystem system =
        house_system_by_number(houseSystem).value_or(HouseSystem::Regiomontanus);
    if (system != HouseSystem::Regiomontanus && system != HouseSystem::Placidus)
        return library_frame(ramc, obliquity, latitude, system);
    const auto c = own_cusps(ramc, obliquity, latitude, system);
    if (!c) return std::nullopt;
    return HouseFrame{*c, *c};
}

std::optional<std::array<double, 13>> house_cusps(double ramc, double obliquity, double latitude,
                                                  int houseSystem) {
    const auto f = house_frame(ramc, obliquity, latitude, houseSystem);
    if (!f) return std::nullopt;
    return f->points;
}

HouseResult cusps_at(const Moment& when, double daySidereal, std::optional<double> previousSidereal,
                     const Coordinate& lon, const Coordinate& lat, int houseSystem) {
    // Local sidereal time: the day's sidereal time at 0 h UT advanced by the UT elapsed; before
    // 0 h UT the previous day's value with a whole day added.
    const long long u = when.utSeconds();
    double s0;
    double k;
    if (u >= 0) {
        s0 = daySidereal;
        k = double(u * kSiderealRate);
    } else {
        if (!previousSidereal) return {HouseStatus::NoPreviousDay, {}, {}};
        s0 = *previousSidereal;
        k = double((u + 86400) * kSiderealRate);
    }
    double lst = k + s0;
    const double s =
        double(Ext(double(lon.degrees) * 3600.0 + lon.minutes * 60.0) * 3600 / (15 * 3600));
    lst = lon.hemisphere == 'E' ? lst + s : lst - s;
    if (!std::isfinite(lst)) lst = 0;
    if (std::fabs(lst) > 1e9) lst = std::fmod(lst, kDay);  // bounds the loops on absurd input
    while (lst < 0) lst += kDay;
    while (lst >= kDay) lst -= kDay;
    const double ramc = lst / 3600 * 15;

    int y = 0, m = 0, d = 0;
    ymd_from_serial(when.serialDay, y, m, d);
    const double jd = julian_day(d, m, y, double(u));
    const double eps = obliquity_of_ecliptic(jd);
    const auto frame = house_frame(ramc, eps, lat.signedValue(), houseSystem);
    if (!frame) return {HouseStatus::NoPlacidusSolution, {}, {}};
    return {HouseStatus::Ok, frame->points, frame->cusps};
}

namespace {

// The exact sidereal time at the place and the obliquity at a moment, when its UT day carries
// them. Both run linearly between the exact values of two days; on the table's last day the
// sidereal time at the mean rate.
struct ExactFrame {
    double ramc, obliquity;
};
std::optional<ExactFrame> exact_frame(EphemerisReader& ephemeris, const Moment& when,
                                      double eastLongitude) {
    long long u = when.utSeconds();
    int serial = when.serialDay;
    for (; u < 0; u += kDaySeconds) --serial;
    for (; u >= kDaySeconds; u -= kDaySeconds) ++serial;
    const EphemerisDay* day = ephemeris.day(serial);
    if (!day || !day->exact) return std::nullopt;
    const ExactDay x0 = *day->exact;
    double siderealAdvance = 360.98564736629, obliquityChange = 0;
    if (u > 0)
        if (const EphemerisDay* next = ephemeris.day(serial + 1); next && next->exact) {
            siderealAdvance = 360.0 + normalized_degrees(next->exact->sidereal - x0.sidereal);
            obliquityChange = next->exact->obliquity - x0.obliquity;
        }
    const double f = double(u) / kDaySeconds;
    return ExactFrame{normalized_degrees(x0.sidereal + f * siderealAdvance + eastLongitude),
                      x0.obliquity + f * obliquityChange};
}

// The cusps from the exact sidereal time and obliquity, when the moment's UT day carries them.
std::optional<HouseResult> exact_houses_at(EphemerisReader& ephemeris, const Moment& when,
                                           const Coordinate& lon, const Coordinate& lat,
                                           int houseSystem) {
    const double east = (lon.degrees + lon.minutes / 60.0) * (lon.hemisphere == 'E' ? 1 : -1);
    const auto x = exact_frame(ephemeris, when, east);
    if (!x) return std::nullopt;
    const auto frame = house_frame(x->ramc, x->obliquity, lat.signedValue(), houseSystem);
    if (!frame) return HouseResult{HouseStatus::NoPlacidusSolution, {}, {}};
    return HouseResult{HouseStatus::Ok, frame->points, frame->cusps};
}

}  // namespace

double chart_obliquity(EphemerisReader& ephemeris, const Moment& when) {
    if (const auto x = exact_frame(ephemeris, when, 0)) return x->obliquity;
    int y = 0, m = 0, d = 0;
    ymd_from_serial(when.serialDay, y, m, d);
    return obliquity_of_ecliptic(julian_day(d, m, y, double(when.utSeconds())));
}

HouseResult houses_at(EphemerisReader& ephemeris, const Moment& when, const Coordinate& lon,
                      const Coordinate& lat, int houseSystem) {
    const EphemerisDay* day = ephemeris.day(when.serialDay);
    if (!day) return {HouseStatus::NoPreviousDay, {}, {}};
    if (auto exact = exact_houses_at(ephemeris, when, lon, lat, houseSystem)) return *exact;
    day = ephemeris.day(when.serialDay);
    const double daySidereal = day->siderealSeconds;
    std::optional<double> previous;
    if (when.utSeconds() < 0)
        if (const EphemerisDay* before = ephemeris.day(when.serialDay - 1))
            previous = before->siderealSeconds;
    return cusps_at(when, daySidereal, previous, lon, lat, houseSystem);
}

CuspLabels cusp_labels(const std::array<double, 13>& c) {
    // Each cusp's sign and text; its opposite takes the opposite sign and the same text.
    CuspLabels labels;
    static constexpr int kPairs[6][2] = {{10, 4}, {1, 7}, {2, 8}, {3, 9}, {11, 5}, {12, 6}};
    for (const auto& pair : kPairs) {
        const SignPosition p = sign_position(c[pair[0]]);
        labels.sign[pair[0]] = p.signName();
        labels.sign[pair[1]] = opposite_sign(p.signName());
        labels.text[pair[0]] = labels.text[pair[1]] = p.text();
    }
    return labels;
}

void count_angle_signs(const CuspLabels& labels, std::array<int, 9>& elementCount) {
    for (int angle : {10, 4, 1, 7}) {
        const int index = sign_index(labels.sign[angle]);
        if (index < 0) continue;
        for (int counter : element_counters(zodiac_signs()[index])) elementCount[counter] += 2;
    }
}

void apply_houses(ChartState& state, const HouseFrame& frame, ChartPanels* panels) {
    const std::array<double, 13>& c = frame.points;
    for (int i = 1; i <= 12; ++i) state.cusp[i] = c[i];
    state.houseCusp = frame.cusps;
    if (state.storeTransitAngles) state.transitAngle = {c[1], c[4], c[7], c[10]};
    const CuspLabels labels = cusp_labels(c);
    state.cuspSign = labels.sign[12];
    state.oppositeSign = labels.sign[6];
    state.eighthCuspSign = labels.sign[8];

    if (state.quiet) return;
    if (panels)
        for (int i = 1; i <= 12; ++i)
            set_panel_row(panels->houses[i], labels.text[i], labels.sign[i]);
    count_angle_signs(labels, state.elementCount);
}

HouseStatus compute_houses(ChartState& state, Cursor& ephemeris, ChartPanels* panels) {
    Moment when;
    when.serialDay = parse_date_text(state.dateText, ephemeris.database().format())
                         .value_or(int(std::floor(ephemeris.asDateTime("datum"))));
    when.clockSeconds = state.clockSeconds;
    const double daySidereal = parse_sidereal_time(ephemeris.asText("sidt"));
    std::optional<double> previous;
    if (when.utSeconds() < 0) {
        ephemeris.prior();
        if (!ephemeris.bof()) {
            previous = parse_sidereal_time(ephemeris.asText("sidt"));
            ephemeris.next();
        }
    }
    const Coordinate lon = parse_coordinate(state.lonText, false).value_or(Coordinate{});
    const Coordinate lat = parse_coordinate(state.latText, true).value_or(Coordinate{});
    const HouseResult r = cusps_at(when, daySidereal, previous, lon, lat, state.houseSystem);
    if (r.status != HouseStatus::Ok) return r.status;
    apply_houses(state, {r.cusp, r.houseCusp}, panels);
    return HouseStatus::Ok;
}

}  // namespace horalun
