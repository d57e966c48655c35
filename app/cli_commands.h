// Subcommands of horalun-cli. Each returns the exit status: 0 success, 2 invalid input (Czech
// message on standard error), 1 any other failure.
#pragma once

#include <string>
#include <vector>

#include "data/utf8.h"

namespace horalun::cli {

// Options common to every subcommand, taken out of the argument list.
struct CommonOptions {
    bool json = false;
    std::string dataPath;  // data.tdb of the program's folder unless --data names another
    // The folder of the data file, where a calculation writes its text files.
    std::string folder() const;
};

// Removes --json and --data PATH from args. Returns false (and prints why) on a malformed option.
bool take_common_options(std::vector<std::string>& args, CommonOptions& options);

// Pads to a width in characters, not bytes (signs and positions hold UTF-8 letters and "°").
inline std::string padded(const std::string& text, size_t width) {
    const size_t chars = utf8::length(text);
    return chars < width ? text + std::string(width - chars, ' ') : text;
}

int run_positions(std::vector<std::string> args);
int run_chart(std::vector<std::string> args);

}  // namespace horalun::cli
