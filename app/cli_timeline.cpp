/*
 * Implements the timeline command. The arguments are read through `take_timeline_arguments`; with
 * `--out` the work passes to `horalun-timeline`, and otherwise `compute_timeline` fills a
 * `ComputedTimeline`. The result is printed either as a JSON object or as an aligned text table,
 * and both printers read only that structure and its text format.
 */
#include "app/cli_timeline.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli_timeline_request.h"
#include "app/cli_wheel.h"
#include "core/aspects.h"
#include "data/text_format.h"

namespace horalun::cli {

namespace {

using json = nlohmann::ordered_json;

// The moment's text is split at its first blank into date and clock time, and the UT moment is
// added in ISO form.
json moment_json(const TimelineMoment& m, const TextFormat& f) {
    const std::string text = timeline_moment_text(m, f);
    const size_t blank = text.find(' ');
    return {{"date", text.substr(0, blank)},
            {"time", text.substr(blank + 1)},
            {"ut", format_iso_ut(m.ut)}};
}

void print_json(const ComputedTimeline& c) {
    const TransitTimeline& t = c.timeline;
    const TextFormat& f = c.format;
    json bars = json::array();
    for (const TransitBar& b : t.bars) {
        json exact = json::array();
        for (const TimelineMoment& m : b.exact) exact.push_back(moment_json(m, f));
        bars.push_back({{"transit", timeline_point_name(b.transit)},
                        {"aspect", major_aspect_name(b.aspect)},
                        {"angle", int(b.angle)},
                        {"natal", timeline_point_name(b.natal)},
                        {"label", b.label()},
                        {"start", moment_json(b.start, f)},
                        {"startClipped", b.startClipped},
                        {"end", moment_json(b.end, f)},
                        {"endClipped", b.endClipped},
                        {"exact", exact}});
    }
    // The span's last date printed is the day before `toDay`. For example, a `toDay` of 1 January
    // 2025 reads as 31 December 2024.
    const json out = {{"heading", c.heading},
                      {"from", format_date_text(t.fromDay, f)},
                      {"to", format_date_text(t.toDay - 1, f)},
                      {"years", t.years},
                      {"orb", t.orb},
                      {"mars", t.mars},
                      {"start", moment_json(t.start, f)},
                      {"end", moment_json(t.end, f)},
                      {"bars", bars}};
    std::cout << out.dump(2) << '\n';
}

void print_text(const ComputedTimeline& c) {
    const TransitTimeline& t = c.timeline;
    std::cout << c.heading << '\n';
    // With no bars, only the heading and the empty-timeline text are printed.
    if (t.bars.empty()) {
        std::cout << kTimelineEmptyText << '\n';
        return;
    }
    // Each column is padded to a fixed width (8, 10, 9, 17, 17) with one blank between, and the
    // exact moments come last.
    const auto line = [](const std::string& transit, const std::string& aspect,
                         const std::string& natal, const std::string& start, const std::string& end,
                         const std::string& exact) {
        std::string text = padded(transit, 8) + ' ' + padded(aspect, 10) + ' ' + padded(natal, 9) +
                           ' ' + padded(start, 17) + ' ' + padded(end, 17) + ' ' + exact;
        // Trailing blanks are cut, so a row with no exact moments ends at its last column's text.
        text.erase(text.find_last_not_of(' ') + 1);
        std::cout << text << '\n';
    };
    line("Tranzit", "Aspekt", "K bodu", "Začátek", "Konec", "Přesně");
    bool clipped = false;
    for (const TransitBar& b : t.bars) {
        std::string exact;
        for (const TimelineMoment& m : b.exact)
            exact += (exact.empty() ? "" : ", ") + timeline_moment_text(m, c.format);
        line(std::string(timeline_point_name(b.transit)), std::string(major_aspect_name(b.aspect)),
             std::string(timeline_point_name(b.natal)),
             (b.startClipped ? "<" : "") + timeline_moment_text(b.start, c.format),
             timeline_moment_text(b.end, c.format) + (b.endClipped ? ">" : ""), exact);
        clipped = clipped || b.startClipped || b.endClipped;
    }
    // The legend for '<' and '>' appears only when some bar was clipped.
    if (clipped) std::cout << "< začíná před zadaným obdobím, > trvá i po něm\n";
}

}  // namespace

int run_timeline(std::vector<std::string> args) {
    // `take_timeline_arguments` receives `args` by reference. `given` keeps the command line as
    // typed for `horalun-timeline`, which parses it again itself.
    const std::vector<std::string> given = args;
    CommonOptions common;
    ChartOptions chart;
    TimelineArguments timeline;
    if (const int status = take_timeline_arguments(args, common, chart, timeline); status >= 0)
        return status;
    // `exec_beside` returns only when the program cannot be started.
    if (!timeline.out.empty()) return exec_beside("horalun-timeline", given);
    ComputedTimeline computed;
    // -1 means the timeline was computed; any other value is already the exit status.
    if (const int status = compute_timeline(common, chart, timeline, computed); status >= 0)
        return status;
    if (common.json)
        print_json(computed);
    else
        print_text(computed);
    return 0;
}

}  // namespace horalun::cli
