// What several benchmarks share: a copy of the generated data.tdb in a folder of the build tree
// on the disk, and one horalun-cli process run from start to exit.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace horalun::bench {

// A fresh copy of data.tdb in HORALUN_BENCH_DISK_DIR/`name`; empty (the benchmark skipped) when
// the data is missing or the folder lies in memory, where a commit costs nothing.
inline std::filesystem::path disk_data_copy(benchmark::State& state, const std::string& name) {
    namespace fs = std::filesystem;
    if (!fs::exists(HORALUN_DATA_FILE)) {
        state.SkipWithError("data.tdb has not been generated");
        return {};
    }
    const fs::path dir = fs::path(HORALUN_BENCH_DISK_DIR) / name;
    fs::create_directories(dir);
    struct statfs info {};
    constexpr long kTmpfs = 0x01021994, kRamfs = 0x858458f6;
    if (statfs(dir.c_str(), &info) != 0 || long(info.f_type) == kTmpfs ||
        long(info.f_type) == kRamfs) {
        state.SkipWithError("the build folder is not on a disk");
        return {};
    }
    fs::copy_file(HORALUN_DATA_FILE, dir / "data.tdb", fs::copy_options::overwrite_existing);
    return dir / "data.tdb";
}

// Runs horalun-cli with `args` to its end, standard output thrown away; false (the benchmark
// skipped) when it cannot start or fails.
inline bool run_cli(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(HORALUN_CLI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started =
        posix_spawn(&pid, HORALUN_CLI, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) {
        state.SkipWithError("cannot start horalun-cli");
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("horalun-cli failed");
        return false;
    }
    return true;
}

}  // namespace horalun::bench
