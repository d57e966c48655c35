// horalun-cli midpoints: the midpoints page of the search window for the natal chart.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_midpoints(std::vector<std::string> args);

}  // namespace horalun::cli
