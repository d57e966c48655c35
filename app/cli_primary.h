// horalun-cli primary: the primary directions of the natal chart given by the chart options, with
// the rows they record in direkce.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_primary(std::vector<std::string> args);

}  // namespace horalun::cli
