// horalun-cli values: the planet values of the chart given by the chart options, and with a
// second chart the values of that chart rated as a natal chart.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_values(std::vector<std::string> args);

}  // namespace horalun::cli
