/*
 * Finds the moments at which the angle between two points reaches a target, day by day over a span
 * of the ephemeris table, and keeps them as sorted result lines. run_search checks the inputs and
 * the table span. It then prepares each row into two point sources: a table column, or a fixed
 * natal, house or given place. scan_days walks the days as today/tomorrow pairs. On days with
 * exact values it takes the roots of the within-day motion; on other days it follows the sign of
 * each row's deviation from the target and interpolates the crossing minute. Moments become the
 * local clock (Universal Time plus one hour, then the summer-time shift of letnicasy) and enter
 * the list through add_result. Counting mode swaps the passage tracking for a candidate hook and a
 * visitor.
 */
#include "search/aspect_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/angle.h"
#include "core/ephemeris.h"
#include "core/zodiac.h"
#include "data/table_layouts.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// A body passing 0° of Beran during the day keeps moving continuously, either way.
void unwrap(double l0, double& l1) {
    // Example: 359 today and 1 tomorrow become 359 and 361, while 1 and 359 become 1 and -1.
    if (l0 - l1 > 20)
        l1 += 360.0;
    else if (l1 - l0 > 20)
        l1 -= 360.0;
}

// The four tests of the candidate day for one target.
bool near_target(double t, double e, double w) {
    // True when t lies in the day's window e..e+w, when e lies within w above t, or when t one
    // turn up lies in the window.
    return t == e || (e < t && t <= e + w) || (t < e && e <= t + w) ||
           (e < t + 360 && t + 360 <= e + w);
}

bool span_holds(double a0, double a1, double t) {
    // The angle runs from a0 to a1 (continuous values); t anywhere on the circle.
    const double lo = std::min(a0, a1) - 0.01, hi = std::max(a0, a1) + 0.01;
    // k picks the first copy t + 360k above lo, and the span holds t when that copy does not pass
    // hi. Example: a0 = 358, a1 = 362 and t = 0 give lo = 357.99, k = 1 and 360 ≤ 362.01, so true.
    const double k = std::floor((lo - t) / 360.0) + 1;
    return t + 360.0 * k <= hi;
}

}  // namespace

void SearchResultList::clear() {
    rows_.clear();
    // lastInserted_ returns to 0 together with the rows.
    lastInserted_ = 0;
    if (changed) changed();
}

void SearchResultList::append(SearchResultRow row) {
    const auto key = [](const SearchResultRow& r) {
        // The key orders rows by local date and clock minute.
        return (long long)r.serialDay * 1440 + r.clockMinutes;
    };
    // Rows come mostly in order: the place is found from the back.
    auto at = rows_.end();
    while (at != rows_.begin() && key(*(at - 1)) > key(row)) --at;
    // Stepping back past every row with a larger key puts the new row after all rows with an equal
    // key, so equal moments keep their arrival order.
    lastInserted_ = size_t(at - rows_.begin());
    rows_.insert(at, std::move(row));
    if (changed) changed();
}

void SearchResultList::sort(
    const std::function<bool(const SearchResultRow&, const SearchResultRow&)>& less) {
    // Stable, so equal rows keep their order. lastInserted_ no longer points at the appended row
    // and is reset.
    std::stable_sort(rows_.begin(), rows_.end(), less);
    lastInserted_ = 0;
    if (changed) changed();
}

std::string results_as_text(const SearchResultList& list) {
    std::string out;
    // Cells are tab-separated and each line ends with a newline: the header line first, then one
    // line per row.
    const auto line = [&](const std::array<std::string, 6>& cells) {
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c) out += '\t';
            out += cells[c];
        }
        out += '\n';
    };
    line(list.headers);
    for (const SearchResultRow& r : list.rows()) line(r.cells());
    return out;
}

std::string search_start_after_table_message(std::string_view startText) {
    return "Počáteční datum " + std::string(startText) +
           " leží za koncem tabulky efemerid, hledat lze nejdéle do 31.12." +
           std::to_string(kSearchLastYear) + " !";
}

std::string search_span_after_table_message(int allowedYears) {
    std::string text = "Zadané období přesahuje tabulku efemerid, ta končí rokem " +
                       std::to_string(kSearchLastYear) + ". Od zadaného data ";
    if (allowedYears <= 0) return text + "nelze hledat ani jeden celý rok.";
    // Czech plural: 1 rok; a last digit of 2 to 4 outside 12 to 14 gives roky (3, 22); everything
    // else gives let (5, 12, 21).
    const int last = allowedYears % 10, tens = allowedYears % 100;
    const char* unit = allowedYears == 1                                      ? "rok"
                       : (last >= 2 && last <= 4 && (tens < 12 || tens > 14)) ? "roky"
                                                                              : "let";
    return text + "lze hledat nejvýše " + std::to_string(allowedYears) + " " + unit + ".";
}

