// The chart command's output, shared by the commands that show a computed chart: the JSON
// object and the text of the main window's panels.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "core/chart_calculation.h"

namespace horalun::cli {

// The chart of the session's last successful calculation as the chart command prints it.
nlohmann::ordered_json chart_json(ChartSession& session);
// The positions, houses, elements, speeds, aspects and degree meanings as text.
void print_chart_panels(ChartSession& session, std::ostream& out);

}  // namespace horalun::cli
