// horalun-cli positions: the fourteen bodies at a date and Central European clock time.
#include <cmath>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli_chart_json.h"
#include "app/cli_commands.h"
#include "core/ephemeris.h"
#include "core/notation.h"
#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun::cli {

namespace {
// Rounds to 1/scale: rounded(1.23456789, 1e6) gives 1.234568, the six decimals of the JSON output.
double rounded(double v, double scale) {
    return std::round(v * scale) / scale;
}

// Prints the message to standard error and returns 2, the wrong-input status.
int invalid(const char* message) {
    std::cerr << message << '\n';
    return 2;
}
}  // namespace

int run_positions(std::vector<std::string> args) {
    CommonOptions options;
    if (!take_common_options(args, options)) return 2;
    // Once the common options are removed, exactly the date and the time must remain.
    if (args.size() != 2) {
        std::cerr << "Použití: horalun-cli positions DATUM ČAS [--json] [--data SOUBOR]\n";
        return 2;
    }
    ChartState state;
    state.dateText = args[0];
    state.timeText = args[1];

    // The checks run in order: date format, then presence of the date in the "efemeris" table
    // through its "datum" index, then the time, each with its own message.
    if (!parse_date_text(state.dateText)) return invalid("Nesprávný formát datumu !");
    Cursor ephemeris(Database::open(options.dataPath), "efemeris", true);
    ephemeris.selectIndex("datum");
    if (!ephemeris.findKey(state.dateText)) return invalid("Datum v databázi nenalezeno !");
    if (!clock_time_valid(state.timeText)) return invalid("Nesprávně zadaný čas !");

    std::string moonMotion, mercuryMotion;
    // The two motion texts, and state.dailyMotion that the output reads for each body, are filled
    // by this call before any position is computed.
    daily_motions(state, ephemeris, moonMotion, mercuryMotion);

    struct Row {
        PointKey key;
        double longitude;
        std::string sign, position;
        bool retrograde;
    };
    // The clock is Central European standard time, as the chart's before any summer-time shift.
    const auto clock = parse_clock_time(state, state.timeText);
    // An unparsed time would fall back to midnight (0 seconds), but clock_time_valid has already
    // refused such input.
    const Moment when{*parse_date_text(state.dateText), clock ? clock->seconds() : 0};
    EphemerisReader reader(ephemeris.sharedDatabase());
    std::vector<Row> rows;
    for (PointKey key : kBodyOrder) {
        const BodyPosition p = *body_at(reader, key, when);
        state.natalLon[key] = p.longitude;
        // The south node shares the north node's day (and its retrograde mark).
        const bool retro = key != PointKey::slunce && key != PointKey::mesic && p.retrograde;
        rows.push_back({key, p.longitude, std::string(p.signName()), p.text(), retro});
    }

    // With --json only the JSON object is printed, indented by two, with longitude and daily
    // motion rounded to six decimals.
    if (options.json) {
        nlohmann::ordered_json out;
        out["date"] = state.dateText;
        out["time"] = state.timeText;
        out["ut"] = moment_ut_text(when);
        out["bodies"] = nlohmann::ordered_json::array();
        for (const Row& r : rows) {
            out["bodies"].push_back({{"key", point_key_text(r.key)},
                                     {"longitude", rounded(r.longitude, 1e6)},
                                     {"sign", r.sign},
                                     {"position", r.position},
                                     {"retrograde", r.retrograde},
                                     {"daily_motion", rounded(state.dailyMotion[r.key], 1e6)}});
        }
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    std::cout << "Polohy pro " << state.dateText << ' ' << state.timeText
              << " (středoevropský čas)\n";
    for (const Row& r : rows) {
        // std::fixed and precision 4 stay set on cout, so the daily motion further along the line
        // is printed with four decimals too.
        std::cout << padded(std::string(point_key_text(r.key)), 9) << std::fixed
                  << std::setprecision(4) << std::setw(9) << r.longitude << "  "
                  << padded(r.sign, 10) << padded(r.position, 11) << std::setw(8)
                  << state.dailyMotion[r.key] << " °/den\n";
    }
    std::cout << "Rychlosti: Měsíc " << moonMotion << ", Merkur " << mercuryMotion << '\n';
    return 0;
}

}  // namespace horalun::cli
