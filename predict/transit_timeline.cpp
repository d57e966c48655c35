/*
 * Builds a transit timeline. Each transiting body in each aspect (on both sides) to each natal
 * point becomes a Target, and the bars are the stretches during which its deviation from the exact
 * aspect stays within the orb, each with its exact passes. compute_transit_timeline validates the
 * request and fixes the span from local midnight of fromDay to local midnight of toDay. It streams
 * ephemeris days in consecutive pairs to a TimelineBuilder, which opens and closes each Target's
 * bar at the orb edges. Bars still open are closed past the end, then clipped to the span and
 * ordered. A loaded summer-time table turns moments into local clock time.
 */
#include "predict/transit_timeline.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/angle.h"
#include "core/aspects.h"
#include "core/ephemeris.h"
#include "data/calendar.h"
#include "data/table_store.h"
#include "data/text_format.h"
#include "search/aspect_search.h"

namespace horalun {

std::string_view timeline_point_name(SearchPoint point) {
    if (point == SearchPoint::dum1) return "Ascendent";
    if (point == SearchPoint::dum10) return "MC";
    return search_point_result(point);
}

std::vector<TimelineNatalPoint> timeline_natal_points(const PointMap<double>& lon,
                                                      const std::array<double, 13>& cusp) {
    std::vector<TimelineNatalPoint> points;
    // Runs over the bodies by enum value from slunce to pluto, reading each longitude through its
    // chart key.
    for (int p = int(SearchPoint::slunce); p <= int(SearchPoint::pluto); ++p) {
        const auto point = SearchPoint(p);
        points.push_back({point, lon[*search_point_chart_key(point)]});
    }
    points.push_back({SearchPoint::dum1, cusp[1]});
    points.push_back({SearchPoint::dum10, cusp[10]});
    return points;
}

TimelineRequest timeline_request(const ChartState& chart, int fromDay) {
    TimelineRequest request;
    request.natal = timeline_natal_points(chart.natalLon, chart.cusp);
    request.fromDay = fromDay;
    // Summer time is wanted unless dstMode is '1'. It applies only when the database also has the
    // summer-time table.
    request.summerTime = chart.dstMode != '1';
    return request;
}

std::string TransitBar::label() const {
    return std::string(timeline_point_name(transit)) + " " +
           std::string(major_aspect_name(aspect)) + " " + std::string(timeline_point_name(natal));
}

std::string timeline_moment_text(const TimelineMoment& moment, const TextFormat& format) {
    std::string text =
        format_date_text(moment.serialDay, format) + " " + std::to_string(moment.hour) + ":";
    // Pads only the minute, so 9 h 5 min reads "9:05".
    if (moment.minute < 10) text += '0';
    return text + std::to_string(moment.minute);
}

std::string timeline_heading(const TransitTimeline& timeline, std::string_view chart,
                             const TextFormat& format) {
    std::string text = "Časová osa tranzitů";
    if (!chart.empty()) text += " k horoskopu " + std::string(chart);
    // toDay is exclusive, so the last day shown is the one before it.
    text += " od " + format_date_text(timeline.fromDay, format) + " do " +
            format_date_text(timeline.toDay - 1, format) + ", orbis " +
            format_float_text(timeline.orb, format) + "°";
    if (timeline.mars) text += ", s Marsem";
    return text;
}

std::string timeline_years_message() {
    return "Počet let časové osy musí být celé číslo od 1 do " + std::to_string(kTimelineMaxYears) +
           ".";
}

std::string timeline_orb_message() {
    return "Orbis musí být číslo větší než 0 a nejvýše " + std::to_string(int(kTimelineMaxOrb)) +
           "°.";
}

std::string timeline_before_table_message(std::string_view startText, std::string_view firstText) {
    return "Počáteční datum " + std::string(startText) +
           " leží před začátkem tabulky efemerid, ta začíná dnem " + std::string(firstText) + ".";
}

namespace {

TimelineMoment timeline_moment(const FoundMoment& m) {
    return {m.utSerial, m.serialDay, m.hour, m.minute};
}

// The moment f of a day on the local clock.
TimelineMoment moment_of(int day, double f, const SummerTimeTable* summer) {
    // f is the fraction of the day from 0:00, turned into a moment on the local clock.
    return timeline_moment(clock_moment(day, f, summer));
}

// Universal Time of the local midnight that begins `day`.
double local_midnight(int day, const SummerTimeTable* summer) {
    // Local midnight is one hour before 0:00 UT in standard time and two hours before it under
    // summer time. For day 45000 in summer time the result is 45000 − 2/24.
    const int shift = summer ? summer_time_applies(*summer, day, 0, 0) : 0;
    return day - (1 + shift) / 24.0;
}

// One transiting body in one aspect to one natal point, followed day by day.
struct Target {
    SearchPoint transit, natal;
    int aspect = 0;
    // The aspect for the first side, or 360 − aspect for the second.
    double angle = 0;
    double natalLon = 0;
    // The transiting body's column in StreamDay::lon.
    size_t slot = 0;
    PreparedRow exact, below, above;  // deviation 0, -orb and +orb
    // Whether the deviation is within the orb at the point the day-by-day following has reached.
    bool inside = false;
    // The bar being built while inside; it is moved into the bars on close.
    std::optional<TransitBar> open;
};

// Sorts the natal points into cusps (house points) and natal longitudes, the form prepare_row
// reads.
SearchChart transit_chart(const TimelineRequest& request) {
    SearchChart chart;
    chart.transitMode = true;
    for (const TimelineNatalPoint& p : request.natal) {
        if (const int h = search_point_house(p.point))
            chart.cusp[size_t(h)] = p.lon;
        else if (const auto key = search_point_chart_key(p.point))
            chart.natalLon[*key] = p.lon;
    }
    return chart;
}

std::vector<Target> targets_of(const TimelineRequest& request) {
    const SearchChart chart = transit_chart(request);
    std::vector<Target> targets;
    for (const SearchPoint transit : kTimelineTransits) {
        if (transit == SearchPoint::mars && !request.mars) continue;
        for (const TimelineNatalPoint& natal : request.natal) {
            for (const int aspect : kTimelineAspects) {
                // An aspect other than the conjunction and the opposition stands on both sides.
                const int sides = aspect == 0 || aspect == 180 ? 1 : 2;
                for (int side = 0; side < sides; ++side) {
                    // For a square this gives the angles 90 and 270.
                    const int angle = side ? 360 - aspect : aspect;
                    // Prepares one row per angle. With an orb of 2 and an angle of 90, the rows
                    // sit at 90, 88 and 92.
                    const auto row = [&](double a) {
                        return *prepare_row({natal.point, transit, a}, chart);
                    };
                    Target t{transit,
                             natal.point,
                             aspect,
                             double(angle),
                             natal.lon,
                             0,
                             row(angle),
                             row(angle - request.orb),
                             row(angle + request.orb),
                             false,
                             std::nullopt};
                    // The exact row's slot picks the stream column of the transiting body.
                    t.slot = size_t(t.exact.second.slot);
                    targets.push_back(std::move(t));
                }
            }
        }
    }
    return targets;
}

// The fractions of the day at which a deviation moving linearly from d0 to d1 passes `level`.
std::vector<double> linear_passage(double d0, double d1, double level) {
    // Works on the deviation relative to the level. d0 = 1, d1 = 3 at level 2 gives y0 = −1, y1 =
    // 1, so the passage is at 0.5. When both ends lie on the same side there is no passage, and a
    // value exactly at the level counts as above.
    const double y0 = d0 - level, y1 = d1 - level;
    if ((y0 >= 0) == (y1 >= 0)) return {};
    return {y0 / (y0 - y1)};
}

class TimelineBuilder {
  public:
    TimelineBuilder(const TimelineRequest& request, const SummerTimeTable* summer)
        : request_(request), summer_(summer), targets_(targets_of(request)) {}

