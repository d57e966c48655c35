#include "predict/returns.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/angle.h"
#include "core/chart_calculation.h"
#include "core/chart_input.h"
#include "data/text_format.h"

namespace horalun {

namespace {

constexpr long long kDayMinutes = 1440;

// Days before 30.12.1899 are negative: split an absolute second with floor division.
Moment moment_of_second(long long second) {
    long long day = second / kDaySeconds, rest = second % kDaySeconds;
    if (rest < 0) {
        rest += kDaySeconds;
        --day;
    }
    return {int(day), int(rest)};
}

// The body's signed distance past the target, reduced into -180..180, at an absolute second
// (seconds from 0:00 of serial day 0, standard time); nullopt off the table.
class Distance {
  public:
    Distance(EphemerisReader& ephemeris, PointKey body, double target)
        : ephemeris_(ephemeris), body_(body), target_(target) {}

    std::optional<double> at(long long second) const {
        const auto pos = body_at(ephemeris_, body_, moment_of_second(second));
        if (!pos) return std::nullopt;
        return signed_difference(target_, pos->longitude);
    }

  private:
    EphemerisReader& ephemeris_;
    PointKey body_;
    double target_;
};

// A day whose 0:00 lies at or before the crossing and whose next 0:00 lies after it. The wrap
// from +180 to -180 is a fall, never a rise, so it never counts as a crossing.
bool crosses_within(const Distance& dist, int day) {
    const auto a = dist.at(day * 1LL * kDaySeconds);
    const auto b = dist.at((day + 1LL) * kDaySeconds);
    return a && b && *a <= 0 && *b > 0 && *b - *a < 90;
}

// The second nearest the crossing inside a day that crosses_within found.
long long nearest_second(const Distance& dist, int day) {
    long long lo = day * 1LL * kDaySeconds, hi = lo + kDaySeconds;
    double flo = *dist.at(lo), fhi = *dist.at(hi);
    // Both bodies move forward only, so the distance rises through the day.
    while (hi - lo > 1) {
        const long long mid = lo + (hi - lo) / 2;
        const double f = dist.at(mid).value_or(fhi);
        if (f <= 0) {
            lo = mid;
            flo = f;
        } else {
            hi = mid;
            fhi = f;
        }
    }
    return std::abs(flo) <= std::abs(fhi) ? lo : hi;
}

}  // namespace

ReturnSearchResult find_return_standard(EphemerisReader& ephemeris, const ReturnRequest& request,
                                        double target, int birthSerial) {
    const bool solar = request.kind == ReturnKind::Solar;
    const Distance dist(ephemeris, solar ? PointKey::slunce : PointKey::mesic, target);
    const int year = request.year;
    std::optional<int> day;
    if (solar) {
        // The Sun returns within two days of the calendar birthday over the whole table; the
        // crossing nearest the birthday is the one of that year.
        int by = 0, bm = 0, bd = 0;
        ymd_from_serial(birthSerial, by, bm, bd);
        const int birthday = serial_from_ymd(year, bm, std::min(bd, days_in_month(year, bm)));
        for (int k = 0; k <= 12 && !day; ++k) {
            const int d = birthday + (k % 2 ? -(k + 1) / 2 : k / 2);
            if (crosses_within(dist, d)) day = d;
        }
    } else {
        if (request.month < 1 || request.month > 12) return {};
        const int start = serial_from_ymd(year, request.month, 1);
        // A lunar month is at most 28 days from any moment; the bracket of a day that leaves
        // the table cannot be read, which ends the search.
        for (int d = start; d <= start + 29 && !day; ++d) {
            if (!ephemeris.has_day(d)) break;
            if (crosses_within(dist, d)) day = d;
        }
    }
    if (!day) return {};
    const long long second = nearest_second(dist, *day);
    // The nearest whole minute of the clock. A lunar return is the first from the start: a
    // nearest minute just before 0:00 of the 1st belongs to that crossing still, and stays on
    // the start day.
    // Floor division: the seconds are negative before 1900.
    long long minute = (second + 30) / 60;
    if ((second + 30) % 60 < 0) --minute;
    if (!solar) minute = std::max(minute, serial_from_ymd(year, request.month, 1) * kDayMinutes);
    ReturnSearchResult r;
    r.found = true;
    r.moment = moment_of_second(minute * 60);
    r.utSerial = double(second - 3600) / kDaySeconds;
    return r;
}

std::string return_clock_text(int clockSeconds) {
    return std::to_string(clockSeconds / 3600) + ":" + std::to_string(clockSeconds % 3600 / 60);
}

Moment shift_to_clock_time(Moment m, bool summer, bool winter) {
    if (summer) {
        m.clockSeconds += 3600;
        if (m.clockSeconds >= kDaySeconds) {
            m.clockSeconds -= kDaySeconds;
            ++m.serialDay;
        }
    }
    if (winter) {
        m.clockSeconds -= 3600;
        if (m.clockSeconds < 0) {
            m.clockSeconds += kDaySeconds;
            --m.serialDay;
        }
    }
    return m;
}

ReturnMoment find_return_moment(ChartSession& session, const ReturnRequest& request, double target,
                                const std::string& birthDateText) {
    ReturnMoment out;
    const auto birth = parse_date_text(birthDateText, session.format);
    if (!birth) {
        out.message = kBadDateMessage;
        return out;
    }
    const ReturnSearchResult found =
        find_return_standard(session.ephemeris, request, target, *birth);
    if (!found.found) {
        out.message = kDateNotFoundMessage;
        return out;
    }
    const ChartState& st = session.state;
    // With the lookup on, the marks are those of the legal clock at the found moment, read from
    // standard time so that both passes of the repeated autumn hour come out right. Without the
    // lookup the marks stay as the user left them and the clock follows them.
    out.summer = session.inputs.box(Box::NatalSummer);
    out.winter = session.inputs.box(Box::NatalWinter);
    if (st.dstMode != '1' && st.dstLookupEnabled) {
        const ClockBoxes boxes = clock_boxes_at_standard(
            session.summerTimes,
            found.moment.serialDay + found.moment.clockSeconds / double(kDaySeconds));
        out.summer = boxes.summer;
        out.winter = boxes.winter;
    }
    out.utSerial = found.utSerial;
    out.standard = found.moment;
    out.clock = shift_to_clock_time(found.moment, out.summer, out.winter);
    out.dateText = format_date_text(out.clock.serialDay, session.format);
    out.timeText = return_clock_text(out.clock.clockSeconds);
    out.ok = true;
    return out;
}

}  // namespace horalun
