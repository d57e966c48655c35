// Primary directions on a temporary copy of the generated data.tdb: the base shift, the arcs,
// recording in direkce, the automatic runs, cancelling and the export.
#include "predict/primary_directions.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <map>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/text_file.h"

namespace horalun {
namespace {

namespace fs = std::filesystem;

// Brings an angle into 0 up to 360 degrees. std::fmod keeps the sign of its first argument, so
// -190 stays -190 and is lifted to 170, while 370 becomes 10. The direction tests depend on this
// to read arcs that cross 0 degrees.
double reduce(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360 : d;
}

// Each test gets its own copy of the generated database in a fresh temporary directory, a session
// whose natal chart is already calculated, and a PrimaryDirections object built on that session.
class PrimaryDirectionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The counter together with the process id keeps directory names distinct across the tests
        // of one process and across test processes running at the same time.
        static int n = 0;
        dir = fs::temp_directory_path() /
              ("horalun_primary_" + std::to_string(getpid()) + "_" + std::to_string(n++));
        fs::create_directories(dir);
        fs::copy_file(HORALUN_GENERATED_DATA, dir / "data.tdb");
        // The session opens the copy, so rows written to the direction table never reach the
        // shared generated file.
        session = std::make_unique<ChartSession>(Database::open((dir / "data.tdb").string()),
                                                 prompter, dir.string());
        session->state.dstLookupEnabled = true;
        session->state.dstMode = '1';
        MainInputs& in = session->inputs;
        // These natal texts are what later tests expect back after cancel_and_restore: "9:3" for
        // the time and "50N05" for the latitude.
        in.setText(InputField::NatalDate, "24.4.1966");
        in.setText(InputField::NatalTime, "9:3");
        in.setText(InputField::NatalLon, "14E25");
        in.setText(InputField::NatalLat, "50N05");
        // The Planets box starts checked; the cancel test relies on start clearing it and cancel
        // putting it back.
        in.setBox(Box::Planets, true);
        ASSERT_TRUE(calculate_chart(*session).ok());
        // Constructed only after the chart is calculated, because it is given the session whose
        // chart it works from.
        pd = std::make_unique<PrimaryDirections>(*session);
    }
    void TearDown() override {
        // pd is released before the session it was constructed from, and the directory is removed
        // only after both have let go of the database.
        pd.reset();
        session.reset();
        fs::remove_all(dir);
    }

    // The outcome field carries the method index. In these tests 0 is read as the ascendant and 1
    // as the midheaven, and 2 makes start return false. The shift defaults to 10, and
    // useOtherHouses is on.
    static DirectionRequest request(int method, bool forward, int shift = 10) {
        DirectionRequest r;
        r.outcome = method;
        r.forward = forward;
        r.startShift = shift;
        r.useOtherHouses = true;
        return r;
    }
    int rows() { return Cursor(session->db, kDirectionTable, true).recordCount(); }

    fs::path dir;
    ScriptedPrompter prompter;
    std::unique_ptr<ChartSession> session;
    std::unique_ptr<PrimaryDirections> pd;
};

// start moves the inputs to latitude 0N01 and a base time. Recalculating at that date and time
// must put cusp 1 back within half a degree of the natal ascendant.
TEST_F(PrimaryDirectionsTest, BaseShiftBringsTheEquatorAscendantBackToTheNatalOne) {
    ASSERT_TRUE(pd->start(request(0, true)));
    const double natal = pd->run.natalAscendant;
    MainInputs& in = session->inputs;
    in.setText(InputField::NatalDate, pd->run.natalDate);
    in.setText(InputField::NatalTime, pd->run.baseTime);
    EXPECT_EQ(in.text(InputField::NatalLat), "0N01");
    ASSERT_TRUE(calculate_chart(*session).ok());
    // One minute of clock time turns the ascendant by well under half a degree.
    const double d = std::fabs(session->state.cusp[1] - natal);
    // Takes the shorter way round the circle, so a cusp at 359.8 against a natal 0.1 gives d =
    // 359.7 and a distance of 0.3.
    EXPECT_LT(std::min(d, 360 - d), 0.5);
    // The base time has to differ from the natal time, because the ascendant at the equator
    // differs from the one at 50N05.
    EXPECT_NE(pd->run.baseTime, pd->run.natalTime);
}