    // Only the columns some target reads are requested from the stream.
    std::array<bool, 13> bodies() const {
        std::array<bool, 13> used{};
        for (const Target& t : targets_) used[t.slot] = true;
        return used;
    }

    void day(const StreamDay& today, const StreamDay& tomorrow) {
        for (Target& t : targets_) follow(t, today, tomorrow);
    }

    // The bars still open at the end run on past it.
    std::vector<TransitBar> finish(int lastDay) {
        // Closing at 0:00 of the day after lastDay puts the end past line.end, so clipping marks
        // these bars endClipped.
        for (Target& t : targets_)
            if (t.open) close(t, lastDay + 1, 0);
        return std::move(bars_);
    }

  private:
    enum class Event { Edge, Exact };

    void open(Target& t, int day, double f) {
        TransitBar b;
        b.transit = t.transit;
        b.natal = t.natal;
        b.aspect = t.aspect;
        b.angle = t.angle;
        b.start = moment_of(day, f, summer_);
        t.open = std::move(b);
        t.inside = true;
    }

    // A bar whose end is not after its start in UT is dropped. inside is cleared even when no bar
    // is open.
    void close(Target& t, int day, double f) {
        if (t.open) {
            t.open->end = moment_of(day, f, summer_);
            if (t.open->end.ut > t.open->start.ut) bars_.push_back(std::move(*t.open));
            t.open.reset();
        }
        t.inside = false;
    }

