/*
 * Reads and checks the timeline's arguments and computes its timeline for two callers: the
 * timeline command (text or JSON) and the `horalun-timeline` picture program. Each caller first
 * calls `take_timeline_arguments` and then `compute_timeline`. Both functions return -1 to go on,
 * or an exit status once their message has been written to stderr.
 */
#include "app/cli_timeline_request.h"

#include <cmath>
#include <iostream>
#include <map>

#include "core/chart_calculation.h"
#include "data/text_format.h"
#include "search/aspect_search.h"

namespace horalun::cli {

const char* const kTimelineUsage =
    "Použití: horalun-cli timeline --from DATUM [--years N] [--mars] [--orb STUPNĚ]\n"
    "  [--out SOUBOR.png|SOUBOR.svg|SOUBOR.pdf | --json] [VOLBY HOROSKOPU] [--data SOUBOR]\n"
    "  časová osa tranzitů Jupiteru až Pluta (s --mars i Marsu) k deseti tělesům,\n"
    "  ascendentu a MC horoskopu hlavními aspekty: období v orbisu a přesné aspekty\n"
    "  --years: počet let od data (výchozí 1), --orb: orbis ve stupních (výchozí 1)\n"
    "  (volby horoskopu vypíše horalun-cli chart --help)\n";

namespace {

// Prints the message, optionally followed by the usage, and gives exit status 2.
int refuse(const std::string& what, bool withUsage = false) {
    std::cerr << what << '\n';
    if (withUsage) std::cerr << kTimelineUsage;
    return 2;
}

// Only ASCII digits are accepted, so "12" passes while "+2", " 2" and "1.5" fail.
bool digits_only(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int take_timeline_arguments(std::vector<std::string>& args, CommonOptions& common,
                            ChartOptions& chart, TimelineArguments& timeline) {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    if (const int status =
            take_command_arguments(args, common, chart, kTimelineUsage,
                                   {.valueNames = {"--from", "--years", "--orb", "--out"},
                                    .values = &values,
                                    .flagNames = {"--mars"},
                                    .flags = &flags});
        status >= 0)
        return status;
    // `--from` is required; without it the usage is printed as well.
    if (!values.count("--from")) return refuse("Zadejte počáteční datum: --from DATUM.", true);
    const auto from = parse_date_text(values["--from"]);
    if (!from) return refuse(std::string(kSearchBadDateMessage));
    timeline.fromDay = *from;
    if (values.count("--years")) {
        const std::string& y = values["--years"];
        // Because `||` stops early, `stoi` only ever sees at most three digits and cannot
        // overflow. For example, "1000" fails on its length and "0" fails the lower bound.
        if (!digits_only(y) || y.size() > 3 || std::stoi(y) < 1 || std::stoi(y) > kTimelineMaxYears)
            return refuse(timeline_years_message());
        timeline.years = std::stoi(y);
    }
    if (values.count("--orb")) {
        const auto orb = parse_float_text(values["--orb"]);
        // The orb must be finite, greater than 0 and at most kTimelineMaxOrb.
        if (!orb || !std::isfinite(*orb) || *orb <= 0 || *orb > kTimelineMaxOrb)
            return refuse(timeline_orb_message());
        timeline.orb = *orb;
    }
    // `--mars` given once or more switches Mars on.
    timeline.mars = !flags.empty();
    if (values.count("--out")) {
        timeline.out = values["--out"];
        // The extension after the last dot is lowercased, so "a.PNG" is accepted. A name without a
        // dot has no extension and is refused.
        const auto dot = timeline.out.rfind('.');
        std::string suffix = dot == std::string::npos ? "" : timeline.out.substr(dot + 1);
        for (char& c : suffix) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (suffix != "png" && suffix != "svg" && suffix != "pdf")
            return refuse(kTimelinePictureFileMessage, true);
        // A picture and JSON cannot both be requested.
        if (common.json)
            return refuse("Časová osa se vypíše buď jako obrázek (--out), nebo jako JSON (--json).",
                          true);
    }
    return -1;
}

int compute_timeline(const CommonOptions& common, const ChartOptions& chart,
                     const TimelineArguments& timeline, ComputedTimeline& out) {
    CommandSession command(common, chart, true);
    ChartSession& session = command.session;
    const CalculationResult result = calculate_chart(session);
    if (!result.ok()) return calculation_exit_status(result);
    warn_unwritten_files(session);

    // The request starts from the natal state and the start day, and then takes the years, Mars
    // and the orb from the arguments.
    TimelineRequest request = timeline_request(session.state, timeline.fromDay);
    request.years = timeline.years;
    request.mars = timeline.mars;
    request.orb = timeline.orb;
    TimelineOutcome outcome = compute_transit_timeline(command.db, request);
    // A timeline failure prints its message and gives status 2.
    if (!outcome.ok()) return refuse(outcome.message);
    out.format = session.format;
    out.timeline = std::move(outcome.timeline);
    // The heading is given the natal date and time as entered, joined by a blank.
    out.heading = timeline_heading(out.timeline,
                                   session.inputs.text(InputField::NatalDate) + " " +
                                       session.inputs.text(InputField::NatalTime),
                                   out.format);
    return -1;
}

}  // namespace horalun::cli