// Each case is measured in its own direction of motion, and reduce turns the difference into 0 up
// to 360. For MC backward 190 from 346, the angle lands at 156, and reduce(346 - 156) gives 190
// rather than 170.
TEST_F(PrimaryDirectionsTest, DirectionMovesTheAngleByTheShift) {
    struct Case {
        int method;
        bool forward;
        int shift;
    };
    // MC backward 190 keeps its arc of 190 degrees instead of the shorter 170. The natal
    // midheaven stands at 346 degrees: forward by 170 it passes 0 degrees, where its distance
    // from the start (190) must still read as 170.
    for (const Case c :
         {Case{0, true, 10}, Case{0, false, 25}, Case{0, true, 200}, Case{1, true, 10},
          Case{1, false, 40}, Case{1, false, 190}, Case{1, true, 170}}) {
        SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.forward) + " " +
                     std::to_string(c.shift));
        ASSERT_TRUE(pd->start(request(c.method, c.forward, c.shift)));
        const double now = pd->angle(DirectionMethod(c.method));
        const double moved =
            reduce(c.forward ? now - pd->run.natalAngle : pd->run.natalAngle - now);
        // The arc, the angle moved and the year all track the shift to within 0.6. The year check
        // implies one degree of arc per year.
        EXPECT_NEAR(moved, c.shift, 0.6);
        EXPECT_NEAR(pd->run.arc, c.shift, 0.6);
        EXPECT_NEAR(pd->run.yearValue, 1966 + c.shift, 0.6);
        EXPECT_TRUE(pd->run.barVisible);
        EXPECT_FALSE(pd->run.shiftBounded);
        // Restoring the natal inputs after each case lets the next start begin from the natal
        // chart instead of the directed one.
        pd->cancel_and_restore();
        EXPECT_EQ(session->inputs.text(InputField::NatalTime), "9:3");
        EXPECT_EQ(session->inputs.text(InputField::NatalLat), "50N05");
    }
}

TEST_F(PrimaryDirectionsTest, ShiftFromAnAngleBelowTheShiftUsesTheFirstMinutesMotion) {
    // Bring the midheaven just past 0 degrees, then move it 10 forward across nothing but the
    // first minute's true motion.
    ASSERT_TRUE(pd->start(request(1, true, 10)));
    // The first shift brings the midheaven to about 5 degrees. For example, an angle of 356 gives
    // reduce(360 - 356 + 5) = 9, and 356 + 9 reduces to 5.
    pd->shift_angle(reduce(360 - pd->angle(DirectionMethod::Midheaven) + 5),
                    DirectionMethod::Midheaven, true);
    ASSERT_LT(pd->angle(DirectionMethod::Midheaven), 6.0);
    pd->shift_angle(10, DirectionMethod::Midheaven, true);
    // This passes only if run.natalAngle holds the angle the last shift_angle started from, and
    // the 10 degree move from about 5 was taken over the first minute's true motion.
    EXPECT_NEAR(reduce(pd->angle(DirectionMethod::Midheaven) - pd->run.natalAngle), 10, 0.6);
}