std::string search_hidden_point_message(std::string_view caption) {
    return "Bod „" + std::string(caption) + "“ není v horoskopu zapnutý, nelze ho hledat.";
}

SearchChart SearchChart::from(const ChartState& state) {
    SearchChart c;
    c.transitMode = state.transitMode;
    c.natalLon = state.natalLon;
    c.cusp = state.cusp;
    c.orbs = state.orbSetting;
    // Summer times apply unless the chart's dstMode is '1'.
    c.summerTime = state.dstMode != '1';
    return c;
}

SummerTimeTable::SummerTimeTable(Cursor& letnicasy) {
    struct Row {
        long long from, to;
        bool winter;
    };
    std::vector<Row> rows;
    letnicasy.selectIndex("");
    for (letnicasy.first(); !letnicasy.isEmpty() && !letnicasy.eof(); letnicasy.next()) {
        const auto minutes = [&](const char* date, const char* time) {
            // A date field plus a time field, as serial days times 1440 and rounded, gives whole
            // minutes counted from day 0.
            return std::llround((letnicasy.asDateTime(date) + letnicasy.asDateTime(time)) * 1440.0);
        };
        Row r{minutes("datumod", "casod"), minutes("datumdo", "casdo"),
              letnicasy.asText("typ") == "Zimní"};
        // A part that ends a year at 23:59 runs through the end of the day.
        if (r.to % 1440 == 1439) ++r.to;
        rows.push_back(r);
    }
    // Sorted by start, so that touching parts stand next to each other.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.from < b.from; });
    std::vector<Row> joined;
    for (const Row& r : rows) {
        // Touching parts of the same type merge into one.
        if (!joined.empty() && joined.back().to == r.from && joined.back().winter == r.winter)
            joined.back().to = r.to;
        else
            joined.push_back(r);
    }
    // A period starts on the clock before it and ends on its own clock.
    for (const Row& r : joined) {
        Period p;
        p.from = r.from;
        // A summer part that ends at 3:00 on its own clock ends at 2:00 standard time, so 60
        // minutes come off; a winter part gains 60. Periods are kept in standard-time minutes, the
        // clock summer_time_applies is asked about.
        p.to = r.winter ? r.to + 60 : r.to - 60;
        p.shiftHours = r.winter ? -1 : 1;
        // A part shortened to nothing is dropped.
        if (p.to > p.from) periods_.push_back(p);
    }
}

int summer_time_applies(const SummerTimeTable& table, int serialDay, int hour, int minute) {
    // t is in standard-time minutes. Periods are half-open, the first one containing t wins, and
    // outside all of them the shift is 0.
    const long long t = serialDay * 1440LL + hour * 60LL + minute;
    for (const SummerTimeTable::Period& p : table.periods())
        if (p.from <= t && t < p.to) return p.shiftHours;
    return 0;
}

namespace {

// Moves a standard-time date and hour to the clock of its summer or winter time.
void apply_summer_time(const SummerTimeTable& table, int& day, int& hour, int minute) {
    // A shift across midnight moves the date; for example, 23:30 standard time in summer becomes
    // 0:30 of the next day.
    hour += summer_time_applies(table, day, hour, minute);
    if (hour >= 24) {
        hour -= 24;
        ++day;
    } else if (hour < 0) {
        hour += 24;
        --day;
    }
}

}  // namespace

double PointSource::at(const SearchDay& day) const {
    // A fixed point, slot below 0, does not move.
    if (slot < 0) return fixed;
    double l = day.lon[size_t(slot)];
    if (southNode) {
        // The column plus 180°, kept at most 360; for example, 250 becomes 70.
        l += 180.0;
        if (l > 360.0) l -= 360.0;
    }
    return l;
}

