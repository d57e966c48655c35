// horalun-cli return, secondary and retro on a temporary copy of the generated data.tdb: the
// JSON shapes, the written retro.txt and the exit status of refused input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "data/text_file.h"

namespace {

namespace fs = std::filesystem;

// The exit code of one CLI run and its captured standard output. status stays -1 when the process
// did not exit normally.
struct CliRun {
    int status = -1;
    std::string out;
};

class CliPredictTest : public ::testing::Test {
  protected:
    // Each test works on its own copy of the generated data file, in a folder named by the process
    // id. retro writes retro.txt beside that copy, and the folder is removed afterwards.
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("horalun_cli_predict_" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::copy_file(HORALUN_GENERATED_DATA, dir / "data.tdb",
                      fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(dir); }

    // --data points the CLI at the copy, and standard error goes to /dev/null so that out holds
    // only the JSON. The pclose status is decoded with WIFEXITED and WEXITSTATUS.
    CliRun cli(const std::string& args) {
        const std::string command = std::string(HORALUN_CLI) + " " + args + " --data " +
                                    (dir / "data.tdb").string() + " 2>/dev/null";
        CliRun r;
        FILE* p = popen(command.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    fs::path dir;
};

TEST_F(CliPredictTest, ReturnAndSecondaryJson) {
    // For a birth on 24.4.1966, the solar return of 2087 falls on 23.4.2087 in summer time. The
    // chart's inputs echo that date.
    const CliRun solar = cli("return solar --year 2087 --date 24.4.1966 --time 9:03 --json");
    ASSERT_EQ(solar.status, 0);
    const auto s = nlohmann::json::parse(solar.out);
    EXPECT_EQ(s["date"], "23.4.2087");
    EXPECT_TRUE(s["summer"].get<bool>());
    EXPECT_FALSE(s["winter"].get<bool>());
    EXPECT_EQ(s["chart"]["inputs"]["date"], s["date"]);
    EXPECT_EQ(s["chart"]["natal"]["bodies"][0]["position"], "3° 41'");

    // Thirty years of secondary progression is about thirty days after birth, 24.5.1966, with the
    // birth time kept.
    const CliRun secondary = cli("secondary --years 30 --date 24.4.1966 --time 9:03 --json");
    ASSERT_EQ(secondary.status, 0);
    const auto d = nlohmann::json::parse(secondary.out);
    EXPECT_EQ(d["date"], "24.5.1966");
    EXPECT_EQ(d["time"], "9:03");
}

// Over 1900 Mercury and Venus give eight events. The first starts at 14:22 local time while its ut
// field reads 13:22:01Z, one hour earlier. retro.txt begins with the same event written in words.
TEST_F(CliPredictTest, RetroWritesTheFileAndPrintsEvents) {
    const CliRun r = cli("retro --from 1.1.1900 --years 1 --bodies merkur,venuse --json");
    ASSERT_EQ(r.status, 0);
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["events"].size(), 8u);
    EXPECT_EQ(j["events"][0], nlohmann::json({{"date", "15.3.1900"},
                                              {"time", "14:22"},
                                              {"ut", "1900-03-15T13:22:01Z"},
                                              {"body", "merkur"},
                                              {"event", "start"}}));
    EXPECT_EQ(j["events"][1]["event"], "end");
    const std::string file = horalun::read_text_file((dir / "retro.txt").string());
    EXPECT_EQ(file.substr(0, file.find('\n')), "15.3.1900 Merkur  Retro začátek");
}

// Each of these argument sets is refused, and every refusal must exit with status 2.
TEST_F(CliPredictTest, RefusedInputExitsWithTwo) {
    for (const char* args :
         {"return solar --year 2300", "return lunar --year 2000 --month 13", "return weekly",
          "retro --from 1.1.1700 --years 1", "retro --from 1.1.1900 --years 0",
          "retro --from 1.1.1900 --years 1 --bodies slunce", "secondary --years x"})
        EXPECT_EQ(cli(args).status, 2) << args;
}

}  // namespace
