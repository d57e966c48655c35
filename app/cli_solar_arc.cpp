/*
 * Implements the solar-arc command: it checks `--years` and the optional
 * `--list-from`/`--list-years` span, computes the natal chart, and gets from `solar_arc` the arc
 * for that age, which is added to every natal point. It then pairs each directed point with each
 * natal point for each angle in `kSolarArcAspects`, keeping the pairs within `kOrb` and marking
 * whether they are applying. When a span is given, its calendar years are turned into ages and
 * `solar_arc_hits` lists the exact dates. Everything is printed either as one ordered JSON object
 * or as text under the chart heading.
 */
#include "app/cli_solar_arc.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli_chart_json.h"
#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "core/angle.h"
#include "core/aspects.h"
#include "core/chart_calculation.h"
#include "core/chart_input.h"
#include "core/zodiac.h"
#include "data/calendar.h"
#include "data/text_format.h"
#include "data/utf8.h"
#include "predict/solar_arc.h"

namespace horalun::cli {

namespace {

const char* kUsage =
    "Použití: horalun-cli solar-arc --years VĚK [--list-from ROK --list-years N]\n"
    "  [VOLBY HOROSKOPU] [--json] [--data SOUBOR]\n"
    "  (volby horoskopu vypíše horalun-cli chart --help)\n";

// The orb of the aspects listed at the age.
constexpr double kOrb = 1.0;

// Rounds to the given number of decimals, e.g. fixed(12.34567, 4) gives "12.3457".
std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

// Wrong input: the message and the usage go to stderr and the exit status is 2.
int usage_error(const std::string& what) {
    std::cerr << what << '\n' << kUsage;
    return 2;
}

// The whole text must be a number: strtod has to consume every character, so "30y" fails at 'y'.
// Empty text, non-finite values and values outside [low, high] also give nullopt, e.g. "30.5" with
// 0 and 120 gives 30.5.
std::optional<double> number(const std::string& text, double low, double high) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(v) || v < low || v > high) return std::nullopt;
    return v;
}

}  // namespace

