#include "predict/return_command.h"

#include "core/chart_input.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// Validates the main inputs and clears "&Tranzity" for the computed chart.
bool prepare(ChartSession& session, PredictRun& run) {
    // The main window's inputs as they stand, as the calculation reads them.
    ChartState& st = session.state;
    st.dateText = session.inputs.text(InputField::NatalDate);
    st.timeText = session.inputs.text(InputField::NatalTime);
    st.lonText = session.inputs.text(InputField::NatalLon);
    st.latText = session.inputs.text(InputField::NatalLat);
    InputField focus = InputField::None;
    if (!validate_chart_input(session.state, session.ephemeris, session.inputs, session.prompter,
                              focus))
        return false;
    run.validated = true;
    if (session.inputs.box(Box::Transits)) {
        session.inputs.setBox(Box::Transits, false);
        session.window.restoreTransits = true;
    }
    return true;
}

// Puts back the inputs and "&Tranzity" as they were before prepare().
void put_back(ChartSession& session, const MainInputs::Values& before) {
    MainInputs::Values cleared = before;
    cleared.boxes[size_t(Box::Transits)] = false;
    session.inputs.restore(cleared);
    if (before.boxes[size_t(Box::Transits)]) {
        session.inputs.setBox(Box::Transits, true);
        session.window.restoreTransits = false;
    }
}

// The natal chart of the inputs moved to `standard`, computed from values and shown with
// `clock` in the inputs. A failure gives its message and puts the inputs back.
void compute_at(ChartSession& session, PredictRun& run, const MainInputs::Values& before,
                const Moment& standard, const ShownClock& clock) {
    ChartRequest request;
    request.moment = standard;
    request.place = input_place(session.inputs, false);
    request.motionDay = clock.serialDay;
    request.options = chart_options(session);
    const ChartOutcome outcome = compute_chart(session.ephemeris, request, &session.meanings);
    if (!outcome.chart) {
        put_back(session, before);
        session.prompter.message(outcome.failure.message(), MessageKind::Error);
        run.calculation = {CalculationResult::Status::Failed,
                           outcome.failure.kind == ChartFailure::Kind::DayMissing
                               ? InputField::NatalDate
                               : InputField::NatalLat};
        return;
    }
    show_natal_chart(session, *outcome.chart, clock);
    run.ok = true;
    run.calculation = {};
    run.dateText = session.inputs.text(InputField::NatalDate);
    run.timeText = session.inputs.text(InputField::NatalTime);
    run.summer = clock.summer;
    run.winter = clock.winter;
}

}  // namespace

PredictRun run_return(ChartSession& session, const ReturnRequest& request) {
    PredictRun run;
    const double target =
        session.state
            .natalLon[request.kind == ReturnKind::Solar ? PointKey::slunce : PointKey::mesic];
    const MainInputs::Values before = session.inputs.values();
    if (!prepare(session, run)) return run;
    const ReturnMoment found =
        find_return_moment(session, request, target, session.inputs.text(InputField::NatalDate));
    if (!found.ok) {
        put_back(session, before);
        session.prompter.message(found.message, MessageKind::Error);
        // No return in the table for the year asked: the request was wrong, nothing computed.
        run.calculation.status = CalculationResult::Status::Invalid;
        return run;
    }
    compute_at(session, run, before, found.standard,
               {found.clock.serialDay, found.clock.clockSeconds, found.summer, found.winter, {}});
    if (run.ok) run.eventUt = found.utSerial;
    return run;
}

PredictRun run_secondary(ChartSession& session, int years) {
    PredictRun run;
    const MainInputs& in = session.inputs;
    const MainInputs::Values before = in.values();
    if (!prepare(session, run)) return run;
    const auto natal = parse_date_text(in.text(InputField::NatalDate), session.format);
    const auto time = parse_clock_time(in.text(InputField::NatalTime));
    if (!natal || !time) return run;  // validation has refused them already
    // The directed chart keeps the birth's clock time and its summer and winter marks.
    const ShownClock clock{*natal + years, time->seconds(), in.box(Box::NatalSummer),
                           in.box(Box::NatalWinter), in.text(InputField::NatalTime)};
    compute_at(session, run, before,
               standard_from_clock(clock.serialDay, clock.clockSeconds, clock.summer, clock.winter),
               clock);
    return run;
}

}  // namespace horalun