    void follow(Target& t, const StreamDay& today, const StreamDay& tomorrow) {
        const double orb = request_.orb;
        // d0 is the signed deviation at today's 0:00. d1 adds the day's signed motion instead of
        // taking a new difference, so it runs past ±180 without wrapping, and a retrograde day
        // makes it smaller.
        const double d0 = signed_difference(t.natalLon + t.angle, today.lon[t.slot]);
        const double d1 = d0 + signed_difference(today.lon[t.slot], tomorrow.lon[t.slot]);
        // Far outside the orb on one side all day: nothing happens (the cubic bends by far less
        // than the margin within a day).
        constexpr double kMargin = 0.5;
        // An inside target is always followed, so that its leaving is caught.
        if (!t.inside && ((d0 > orb + kMargin && d1 > orb + kMargin) ||
                          (d0 < -orb - kMargin && d1 < -orb - kMargin)))
            return;
        // The state at the day's start is the deviation's own, whatever the roots said before.
        const bool inside = std::fabs(d0) <= orb;
        if (inside && !t.inside) open(t, today.serialDay, 0);
        if (!inside && t.inside) close(t, today.serialDay, 0);

        // Roots come from exact values only when both days carry them; otherwise the deviation is
        // taken as linear through the day.
        const bool exact = today.exact && tomorrow.exact;
        std::vector<std::pair<double, Event>> events;
        const auto add = [&](const std::vector<double>& fs, Event e) {
            for (const double f : fs) events.push_back({f, e});
        };
        if (exact) {
            add(exact_passages(t.below, today, tomorrow), Event::Edge);
            add(exact_passages(t.above, today, tomorrow), Event::Edge);
            add(exact_passages(t.exact, today, tomorrow), Event::Exact);
        } else {
            add(linear_passage(d0, d1, -orb), Event::Edge);
            add(linear_passage(d0, d1, orb), Event::Edge);
            // The passage as the aspect search finds it without exact values.
            const double e0 = row_deviation(t.exact, today, t.exact.target);
            const double e1 = row_deviation(t.exact, tomorrow, t.exact.target);
            // The minute of the sign change becomes a fraction of the day.
            if (const auto m = sign_change_minute(e0, e1)) add({*m / 1440.0}, Event::Exact);
        }
        // Orders events by fraction, and at equal fractions an edge before an exact pass,
        // following the enum order.
        std::sort(events.begin(), events.end());
        for (const auto& [f, e] : events) {
            if (e == Event::Edge) {
                // Each edge flips the state: inside it closes the bar, outside it opens one.
                if (t.inside)
                    close(t, today.serialDay, f);
                else
                    open(t, today.serialDay, f);
                continue;
            }
            // An exact pass met outside opens a bar at that moment so the pass has a bar to join.
            if (!t.inside) open(t, today.serialDay, f);
            // exact_moment_at takes a fraction of the day, moment_at takes minutes.
            const FoundMoment m = exact ? exact_moment_at(t.exact, today, tomorrow, f, summer_)
                                        : moment_at(t.exact, today, tomorrow, f * 1440.0, summer_);
            t.open->exact.push_back(timeline_moment(m));
        }
    }

