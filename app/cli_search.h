// horalun-cli search, lunations and counts: the aspect date search of the search window, its
// three ready-made Sun-Moon searches and the aspect counts, on the chart computed as `chart` does.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_search(std::vector<std::string> args);
int run_lunations(std::vector<std::string> args);
int run_counts(std::vector<std::string> args);

}  // namespace horalun::cli