std::optional<PreparedRow> prepare_row(const SearchRow& row, const SearchChart& chart) {
    PreparedRow p;
    p.firstPoint = row.first;
    p.secondPoint = row.second;
    p.firstCaption = search_point_result(row.first);
    p.secondCaption = search_point_result(row.second);
    p.target = normalized_degrees(row.angle);
    // bound limits the pair's daily motion and sets the window width of the candidate tests.
    p.bound = motion_bound(row.first, row.second);
    // With pozice as second point, the first body is compared with a fixed place equal to the
    // target angle.
    p.fixedPosition = row.second == SearchPoint::pozice;
    // A fixed-position row, and a row whose angle names no aspect, show the angle itself.
    std::optional<std::string_view> named;
    if (!p.fixedPosition) named = aspect_name(row.angle, row.first, row.second, chart.orbs);
    p.aspect = named ? std::string(*named) : row_angle_text(row);

    const auto source = [&](SearchPoint point, bool first) -> std::optional<PointSource> {
        PointSource s;
        if (point == SearchPoint::pozice) {
            // pozice cannot be a first point; the row is not prepared and run_search leaves it
            // out.
            if (first) return std::nullopt;
            s.fixed = p.target;
            return s;
        }
        // House points sit fixed at the chart's cusp of that house.
        if (const int h = search_point_house(point)) {
            s.fixed = chart.cusp[size_t(h)];
            return s;
        }
        const auto k = search_point_chart_key(point);
        if (!k) return std::nullopt;
        const bool body = has_ephemeris_column(*k) || *k == PointKey::j_uzel;
        // stesti is always its natal place. In transit mode a body given as first point is natal
        // and fixed, while the second point moves through the table.
        if (*k == PointKey::stesti || (first && chart.transitMode && body)) {
            // The natal south node is opposite the natal north node, shown or not.
            s.fixed = *k == PointKey::j_uzel
                          ? normalized_degrees(chart.natalLon[PointKey::s_uzel] + 180.0)
                          : chart.natalLon[*k];
            return s;
        }
        // A key that is neither house, stesti nor body has no place to read, so the row is not
        // prepared.
        if (!body) return std::nullopt;
        // j_uzel is read from the s_uzel column, and southNode adds 180° to it.
        const PointKey column = *k == PointKey::j_uzel ? PointKey::s_uzel : *k;
        for (size_t i = 0; i < kEphemerisBodies.size(); ++i)
            if (kEphemerisBodies[i] == column) s.slot = int(i);
        s.southNode = *k == PointKey::j_uzel;
        return s;
    };
    const auto a = source(row.first, true);
    const auto b = source(row.second, false);
    if (!a || !b) return std::nullopt;
    p.first = *a;
    p.second = *b;
    return p;
}

bool is_candidate_day(const PreparedRow& row, const SearchDay& today, const SearchDay& tomorrow) {
    const double l1 = row.first.at(today), l2 = row.second.at(today);
    double a0 = 360.0 - l1 + l2;
    if (a0 > 360.0) a0 -= 360.0;
    if (a0 == 360.0) a0 = 0;
    const double w = row.bound;
    // e steps back one hour of the bound, as in the counting test.
    const double e = a0 - w * 60.0 / 1440.0;
    const double t = row.target;
    // The target below 360 is also met by an angle decreasing through 0.
    if (near_target(t, e, w) || near_target(t - 360.0, e, w)) return true;
    // A fixed-position row is also examined near angle 0, where the body stands on its place.
    if (row.fixedPosition && (near_target(0, e, w) || near_target(-360.0, e, w))) return true;
    // A day on which the pair moves faster than its bound is still examined when the angle
    // passes the target during it.
    double n1 = row.first.at(tomorrow), n2 = row.second.at(tomorrow);
    // unwrap changes only tomorrow's value. b0 and b1 are then continuous angles, so span_holds
    // sees the path without a jump at 0.
    double f1 = l1, f2 = l2;
    unwrap(f1, n1);
    unwrap(f2, n2);
    const double b0 = f2 - f1, b1 = n2 - n1;
    return span_holds(b0, b1, t) || (row.fixedPosition && span_holds(b0, b1, 0));
}

int sign_at_minute(double l0, double l1, double m) {
    const double b = normalized_degrees(l0 + m * (l1 - l0) / 1440.0);
    for (int k = 11; k >= 1; --k)
        if (b >= k * 30.0 || std::fabs(b - k * 30.0) <= 0.001) return k;
    return 0;
}

int check_moment(double a0, double dailyChange, bool decreasing, double m, double target,
                 bool fixedPosition) {
    const double step = m * dailyChange / 1440.0;
    // The angle at minute m under linear motion of dailyChange degrees a day.
    const double a = normalized_degrees(decreasing ? a0 - step : a0 + step);
    // The return is 1 when the target is met within 0.01° and 2 when a fixed-position row meets
    // angle 0; the result chooses the signs shown.
    if (circular_distance(a, target) <= 0.01) return 1;
    if (fixedPosition && circular_distance(a, 0) <= 0.01) return 2;
    return 0;
}

std::string format_result_time(int hour, int minute) {
    std::string text = std::to_string(hour) + ":";
    // Only minutes 1 to 9 are padded: 9:05 and 14:30, but 9:0 for a whole hour.
    if (minute > 0 && minute < 10) text += '0';
    return text + std::to_string(minute);
}

