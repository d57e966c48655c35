// horalun-timeline: the transit timeline of one chart written as a PNG, SVG or PDF picture
// without a display. horalun-cli timeline --out runs it with its own arguments.
#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli_timeline_request.h"
#include "app/offscreen_program.h"
#include "ui/qt_text.h"
#include "ui/timeline_picture.h"

using namespace horalun;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    cli::CommonOptions common;
    cli::ChartOptions chart;
    cli::TimelineArguments timeline;
    if (const int status = cli::take_timeline_arguments(args, common, chart, timeline); status >= 0)
        return status;
    if (timeline.out.empty()) {
        std::cerr << cli::kTimelinePictureFileMessage << '\n' << cli::kTimelineUsage;
        return 2;
    }
    // None of the arguments is Qt's.
    cli::prepare_offscreen_program();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return cli::run_picture_program([&] {
        cli::ComputedTimeline computed;
        if (const int status = cli::compute_timeline(common, chart, timeline, computed);
            status >= 0)
            return status;
        TimelinePictureOptions options;
        options.title = q(computed.heading);
        options.dateSeparator = computed.format.dateSeparator;
        QString error;
        if (!write_timeline_picture(QString::fromStdString(timeline.out), computed.timeline,
                                    options, &error)) {
            std::cerr << error.toStdString() << '\n';
            return 1;
        }
        return 0;
    });
}
