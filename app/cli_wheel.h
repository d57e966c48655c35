// horalun-cli wheel: the chart wheel as a picture, drawn by the horalun-wheel program (Qt)
// beside horalun-cli, so that the other subcommands start without Qt's libraries.
#pragma once

#include <string>
#include <vector>

namespace horalun::cli {

// Replaces this process with the program `name` beside this one, given `args`; returns 1 when
// it cannot.
int exec_beside(const std::string& name, std::vector<std::string> args);

// Replaces this process with horalun-wheel and the same arguments; returns 1 when it cannot.
int run_wheel(std::vector<std::string> args);

}  // namespace horalun::cli
