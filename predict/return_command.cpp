#include "predict/return_command.h"

#include "core/chart_input.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// Mode "2" asks before each summer-time change; the program's own steps take it as "3".
class AutomaticSummerTime {
  public:
    explicit AutomaticSummerTime(ChartState& state) : state_(state), saved_(state.dstMode) {
        if (saved_ == '2') state_.dstMode = '3';
    }
    ~AutomaticSummerTime() { state_.dstMode = saved_; }

  private:
    ChartState& state_;
    char saved_;
};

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

// The outcome of the calculation that ran last, and the inputs it left.
void record(ChartSession& session, PredictRun& run) {
    run.ok = run.calculation.ok();
    run.dateText = session.inputs.text(InputField::NatalDate);
    run.timeText = session.inputs.text(InputField::NatalTime);
    run.summer = session.inputs.box(Box::NatalSummer);
    run.winter = session.inputs.box(Box::NatalWinter);
}

void finish(ChartSession& session, PredictRun& run) {
    run.calculation = calculate_chart(session);
    record(session, run);
}

}  // namespace

PredictRun run_return(ChartSession& session, const ReturnRequest& request) {
    PredictRun run;
    const double target =
        session.state
            .natalLon[request.kind == ReturnKind::Solar ? PointKey::slunce : PointKey::mesic];
    AutomaticSummerTime automatic(session.state);
    const MainInputs::Values before = session.inputs.values();
    if (!prepare(session, run)) return run;
    const std::string birth = session.inputs.text(InputField::NatalDate);
    session.inputs.suppressDstClicks = true;
    const ReturnMoment found = find_return_moment(session, request, target, birth);
    session.inputs.suppressDstClicks = false;
    if (!found.ok) {
        // Everything as it was, "&Tranzity" with its effect on the chart state.
        MainInputs::Values cleared = before;
        cleared.boxes[size_t(Box::Transits)] = false;
        session.inputs.restore(cleared);
        if (before.boxes[size_t(Box::Transits)]) {
            session.inputs.setBox(Box::Transits, true);
            session.window.restoreTransits = false;
        }
        session.prompter.message(found.message, MessageKind::Error);
        // No return in the table for the year asked: the request was wrong, nothing computed.
        run.calculation.status = CalculationResult::Status::Invalid;
        return run;
    }
    finish(session, run);
    run.eventUt = found.utSerial;
    return run;
}

PredictRun run_secondary(ChartSession& session, int years) {
    PredictRun run;
    MainInputs& in = session.inputs;
    const bool summer = in.box(Box::NatalSummer), winter = in.box(Box::NatalWinter);
    if (!prepare(session, run)) return run;
    const auto natal = parse_date_text(in.text(InputField::NatalDate), session.format);
    if (!natal) return run;  // validation has refused it already
    in.suppressDstClicks = true;
    in.setText(InputField::NatalDate, format_date_text(*natal + years, session.format));
    run.calculation = calculate_chart(session);
    in.suppressDstClicks = false;
    if (!run.calculation.ok()) {
        // Its message has been given once; the inputs stay as the failed calculation left them.
        record(session, run);
        return run;
    }
    // The directed chart keeps the birth's summer time: a box that the calculation changed is
    // set back as by the user's click, which settles it and computes the chart again.
    if (in.box(Box::NatalSummer) != summer || in.box(Box::NatalWinter) != winter) {
        in.setBox(Box::NatalSummer, summer);
        in.setBox(Box::NatalWinter, winter);
        finish(session, run);
    } else {
        run.ok = true;
        run.dateText = in.text(InputField::NatalDate);
        run.timeText = in.text(InputField::NatalTime);
        run.summer = summer;
        run.winter = winter;
    }
    return run;
}

}  // namespace horalun
