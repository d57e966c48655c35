// horalun-cli chart: one whole chart calculation with every input the main window offers.
#include <algorithm>
#include <iostream>

#include "app/cli_chart_json.h"
#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "core/chart_calculation.h"
#include "predict/composite.h"
#include "predict/davison.h"

namespace horalun::cli {

namespace {
// Usage text printed to standard output for --help and after the message of any invalid input,
// including the clash of --davison with --composite below.
const char* kUsage =
    "Použití: horalun-cli chart [--date D] [--time T] [--lon L] [--lat B] [--placidus]\n"
    "  [--houses regiomontanus|placidus|koch|porphyry|campanus|alcabitius|topocentric|\n"
    "            equal|whole|morinus]\n"
    "  [--person \"PŘÍJMENÍ JMÉNO\"]\n"
    "  [--summer] [--winter] [--dst-mode 1|2|3] [--answer yes|no] [--night-formula on|off]\n"
    "  [--cet | --lmt | --zone PÁSMO | --place \"NÁZEV[, ZEMĚ]\" [--clock local]] [--dst yes|no]\n"
    "  [--fortune] [--south-node] [--arabic N] [--death-variant V]\n"
    "  [--no-planet-aspects] [--house-aspects] [--minor-aspects]\n"
    "  [--transit DATUM ČAS DÉLKA ŠÍŘKA] [--partner] [--transit-summer] [--transit-winter]\n"
    "  [--transit-cet | --transit-lmt | --transit-zone PÁSMO | --transit-place \"NÁZEV[, ZEMĚ]\"\n"
    "   [--transit-clock local]] [--transit-dst yes|no]\n"
    "  [--davison] (s --partner: horoskop středu času a místa obou narození)\n"
    "  [--composite] (s --partner: složený horoskop ze středů dvojic bodů obou horoskopů)\n"
    "  [--angles ASC,MC,DESC,IC] [--show-transit-values] [--json] [--data SOUBOR]\n";

}  // namespace

int run_chart(std::vector<std::string> args) {
    CommonOptions common;
    ChartOptions options;
    std::vector<std::string> flags;
    // A non-negative status means the command ends here with that exit status, for help or for
    // invalid input; a negative one lets it go on. The two flags this command adds, --davison and
    // --composite, are collected into flags instead of being rejected as unknown.
    if (const int status =
            take_command_arguments(args, common, options, kUsage,
                                   {.flagNames = {"--davison", "--composite"}, .flags = &flags});
        status >= 0)
        return status;
    const auto flag = [&](const char* name) {
        return std::find(flags.begin(), flags.end(), name) != flags.end();
    };
    const bool davison = flag("--davison"), composite = flag("--composite");
    // The two derived charts cannot be combined, so asking for both is invalid input with exit
    // status 2.
    if (davison && composite) {
        std::cerr << "Volby --davison a --composite se navzájem vylučují.\n" << kUsage;
        return 2;
    }

    // The calculation only reads the file.
    CommandSession command(common, options, true);
    ChartSession& session = command.session;
    // The natal calculation runs first, and a derived chart replaces the result only while every
    // step so far succeeded. The first failing step decides the exit status.
    CalculationResult result = calculate_chart(session);
    if (result.ok() && davison) result = show_davison_chart(session);
    if (result.ok() && composite) result = show_composite_chart(session);
    if (!result.ok()) return calculation_exit_status(result);
    // Reached only after every calculation step has succeeded.
    warn_unwritten_files(session);

    if (common.json) {
        auto out = chart_json(session);
        // A plain chart gets no "kind" key here; only the two derived charts are marked.
        if (davison) out["kind"] = "davison";
        if (composite) out["kind"] = "composite";
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    // The caption line is printed only when the session has one.
    if (!session.shownCaption.empty()) std::cout << session.shownCaption << '\n';
    print_chart_heading(session, std::cout);
    print_chart_panels(session, std::cout);
    return 0;
}

}  // namespace horalun::cli
