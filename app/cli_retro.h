// horalun-cli retro: the significant dates (retrograde starts and ends) of a span of years,
// written to retro.txt as the significant-dates command does.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_retro(std::vector<std::string> args);

}  // namespace horalun::cli
