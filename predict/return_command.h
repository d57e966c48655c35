// The return and secondary-direction commands on a chart session, without the dialogs and the
// settings record: from the natal chart in the session to the computed chart.
#pragma once

#include <optional>

#include <string>

#include "core/chart_calculation.h"
#include "predict/returns.h"

namespace horalun {

struct PredictRun {
    bool ok = false;                 // the computed chart is in the session
    bool validated = false;          // the main inputs passed validation (the search or step ran)
    std::string dateText, timeText;  // the computed moment in the main inputs
    bool summer = false, winter = false;
    std::optional<double> eventUt;  // a return's exact moment, serial days of Universal Time
    CalculationResult calculation;
};

// The return of the session's natal chart: the target is the Sun's or the Moon's longitude of
// the chart last computed. Validates the main inputs, clears "&Tranzity" (marking it for
// restoring), finds the return and computes its chart from values; the inputs then show its
// date, clock time and summer and winter marks. A failure reports its message through the
// session's prompter and leaves the inputs as they were.
PredictRun run_return(ChartSession& session, const ReturnRequest& request);

// The secondary direction: the natal date plus `years` days at the natal clock time, computed
// with the natal summer and winter marks kept as they were.
PredictRun run_secondary(ChartSession& session, int years);

}  // namespace horalun