double row_deviation(const PreparedRow& row, const SearchDay& day, double target) {
    // A fixed-position row measures from angle 0, since its second point already sits at the
    // target.
    const double timing = row.fixedPosition ? 0.0 : target;
    const double x = signed_difference(0, row.second.at(day) - row.first.at(day) - timing);
    // Positions are sums of degrees and minutes: an angle that meets the target may miss it by
    // a rounding error of the last bits.
    return std::fabs(x) < 1e-7 ? 0.0 : x;
}

std::optional<double> sign_change_minute(double d0, double d1) {
    if (d0 == 0 || d1 == 0 || (d0 < 0) == (d1 < 0)) return std::nullopt;
    // A jump from +180 to -180 is the opposite point, not the target.
    if (std::fabs(d0 - d1) >= 180.0) return std::nullopt;
    // Linear interpolation of the zero. Example: d0 = -0.3 and d1 = 0.9 give m = 1440 · 0.3 / 1.2
    // = 360, which is 6:00 UT. The clamp keeps m inside today, never at tomorrow's 0 h.
    const double m = 1440.0 * d0 / (d0 - d1);
    return std::clamp(m, 0.0, std::nextafter(1440.0, 0.0));
}

FoundMoment moment_at(const PreparedRow& row, const SearchDay& today, const SearchDay& tomorrow,
                      double m, const SummerTimeTable* summer) {
    double a0 = row.first.at(today), a1 = row.first.at(tomorrow);
    double b0 = row.second.at(today), b1 = row.second.at(tomorrow);
    unwrap(a0, a1);
    unwrap(b0, b1);
    // Continuous angles over the day; their direction and size drive check_moment.
    const double A0 = 360.0 - a0 + b0, A1 = 360.0 - a1 + b1;
    const bool decreasing = A1 < A0;
    const double d = std::fabs(A1 - A0);

    // The standard clock is one hour ahead of Universal Time. The minute is the rounded one plus
    // one, so m = 360 gives c = 420 and 7:01.
    const double c = m + 60.0;
    int hour = int(std::trunc(c / 60.0));
    int minute = int(std::nearbyint((c / 60.0 - hour) * 60.0)) + 1;
    if (minute >= 60) {
        minute -= 60;
        ++hour;
    }
    int day = today.serialDay;
    // Hours past 24 roll the date forward.
    while (hour >= 24) {
        hour -= 24;
        ++day;
    }
    // A fixed-position row meets its position (angle 0); the sign column is that of the
    // position, or of the body when the angle text itself is met as well.
    const int accepted = check_moment(normalized_degrees(A0), d, decreasing, m,
                                      normalized_degrees(row.target), row.fixedPosition);
    int sign1 = sign_at_minute(a0, a1, m);
    int sign2 = sign_at_minute(b0, b1, m);
    if (row.fixedPosition) {
        if (accepted == 1)
            sign1 = sign2;
        else
            sign2 = sign1;
    }
    if (summer) apply_summer_time(*summer, day, hour, minute);
    FoundMoment f;
    f.serialDay = day;
    f.hour = hour;
    f.minute = minute;
    f.minuteUt = m;
    // utSerial stays in Universal Time, unaffected by the clock shifts above.
    f.utSerial = today.serialDay + m / 1440.0;
    const auto& signs = zodiac_signs();
    f.signs = std::string(signs[size_t(sign1)].name);
    if (sign2 != sign1) f.signs += " / " + std::string(signs[size_t(sign2)].name);
    return f;
}

namespace {

// A point's exact place and speed at the fraction f of the day.
PlaceAndSpeed point_motion(const PointSource& p, const SearchDay& today, const SearchDay& tomorrow,
                           double f) {
    // A fixed point is its place with speed 0.
    if (p.slot < 0) return {p.fixed, 0};
    // a and b carry only this slot and its hourly tracks of today, so exact_motion_at reads this
    // body alone.
    ExactDay a, b;
    const size_t s = size_t(p.slot);
    a.lon[s] = today.lon[s];
    a.speed[s] = today.speed[s];
    b.lon[s] = tomorrow.lon[s];
    b.speed[s] = tomorrow.speed[s];
    for (const HourlyTrack& t : today.hourly)
        if (t.slot == s) a.hourly.push_back(t);
    PlaceAndSpeed m = exact_motion_at(a, b, s, f);
    // The added 180° is not wrapped; callers normalize the place or take differences through
    // around_zero.
    if (p.southNode) m.lon += 180.0;
    return m;
}

// An angle of a few turns at most into -180..180 (cheaper than a library remainder in the loop
// over every day and row).
double around_zero(double x) {
    while (x > 180.0) x -= 360.0;
    while (x < -180.0) x += 360.0;
    return x;
}

bool has_track(const PointSource& p, const SearchDay& day) {
    for (const HourlyTrack& t : day.hourly)
        if (int(t.slot) == p.slot) return true;
    return false;
}

}  // namespace

