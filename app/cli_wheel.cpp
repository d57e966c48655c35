/*
 * Starts the picture programs that sit beside horalun-cli by replacing the current process with
 * them. The program's own folder is found through /proc/self/exe, and `run_wheel` hands its
 * arguments on unchanged.
 */
#include "app/cli_wheel.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace horalun::cli {

int exec_beside(const std::string& name, std::vector<std::string> args) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Only the program beside this one runs, never one found in the working folder.
    if (ec || self.empty()) {
        std::cerr << "Složku programu horalun-cli nelze zjistit: " << ec.message() << '\n';
        return 1;
    }
    const std::string program = (self.parent_path() / name).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    // These pointers point into `args`, which as a by-value parameter lives until `execv`.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Both output buffers are flushed first, because `execv` replaces the process and any buffered
    // text would be lost.
    std::cout.flush();
    std::fflush(stdout);
    execv(program.c_str(), argv.data());
    // `execv` returns only on failure; `errno` then gives the reason.
    std::cerr << "Program " << program << " nelze spustit: " << std::strerror(errno) << '\n';
    return 1;
}

int run_wheel(std::vector<std::string> args) {
    return exec_beside("horalun-wheel", std::move(args));
}

}  // namespace horalun::cli