// The automatic ascendant forward run is labelled "Asc.K" whatever method the dialog shows. It
// starts at the 10 year shift (1976) and stops at kMaxDirectionYears, long before the 999 years
// asked for.
TEST_F(PrimaryDirectionsTest, AutomaticRunsRecordOncePerStepAndStopAtTheLongestArc) {
    DirectionRequest r = request(1, false, 10);  // the dialog shows MC backward
    r.autoAscForward = true;
    r.autoYears = 999;
    ASSERT_TRUE(pd->start(r));
    // The run ends where the arc reaches 200 years, before its 1000 minute steps.
    EXPECT_TRUE(pd->run.limitReached);
    // stepCounter stays below 1001, so the run stopped on the year limit and not on the number of
    // minute steps.
    EXPECT_LT(pd->run.stepCounter, 1001);
    EXPECT_NEAR(pd->run.yearValue, 1966 + kMaxDirectionYears, 0.3);
    EXPECT_LE(pd->run.yearValue, 1966 + kMaxDirectionYears);
    const int recorded = rows();
    EXPECT_GT(recorded, 100);
    Cursor c(session->db, kDirectionTable, true);
    c.selectIndex("roky");
    for (c.first(); !c.eof(); c.next()) {
        EXPECT_EQ(c.asText("metoda"), "Asc.K");
        EXPECT_GE(c.asFloat("roky"), 1976);
        EXPECT_LE(c.asFloat("roky"), 1966 + kMaxDirectionYears);
    }

    // Back and forward again over recorded positions records nothing new, and "+" does not
    // pass the longest arc.
    for (int i = 0; i < 5; ++i) pd->minus();
    EXPECT_FALSE(pd->run.limitReached);
    const double before = pd->run.yearValue;
    for (int i = 0; i < 10; ++i) pd->plus();
    EXPECT_TRUE(pd->run.limitReached);
    EXPECT_GT(pd->run.yearValue, before);
    EXPECT_LE(pd->run.yearValue, 1966 + kMaxDirectionYears);
    EXPECT_EQ(rows(), recorded);
}

// Each passage of a cusp's aspect is one row, at the minute nearest it: within forty years a
// directed cusp passes an aspect to a point once, so no aspect line comes back in a later row
// (the neighbouring minutes within the orb used to record it two or three times).
TEST_F(PrimaryDirectionsTest, EachPassageIsRecordedOnce) {
    DirectionRequest r = request(0, true, 10);
    r.autoAscForward = true;
    r.autoYears = 40;
    ASSERT_TRUE(pd->start(r));
    Cursor c(session->db, kDirectionTable, true);
    c.selectIndex("roky");
    std::map<std::string, double> seen;  // "cusp aspect body" -> year of its row
    // isEmpty is checked first, so an empty table never enters the loop.
    for (c.first(); !c.isEmpty() && !c.eof(); c.next()) {
        const double year = c.asFloat("roky");
        std::string text = c.asText("aspekty");
        // Splits the aspect text on " | ". Only text followed by a separator counts as a line, so
        // anything after the last " | " is skipped.
        for (size_t at; (at = text.find(" | ")) != std::string::npos; text.erase(0, at + 3)) {
            const std::string line = text.substr(0, at);
            // The pair and the aspect, without the deviation and the mark.
            const std::string key = line.substr(0, line.find_last_of(' ', line.rfind(' ') - 1));
            EXPECT_EQ(seen.count(key), 0u) << key << " at " << year << " and " << seen[key];
            seen[key] = year;
        }
    }
    EXPECT_GT(seen.size(), 5u);
}

// With only ascendant runs chosen, the exported lines must not depend on whether the dialog's
// method is 0 or 1. The cancel between the two starts resets the inputs to the natal chart.
TEST_F(PrimaryDirectionsTest, AscendantRunsGiveTheSameRowsWhateverTheDialogsMethod) {
    DirectionRequest r = request(0, true, 10);
    r.autoAscForward = r.autoAscBackward = true;
    r.autoYears = 3;
    std::vector<std::string> byMethod[2];
    for (int method : {0, 1}) {
        r.outcome = method;
        ASSERT_TRUE(pd->start(r));
        byMethod[method] = direction_export_lines(session->db);
        pd->cancel_and_restore();
    }
    EXPECT_FALSE(byMethod[0].empty());
    EXPECT_EQ(byMethod[0], byMethod[1]);
}

// Rejected shifts leave no active run and do not move the latitude to 0N01.
TEST_F(PrimaryDirectionsTest, ShiftsBeyondTheLongestArcStartNothing) {
    EXPECT_FALSE(pd->start(request(1, true, kMaxDirectionYears + 1)));
    EXPECT_FALSE(pd->start(request(0, true, 340)));
    EXPECT_FALSE(pd->run.active);
    EXPECT_EQ(session->inputs.text(InputField::NatalLat), "50N05");
}

