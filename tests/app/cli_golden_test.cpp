// horalun-cli pinned byte for byte: each call's exit status, standard output, standard error and
// the text files it writes, against the expected files in tests/app/golden/. After a deliberate
// change of an output, run this test with HORALUN_UPDATE_GOLDEN=1 to rewrite the expected files,
// and review the difference before committing it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One CLI call together with its setup. name is used for the expected file, the temporary folder
// and the gtest parameter name, so each name must be unique and made only of letters, digits and
// underscores.
struct GoldenCase {
    const char* name;
    std::vector<std::string> args;  // --data is added
    bool files = false;             // pin aspekty.txt and uhly_prvku.txt too
    // The two export files are written into the case's folder before any `before` call runs, so an
    // import among those calls reads them.
    bool namesFiles = false;        // start with the export files of three persons
    std::vector<std::vector<std::string>> before = {};  // calls run first, output not pinned
    bool exportFiles = false;          // pin jmena_export.txt and jmena_export1.txt (Windows-1250)
    // Replaces only jmena_export.txt. The notes file jmena_export1.txt always gets kNamesNotes.
    const char* namesLines = nullptr;  // with namesFiles: these fields lines instead
    // When set, run_case drops the atlas table from the case's own copy of the data file before
    // any call runs.
    bool withoutAtlas = false;         // the data file of a version before the atlas
};

// gtest calls this to print a parameter in failure messages; without it, the struct would be shown
// as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

// The birth place shared by chart() and by the calls in CliSideFiles.
const std::vector<std::string> kPlace = {"--lon", "14E25", "--lat", "50N05"};

