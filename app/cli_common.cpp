// The options every subcommand shares: --json and --data.
#include <filesystem>
#include <iostream>

#include "app/cli_commands.h"
#include "data/program_folder.h"

namespace horalun::cli {

// The folder of the data file. A bare file name such as "data.tdb" has an empty parent, so "." is
// used and text files go to the current directory.
std::string CommonOptions::folder() const {
    const std::filesystem::path parent = std::filesystem::path(dataPath).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool take_common_options(std::vector<std::string>& args, CommonOptions& options) {
    // The default path is set before the scan, so any --data overrides it, and a repeated --data
    // keeps the last value.
    options.dataPath = (std::filesystem::path(program_folder()) / "data.tdb").string();
    std::vector<std::string> rest;
    // Every other argument is kept in its original order and becomes the new args once the scan
    // has succeeded.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            options.json = true;
        } else if (args[i] == "--data") {
            // A --data with no following argument is rejected and args is left untouched.
            if (i + 1 >= args.size()) {
                std::cerr << "Volba --data vyžaduje cestu k souboru.\n";
                return false;
            }
            options.dataPath = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    args = std::move(rest);
    return true;
}

}  // namespace horalun::cli