// A 23:30 birth on the last day of the year, moved 10 degrees forward, shows 1.1.1967 in the
// inputs. The year value still counts from the birth year: 1966 + 10.
TEST_F(PrimaryDirectionsTest, YearCountsFromTheBirthDateAcrossNewYear) {
    // Ten degrees forward move the clock past midnight into 1967; the year stays 1966 + arc.
    session->inputs.setText(InputField::NatalDate, "31.12.1966");
    session->inputs.setText(InputField::NatalTime, "23:30");
    ASSERT_TRUE(calculate_chart(*session).ok());
    ASSERT_TRUE(pd->start(request(1, true, 10)));
    EXPECT_EQ(session->inputs.text(InputField::NatalDate), "1.1.1967");
    EXPECT_NEAR(pd->run.yearValue, 1976, 0.2);
}

// Years are printed with one decimal and no grouping, using the format's separator. A whole year
// has no ".0", and 2165.96 rounds up to 2166.
TEST(DirectionTexts, YearWithoutGroupingAndTheDayItStandsFor) {
    const TextFormat comma{'.', ','};
    EXPECT_EQ(direction_year_text(1975.9, comma), "1975,9");
    EXPECT_EQ(direction_year_text(1976.0, comma), "1976");
    EXPECT_EQ(direction_year_text(1975.94999, TextFormat{}), "1975.9");
    EXPECT_EQ(direction_year_text(2165.96, TextFormat{}), "2166");

    // The fractional part is counted from the birthday in the whole-number year. For example,
    // 1975.9 means 0.9 of the year after 24.4.1975, which is about 329 days and lands on
    // 18.3.1976. A date that does not exist, an empty birth date, or a year before the birth year
    // gives an empty text.
    const struct {
        const char* birth;
        double year;
        const char* due;
    } cases[] = {
        {"24.4.1966", 1975.9, "18.3.1976"},  // not November: 0.9 of the year after the birthday
        {"24.4.1966", 1976.0, "24.4.1976"},
        {"24.4.1966", 1966.0, "24.4.1966"},
        {"24.4.1966", 1966.1, "31.5.1966"},
        {"29.2.1968", 1969.0, "28.2.1969"},  // no 29 February: the month's last day
        {"29.2.1968", 1972.0, "29.2.1972"},
        {"31.12.1966", 1976.5, "2.7.1977"},
        {"24.4.1966", 1965.9, ""},  // before the birth year
        {"31.2.1966", 1976.0, ""},  // no such date
        {"", 1976.0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(direction_due_date(c.birth, c.year, TextFormat{}), c.due)
            << c.birth << " " << c.year;
}

// The callback returns false on its third call. start still returns true, but the run stays on the
// first automatic run (ascendant forward), so the backward ascendant run and the IC run never
// begin.
TEST_F(PrimaryDirectionsTest, StopFromTheProgressCallbackSkipsTheRemainingRuns) {
    DirectionRequest r = request(0, true, 10);
    r.autoAscForward = r.autoAscBackward = r.autoIcForward = true;
    r.autoYears = 5;
    int calls = 0;
    pd->progress = [&](const ProgressStep&) { return ++calls < 3; };
    ASSERT_TRUE(pd->start(r));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(pd->run.stopRequested);
    EXPECT_FALSE(pd->run.stopVisible);
    EXPECT_EQ(pd->run.method, DirectionMethod::Ascendant);
    EXPECT_TRUE(pd->run.forward);
}

// cancel restores only the Planets box as it stood before its own start and leaves the directed
// inputs in place. A box that was already unchecked stays unchecked.
TEST_F(PrimaryDirectionsTest, CancelRestoresTheAspectBoxesOfItsOwnRun) {
    ASSERT_TRUE(pd->start(request(1, true, 5)));
    EXPECT_FALSE(session->inputs.box(Box::Planets));
    pd->cancel();
    EXPECT_TRUE(session->inputs.box(Box::Planets));
    EXPECT_FALSE(pd->run.active);
    EXPECT_EQ(session->inputs.text(InputField::NatalLat), "0N01");  // inputs left as they are

    session->inputs.setBox(Box::Planets, false);
    ASSERT_TRUE(pd->start(request(1, true, 5)));
    pd->cancel();
    EXPECT_FALSE(session->inputs.box(Box::Planets));
}

// The outcome 2 of a cancelled dialog and a zero shift both return false before any input is
// touched.
TEST_F(PrimaryDirectionsTest, CancelledDialogOrZeroShiftStartsNothing) {
    EXPECT_FALSE(pd->start(request(2, true)));
    EXPECT_FALSE(pd->start(request(0, true, 0)));
    EXPECT_FALSE(pd->run.active);
    EXPECT_EQ(session->inputs.text(InputField::NatalLat), "50N05");
}

// Builds an AspectLine with only the point, the deviation text and the line text filled in.
AspectLine line(PointKey first, const char* deviation, const char* text) {
    AspectLine l;
    l.first = first;
    l.deviation = deviation;
    l.line = text;
    return l;
}

// A house cusp counts as exact when its deviation is under ten minutes of arc either way, and
// "-0°00'" qualifies. 0°10' and any non-house point give 0.
TEST(ExactHouse, DeviationUnderTenMinutesEitherWay) {
    EXPECT_EQ(exact_house(line(PointKey::dum1, " 0°09' ", "")), 1);
    EXPECT_EQ(exact_house(line(PointKey::dum10, "-0°00' ", "")), 10);
    EXPECT_EQ(exact_house(line(PointKey::dum7, " 0°10' ", "")), 0);
    EXPECT_EQ(exact_house(line(PointKey::dum7, "-1°05' ", "")), 0);
    EXPECT_EQ(exact_house(line(PointKey::slunce, " 0°01' ", "")), 0);
}

// Of the 23 lines, only 2°'s 0°30' misses the ten-minute bound. The remaining 22 exact lines, at
// three characters each ("1. " twice and "5. " twenty times), give the 66 characters of
// housesText.
TEST_F(PrimaryDirectionsTest, HousesTextListsEveryLineAndKeepsFifteenAspectLines) {
    session->aspectLines.clear();
    session->aspectLines.push_back(line(PointKey::dum1, " 0°01' ", "1. dům    Konjunkce  Slunce"));
    session->aspectLines.push_back(line(PointKey::dum1, "-0°03' ", "1. dům    Trigon     Mars"));
    session->aspectLines.push_back(line(PointKey::dum2, " 0°30' ", "2. dům    Trigon     Mars"));
    for (int i = 0; i < 20; ++i)
        session->aspectLines.push_back(line(PointKey::dum5, " 0°02' ", "5. dům  Sextil  Luna"));
    pd->request = request(0, true);
    pd->request.useOtherHouses = false;
    EXPECT_TRUE(pd->exact_test());
    EXPECT_TRUE(pd->run.exportVisible);
    pd->build_houses();
    EXPECT_EQ(pd->run.housesText.substr(0, 9), "1. 1. 5. ");
    EXPECT_EQ(pd->run.housesText.size(), 66u);  // every cusp listed
    // With useOtherHouses off, only the first house's lines are kept, and their runs of spaces are
    // collapsed to one.
    ASSERT_EQ(pd->run.aspectLines.size(), 2u);  // only the counted groups
    EXPECT_EQ(pd->run.aspectLines[0], "1. dům Konjunkce Slunce");

    pd->request.useOtherHouses = true;
    pd->build_houses();
    // With other houses allowed, the 22 exact lines are cut to kMaxAspectLines.
    EXPECT_EQ(pd->run.aspectLines.size(), kMaxAspectLines);
}

TEST_F(PrimaryDirectionsTest, ExportListsRowsByYearAndReportsAFailedWrite) {
    {
        Cursor c(session->db, kDirectionTable);
        c.emptyTable();
        // Rows are inserted out of year order, so the export has to sort them.
        for (auto [m, y, a] : {std::tuple{"Asc.D", 1980.5, ""}, {"Asc.D", 1976.0, "x | "}}) {
            c.insert();
            c.setText("metoda", m);
            c.setFloat("roky", y);
            c.setText("domy", "1. ");
            c.setText("aspekty", a);
            c.post();
        }
    }
    ASSERT_TRUE(write_direction_export(session->db, dir.string()));
    // Each row is written as method, year text, houses and aspects joined by " | ". The aspect
    // text is appended as it is, so a row ending in "x | " keeps that separator.
    EXPECT_EQ(read_text_file((dir / kDirectionExportFile).string()),
              "Asc.D | 1976 | 1.  | x | \nAsc.D | 1980.5 | 1.  | \n");
    // Writing into a directory that does not exist must report failure rather than throw.
    EXPECT_FALSE(write_direction_export(session->db, (dir / "missing" / "x").string()));
}

// Runs the command line tool through the shell with stderr discarded and collects its whole
// stdout. It returns the exit code, or -1 when the tool did not exit normally.
int cli(const std::string& args, std::string& out) {
    FILE* p = popen((std::string(HORALUN_CLI) + " primary " + args + " 2>/dev/null").c_str(), "r");
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PrimaryDirectionsTest, CommandLineListsTheRecordedRows) {
    const std::string data = " --data " + (dir / "data.tdb").string();
    std::string out;
    // A backward ascendant run gives "Asc.D" rows in year order, and each row's date matches
    // direction_due_date counted from the natal birth date.
    ASSERT_EQ(cli("asc --years 10 --auto asc-backward --auto-years 3 --json" + data, out), 0);
    const auto json = nlohmann::json::parse(out);
    ASSERT_FALSE(json["rows"].empty());
    double last = 0;
    for (const auto& row : json["rows"]) {
        EXPECT_EQ(row["method"], "Asc.D");
        EXPECT_GE(row["year"].get<double>(), last);  // in year order
        last = row["year"].get<double>();
        EXPECT_EQ(row["date"], direction_due_date("24.4.1966", last, TextFormat{}));
        EXPECT_FALSE(row["aspects"].empty());
    }
    EXPECT_EQ(json["position"]["date"], "24.4.1966");

    out.clear();
    ASSERT_EQ(cli("mc --years 10 --no-aspects --auto ic-forward --auto-years 3" + data, out), 0);
    // In text output with --no-aspects, the IC forward rows are labelled "MC.K", and the line
    // before each one ends in an empty aspect field followed by " | ".
    EXPECT_NE(out.find(" | \nMC.K"), std::string::npos) << out;

    // Each of these must exit with 2: a missing or unknown method, a missing, zero or too long
    // shift, bad cusps, auto years without --auto, an unknown run name, and --auto without
    // --auto-years.
    for (const char* bad :
         {"", "sun --years 3", "asc", "asc --years 0", "mc --years 201", "asc --years 340",
          "asc --years 5 --cusps x", "asc --years 5 --auto-years 3",
          "asc --years 5 --auto up --auto-years 3", "asc --years 5 --auto asc-forward"}) {
        std::string ignored;
        EXPECT_EQ(cli(std::string(bad) + data, ignored), 2) << bad;
    }
}

TEST_F(PrimaryDirectionsTest, AKilledRunLeavesWholeRows) {
    const std::string data = (dir / "data.tdb").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(HORALUN_CLI, HORALUN_CLI, "primary", "asc", "--years", "10", "--auto",
              "asc-forward,asc-backward,ic-forward,ic-backward", "--auto-years", "999", "--data",
              data.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves the test process's destructors and atexit
        // handlers to the parent.
        _exit(127);
    }
    usleep(300'000);  // well inside the run
    // SIGKILL gives the tool no chance to clean up, so whatever is on disk must already hold up as
    // it is.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    // The next opening of the file undoes the rows after the last commit.
    auto db = Database::open(data);
    Cursor c(db, kDirectionTable, true);
    // Every surviving row is complete, carries one of the four labels of the automatic runs, and
    // has a year no earlier than the birth year.
    for (c.first(); !c.isEmpty() && !c.eof(); c.next()) {
        const std::string m = c.asText("metoda");
        EXPECT_TRUE(m == "Asc.K" || m == "Asc.D" || m == "MC.K" || m == "MC.D") << m;
        EXPECT_GE(c.asFloat("roky"), 1966);
        EXPECT_FALSE(c.asText("domy").empty());
        EXPECT_FALSE(c.asText("aspekty").empty());
    }
    sqlite3_stmt* st = nullptr;
    // SQLite's integrity check must report "ok" on the file left behind by the killed process.
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "PRAGMA integrity_check", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
}

}  // namespace
}  // namespace horalun
