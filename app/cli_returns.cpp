/*
 * Runs the return and secondary commands, which share one pattern. The arguments are parsed into
 * chart options and named values, and the command's own values are checked. The natal chart is
 * then calculated in a CommandSession, and the predict run's result is printed by print_result.
 * The return command builds the session before checking the year, because the year must be a day
 * the session's ephemeris holds, while the secondary command checks its year count first. Both
 * exit 2 on a refused value and report a failed natal calculation through calculation_exit_status.
 */
#include "app/cli_returns.h"

#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli_chart_json.h"
#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "core/chart_input.h"
#include "data/text_format.h"
#include "predict/return_command.h"

namespace horalun::cli {

namespace {

const char* kReturnUsage =
    "Použití: horalun-cli return solar|lunar --year ROK [--month MĚSÍC] [VOLBY HOROSKOPU]\n"
    "  [--json] [--data SOUBOR]\n";
const char* kSecondaryUsage =
    "Použití: horalun-cli secondary --years N [VOLBY HOROSKOPU] [--json] [--data SOUBOR]\n";

// Same whole-text rule as the other commands: " 5", "+5" and "5x" give nullopt.
std::optional<int> number(const std::string& text) {
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// Holds what parse collects; values is filled only for the names passed to parse.
struct Parsed {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    ChartOptions chart;
};

// Splits the arguments into the chart options, the named values and the positional words.
int parse(std::vector<std::string>& args, CommonOptions& common, Parsed& p,
          std::vector<std::string> names, const char* usage) {
    // Returns take_command_arguments' status unchanged: the callers end on a non-negative one and
    // go on when it is negative.
    return take_command_arguments(
        args, common, p.chart, usage,
        {.valueNames = std::move(names), .values = &p.values, .positional = &p.positional});
}

int print_result(ChartSession& session, const PredictRun& run, const CommonOptions& common) {
    // A run that did not pass validation exits 2; one that validated but failed in its calculation
    // takes that calculation's exit status.
    if (!run.ok) return run.validated ? calculation_exit_status(run.calculation) : 2;
    // Warnings about unwritten files come before the result in both output modes.
    warn_unwritten_files(session);
    if (common.json) {
        nlohmann::ordered_json out;
        out["date"] = run.dateText;
        out["time"] = run.timeText;
        // ut is left out entirely, not set to null, when the run gives no event UT.
        if (run.eventUt) out["ut"] = format_iso_ut(*run.eventUt);
        out["summer"] = run.summer;
        out["winter"] = run.winter;
        out["chart"] = chart_json(session);
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    std::cout << "Datum: " << run.dateText << "\nČas: " << run.timeText
              << "\nLetní čas: " << (run.summer ? "ano" : "ne")
              << "\nZimní čas: " << (run.winter ? "ano" : "ne") << '\n';
    print_chart_panels(session, std::cout);
    return 0;
}

}  // namespace

int run_return(std::vector<std::string> args) {
    CommonOptions common;
    Parsed p;
    if (const int s = parse(args, common, p, {"--year", "--month"}, kReturnUsage); s >= 0) return s;
    // Exactly one word, solar or lunar, picks the return kind.
    if (p.positional.size() != 1 || (p.positional[0] != "solar" && p.positional[0] != "lunar")) {
        std::cerr << "Zadejte solar nebo lunar.\n" << kReturnUsage;
        return 2;
    }
    ReturnRequest request;
    request.kind = p.positional[0] == "solar" ? ReturnKind::Solar : ReturnKind::Lunar;

    // The session is built before the year check because the check asks its ephemeris.
    CommandSession command(common, p.chart, false);
    ChartSession& session = command.session;

    // The year is valid when the table holds its 1 January; the month when it is 1 to 12.
    const auto year = number(p.values["--year"]);
    // The upper bound keeps the year within uint16_t. A missing --year reads as an empty value
    // through operator[] and fails number, which gives the same message as a year whose 1 January
    // the ephemeris lacks.
    if (!year || *year < 1 || *year > 65535 ||
        !session.ephemeris.has_day(serial_from_ymd(*year, 1, 1))) {
        std::cerr << kReturnYearMessage << '\n';
        return 2;
    }
    request.year = uint16_t(*year);
    // Only the lunar return reads --month; a solar one leaves any --month unread.
    if (request.kind == ReturnKind::Lunar) {
        const auto month = number(p.values["--month"]);
        if (!month || *month < 1 || *month > 12) {
            std::cerr << kReturnMonthMessage << '\n';
            return 2;
        }
        request.month = uint16_t(*month);
    }

    // The natal chart must compute before the return is searched.
    const CalculationResult natal = calculate_chart(session);
    if (!natal.ok()) return calculation_exit_status(natal);
    const PredictRun run = horalun::run_return(session, request);
    return print_result(session, run, common);
}

int run_secondary(std::vector<std::string> args) {
    CommonOptions common;
    Parsed p;
    if (const int s = parse(args, common, p, {"--years"}, kSecondaryUsage); s >= 0) return s;
    // secondary takes no positional word at all; the first one found is named in the refusal.
    if (!p.positional.empty()) {
        std::cerr << "Neznámý argument „" << p.positional[0] << "“.\n" << kSecondaryUsage;
        return 2;
    }
    const auto years = number(p.values["--years"]);
    // Zero years is accepted here, giving the range 0 to 999; a missing --years reads as empty and
    // is refused.
    if (!years || *years < 0 || *years > 999) {
        std::cerr << "Počet let je číslo od 0 do 999.\n" << kSecondaryUsage;
        return 2;
    }
    CommandSession command(common, p.chart, false);
    ChartSession& session = command.session;
    const CalculationResult natal = calculate_chart(session);
    if (!natal.ok()) return calculation_exit_status(natal);
    const PredictRun run = horalun::run_secondary(session, *years);
    return print_result(session, run, common);
}

}  // namespace horalun::cli
