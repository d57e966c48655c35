/*
 * Shows the composite chart of the chart on screen and its partner chart. It needs partner mode
 * and a computed partner moment in the session. It builds one request from the natal moment and
 * first place and one from the partner moment and second place, and passes the Davison midpoint
 * moment along. On success it switches the transits box off, shows the combined chart and forgets
 * the partner moment.
 */
#include "predict/composite.h"

#include "core/chart.h"
#include "predict/davison.h"

namespace horalun {

CalculationResult show_composite_chart(ChartSession& session) {
    MainInputs& in = session.inputs;
    if (!session.state.partnerMode || !session.transitMoment) {
        session.prompter.message(kCompositeNeedsPartnerMessage, MessageKind::Error);
        return {CalculationResult::Status::Invalid};
    }
    ChartRequest natal, partner;
    natal.moment = session.natalMoment;
    natal.place = input_place(in, false);
    natal.options = chart_options(session);
    partner.moment = *session.transitMoment;
    partner.place = input_place(in, true);
    const ChartOutcome outcome =
        compute_composite_chart(session.ephemeris, natal, partner,
                                davison_moment(natal.moment, partner.moment), &session.meanings);
    // On failure nothing in the session has changed yet, so the chart on screen stays.
    if (!outcome.chart) {
        session.prompter.message(outcome.failure.message(), MessageKind::Error);
        return {CalculationResult::Status::Failed};
    }
    in.setBox(Box::Transits, false);
    show_combined_chart(session, *outcome.chart);
    // Clearing the partner moment makes a repeated call report kCompositeNeedsPartnerMessage until
    // the charts are calculated again.
    session.transitMoment.reset();
    session.shown = ChartSession::Shown::Composite;
    session.shownCaption = kCompositeCaption;
    return {};
}

}  // namespace horalun
