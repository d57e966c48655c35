// The arguments and the computation of the transit timeline, shared by horalun-cli timeline
// (text and JSON) and horalun-timeline (the picture).
#pragma once

#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "predict/transit_timeline.h"

namespace horalun::cli {

extern const char* const kTimelineUsage;
inline constexpr const char* kTimelinePictureFileMessage =
    "Zadejte soubor obrázku s příponou .png, .svg nebo .pdf (--out).";

struct TimelineArguments {
    int fromDay = 0;
    int years = 1;
    bool mars = false;
    double orb = kTimelineDefaultOrb;
    std::string out;  // the picture's file; text or JSON when empty
};

// Reads the command's arguments (the chart options, --from, --years, --mars, --orb, --out,
// --json, --data). -1 to go on, else the exit status after the message (0 after --help).
int take_timeline_arguments(std::vector<std::string>& args, CommonOptions& common,
                            ChartOptions& chart, TimelineArguments& timeline);

struct ComputedTimeline {
    TransitTimeline timeline;
    std::string heading;  // timeline_heading with the natal date and clock
    TextFormat format;
};

// Computes the natal chart of the options (its text files written as by any chart command) and
// its timeline. -1 when done, else the exit status after the message.
int compute_timeline(const CommonOptions& common, const ChartOptions& chart,
                     const TimelineArguments& timeline, ComputedTimeline& out);

}  // namespace horalun::cli
