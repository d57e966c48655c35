// horalun-cli midpoints sun|moon: computes the natal chart as `chart` does and prints the rows of
// the midpoints page in the Sun or the Moon view.
#include "app/cli_midpoints.h"

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "core/chart_calculation.h"
#include "search/midpoints.h"

namespace horalun::cli {

namespace {
using json = nlohmann::ordered_json;

// The options this command accepts; transit options are refused by the loop below.
const char* kUsage =
    "Použití: horalun-cli midpoints sun|moon [--date D] [--time T] [--lon L] [--lat B]\n"
    "  [--placidus] [--summer] [--winter] [--dst-mode 1|2|3] [--answer yes|no]\n"
    "  [--night-formula on|off] [--fortune] [--south-node] [--arabic N] [--death-variant V]\n"
    "  [--no-planet-aspects] [--house-aspects] [--minor-aspects] [--json] [--data SOUBOR]\n";

// Prints the message and then the usage to standard error, and returns exit status 2 for invalid
// input.
int usage_error(const std::string& what) {
    std::cerr << what << '\n' << kUsage;
    return 2;
}

// Rounds the longitude to six decimal places, as the chart JSON does.
json midpoint_json(const MidpointText& m) {
    return {{"longitude", std::round(m.longitude * 1e6) / 1e6},
            {"position", m.position},
            {"sign", m.sign}};
}
}  // namespace

int run_midpoints(std::vector<std::string> args) {
    CommonOptions common;
    // --json and --data are removed first, so the loop below sees only the view word and the chart
    // options.
    if (!take_common_options(args, common)) return 2;

    std::optional<Luminary> view;
    ChartOptions options;
    // The view word may stand anywhere among the options, but a second one is an error.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string error;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "sun" || a == "moon") {
            if (view) return usage_error("Zvolte jen jedno: sun, nebo moon.");
            view = a == "sun" ? Luminary::Sun : Luminary::Moon;
        } else {
            const OptionTaken taken = take_chart_option(args, i, options, error);
            if (taken == OptionTaken::Error) return usage_error(error);
            // Any option that fills options.transit is reported as unknown, so a midpoints call
            // never takes a second chart.
            if (taken == OptionTaken::No || !options.transit.empty())
                return usage_error("Neznámá volba „" + a + "“.");
        }
    }
    // Without a view there is nothing to show, so the missing choice is invalid input.
    if (!view) return usage_error("Zvolte sun (Slunce) nebo moon (Měsíc).");

    CommandSession command(common, options, true);
    ChartSession& session = command.session;
    ChartState& st = session.state;
    MainInputs& in = session.inputs;

    const CalculationResult result = calculate_chart(session);
    if (!result.ok()) return calculation_exit_status(result);
    // The page shows values only: a text file the calculation could not write does not matter
    // here, as in the window.

    MidpointsPage page(st.natalLon, in.box(Box::SouthNode), in.box(Box::Fortune));
    page.show_page();
    page.choose(*view);
    const std::vector<MidpointRow> rows = page.visible_rows();

    if (common.json) {
        json out = {{"rows", json::array()}};
        for (const MidpointRow& r : rows)
            out["rows"].push_back({{"first", r.luminaryCaption},
                                   {"second", r.bodyCaption},
                                   {"near", midpoint_json(r.nearPoint)},
                                   {"far", midpoint_json(r.farPoint)}});
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    std::cout << "Výpočty polovičních vzdáleností mezi planetami\n";
    // One text row per midpoint: the luminary, the other body, and then the near and far points,
    // each as a position and a sign.
    for (const MidpointRow& r : rows)
        std::cout << "  " << padded(std::string(r.luminaryCaption), 8)
                  << padded(std::string(r.bodyCaption), 10) << padded(r.nearPoint.position, 9)
                  << padded(r.nearPoint.sign, 11) << padded(r.farPoint.position, 9)
                  << r.farPoint.sign << '\n';
    return 0;
}

}  // namespace horalun::cli
