/*
 * Runs the primary directions command. The arguments are split into chart options, named values
 * and the two flags, turned into a DirectionRequest, and checked in full before any chart work
 * starts. Only then is a CommandSession built, the natal chart calculated and PrimaryDirections
 * started on that session with the request. The rows are read back from the session's database by
 * the run's natal date and printed either as JSON or as pipe-separated lines, followed by the
 * natal date, time and the year reached with its due date. Every argument refusal exits with
 * status 2; a failed calculation exits with the status calculation_exit_status gives.
 */
#include "app/cli_primary.h"

#include "app/cli_chart_json.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "core/chart_input.h"
#include "predict/primary_directions.h"

namespace horalun::cli {

namespace {

// Printed after every refusal message, so each error also shows the accepted syntax.
const char* kPrimaryUsage =
    "Použití: horalun-cli primary asc|mc --years N [--backward] [--cusps asc,mc,other]\n"
    "  [--no-aspects] [--auto asc-forward,asc-backward,ic-forward,ic-backward --auto-years Y]\n"
    "  [VOLBY HOROSKOPU] [--json] [--data SOUBOR]\n";

// Accepts only a text that is wholly an int. std::from_chars takes no leading blanks or plus sign,
// and any trailing character makes p stop short, so "12" gives 12 while " 12", "+12" and "12y"
// give nullopt. "-3" parses and is left to the callers' range checks, and an out-of-range value
// sets ec and also gives nullopt.
std::optional<int> number(const std::string& text) {
    int v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// Items are split with getline, so "asc,,mc" yields an empty middle item. A trailing comma adds no
// empty item, and an empty text yields no items at all.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, sep);) out.push_back(item);
    return out;
}

// Writes the message and the usage to standard error and returns exit status 2, the status every
// argument refusal in this file uses.
int refuse(const std::string& message) {
    std::cerr << message << '\n' << kPrimaryUsage;
    return 2;
}

}  // namespace

int run_primary(std::vector<std::string> args) {
    CommonOptions common;
    ChartOptions chart;
    std::vector<std::string> positional, flags;
    std::map<std::string, std::string> values;
    // A non-negative status ends the command with that status; only a negative one lets it go on.
    // The first list names the options that take a value, collected into values; the second names
    // the bare flags, collected into flags; other words land in positional.
    if (const int status = take_command_arguments(args, common, chart, kPrimaryUsage,
                                                  {{"--years", "--cusps", "--auto", "--auto-years"},
                                                   &values,
                                                   &positional,
                                                   {"--backward", "--no-aspects"},
                                                   &flags});
        status >= 0)
        return status;
    // Yields nullopt for an option that was not given, so later checks can tell absence from an
    // empty value.
    const auto value = [&](const char* name) {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const std::optional<std::string> years = value("--years"), cusps = value("--cusps"),
                                     autoRuns = value("--auto"), autoYears = value("--auto-years");
    const auto given = [&](const char* flag) {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    };
    const bool backward = given("--backward"), noAspects = given("--no-aspects");
    // Exactly one positional word is allowed, and it must be asc or mc.
    if (positional.size() != 1 || (positional[0] != "asc" && positional[0] != "mc"))
        return refuse("Zadejte asc nebo mc.");

    DirectionRequest request;
    // asc maps to outcome 0 and mc to outcome 1; --backward turns the direction around and
    // --no-aspects turns off writeAspects.
    request.outcome = positional[0] == "asc" ? 0 : 1;
    request.forward = !backward;
    request.writeAspects = !noAspects;
    // A missing --years leaves shift empty, so it is refused by the same range check as 0 or a
    // value above kMaxDirectionYears.
    const auto shift = years ? number(*years) : std::nullopt;
    if (!shift || *shift < 1 || *shift > kMaxDirectionYears)
        return refuse(std::string(kDirectionShiftLimitMessage));
    request.startShift = *shift;
    if (cusps) {
        // Giving --cusps switches all three groups off first, so only the listed ones are used:
        // with --cusps "asc,other" the MC/IC group stays off. An empty value leaves all three off,
        // and without --cusps the request's own defaults stand.
        request.useAscDesc = request.useMcIc = request.useOtherHouses = false;
        for (const std::string& c : split(*cusps, ',')) {
            if (c == "asc")
                request.useAscDesc = true;
            else if (c == "mc")
                request.useMcIc = true;
            else if (c == "other")
                request.useOtherHouses = true;
            else
                return refuse("Neznámá skupina domů „" + c + "“ (asc, mc, other).");
        }
    }
    // Each listed run name sets its flag, and a repeated name just sets it again. --auto-years
    // from 1 to 999 is then required.
    if (autoRuns) {
        for (const std::string& r : split(*autoRuns, ',')) {
            if (r == "asc-forward")
                request.autoAscForward = true;
            else if (r == "asc-backward")
                request.autoAscBackward = true;
            else if (r == "ic-forward")
                request.autoIcForward = true;
            else if (r == "ic-backward")
                request.autoIcBackward = true;
            else
                return refuse("Neznámý automatický výpočet „" + r + "“.");
        }
        const auto y = autoYears ? number(*autoYears) : std::nullopt;
        if (!y || *y < 1 || *y > 999)
            return refuse("Automatický výpočet vyžaduje --auto-years od 1 do 999.");
        request.autoYears = *y;
    } else if (autoYears) {
        return refuse("Volba --auto-years patří k volbě --auto.");
    }

    // All argument checks above finish before the session exists, so a refused option never
    // reaches the calculation.
    CommandSession command(common, chart, false);  // the run writes direkce
    ChartSession& session = command.session;
    const CalculationResult natal = calculate_chart(session);
    if (!natal.ok()) return calculation_exit_status(natal);

    PrimaryDirections directions(session);
    // A false start or a run marked failed both end with the date-not-found message and status 2.
    if (!directions.start(request) || directions.run.failed) {
        std::cerr << kDateNotFoundMessage << '\n';
        return 2;
    }
    const DirectionRun& run = directions.run;
    const std::string date = session.inputs.text(InputField::NatalDate);
    const std::string time = session.inputs.text(InputField::NatalTime);

    // The rows are read back from the session's database by the run's natal date, not taken from
    // the run object.
    const std::vector<DirectionRow> rows = direction_rows(command.db, run.natalDate);
    const std::string due = direction_due_date(run.natalDate, run.yearValue, session.format);
    if (common.json) {
        nlohmann::ordered_json out;
        out["rows"] = nlohmann::ordered_json::array();
        for (const DirectionRow& r : rows) {
            nlohmann::ordered_json row;
            row["method"] = r.method;
            row["year"] = r.year;
            row["date"] = r.dueDate;
            row["houses"] = r.houses;
            std::vector<std::string> aspects;
            std::string text = r.aspects;
            // Each piece ended by " | " becomes one array element, and the loop erases it together
            // with its separator: "A | B | " gives ["A", "B"].
            for (size_t at; (at = text.find(" | ")) != std::string::npos; text.erase(0, at + 3))
                aspects.push_back(text.substr(0, at));
            row["aspects"] = aspects;
            out["rows"].push_back(row);
        }
        // ut comes from the session's natal moment, while year and yearDate are the run's year
        // value and the due date computed above.
        out["position"] = {{"date", date},
                           {"time", time},
                           {"ut", moment_ut_text(session.natalMoment)},
                           {"year", run.yearValue},
                           {"yearDate", due}};
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    // The export's lines with the day each year stands for beside the year.
    for (const DirectionRow& r : rows)
        std::cout << r.method << " | " << r.yearText << " | " << r.dueDate << " | " << r.houses
                  << " | " << r.aspects << '\n';
    // The footer repeats the natal date and time and gives the year both as text in the session's
    // format and as its due date.
    std::cout << "Datum: " << date << "\nČas: " << time
              << "\nRok: " << direction_year_text(run.yearValue, session.format) << " (" << due
              << ")\n";
    return 0;
}

}  // namespace horalun::cli