std::vector<double> exact_passages(const PreparedRow& row, const SearchDay& today,
                                   const SearchDay& tomorrow) {
    // A fixed-position row measures from 0, as in row_deviation.
    const double timing = row.fixedPosition ? 0.0 : row.target;
    const double d0 = around_zero(row.second.at(today) - row.first.at(today) - timing);
    // Far from the target the day cannot reach it: no body moves 90° a day.
    if (std::fabs(d0) > 90.0) return {};
    // Without hourly tracks, d1 continues from d0 by each point's own daily change, so it may
    // leave -180..180 and no jump at ±180 hides a root. The speed differences of both days shape
    // the curve between them.
    if (!has_track(row.first, today) && !has_track(row.second, today)) {
        const double d1 = d0 + around_zero(row.second.at(tomorrow) - row.second.at(today)) -
                          around_zero(row.first.at(tomorrow) - row.first.at(today));
        return sign_changes_within_day(d0, d1, row.second.speed(today) - row.first.speed(today),
                                       row.second.speed(tomorrow) - row.first.speed(tomorrow));
    }
    // A point whose place bends within the day: the deviation hour by hour.
    std::vector<double> roots;
    const auto deviation = [&](double f) {
        const PlaceAndSpeed a = point_motion(row.first, today, tomorrow, f);
        const PlaceAndSpeed b = point_motion(row.second, today, tomorrow, f);
        return PlaceAndSpeed{b.lon - a.lon, b.speed - a.speed};
    };
    PlaceAndSpeed start = deviation(0);
    double y0 = d0;
    // Twenty-four one-hour steps; the speeds are divided by 24 to match the step. y accumulates
    // the deviation continuously, and a root g in hour h becomes the day fraction (h + g)/24.
    for (int h = 0; h < 24; ++h) {
        const PlaceAndSpeed end = deviation((h + 1) / 24.0);
        const double y1 = y0 + around_zero(end.lon - start.lon);
        for (const double g : sign_changes_within_day(y0, y1, start.speed / 24, end.speed / 24))
            roots.push_back((h + g) / 24.0);
        start = end;
        y0 = y1;
    }
    return roots;
}

FoundMoment clock_moment(int serialDay, double f, const SummerTimeTable* summer) {
    FoundMoment found;
    found.minuteUt = f * 1440.0;
    found.utSerial = serialDay + f;
    // The nearest whole minute of Universal Time, then the standard clock an hour ahead.
    long long minute = std::llround(f * 1440.0) + 60;
    int day = serialDay;
    // Whole days roll either way. Example: f = 0.25 gives 360 + 60 = 420, which is 7:00; 23:30 UT
    // gives 1470, which is 0:30 of the next day.
    for (; minute >= 1440; minute -= 1440) ++day;
    for (; minute < 0; minute += 1440) --day;
    int hour = int(minute / 60);
    const int minuteOfHour = int(minute % 60);
    if (summer) apply_summer_time(*summer, day, hour, minuteOfHour);
    found.serialDay = day;
    found.hour = hour;
    found.minute = minuteOfHour;
    return found;
}

FoundMoment exact_moment_at(const PreparedRow& row, const SearchDay& today,
                            const SearchDay& tomorrow, double f, const SummerTimeTable* summer) {
    // The sign by whole 30° steps, capped at 11 for a place of 360.
    const auto sign = [](double lon) { return std::min(11, int(normalized_degrees(lon) / 30.0)); };
    int sign1 = sign(point_motion(row.first, today, tomorrow, f).lon);
    int sign2 = sign(point_motion(row.second, today, tomorrow, f).lon);
    // A fixed-position row shows the body's sign once.
    if (row.fixedPosition) sign2 = sign1;

    FoundMoment found = clock_moment(today.serialDay, f, summer);
    const auto& signs = zodiac_signs();
    found.signs = std::string(signs[size_t(sign1)].name);
    if (sign2 != sign1) found.signs += " / " + std::string(signs[size_t(sign2)].name);
    return found;
}

