/*
 * Shows the natal chart with its solar-arc directions as the second chart and builds its caption.
 * show_solar_arc_chart reads the arc for the age, computes a chart directed by that arc from the
 * session's natal moment and place, and hands it to the combined display. The session records what
 * is shown and the caption only after the chart exists.
 */
#include "predict/solar_arc_chart.h"

#include <cmath>
#include <cstdio>

#include "core/chart.h"
#include "core/chart_input.h"
#include "predict/solar_arc.h"

namespace horalun {

std::string solar_arc_caption(double ageYears, double arc, char decimalSeparator) {
    char age[32];
    // Whole ages print with no decimals. Other ages print with one decimal, and snprintf's '.' is
    // swapped for the format's separator, so 40.5 with ',' gives "40,5".
    if (ageYears == std::floor(ageYears)) {
        std::snprintf(age, sizeof age, "%.0f", ageYears);
    } else {
        std::snprintf(age, sizeof age, "%.1f", ageYears);
        for (char& c : age)
            if (c == '.') c = decimalSeparator;
    }
    return std::string("Direkce slunečním obloukem ve věku ") + age + " let (oblouk " +
           arc_text(arc) + ")";
}

CalculationResult show_solar_arc_chart(ChartSession& session, double ageYears) {
    const auto arc = solar_arc(session.ephemeris, session.natalMoment, ageYears);
    if (!arc) {
        // Returns before touching the session, so the chart on screen stays.
        session.prompter.message(kDateNotFoundMessage, MessageKind::Error);
        return {CalculationResult::Status::Failed};
    }
    ChartRequest request;
    request.moment = session.natalMoment;
    request.place = input_place(session.inputs, false);
    // The motion day comes from the natal date text; a text that does not parse passes an empty
    // value on.
    request.motionDay = parse_date_text(session.state.natalDateText, session.format);
    request.options = chart_options(session);
    const ChartOutcome outcome =
        compute_directed_chart(session.ephemeris, request, *arc, &session.meanings);
    if (!outcome.chart) {
        session.prompter.message(outcome.failure.message(), MessageKind::Error);
        return {CalculationResult::Status::Failed};
    }
    // Transit mode, the shown kind and the caption change only once the directed chart exists; a
    // failure above leaves them as they were.
    session.state.transitMode = true;
    show_combined_chart(session, *outcome.chart);
    session.shown = ChartSession::Shown::SolarArc;
    session.shownCaption = solar_arc_caption(ageYears, *arc, session.format.decimalSeparator);
    return {};
}

}  // namespace horalun
