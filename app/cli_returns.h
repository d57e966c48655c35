// horalun-cli return and secondary: the solar or lunar return and the secondary direction of
// the natal chart given by the chart options, with the computed chart.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_return(std::vector<std::string> args);
int run_secondary(std::vector<std::string> args);

}  // namespace horalun::cli
