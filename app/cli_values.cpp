/*
 * Implements the values command. It computes the chart from the chart options, then
 * `run_point_values` rates the session's chart and, when present, a second chart. The report is
 * printed either as a JSON object with a scored list per chart, or as the report's own text lines
 * under the chart heading. `warn_unwritten_files` runs only after both calculations have
 * succeeded.
 */
#include "app/cli_values.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli_chart_json.h"
#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "core/chart_calculation.h"
#include "predict/point_values.h"

namespace horalun::cli {

namespace {

const char* kUsage =
    "Použití: horalun-cli values [VOLBY HOROSKOPU] [--transit DATUM ČAS DÉLKA ŠÍŘKA]\n"
    "  [--partner] [--json] [--data SOUBOR]\n"
    "  (volby horoskopu vypíše horalun-cli chart --help)\n";

// Entries follow `value_order`, which takes the report's south node and fortune settings into
// account; each entry holds the key, its name and the score from `values`.
nlohmann::ordered_json list_json(const ValuesReport& report, const PointValues& values) {
    auto list = nlohmann::ordered_json::array();
    for (PointKey key : value_order(values, report.southNode, report.fortune))
        list.push_back(
            {{"key", point_key_text(key)}, {"name", value_name(key)}, {"score", values[key]}});
    return list;
}

}  // namespace

int run_values(std::vector<std::string> args) {
    CommonOptions common;
    ChartOptions options;
    if (const int status = take_chart_arguments(args, common, options, kUsage); status >= 0)
        return status;

    CommandSession command(common, options, true);
    ChartSession& session = command.session;
    // The chart as the main window shows it, then the command on it.
    const CalculationResult chart = calculate_chart(session);
    if (!chart.ok()) return calculation_exit_status(chart);
    const ValuesReport report = run_point_values(session);
    // A failed rating gives exit status 2.
    if (!report.ok) return 2;
    warn_unwritten_files(session);

    if (common.json) {
        nlohmann::ordered_json out;
        out["natal_ut"] = moment_ut_text(session.natalMoment);
        out["natal"] = list_json(report, report.natal);
        // `second_ut` is filled only when a second chart was rated and the session has a transit
        // moment; otherwise it is null. `second` and `second_title` are null without a second
        // chart.
        out["second_ut"] = report.second && session.transitMoment
                               ? nlohmann::ordered_json(moment_ut_text(*session.transitMoment))
                               : nullptr;
        out["second"] = report.second ? list_json(report, *report.second) : nullptr;
        out["second_title"] = report.second ? nlohmann::ordered_json(report.secondTitle) : nullptr;
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    print_chart_heading(session, std::cout);
    for (const std::string& line : report.lines()) std::cout << line << '\n';
    return 0;
}

}  // namespace horalun::cli