std::optional<FoundMoment> find_aspect_moment(const PreparedRow& row, const SearchDay& today,
                                              const SearchDay& tomorrow, double target,
                                              const SummerTimeTable* summer) {
    // The target is a parameter, so counting can ask for target ± 5 as well.
    const double d0 = row_deviation(row, today, target);
    const double d1 = row_deviation(row, tomorrow, target);
    std::optional<double> m;
    // A deviation of exactly 0 puts the moment at today's 0 h.
    if (d0 == 0)
        m = 0.0;
    else
        m = sign_change_minute(d0, d1);
    if (!m) return std::nullopt;
    return moment_at(row, today, tomorrow, *m, summer);
}

int year_bound(int startSerial) {
    int y = 0, m = 0, d = 0, ey = 0, em = 0, ed = 0;
    ymd_from_serial(startSerial, y, m, d);
    ymd_from_serial(kSearchEndDate + 1, ey, em, ed);
    // The largest n for which the start plus n calendar years is at most the day after
    // kSearchEndDate, counting down from the difference of the years. Example: with that day on
    // 1.1. of year Y and a start on 15.3. of Y−2, n = 2 gives 15.3. of Y, too late, so n = 1.
    int n = ey - y;
    while (n > 0 && add_calendar_years(startSerial, n) > kSearchEndDate + 1) --n;
    return std::max(n, 0);
}

std::optional<SearchOutcome> check_combination_rows(const std::vector<SearchRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SearchOutcome o;
        o.row = int(i);
        // The first failing row is reported with its index; transit mode skips this check in
        // run_search.
        if (rows[i].first == rows[i].second) {
            o.status = SearchOutcome::Status::SamePoints;
            o.message = kSearchSamePointsMessage;
            return o;
        }
        if (is_node(rows[i].first) && is_node(rows[i].second)) {
            o.status = SearchOutcome::Status::BothNodes;
            o.message = kSearchBothNodesMessage;
            return o;
        }
    }
    return std::nullopt;
}

std::optional<SearchOutcome> check_shown_points(const std::vector<SearchRow>& rows,
                                                const SearchChart& chart) {
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const SearchPoint point : {rows[i].first, rows[i].second}) {
            // The first point that is switched off in the chart is reported with its row.
            if ((point == SearchPoint::j_uzel && !chart.southNodeShown) ||
                (point == SearchPoint::stesti && !chart.fortuneShown)) {
                SearchOutcome o;
                o.status = SearchOutcome::Status::HiddenPoint;
                o.message = search_hidden_point_message(search_point_caption(point));
                o.row = int(i);
                return o;
            }
        }
    }
    return std::nullopt;
}

std::optional<SearchOutcome> check_search_span(int startSerial, long long years,
                                               std::string_view startText) {
    SearchOutcome o;
    o.status = SearchOutcome::Status::OutsideTable;
    // A start past the table's end gets its own message; otherwise a span longer than the whole
    // years left gets the number of years allowed.
    if (startSerial > kSearchEndDate) {
        o.message = search_start_after_table_message(startText);
        return o;
    }
    const int bound = year_bound(startSerial);
    if (years <= bound) return std::nullopt;
    o.message = search_span_after_table_message(bound);
    return o;
}

AspectSearch::AspectSearch(std::shared_ptr<Database> db, SearchChart chart)
    : db_(std::move(db)), chart_(std::move(chart)), ephemeris_(db_, "efemeris", true) {
    // first_table_day reads the first row in this datum order.
    ephemeris_.selectIndex("datum");
    // Without letnicasy, summer_ keeps its default construction.
    if (db_->hasTable("letnicasy")) {
        Cursor periods(db_, "letnicasy", true);
        summer_ = SummerTimeTable(periods);
    }
}

AspectSearch::~AspectSearch() = default;

const TextFormat& AspectSearch::format() const {
    return db_->format();
}

bool AspectSearch::checkni_exist(int serialDay, std::string_view first, std::string_view second,
                                 int days) const {
    for (const SearchResultRow& r : results.rows()) {
        // Lines with an empty second cell are skipped.
        if (r.second.empty() || r.first != first || r.second != second) continue;
        if (std::abs(r.serialDay - serialDay) <= days) return true;
    }
    return false;
}

void AspectSearch::add_result(const PreparedRow& row, const FoundMoment& found) {
    ++state.hits;
    // hits counts every passage found, including one the filter drops because a line of the same
    // pair lies within filterDays days.
    if (filter_ && checkni_exist(found.serialDay, row.firstCaption, row.secondCaption, filterDays_))
        return;
    SearchResultRow r;
    r.serialDay = found.serialDay;
    // The local clock minute orders the line in append.
    r.clockMinutes = found.hour * 60 + found.minute;
    r.date = format_date_text(found.serialDay, db_->format());
    r.first = row.firstCaption;
    r.second = row.secondCaption;
    r.aspect = row.aspect;
    r.time = format_result_time(found.hour, found.minute);
    r.signs = found.signs;
    r.ut = format_iso_ut(found.utSerial);
    results.append(std::move(r));
    state.resultIndex = int(results.size()) - 1;
}