int run_solar_arc(std::vector<std::string> args) {
    CommonOptions common;
    ChartOptions options;
    std::map<std::string, std::string> values;
    // A status of 0 or more ends the command with that status; the values of the three options are
    // collected in `values`.
    if (const int status = take_command_arguments(
            args, common, options, kUsage,
            {.valueNames = {"--years", "--list-from", "--list-years"}, .values = &values});
        status >= 0)
        return status;
    if (!values.count("--years")) return usage_error("Zadejte věk: --years VĚK.");
    const auto age = number(values["--years"], 0, 120);
    if (!age) return usage_error("--years je věk v letech od 0 do 120.");
    // Giving either span option turns listing on, so both must then be valid. A missing one is
    // read by `values[...]` as empty text, which `number` rejects.
    const bool listing = values.count("--list-from") || values.count("--list-years");
    std::optional<double> listFrom, listYears;
    if (listing) {
        listFrom = number(values["--list-from"], 1800, 2200);
        listYears = number(values["--list-years"], 1, 120);
        // The span must be whole numbers: 2020 passes, 2020.5 fails.
        if (!listFrom || !listYears || *listFrom != std::floor(*listFrom) ||
            *listYears != std::floor(*listYears))
            return usage_error("--list-from je rok a --list-years počet let (1 až 120).");
    }

    CommandSession command(common, options, true);
    ChartSession& session = command.session;
    // Chart errors map to their own exit status through `calculation_exit_status`.
    const CalculationResult chart = calculate_chart(session);
    if (!chart.ok()) return calculation_exit_status(chart);
    warn_unwritten_files(session);

    const Moment birth = session.natalMoment;
    const auto arc = solar_arc(session.ephemeris, birth, *age);
    // No arc for the age ends the command with status 2.
    if (!arc) {
        std::cerr << kDateNotFoundMessage << '\n';
        return 2;
    }
    const std::vector<SolarArcPoint> points =
        solar_arc_points(session.state.natalLon, session.state.cusp);

    // The aspects of the directed points to the natal ones within the orb at the age; a directed
    // point always moves on, so an aspect not yet exact is applying.
    struct Near {
        PointKey directed, natal;
        int aspect;
        // The absolute distance from the exact angle, so the sign is lost here.
        double orb;
        // True when a further step of the directed point brings the distance closer to the
        // aspect's angle.
        bool applying;
    };
    std::vector<Near> near;
    // Every directed point is tried against every natal point, its own natal place included.
    for (const SolarArcPoint& d : points)
        for (const SolarArcPoint& n : points)
            for (int aspect : kSolarArcAspects) {
                const double directed = normalized_degrees(d.longitude + *arc);
                const double gap = circular_distance(directed, n.longitude);
                // A signed deviation that is kept only within kOrb, e.g. a gap of 89.4 against 90
                // gives −0.6, which is inside 1°.
                const double orb = gap - aspect;
                if (std::abs(orb) > kOrb) continue;
                // Moving on brings the distance nearer the aspect's angle when applying.
                const double later =
                    circular_distance(normalized_degrees(directed + 0.01), n.longitude);
                near.push_back({d.key, n.key, aspect, std::abs(orb),
                                std::abs(later - aspect) < std::abs(orb)});
            }

    std::vector<SolarArcHit> hits;
    if (listing) {
        // The birth as a fractional day serial, with the clock time added as a fraction of a day.
        const double birthSerial = birth.serialDay + birth.clockSeconds / double(kDaySeconds);
        // The span runs from 1 January of `--list-from` to 1 January after its last year,
        // converted to ages in years of 365.2422 days. For example, 2020 with 3 years covers 2020
        // through 2022.
        const double from = (serial_from_ymd(int(*listFrom), 1, 1) - birthSerial) / 365.2422;
        const double to =
            (serial_from_ymd(int(*listFrom + *listYears), 1, 1) - birthSerial) / 365.2422;
        // Ages before birth are not searched, because the start is clamped at 0.
        hits = solar_arc_hits(session.ephemeris, birth, points, std::max(0.0, from), to);
    }
    const TextFormat& f = session.format;
    const auto position = [](double lon) {
        const SignPosition p = sign_position(lon);
        return p.text() + " " + std::string(p.signName());
    };

    if (common.json) {
        nlohmann::ordered_json out;
        out["natal_ut"] = moment_ut_text(birth);
        out["age"] = *age;
        // Degrees are rounded to 6 decimals, e.g. 12.3456789 becomes 12.345679.
        out["arc"] = std::round(*arc * 1e6) / 1e6;
        out["points"] = nlohmann::ordered_json::array();
        for (const SolarArcPoint& p : points)
            out["points"].push_back(
                {{"key", point_key_text(p.key)},
                 {"natal", std::round(p.longitude * 1e6) / 1e6},
                 {"directed", std::round(normalized_degrees(p.longitude + *arc) * 1e6) / 1e6}});
        out["aspects"] = nlohmann::ordered_json::array();
        for (const Near& n : near)
            out["aspects"].push_back({{"directed", point_key_text(n.directed)},
                                      {"natal", point_key_text(n.natal)},
                                      {"aspect", n.aspect},
                                      {"orb", std::round(n.orb * 1e6) / 1e6},
                                      {"applying", n.applying}});
        // Without a span this is null; with a span it is an array, which stays [] when no exact
        // aspect falls in it.
        out["exact"] = listing ? nlohmann::ordered_json::array() : nlohmann::ordered_json(nullptr);
        for (const SolarArcHit& h : hits)
            out["exact"].push_back({{"date", format_date_text(h.serialDay, f)},
                                    {"age", std::round(h.ageYears * 1e4) / 1e4},
                                    {"directed", point_key_text(h.directed)},
                                    {"natal", point_key_text(h.natal)},
                                    {"aspect", h.aspect}});
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    print_chart_heading(session, std::cout);
    // The age is printed exactly as typed in `--years`, not as the parsed number.
    std::cout << "Solární oblouk ve věku " << values["--years"] << " let: " << arc_text(*arc)
              << " (" << fixed(*arc, 4) << "°)\n";
    std::cout << padded("Bod", 16) << padded("Radix", 22) << "Direkce\n";
    for (const SolarArcPoint& p : points)
        std::cout << padded(std::string(solar_arc_point_name(p.key)), 16)
                  << padded(position(p.longitude), 22)
                  << position(normalized_degrees(p.longitude + *arc)) << '\n';
    std::cout << "Aspekty direkcí k radixu (orbis " << fixed(kOrb, 0) << "°):\n";
    for (const Near& n : near)
        std::cout << "  dir. " << solar_arc_point_name(n.directed) << " "
                  << major_aspect_name(n.aspect) << " " << solar_arc_point_name(n.natal)
                  << ", orbis " << fixed(n.orb, 2) << "°, "
                  << (n.applying ? "blíží se" : "vzdaluje se") << '\n';
    if (listing) {
        // The last year shown is one less than the year of the span's end, because the end is 1
        // January of the following year.
        std::cout << "Přesné aspekty " << int(*listFrom) << "–" << int(*listFrom + *listYears) - 1
                  << ":\n";
        for (const SolarArcHit& h : hits)
            std::cout << "  " << format_date_text(h.serialDay, f) << "  dir. "
                      << solar_arc_point_name(h.directed) << " " << major_aspect_name(h.aspect)
                      << " " << solar_arc_point_name(h.natal) << '\n';
    }
    return 0;
}

}  // namespace horalun::cli
