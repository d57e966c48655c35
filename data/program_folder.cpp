/*
 * Picks the program's data folder from environment variables. It falls back from HORALUN_HOME to
 * XDG_DATA_HOME, then to HOME's .local/share, and finally to the current folder.
 */
#include "data/program_folder.h"

#include <cstdlib>

namespace horalun {

namespace {
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

std::string program_folder() {
    if (std::string home = environment("HORALUN_HOME"); !home.empty()) return home;
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty() || base.front() != '/') {
        const std::string home = environment("HOME");
        if (home.empty()) return ".";
        base = home + "/.local/share";
    }
    return base + "/horalun";
}

}  // namespace horalun
