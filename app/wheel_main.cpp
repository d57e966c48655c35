// horalun-wheel: the main window's chart wheel of one chart calculation, written as a PNG or
// SVG picture without a display. horalun-cli wheel runs it with its own arguments.
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/offscreen_program.h"
#include "core/chart_calculation.h"
#include "data/program_folder.h"
#include "data/text_format.h"
#include "search/aspect_search.h"
#include "ui/chart_report.h"
#include "ui/chart_wheel.h"
#include "ui/glyph_outlines.h"

namespace {

using namespace horalun;

// Printed after wheel-mode errors and passed to the chart-argument parser as the help text; the
// suffix check below prints it directly even in a path only wheel mode reaches.
const char* kUsage =
    "Použití: horalun-cli wheel --out SOUBOR.png|SOUBOR.svg [--size BODY] [--filter TEXT]\n"
    "  [--small-glyphs] [--plain] [VOLBY HOROSKOPU jako u chart] [--data SOUBOR]\n"
    "  kolo horoskopu jako v hlavním okně (druhý horoskop, volitelné body, aspekty a filtr)\n"
    "  --size: šířka obrázku v bodech, 400 až 4000 (výchozí 665 jako v okně)\n"
    "  --plain: jen kolo jako v okně, bez záhlaví, legendy a barvy druhého horoskopu\n";

// Chosen instead of kUsage when the first argument is "report", both for option errors and as the
// chart parser's help text.
const char* kReportUsage =
    "Použití: horalun-cli report --out SOUBOR.pdf [--page a4|letter] [VOLBY HOROSKOPU jako u\n"
    "  chart] [--data SOUBOR]\n"
    "  zpráva o horoskopu v PDF: kolo, polohy, domy, živly, aspekty, hodnoty planet a významy\n"
    "  stupňů (s --transit i druhý horoskop); --person dá do titulku jméno osoby\n"
    "  [--timeline-from DATUM [--timeline-years N] [--timeline-mars]]: přidá časovou osu\n"
    "  tranzitů (orbis 1°)\n";

// Inclusive bounds for --size: "400" and "4000" pass, "399" and "4001" are rejected with exit
// status 2.
constexpr int kMinSize = 400;
constexpr int kMaxSize = 4000;

// Filled by main and take_wheel_options; the fields of the mode not chosen keep their defaults and
// are never read.
struct WheelArguments {
    bool report = false;  // the PDF report instead of the wheel picture
    std::string out;
    // Width in points handed to write_wheel_picture; stays 665 unless --size is given.
    int size = 665;
    std::string filter;
    bool smallGlyphs = false;
    bool plain = false;  // the window's wheel alone: no title block, legend or colours
    std::string page = "a4";
    std::string timelineFrom;  // the report's timeline: its first date; none when empty
    // Checked to lie from 1 to kTimelineMaxYears when parsed, but used only when timelineFrom is
    // not empty.
    int timelineYears = 1;
    bool timelineMars = false;
};

// Takes the wheel's own options out of args; false (after a message) on a malformed one.
bool take_wheel_options(std::vector<std::string>& args, WheelArguments& w) {
    // Every argument not taken here, in its original order, so that the chart parser sees the
    // chart options afterwards.
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Which options take a value depends on the mode. In report mode --size and --filter are
        // not recognised and go to rest unchanged, and in wheel mode --page and the timeline
        // options do the same.
        const bool valued = a == "--out" || (w.report ? a == "--page" || a == "--timeline-from" ||
                                                            a == "--timeline-years"
                                                      : a == "--size" || a == "--filter");
        // Guards every args[++i] below. For example, with args {"--out"}, i=0 and 0+1 >= 1, so the
        // option is refused instead of reading past the end.
        if (valued && i + 1 >= args.size()) {
            std::cerr << "Volba " << a << " vyžaduje hodnotu.\n"
                      << (w.report ? kReportUsage : kUsage);
            return false;
        }
        if (w.report && a == "--page") {
            w.page = args[++i];
            if (w.page != "a4" && w.page != "letter") {
                std::cerr << "Formát stránky je a4 nebo letter (--page).\n";
                return false;
            }
        } else if (w.report && a == "--timeline-from") {
            w.timelineFrom = args[++i];
        } else if (w.report && a == "--timeline-years") {
            const std::string& v = args[++i];
            char* end = nullptr;
            // The end pointer rejects trailing text: "3x" stops at 'x' and fails. An empty value
            // is caught by v.empty(), and "0" fails the lower bound.
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > kTimelineMaxYears) {
                std::cerr << timeline_years_message() << '\n';
                return false;
            }
            w.timelineYears = int(n);
        } else if (w.report && a == "--timeline-mars") {
            w.timelineMars = true;
        } else if (w.report) {
            if (a == "--out")
                w.out = args[++i];
            else
                rest.push_back(a);
        } else if (a == "--out") {
            w.out = args[++i];
        } else if (a == "--filter") {
            w.filter = args[++i];
        } else if (a == "--size") {
            const std::string& v = args[++i];
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            // Same check as the timeline years. "665" gives n=665 with *end at the terminator and
            // is accepted.
            if (v.empty() || *end != '\0' || n < kMinSize || n > kMaxSize) {
                std::cerr << "Velikost obrázku musí být celé číslo od " << kMinSize << " do "
                          << kMaxSize << ".\n";
                return false;
            }
            w.size = int(n);
        } else if (a == "--small-glyphs") {
            w.smallGlyphs = true;
        } else if (a == "--plain") {
            w.plain = true;
        } else {
            rest.push_back(a);
        }
    }
    // From here args holds only what this function did not consume.
    args = std::move(rest);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0], the program path, is left out of args.
    std::vector<std::string> args(argv + 1, argv + argc);
    WheelArguments wheel;
    // "report ..." (from horalun-cli report) writes the PDF report.
    if (!args.empty() && args.front() == "report") {
        wheel.report = true;
        // Removed before any parsing so that "report" is not seen as a chart argument.
        args.erase(args.begin());
    }
    const char* usage = wheel.report ? kReportUsage : kUsage;
    // Exit status 2 on a malformed wheel option, matching the other usage errors in main.
    if (!take_wheel_options(args, wheel)) return 2;
    cli::CommonOptions common;
    cli::ChartOptions options;
    // A status of zero or more from the chart parser ends the program with that status; a negative
    // status lets main continue.
    if (const int status = cli::take_chart_arguments(args, common, options, usage); status >= 0)
        return status;
    if (common.json) {
        std::cerr << (wheel.report
                          ? "Zpráva se zapisuje jen jako PDF (--json zde nelze).\n"
                          : "Kolo horoskopu se zapisuje jen jako obrázek (--json zde nelze).\n")
                  << usage;
        return 2;
    }
    const QString out = QString::fromStdString(wheel.out);
    // Lowercased, so "KOLO.PNG" passes the check for png just as "kolo.png" does.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (wheel.report && (out.isEmpty() || suffix != u"pdf")) {
        std::cerr << "Zadejte soubor zprávy s příponou .pdf (--out).\n" << usage;
        return 2;
    }
    if (!wheel.report && (out.isEmpty() || (suffix != u"png" && suffix != u"svg"))) {
        std::cerr << "Zadejte soubor obrázku s příponou .png nebo .svg (--out).\n" << kUsage;
        return 2;
    }

    // None of the arguments is Qt's.
    cli::prepare_offscreen_program();
    // Qt is given a count of 1, so it sees only the program name and none of the wheel or chart
    // options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    // The lambda returns 0 on success, 1 when writing fails, 2 for a bad timeline date or failed
    // timeline, or the calculation's own status.
    return cli::run_picture_program([&] {
        cli::CommandSession command(common, options, true);
        ChartSession& session = command.session;
        const CalculationResult result = calculate_chart(session);
        // Nothing is written when the chart calculation fails.
        if (!result.ok()) return cli::calculation_exit_status(result);
        // Set after the calculation in session.window, which write_wheel_picture receives below.
        session.window.aspectFilter = wheel.filter;
        session.window.smallGlyphs = wheel.smallGlyphs;

        // The bitmaps of the data file's folder, else of the program's folder.
        std::string folder = common.folder();
        // slunce.bmp serves as the marker for a folder holding the bitmaps. When the program
        // folder also lacks it, the second check only warns and drawing goes on.
        if (!std::filesystem::exists(std::filesystem::path(folder) / "slunce.bmp"))
            folder = program_folder();
        if (!std::filesystem::exists(std::filesystem::path(folder) / "slunce.bmp"))
            std::cerr << "Obrázky planet ve složce " << folder
                      << " chybějí; kolo se kreslí z obrysů písma.\n";
        GlyphCache glyphs(QString::fromStdString(folder));
        draw_glyphs_from_outlines(glyphs);
        if (wheel.report) {
            std::optional<TransitTimeline> timeline;
            if (!wheel.timelineFrom.empty()) {
                // Parsed with the session's text format; an unreadable date ends with status 2
                // before any report is written.
                const auto from = parse_date_text(wheel.timelineFrom, session.format);
                if (!from) {
                    std::cerr << kSearchBadDateMessage << '\n';
                    return 2;
                }
                // The request starts from the chart state and the start date, then takes the years
                // and Mars choice from the options.
                TimelineRequest request = timeline_request(session.state, *from);
                request.years = wheel.timelineYears;
                request.mars = wheel.timelineMars;
                TimelineOutcome outcome = compute_transit_timeline(session.db, request);
                if (!outcome.ok()) {
                    std::cerr << outcome.message << '\n';
                    return 2;
                }
                timeline = std::move(outcome.timeline);
            }
            // Letter only for "letter"; every other value, which the parser limits to "a4", gives
            // A4. The timeline pointer is null without --timeline-from.
            const auto pages = write_chart_report(
                out, session, glyphs, wheel.page == "letter" ? QPageSize::Letter : QPageSize::A4,
                timeline ? &*timeline : nullptr);
            // An empty result means failure; otherwise it holds the page count printed in the
            // success message.
            if (!pages) {
                std::cerr << "Zprávu se nepodařilo uložit do souboru " << wheel.out << ".\n";
                return 1;
            }
            std::cout << "Zpráva (" << *pages << " str.) uložena do souboru " << wheel.out << ".\n";
            return 0;
        }
        // --plain passes default-constructed marks; otherwise the marks come from the session.
        const WheelMarks marks = wheel.plain ? WheelMarks{} : chart_wheel_marks(session);
        // The file is written through the QString form of the path, while messages print the
        // original wheel.out.
        if (!write_wheel_picture(out, wheel.size, session.state, session.inputs, session.window,
                                 glyphs, marks)) {
            std::cerr << "Obrázek se nepodařilo uložit do souboru " << wheel.out << ".\n";
            return 1;
        }
        return 0;
    });
}
