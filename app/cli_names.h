// horalun-cli names, towns and places: listing and searching the persons, the towns and the places
// of the world atlas, and the export and import of the names table through "jmena_export.txt" and
// "jmena_export1.txt".
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

int run_names(std::vector<std::string> args);
int run_towns(std::vector<std::string> args);
int run_places(std::vector<std::string> args);

}  // namespace horalun::cli
