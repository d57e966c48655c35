// The chart command's output, shared by the commands that show a computed chart: the JSON
// object and the text of the main window's panels.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "core/chart_calculation.h"

namespace horalun::cli {

// How a chart's clock was read: zone (null for Central European or mean time), abbreviation,
// mean-time mark, UTC offset ("+01:13:08" and in seconds), the UT moment and the label.
nlohmann::ordered_json clock_json(const ClockUse& clock);

// A chart moment as the Universal Time of the JSON outputs, "1966-04-24T08:03:00Z".
std::string moment_ut_text(const Moment& moment);

// The chart of the session's last successful calculation as the chart command prints it.
nlohmann::ordered_json chart_json(ChartSession& session);
// The positions, houses, elements, speeds, aspects and degree meanings as text.
void print_chart_panels(ChartSession& session, std::ostream& out);

// The charts' inputs as computed, the year written out ("24.4.66" shows as 24.4.2066): a line
// "Horoskop: 24.4.1966 9:03, 14E25 50N05", and one of the second chart when it is on.
void print_chart_heading(ChartSession& session, std::ostream& out);

}  // namespace horalun::cli