std::optional<int> AspectSearch::first_table_day() {
    ephemeris_.first();
    if (ephemeris_.isEmpty()) return std::nullopt;
    // The first row's date as a whole serial day.
    return int(std::floor(ephemeris_.asDateTime("datum")));
}

namespace {

// A row followed across the days: a passage is a change of sign of its deviation from the
// target. A deviation that comes to 0 and goes back to the side it came from is a touch, not a
// passage; one that stays 0 for some days and then changes side passes in the middle of them.
struct PassageTrack {
    int side = 0;                // sign of the last deviation that was not 0; 0 while unknown
    std::vector<SearchDay> run;  // the days from whose 0 h on the deviation has been 0
};

int sign_of(double d) {
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

}  // namespace

bool AspectSearch::scan_days(const std::vector<PreparedRow>& rows, int firstDay, int lastDay,
                             const ProgressCallback& progress) {
    state.hits = 0;
    // Zero days when lastDay precedes firstDay, as for an invalid year count.
    const long long total = std::max(0, lastDay - firstDay + 1);
    if (total == 0) return true;

    // Only the columns the rows read are parsed.
    std::array<bool, 13> used{};
    // Only the columns the rows read are marked.
    for (const PreparedRow& r : rows) {
        if (r.first.slot >= 0) used[size_t(r.first.slot)] = true;
        if (r.second.slot >= 0) used[size_t(r.second.slot)] = true;
    }
    const auto tableStart = first_table_day();
    if (!tableStart) return true;
    // Passage tracking is off only in counting mode with a visitor set.
    const bool searching = !(state.counting && countingVisitor);
    std::vector<PassageTrack> tracks(rows.size());
    SearchDay today, tomorrow;
    // A start before the table begins at its first row; the day before a later start gives the
    // side each row comes from (the days with exact values find their passages without it).
    const int from = std::max(firstDay, *tableStart);
    // The stream starts a day early when the table holds that day, so each row's side is known
    // before its first day.
    EphemerisStream stream(*db_, used, from > *tableStart ? from - 1 : from);
    if (!stream.next(today)) return true;
    if (today.serialDay < from) {
        if (searching)
            for (size_t i = 0; i < rows.size(); ++i)
                tracks[i].side = sign_of(row_deviation(rows[i], today, rows[i].target));
        if (!stream.next(today)) return true;
    }
    long long done = 0;
    bool stopped = false;
    while (true) {
        // Past the span only rows standing on their target are followed, until they leave it.
        const bool inSpan = today.serialDay <= lastDay;
        // Past lastDay the loop goes on only while some row's deviation is stuck at 0, so a run
        // reaching past the span still gets its middle moment.
        if (!inSpan && std::none_of(tracks.begin(), tracks.end(),
                                    [](const PassageTrack& t) { return !t.run.empty(); }))
            break;
        // Progress counts only days of the span; a false return from the callback, or the stop
        // flag, ends the run as stopped.
        if (inSpan && (!report_progress(progress, done, total) || state.stop)) {
            stopped = true;
            break;
        }
        // The end of the table ends the loop without a stop.
        if (!stream.next(tomorrow)) break;
        for (size_t i = 0; i < rows.size(); ++i) {
            const PreparedRow& row = rows[i];
            state.fixedPosition = row.fixedPosition;
            if (!searching) {
                const bool candidate = countingCandidate ? countingCandidate(row, today, tomorrow)
                                                         : is_candidate_day(row, today, tomorrow);
                if (candidate) countingVisitor(row, today, tomorrow);
                continue;
            }
            PassageTrack& t = tracks[i];
            // Exact days leave the row's side and run untouched.
            if (today.exact && tomorrow.exact) {
                // Exact values: the passages are the roots of the cubic motion within the day.
                if (!inSpan) continue;
                for (const double f : exact_passages(row, today, tomorrow))
                    add_result(row, exact_moment_at(row, today, tomorrow, f,
                                                    chart_.summerTime ? &summer_ : nullptr));
                continue;
            }
            if (!inSpan && t.run.empty()) continue;
            const double d0 = row_deviation(row, today, row.target);
            const double d1 = row_deviation(row, tomorrow, row.target);
            if (d0 == 0) {
                t.run.push_back(today);
                if (d1 == 0) continue;
                // A side of 0, still unknown, or a return to the same side gives no result; the
                // latter is a touch.
                if (t.side != 0 && t.side != sign_of(d1)) {
                    // The moment lies in the middle of the run. With n = 1 it is the 0 h of that
                    // day; with n = 2 it is noon of the first day; with n = 3 it is the 0 h of the
                    // middle day.
                    const size_t n = t.run.size(), k = (n - 1) / 2;
                    const SearchDay& next = k + 1 < n ? t.run[k + 1] : tomorrow;
                    add_result(row, moment_at(row, t.run[k], next, (n - 1) % 2 ? 720.0 : 0.0,
                                              chart_.summerTime ? &summer_ : nullptr));
                }
                t.run.clear();
                t.side = sign_of(d1);
                continue;
            }
            if (const auto m = sign_change_minute(d0, d1))
                add_result(row, moment_at(row, today, tomorrow, *m,
                                          chart_.summerTime ? &summer_ : nullptr));
            // When d1 is 0, d0's sign is kept, so the run starting tomorrow compares with the side
            // the deviation came from.
            t.side = d1 != 0 ? sign_of(d1) : sign_of(d0);
        }
        if (inSpan) ++done;
        today = tomorrow;
    }
    // A finished run reports the whole span as done.
    if (!stopped) report_progress(progress, total, total);
    return !stopped;
}

SearchOutcome AspectSearch::run_search(const std::vector<SearchRow>& rows, SearchInputs& inputs,
                                       const ProgressCallback& progress) {
    SearchOutcome out;
    if (state.running) {
        out.status = SearchOutcome::Status::Busy;
        return out;
    }
    results.clear();
    state.resultIndex = 0;
    state.hits = 0;
    state.fixedPosition = false;

    // Filtering on with no days, or with 0 days, uses 3.
    if (inputs.filter && (inputs.filterDays.empty() || inputs.filterDays == "0"))
        inputs.filterDays = "3";
    filter_ = inputs.filter;
    // Only the low 16 bits of the day count are kept.
    filterDays_ = int(digits_value(inputs.filterDays).value_or(0) & 0xFFFF);

    const auto start = parse_date_text(inputs.startDate, db_->format());
    if (!start) {
        out.status = SearchOutcome::Status::BadDate;
        out.message = kSearchBadDateMessage;
        return out;
    }
    if (inputs.years.empty() || inputs.years == "0") inputs.years = "1";
    // A year field that is not a number gives 0.
    long long years = digits_value(inputs.years).value_or(0);
    if (years == 0) {
        // The message is shown and the run goes on with no day to examine.
        out.status = SearchOutcome::Status::BadYears;
        out.message = kSearchBadYearsMessage;
    }
    // A start before the table begins at its first row; a span past its end is refused.
    const int tableStart = first_table_day().value_or(*start);
    const int begin = std::max(*start, tableStart);
    if (years > 0) {
        if (auto outside = check_search_span(begin, years, inputs.startDate)) return *outside;
    }
    state.stop = false;

    // Transit mode allows a body paired with its own natal place, and two nodes.
    if (!chart_.transitMode) {
        if (auto failed = check_combination_rows(rows)) {
            state.combinationIndex = failed->row;
            return *failed;
        }
    }
    if (auto hidden = check_shown_points(rows, chart_)) {
        state.combinationIndex = hidden->row;
        return *hidden;
    }
    std::vector<PreparedRow> prepared;
    // Rows that cannot be prepared are left out without a message.
    for (const SearchRow& r : rows)
        if (auto p = prepare_row(r, chart_)) prepared.push_back(std::move(*p));

    // Every day from the day before the start date to the day before the same date N years on.
    const int firstDay = std::max(begin - 1, tableStart);
    // The last day is the day before the same date N years later; for example, 1.1. of year Y and
    // one year give 31.12. of Y. With 0 years lastDay precedes firstDay, scan_days examines no day
    // and the BadYears status stays.
    const int lastDay = years > 0 ? add_calendar_years(begin, int(years)) - 1 : firstDay - 1;
    state.running = true;
    bool finished = true;
    // The running flag is reset on an exception before it is rethrown, so a failed run does not
    // leave the search busy.
    try {
        finished = scan_days(prepared, firstDay, lastDay, progress);
    } catch (...) {
        state.running = false;
        throw;
    }
    state.running = false;
    out.hits = state.hits;
    // A stopped run still reports the hits found before the stop.
    if (!finished) out.status = SearchOutcome::Status::Stopped;
    return out;
}

}  // namespace horalun
