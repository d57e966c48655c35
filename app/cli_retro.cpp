/*
 * Runs the significant-dates command. After the common options are taken, it reads --from, --years
 * and --bodies itself into a SignificantDatesRequest; each may be given at most once and must have
 * a value. The year count is checked to lie from 1 to 99 before the database is opened and
 * find_retrogrades runs. The events are written to the retro file in the common output folder,
 * where a failed write only warns. They are then printed as JSON or as one line per event.
 */
#include "app/cli_retro.h"

#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "data/table_store.h"
#include "data/text_format.h"
#include "predict/retrogrades.h"

namespace horalun::cli {

namespace {

// Printed after each refusal message and on --help.
const char* kUsage =
    "Použití: horalun-cli retro --from DATUM --years N [--bodies merkur,venuse,...]\n"
    "  [--json] [--data SOUBOR]\n"
    "  tělesa: merkur, venuse, mars, jupiter, saturn, uran, neptun, pluto, chiron\n";

int usage_error(const std::string& what) {
    std::cerr << what << '\n' << kUsage;
    return 2;
}

}  // namespace

int run_retro(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;
    SignificantDatesRequest request;
    std::string years;
    std::set<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --help prints the usage and exits 0 only when reached before any refusal; a "--help"
        // that follows an option is consumed as that option's value instead.
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a != "--from" && a != "--years" && a != "--bodies")
            return usage_error("Neznámá volba „" + a + "“.");
        // Every option needs a following value, and given turns a second use of the same option
        // into a refusal.
        if (i + 1 >= args.size()) return usage_error("Volba " + a + " vyžaduje hodnotu.");
        if (!given.insert(a).second) return usage_error(repeated_option_message(a));
        const std::string& v = args[++i];
        if (a == "--from") request.startDate = v;
        if (a == "--years") years = v;
        if (a == "--bodies") {
            // All bodies are cleared first so only the listed ones are searched; each name's index
            // in kRetroFields picks its flag.
            request.bodies.fill(false);
            std::stringstream list(v);
            std::string name;
            while (std::getline(list, name, ',')) {
                const auto it = std::find(kRetroFields.begin(), kRetroFields.end(), name);
                if (it == kRetroFields.end()) return usage_error("Neznámé těleso „" + name + "“.");
                request.bodies[size_t(it - kRetroFields.begin())] = true;
            }
            // A list that selected nothing, such as an empty value that getline splits into no
            // names, is refused.
            if (std::find(request.bodies.begin(), request.bodies.end(), true) ==
                request.bodies.end())
                return usage_error("Zadejte aspoň jedno těleso.");
        }
    }
    // The years as the dialog reads them: a number from 1 to 99.
    int n = 0;
    // A missing --years leaves the text empty, and a partly numeric text such as "5x" stops p
    // short. Both give 0 and so fall into the range refusal below.
    const auto [p, ec] = std::from_chars(years.data(), years.data() + years.size(), n);
    request.years = ec == std::errc() && p == years.data() + years.size() ? n : 0;
    if (request.years < 1 || request.years > 99)
        return usage_error("Volba --years vyžaduje počet let od 1 do 99.");

    const auto db = Database::open(common.dataPath);
    const RetroOutcome outcome = find_retrogrades(db, request);
    if (!outcome.ok) {
        std::cerr << outcome.message << '\n';
        return 2;
    }
    // A failed write of the retro file only warns; the events are still printed and the exit
    // status stays 0.
    if (!write_retro_file(outcome.events, common.folder()))
        std::cerr << "Varování: soubor " << kRetroFile
                  << " nelze zapsat; výsledek je vypsán bez něj.\n";
    if (common.json) {
        nlohmann::ordered_json out;
        out["events"] = nlohmann::ordered_json::array();
        for (const RetroEvent& e : outcome.events)
            out["events"].push_back(
                {{"date", e.dateText},
                 {"time", e.clockText.empty() ? nlohmann::ordered_json(nullptr)
                                              : nlohmann::ordered_json(e.clockText)},
                 {"ut", e.utSerial ? nlohmann::ordered_json(format_iso_ut(*e.utSerial))
                                   : nlohmann::ordered_json(nullptr)},
                 {"body", kRetroFields[size_t(e.body)]},
                 {"event", e.start ? "start" : "end"}});
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    // An empty result prints kNoRetroDateMessage and still exits 0.
    if (outcome.events.empty()) std::cout << kNoRetroDateMessage << '\n';
    for (const RetroEvent& e : outcome.events) std::cout << e.line() << '\n';
    return 0;
}

}  // namespace horalun::cli
