// horalun-cli solar-arc: the natal points directed by the solar arc of an age, their aspects to
// the natal points, and the dates of the exact aspects in a span of years.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_solar_arc(std::vector<std::string> args);

}  // namespace horalun::cli