    // Held by reference: the builder must not outlive the request it was built from.
    const TimelineRequest& request_;
    const SummerTimeTable* summer_;
    std::vector<Target> targets_;
    std::vector<TransitBar> bars_;
};

// Clips the bars to the span and orders them.
void clip_and_sort(std::vector<TransitBar>& bars, const TimelineMoment& start,
                   const TimelineMoment& end) {
    // A bar ending exactly at the start, or starting exactly at the end, is dropped; the span is
    // [start, end).
    std::erase_if(
        bars, [&](const TransitBar& b) { return b.end.ut <= start.ut || b.start.ut >= end.ut; });
    for (TransitBar& b : bars) {
        if (b.start.ut < start.ut) {
            b.start = start;
            b.startClipped = true;
        }
        if (b.end.ut > end.ut) {
            b.end = end;
            b.endClipped = true;
        }
        // Exact passes are kept only inside [start, end), matching the bars' clipping.
        std::erase_if(b.exact,
                      [&](const TimelineMoment& m) { return m.ut < start.ut || m.ut >= end.ut; });
    }
    // Orders by start, then by transit, natal point and angle; bars still equal keep the builder's
    // order.
    std::stable_sort(bars.begin(), bars.end(), [](const TransitBar& a, const TransitBar& b) {
        if (a.start.ut != b.start.ut) return a.start.ut < b.start.ut;
        if (a.transit != b.transit) return a.transit < b.transit;
        if (a.natal != b.natal) return a.natal < b.natal;
        return a.angle < b.angle;
    });
}

}  // namespace

TimelineOutcome compute_transit_timeline(const std::shared_ptr<Database>& db,
                                         const TimelineRequest& request,
                                         const ProgressCallback& progress) {
    TimelineOutcome out;
    const auto refuse = [&](TimelineOutcome::Status status, std::string message) {
        out.status = status;
        out.message = std::move(message);
        return out;
    };
    if (request.years < 1 || request.years > kTimelineMaxYears)
        return refuse(TimelineOutcome::Status::Invalid, timeline_years_message());
    // The negated form also refuses a NaN orb, since each comparison with NaN is false.
    if (!(request.orb > 0 && request.orb <= kTimelineMaxOrb))
        return refuse(TimelineOutcome::Status::Invalid, timeline_orb_message());
    if (request.natal.empty())
        return refuse(TimelineOutcome::Status::Invalid, std::string(kTimelineNoPointsMessage));
    const TextFormat& format = db->format();
    if (auto outside = check_search_span(request.fromDay, request.years,
                                         format_date_text(request.fromDay, format)))
        return refuse(TimelineOutcome::Status::OutsideTable, outside->message);

    std::optional<SummerTimeTable> summer;
    // Without the table, or with summer time off, clock stays null and times stay in standard
    // time.
    if (request.summerTime && db->hasTable("letnicasy")) {
        Cursor periods(db, "letnicasy", true);
        summer.emplace(periods);
    }
    const SummerTimeTable* clock = summer ? &*summer : nullptr;

    TransitTimeline& line = out.timeline;
    line.fromDay = request.fromDay;
    // toDay is exclusive: fromDay moved on by the given number of calendar years.
    line.toDay = add_calendar_years(request.fromDay, request.years);
    line.years = request.years;
    line.orb = request.orb;
    line.mars = request.mars;
    const double startUt = local_midnight(line.fromDay, clock);
    const double endUt = local_midnight(line.toDay, clock);
    // Local midnight falls before 0:00 UT, so firstDay is the UT day before fromDay. For 45000 in
    // standard time, startUt is 44999.958, giving firstDay 44999 and a fraction of 0.958.
    const int firstDay = int(std::floor(startUt)), lastDay = int(std::floor(endUt));
    line.start = moment_of(firstDay, startUt - firstDay, clock);
    line.end = moment_of(lastDay, endUt - lastDay, clock);

    TimelineBuilder builder(request, clock);
    EphemerisStream stream(*db, builder.bodies(), firstDay);
    StreamDay today, tomorrow;
    if (!stream.next(today))
        return refuse(TimelineOutcome::Status::OutsideTable, std::string(kTimelineTableGapMessage));
    // A first day later than the one asked for means the table begins after it; the message shows
    // both dates.
    if (today.serialDay != firstDay)
        return refuse(TimelineOutcome::Status::OutsideTable,
                      timeline_before_table_message(format_date_text(request.fromDay, format),
                                                    format_date_text(today.serialDay, format)));
    // Counts the days from firstDay through lastDay; each needs the following day as tomorrow.
    const long long total = lastDay - firstDay + 1;
    for (long long done = 0; done < total; ++done) {
        // A stop requested through progress clears the bars and returns with status Stopped.
        if (!report_progress(progress, done, total)) {
            line.bars.clear();
            out.status = TimelineOutcome::Status::Stopped;
            return out;
        }
        // Tomorrow must be the very next serial day; a gap ends the run as outside the table.
        if (!stream.next(tomorrow) || tomorrow.serialDay != today.serialDay + 1)
            return refuse(TimelineOutcome::Status::OutsideTable,
                          std::string(kTimelineTableGapMessage));
        builder.day(today, tomorrow);
        today = std::move(tomorrow);
    }
    // Reports completion before the bars are closed, clipped and sorted.
    report_progress(progress, total, total);
    line.bars = builder.finish(lastDay);
    clip_and_sort(line.bars, line.start, line.end);
    return out;
}

}  // namespace horalun
