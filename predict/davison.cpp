/*
 * Finds the Davison midpoint of two births and shows its chart as the main chart. davison_moment
 * halves the Universal Time interval and rounds it to a minute. davison_place averages the
 * coordinates and gives them as input texts. show_davison_chart computes the chart at that moment
 * and place, turns the moment into a local clock reading with the summer-time table's marks, and
 * writes the place into the natal inputs before showing it.
 */
#include "predict/davison.h"

#include <cmath>

#include "core/angle.h"
#include "core/chart_input.h"
#include "core/clock_reading.h"
#include "predict/returns.h"

namespace horalun {

Moment davison_moment(const Moment& a, const Moment& b) {
    const std::int64_t ua = unix_seconds(a), ub = unix_seconds(b);
    // Half the difference added to ua cannot overflow the way ua + ub could. Integer division
    // truncates toward zero: ua = 0 and ub = -61 give -30.
    const std::int64_t mid = ua + (ub - ua) / 2;
    // To the nearest minute, so that the clock shown computes the same chart again.
    const std::int64_t minute = std::int64_t(std::floor((double(mid) + 30) / 60));
    return moment_from_unix(minute * 60);
}

DavisonPlace davison_place(const ChartPlace& a, const ChartPlace& b) {
    const double lonA = a.lon.signedValue(), lonB = b.lon.signedValue();
    // Halfway along the shorter arc between the two longitudes.
    double lon = lonA + signed_difference(lonA, lonB) / 2;
    // These bring the longitude back into (-180, 180], e.g. 190 becomes -170, so that
    // longitude_text gets a signed east or west value.
    if (lon > 180) lon -= 360;
    if (lon <= -180) lon += 360;
    // Latitudes are plainly averaged: they never wrap, so their mean lies between them.
    return {longitude_text(lon), latitude_text((a.lat.signedValue() + b.lat.signedValue()) / 2)};
}

CalculationResult show_davison_chart(ChartSession& session) {
    MainInputs& in = session.inputs;
    if (!session.state.partnerMode || !session.transitMoment) {
        session.prompter.message(kDavisonNeedsPartnerMessage, MessageKind::Error);
        return {CalculationResult::Status::Invalid};
    }
    const Moment mid = davison_moment(session.natalMoment, *session.transitMoment);
    const DavisonPlace place = davison_place(input_place(in, false), input_place(in, true));

    ChartRequest request;
    request.moment = mid;
    request.place = place_of(place.lonText, place.latText);
    request.options = chart_options(session);
    const ChartOutcome outcome = compute_chart(session.ephemeris, request, &session.meanings);
    if (!outcome.chart) {
        session.prompter.message(outcome.failure.message(), MessageKind::Error);
        return {CalculationResult::Status::Failed};
    }
    // The table is looked up at the moment as a fractional serial day, the clock seconds divided
    // by the seconds of a day.
    const ClockBoxes boxes = clock_boxes_at_standard(
        session.summerTimes, mid.serialDay + mid.clockSeconds / double(kDaySeconds));
    // The midpoint is a UT moment; shifting it by the summer or winter mark gives the clock
    // reading the inputs show.
    const Moment clock = shift_to_clock_time(mid, boxes.summer, boxes.winter);
    in.setBox(Box::Transits, false);
    // The place is written into the natal inputs so that computing again from the inputs gives the
    // same chart, as the minute rounding does for the time.
    in.setText(InputField::NatalLon, place.lonText);
    in.setText(InputField::NatalLat, place.latText);
    show_natal_chart(session, *outcome.chart,
                     {clock.serialDay, clock.clockSeconds, boxes.summer, boxes.winter, {}});
    session.shown = ChartSession::Shown::Davison;
    session.shownCaption = kDavisonCaption;
    return {};
}

}  // namespace horalun