// extra is appended after the fixed date, time and place. error_repeated_chart_option relies on
// this: its --time comes after the fixed one.
std::vector<std::string> chart(std::vector<std::string> extra) {
    std::vector<std::string> a = {"chart", "--date", "24.4.1966", "--time", "9:03"};
    a.insert(a.end(), kPlace.begin(), kPlace.end());
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// Three persons as the names export writes them (Windows-1250, CR LF), one with an empty line
// inside its note.
const char* const kNamesLines =
    "Jan|Nov\xE1k|24.4.1966|9:03|14E25|50N05|Praha|jan@example.cz|False|\r\n"
    "Eva|\x8A\x9D"
    "astn\xE1|15.7.1985|14:30|16E36|49N12|Brno||True|\r\n"
    "Petr|\xC8"
    "ern\xFD|2.1.1990|23:40|14E25|50N05|Plze\xF2||False|\r\n";
const char* const kNamesNotes =
    "/*p*prvn\xED \xF8\xE1"
    "dek\r\n\r\nt\xF8"
    "et\xED*p*/\r\n/*p**p*/\r\n/*p*jedna*p*/\r\n";
// Used both as a case's own arguments and as a setup call in `before`.
const std::vector<std::string> kImport = {"names", "import"};

// Entries are aggregate-initialized by position: name, args, files, namesFiles, before,
// exportFiles, namesLines, withoutAtlas. The last entry uses designated initializers to set
// withoutAtlas alone; the designators must keep the declaration order.
const GoldenCase kCases[] = {
    {"natal", chart({}), true},
    {"natal_json", chart({"--json"})},
    {"house_aspects", chart({"--house-aspects"})},
    {"minor_aspects", chart({"--minor-aspects"}), true},
    {"minor_aspects_transit_json", chart({"--minor-aspects", "--transit", "11.12.2026", "14:00",
                                          "14E25", "50N05", "--fortune", "--json"})},
    {"transit_angles",
     chart({"--transit", "11.12.2026", "14:00", "14E25", "50N05", "--angles", "ASC,MC,DESC,IC",
            "--house-aspects"}),
     true},
    {"transit_angles_json", chart({"--transit", "11.12.2026", "14:00", "16E36", "49N12", "--angles",
                                   "ASC,MC,DESC,IC", "--house-aspects", "--fortune", "--json"})},
    {"partner", chart({"--transit", "3.3.1970", "18:20", "16E36", "49N12", "--partner"})},
    {"arabic_9", chart({"--arabic", "9", "--house-aspects"})},
    {"davison",
     chart({"--transit", "3.3.1970", "18:20", "16E36", "49N12", "--partner", "--davison"})},
    {"error_davison_without_partner", chart({"--davison"})},
    {"composite", chart({"--transit", "3.3.1970", "18:20", "16E36", "49N12", "--partner",
                         "--composite", "--fortune", "--house-aspects"})},
    {"composite_json", chart({"--transit", "3.3.1970", "18:20", "16E36", "49N12", "--partner",
                              "--composite", "--houses", "equal", "--json"})},
    {"error_composite_and_davison", chart({"--transit", "3.3.1970", "18:20", "16E36", "49N12",
                                           "--partner", "--composite", "--davison"})},
    {"error_composite_without_partner", chart({"--composite"})},
    {"solar_arc_list", {"solar-arc", "--years", "40", "--list-from", "2000", "--list-years", "10"}},
    {"solar_arc_json", {"solar-arc", "--years", "25.5", "--placidus", "--json"}},
    {"error_solar_arc_without_age", {"solar-arc", "--list-from", "2000", "--list-years", "10"}},
    {"arabic_15_variant_4", chart({"--arabic", "15", "--death-variant", "4", "--json"})},
    {"fortune_south_node_placidus", chart({"--fortune", "--south-node", "--placidus"})},
    {"summer_time_birth",
     {"chart", "--date", "15.7.1985", "--time", "14:30", "--lon", "16E36", "--lat", "49N12",
      "--json"}},
    {"night_birth_with_second_chart",
     {"chart", "--date", "2.1.1990", "--time", "23:40", "--lon", "14E25", "--lat", "50N05",
      "--transit", "1.6.2000", "12:00", "14E25", "50N05", "--json"}},
    {"second_chart_off_the_table", chart({"--transit", "1.1.1800", "0:30", "14E25", "50N05",
                                          "--transit-cet", "--transit-summer", "--json"})},
    {"zone_new_york_1969",
     {"chart", "--date", "20.7.1969", "--time", "22:56", "--lon", "74W00", "--lat", "40N43",
      "--zone", "America/New_York", "--json"}},
    {"mean_time_before_1891",
     {"chart", "--date", "1.6.1880", "--time", "12:00", "--lon", "18E17", "--lat", "49N50"}},
    {"cet_before_1891",
     {"chart", "--date", "1.6.1880", "--time", "12:00", "--lon", "18E17", "--lat", "49N50",
      "--cet"}},
    {"repeated_hour_summer_reading",
     {"chart", "--date", "27.10.2024", "--time", "2:30", "--zone", "Europe/Prague", "--dst", "yes",
      "--transit", "27.10.2024", "2:30", "14E25", "50N05", "--transit-zone", "Europe/Prague",
      "--transit-dst", "no"}},
    {"error_skipped_hour",
     {"chart", "--date", "10.3.2024", "--time", "2:30", "--lon", "74W00", "--lat", "40N43",
      "--zone", "America/New_York"}},
    {"error_unknown_zone", chart({"--zone", "Europe/Atlantis"})},
    {"houses_koch", chart({"--houses", "koch", "--house-aspects"})},
    {"houses_topocentric_json", chart({"--houses", "topocentric", "--json"})},
    {"houses_whole_sign", chart({"--houses", "whole", "--house-aspects", "--fortune"})},
    {"houses_morinus_json", chart({"--houses", "morinus", "--json"})},
    {"error_houses_unknown", chart({"--houses", "equal-ish"})},
    {"error_koch_near_the_pole", {"chart", "--lat", "70N00", "--houses", "koch"}},
    {"place_local_clock_json",
     {"chart", "--date", "1.7.1950", "--time", "12:00", "--place", "London, GB", "--clock", "local",
      "--transit", "15.6.1944", "12:00", "0E0", "0N0", "--transit-place", "Bratislava",
      "--transit-clock", "local", "--json"}},
    {"place_before_1891", {"chart", "--date", "1.6.1880", "--time", "12:00", "--place", "Ostrava"}},
    {"error_unknown_place", {"chart", "--place", "Xyzzyq"}},
    {"error_place_with_lon", chart({"--place", "Brno"})},
    {"error_clock_local_without_place", {"chart", "--clock", "local"}},
    {"error_two_clocks", chart({"--zone", "Europe/Vienna", "--lmt"})},
    {"positions", {"positions", "24.4.1966", "9:03", "--json"}},
    {"lunations_full_2024", {"lunations", "full", "--from", "1.1.2024", "--years", "1"}},
    {"lunations_fertile_json",
     {"lunations", "fertile", "--from", "1.1.2024", "--years", "1", "--json"}},
    {"search_rows",
     {"search", "--from", "1.1.1990", "--years", "3", "--filter", "3", "--row", "Mars,Saturn,0:0",
      "--row", "Slunce,Pozice,15:0", "--row", "Venuše,Jupiter,52:0"}},
    {"search_transit_saturn_json",
     {"search", "--date", "24.4.1966", "--time", "9:03", "--from", "1.1.1990", "--years", "40",
      "--row", "Saturn,Saturn,0:0", "--transit", "1.1.1990", "12:00", "14E25", "50N05", "--json"}},
    {"counts_plus",
     {"counts", "plus", "--cjn", "--threshold", "12", "--min", "--from", "1.1.2000"}},
    {"error_search_same_points",
     {"search", "--from", "1.1.2000", "--years", "1", "--row", "Mars,Mars,0:0"}},
    {"search_slow_pair_passages",
     {"search", "--from", "1.1.2031", "--years", "3", "--row", "Neptun,Pluto,300:0"}},
    {"search_from_before_the_table",
     {"search", "--from", "1.1.1700", "--years", "1", "--row", "Slunce,Měsíc,0:0"}},
    {"error_search_span_after_table",
     {"search", "--from", "1.1.2000", "--years", "99999", "--row", "Slunce,Měsíc,0:0"}},
    {"error_search_start_after_table",
     {"search", "--from", "1.1.2200", "--row", "Slunce,Měsíc,0:0"}},
    {"error_counts_after_table", {"counts", "plus", "--min", "--from", "1.6.2199"}},
    {"error_search_hidden_south_node", {"search", "--row", "Jižní Uzel,Mars,0:0"}},
    {"timeline", {"timeline", "--from", "1.1.2025"}},
    {"timeline_orb_json",
     {"timeline", "--from", "1.3.2026", "--orb", "0.5", "--date", "15.7.1985", "--time", "14:30",
      "--lon", "16E36", "--lat", "49N12", "--json"}},
    {"timeline_mars",
     {"timeline", "--from", "1.6.2026", "--mars", "--person", "šťastná EVA"},
     false,
     true,
     {kImport}},
    {"timeline_two_years_wide_orb",
     {"timeline", "--from", "1.1.2030", "--years", "2", "--orb", "2.5", "--placidus"}},
    {"error_timeline_without_from", {"timeline", "--years", "2"}},
    {"error_timeline_bad_date", {"timeline", "--from", "31.2.2025"}},
    {"error_timeline_years", {"timeline", "--from", "1.1.2025", "--years", "51"}},
    {"error_timeline_orb", {"timeline", "--from", "1.1.2025", "--orb", "0"}},
    {"error_timeline_picture_suffix", {"timeline", "--from", "1.1.2025", "--out", "osa.bmp"}},
    {"error_timeline_json_and_picture",
     {"timeline", "--from", "1.1.2025", "--out", "osa.png", "--json"}},
    {"error_timeline_before_table", {"timeline", "--from", "1.1.1800"}},
    {"error_timeline_after_table", {"timeline", "--from", "1.6.2199", "--years", "2"}},
    {"return_solar", {"return", "solar", "--year", "2026"}},
    {"return_lunar_json", {"return", "lunar", "--year", "2026", "--month", "7", "--json"}},
    {"secondary", {"secondary", "--years", "30"}},
    {"retro_json", {"retro", "--from", "1.1.2025", "--years", "1", "--json"}},
    {"primary_asc_auto_json",
     {"primary", "asc", "--years", "30", "--auto", "asc-forward", "--auto-years", "5", "--json"}},
    {"primary_mc_auto_asc_forward",
     {"primary", "mc", "--years", "10", "--auto", "asc-forward", "--auto-years", "3"}},
    {"primary_mc_across_0_degrees", {"primary", "mc", "--years", "170"}},
    {"error_primary_years_201", {"primary", "asc", "--years", "201"}},
    {"midpoints_sun", {"midpoints", "sun", "--fortune", "--south-node"}},
    {"midpoints_moon_json", {"midpoints", "moon", "--date", "15.7.1985", "--json"}},
    {"values", {"values", "--fortune", "--south-node"}},
    {"values_transit_json",
     {"values", "--transit", "11.12.2026", "14:00", "16E36", "49N12", "--fortune", "--json"}},
    {"values_partner", {"values", "--transit", "3.3.1970", "18:20", "16E36", "49N12", "--partner"}},
    {"error_bad_date", {"chart", "--date", "31.2.1966"}},
    {"two_digit_year", {"values", "--date", "24.4.66"}},
    {"error_repeated_option", {"return", "solar", "--year", "2026", "--year", "2027"}},
    {"error_repeated_chart_option", chart({"--fortune", "--time", "10:00", "--fortune"})},
    {"error_partner_without_transit", {"values", "--partner"}},
    {"error_retro_years", {"retro", "--from", "1.1.2025", "--years", "x"}},
    {"error_return_off_the_table",
     {"return", "solar", "--year", "2200", "--date", "31.12.1990", "--time", "20:00"}},
    {"error_secondary_off_the_table", {"secondary", "--years", "999", "--date", "1.1.2200"}},
    {"error_person_with_date", {"chart", "--date", "1.1.2000", "--person", "Novák Jan"}},
    {"error_values_second_chart_off_the_table",
     {"values", "--transit", "31.12.2200", "23:30", "14E25", "50N05", "--transit-winter"}},
    {"error_after_table", {"chart", "--date", "31.12.2200", "--time", "1:01"}},
    {"error_no_data_file", {"chart", "--data", "/nonexistent/horalun/data.tdb"}},
    {"names_import", kImport, false, true, {}, true},
    {"names_reimport_skips_equal", kImport, false, true, {kImport, {"names", "export"}}, true},
    {"names_list", {"names", "list"}, false, true, {kImport}},
    {"names_list_search_json",
     {"names", "list", "--search", "č", "--by", "prijmeni", "--json"},
     false,
     true,
     {kImport}},
    {"names_list_empty_json", {"names", "list", "--json"}},
    // An empty table never empties files that hold persons.
    {"names_export_empty_table_keeps_files", {"names", "export"}, false, true, {}, true},
    {"names_import_stops_at_bad_line",
     kImport,
     false,
     true,
     {},
     true,
     "Jan|Nov\xE1k|24.4.1966|9:03|14E25|50N05|Praha|jan@example.cz|False|\r\n"
     "Eva|\x8A\x9D"
     "astn\xE1|15.7.1985|14:30|16E36|49N12|Brno|\x01|True|\r\n"
     "Petr|\xC8"
     "ern\xFD|2.1.1990|23:40|14E25|50N05|Plze\xF2||False|\r\n"},
    {"chart_person", {"chart", "--person", "šťastná EVA", "--json"}, false, true, {kImport}},
    {"error_unknown_person", {"chart", "--person", "Nikdo Neznámý"}},
    {"towns_find", {"towns", "find", "pra"}},
    {"towns_find_district_json", {"towns", "find", "berou", "--by", "okres", "--json"}},
    {"places_find_czech_spelling", {"places", "find", "Vídeň"}},
    {"places_find_new_york", {"places", "find", "New York", "--limit", "3"}},
    {"places_find_slovak_village", {"places", "find", "zdiar", "--country", "sk"}},
    {"places_find_json", {"places", "find", "wien", "--limit", "2", "--json"}},
    {"places_find_nothing_json", {"places", "find", "qqqq", "--json"}},
    {"error_places_without_text", {"places", "find"}},
    {"error_places_bad_country", {"places", "find", "wien", "--country", "AUT"}},
    {"error_places_unknown_country", {"places", "find", "wien", "--country", "XX"}},
    {"error_places_bad_limit", {"places", "find", "wien", "--limit", "0"}},
    {.name = "error_places_without_atlas",
     .args = {"places", "find", "wien"},
     .withoutAtlas = true},
};

// Reads the whole file unchanged, with no newline conversion. A file that cannot be opened reads
// as an empty string, so a missing output file shows up as an empty section.
std::string read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// POSIX shell single quoting: each ' becomes '\'' (close the quote, an escaped quote, reopen). So
// O'Neil becomes 'O'\''Neil', and spaces and diacritics pass through untouched.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The command changes into dir first, so data.tdb, the redirected output and the side files all
// resolve inside the case's folder. HORALUN_CLI is a macro holding the program's path.
std::string command_line(const std::vector<std::string>& args, const fs::path& dir) {
    std::string cmd = "cd " + quoted(dir.string()) + " && " + quoted(HORALUN_CLI);
    bool hasData = false;
    for (const std::string& a : args) {
        cmd += ' ' + quoted(a);
        // Only an argument that is exactly "--data" counts, as in error_no_data_file. Without one,
        // every call reads the case's own data.tdb.
        hasData = hasData || a == "--data";
    }
    if (!hasData) cmd += " --data data.tdb";
    // The redirects truncate stdout.txt and stderr.txt on each call, so only the last call's
    // output remains and the setup calls' output is never seen.
    return cmd + " >stdout.txt 2>stderr.txt";
}

// Runs the command line in `dir` and returns everything it produced as one text.
std::string run_case(const GoldenCase& c, const fs::path& dir) {
    // sqlite3_open can hand back a handle even when it fails, so sqlite3_close runs in every case;
    // sqlite3_close of a null pointer does nothing.
    if (c.withoutAtlas) {
        sqlite3* db = nullptr;
        const bool dropped =
            sqlite3_open((dir / "data.tdb").c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "DROP TABLE atlas", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!dropped) return "dropping the atlas failed\n";
    }
    // Binary mode keeps the CR LF endings and the single-byte text exactly as written.
    if (c.namesFiles) {
        std::ofstream(dir / "jmena_export.txt", std::ios::binary)
            << (c.namesLines ? c.namesLines : kNamesLines);
        std::ofstream(dir / "jmena_export1.txt", std::ios::binary) << kNamesNotes;
    }
    for (const auto& call : c.before)
        if (std::system(command_line(call, dir).c_str()) != 0) return "setup call failed\n";
    // std::system returns a wait status. A call killed by a signal is not WIFEXITED and is
    // recorded as exit -1.
    const int status = std::system(command_line(c.args, dir).c_str());
    std::ostringstream out;
    // Layout of the pinned text: an "exit N" line, then each output under a "--- name" header
    // line, in a fixed order.
    out << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n";
    out << "--- stdout\n" << read_bytes(dir / "stdout.txt");
    out << "--- stderr\n" << read_bytes(dir / "stderr.txt");
    if (c.files)
        for (const char* f : {"aspekty.txt", "uhly_prvku.txt"})
            out << "--- " << f << "\n" << read_bytes(dir / f);
    if (c.exportFiles)
        for (const char* f : {"jmena_export.txt", "jmena_export1.txt"})
            out << "--- " << f << "\n" << read_bytes(dir / f);
    return out.str();
}

class CliGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(CliGolden, OutputIsAsPinned) {
    const GoldenCase& c = GetParam();
    // The process id and the case name keep parallel runs and different cases out of each other's
    // folders. Removing the folder first clears what an interrupted run left behind.
    const fs::path dir =
        fs::temp_directory_path() / ("horalun_golden_" + std::to_string(::getpid()) + "_" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each case gets a fresh copy of the generated data, so name imports and the atlas drop never
    // reach the shared file or another case.
    fs::copy_file(HORALUN_GENERATED_DATA, dir / "data.tdb");
    const std::string actual = run_case(c, dir);
    // The folder is removed before the comparison, so a failed assertion below leaves nothing
    // behind.
    fs::remove_all(dir);

    const fs::path expectedFile = fs::path(HORALUN_GOLDEN_DIR) / (std::string(c.name) + ".txt");
    const char* update = std::getenv("HORALUN_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites. Any other value, or none, compares.
    if (update && std::string(update) == "1") {
        std::ofstream(expectedFile, std::ios::binary) << actual;
        // GTEST_SKIP leaves the test body, so in update mode nothing is compared and the case
        // shows as skipped.
        GTEST_SKIP() << "rewrote " << expectedFile;
    }
    ASSERT_TRUE(fs::exists(expectedFile))
        << expectedFile << " is missing; run with HORALUN_UPDATE_GOLDEN=1 to create it";
    const std::string expected = read_bytes(expectedFile);
    if (actual == expected) return;
    // Name the first line that differs, which says more than two long texts.
    std::istringstream a(actual), e(expected);
    std::string la, le;
    int line = 1;
    while (std::getline(a, la) && std::getline(e, le) && la == le) ++line;
    FAIL() << c.name << " differs from " << expectedFile << " at line " << line
           << "\n  expected: " << le << "\n  actual:   " << la;
}

// The generator names each instance after its case, for example
// Calls/CliGolden.OutputIsAsPinned/natal. gtest accepts such names only if they are made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, CliGolden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The wheel command writes pictures (pinned by the wheel's own tests): here the whole process,
// its file formats and its refusals.
TEST(CliWheel, WritesPngAndSvgAndRefusesBadRequests) {
    // One folder for every wheel call. Each call overwrites stdout.txt and stderr.txt, so a check
    // reads only the latest call.
    const fs::path dir =
        fs::temp_directory_path() / ("horalun_wheel_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(HORALUN_GENERATED_DATA, dir / "data.tdb");
    // Puts "wheel" before the arguments and returns the exit code, or -1 when the process did not
    // exit normally.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "wheel");
        // Only a call whose last argument is "400" runs without a display.
        const bool noDisplay = args.back() == "400";
        const std::string env =
            noDisplay ? "env -u DISPLAY -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb " : "";
        std::string cmd = command_line(args, dir);
        // The env prefix goes right after "&& ", so it applies to the CLI rather than to cd:
        // DISPLAY and XDG_RUNTIME_DIR are unset, and xcb is named as the Qt platform.
        if (noDisplay) cmd.insert(cmd.find("&& ") + 3, env);
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run({"--transit", "11.12.2026", "14:00", "14E25", "50N05", "--out", "kolo.png",
                   "--size", "500"}),
              0);
    // A PNG file begins with one non-ASCII byte followed by "PNG", so bytes 1 to 3 are checked.
    EXPECT_EQ(read_bytes(dir / "kolo.png").substr(1, 3), "PNG");
    EXPECT_EQ(run({"--fortune", "--out", "kolo.svg"}), 0);
    EXPECT_NE(read_bytes(dir / "kolo.svg").find("<svg"), std::string::npos);
    // Exit 2 is the refusal: an unknown suffix, a size of 100, an impossible date and an unknown
    // person. The checks after two of them show that a refused call leaves no picture behind.
    EXPECT_EQ(run({"--out", "kolo.bmp"}), 2);
    EXPECT_EQ(run({"--out", "maly.png", "--size", "100"}), 2);
    EXPECT_FALSE(fs::exists(dir / "maly.png"));
    EXPECT_EQ(run({"--date", "31.2.1966", "--out", "spatny.png"}), 2);
    EXPECT_FALSE(fs::exists(dir / "spatny.png"));
    EXPECT_EQ(run({"--person", "Nikdo", "--out", "nikdo.png"}), 2);
    // A display platform named by the user's environment is not needed, and Qt's notes about
    // the environment (no XDG_RUNTIME_DIR) are not printed.
    EXPECT_EQ(run({"--out", "bez_displeje.png", "--size", "400"}), 0);
    // Reads the stderr of the display-less call only, because each call truncates stderr.txt.
    EXPECT_EQ(read_bytes(dir / "stderr.txt"), "");
    fs::remove_all(dir);
}

// The timeline's picture comes from horalun-timeline (its content is pinned by the picture's own
// tests): here the three file types, a failed write and a refused chart.
TEST(CliTimeline, WritesThePictureTypesAndReportsAFailedWrite) {
    const fs::path dir =
        fs::temp_directory_path() / ("horalun_timeline_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(HORALUN_GENERATED_DATA, dir / "data.tdb");
    // extra is appended after --out, so each call's options follow the output name.
    const auto run = [&](const std::string& out, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"timeline", "--from", "1.1.2025", "--out", out};
        args.insert(args.end(), extra.begin(), extra.end());
        const int status = std::system(command_line(args, dir).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("osa.png", {"--mars"}), 0);
    EXPECT_EQ(read_bytes(dir / "osa.png").substr(1, 3), "PNG");
    EXPECT_EQ(read_bytes(dir / "stderr.txt"), "");
    EXPECT_EQ(run("osa.svg"), 0);
    EXPECT_NE(read_bytes(dir / "osa.svg").find("<svg"), std::string::npos);
    // An upper-case suffix is accepted. A PDF file begins with "%PDF", so the check starts at byte
    // 0.
    EXPECT_EQ(run("OSA.PDF", {"--years", "3"}), 0);
    EXPECT_EQ(read_bytes(dir / "OSA.PDF").substr(0, 4), "%PDF");
    // The folder "chybi" does not exist inside dir, so the write fails. This is exit 1, unlike the
    // exit 2 given to a refused request.
    EXPECT_EQ(run("chybi/osa.png"), 1);
    EXPECT_EQ(read_bytes(dir / "stderr.txt"),
              "Obrázek časové osy se nepodařilo uložit do souboru chybi/osa.png.\n");
    EXPECT_EQ(run("spatne.png", {"--date", "31.2.1966"}), 2);
    EXPECT_FALSE(fs::exists(dir / "spatne.png"));
    fs::remove_all(dir);
}

// A text file beside the data that cannot be written (here a folder stands in its place, as a
// read-only or full folder would refuse it) costs a warning, never the result.
TEST(CliSideFiles, AnUnwritableFileIsAWarningAndTheResultIsPrinted) {
    const fs::path dir =
        fs::temp_directory_path() / ("horalun_side_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A directory named aspekty.txt occupies that side file's path, so opening it for writing
    // fails.
    fs::create_directories(dir / "aspekty.txt");
    fs::copy_file(HORALUN_GENERATED_DATA, dir / "data.tdb");
    // The calls that write the side files. Each one names the birth date, time and place itself,
    // while chart() adds them.
    const std::vector<std::vector<std::string>> calls = {
        chart({}),
        chart({"--json"}),
        {"values", "--date", "24.4.1966", "--time", "9:03", "--lon", "14E25", "--lat", "50N05"},
        {"return", "solar", "--year", "2020", "--date", "24.4.1966", "--time", "9:03", "--lon",
         "14E25", "--lat", "50N05"},
        {"secondary", "--years", "30", "--date", "24.4.1966", "--time", "9:03", "--lon", "14E25",
         "--lat", "50N05"},
    };
    for (const auto& call : calls) {
        const int status = std::system(command_line(call, dir).c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << call[0];
        // More than 200 bytes on standard output shows that the result was still printed after the
        // failed write.
        EXPECT_GT(read_bytes(dir / "stdout.txt").size(), 200u) << call[0];
        const std::string err = read_bytes(dir / "stderr.txt");
        // The warning must appear on standard error and must name the file it could not write.
        EXPECT_NE(err.find("Varování: soubor"), std::string::npos) << call[0] << ": " << err;
        EXPECT_NE(err.find("aspekty.txt"), std::string::npos) << call[0];
    }
    fs::remove_all(dir);
}

}  // namespace
