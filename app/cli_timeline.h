// horalun-cli timeline: the transit timeline of a chart as text or JSON; with --out its picture,
// drawn by horalun-timeline (Qt) beside horalun-cli.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_timeline(std::vector<std::string> args);

}  // namespace horalun::cli
