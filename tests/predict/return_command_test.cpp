/*
 * Tests the prediction commands on a chart session: secondary directions at one day per year of
 * life, and solar and lunar return searches. Each command rewrites the session's natal inputs and
 * recomputes the chart. Before each test the fixture turns on daylight-saving lookup in mode '3'.
 * natal() must run first, to enter a birth and compute the chart that run_secondary and run_return
 * start from. The scripted prompter records every message and question, so the tests can check
 * what was shown or asked.
 */
#include "predict/return_command.h"

#include <gtest/gtest.h>

#include "core/chart_input.h"
#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {
namespace {

class PredictCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session.state.dstLookupEnabled = true;
        session.state.dstMode = '3';
    }
    void natal(const char* date, const char* time) {
        session.inputs.setText(InputField::NatalDate, date);
        session.inputs.setText(InputField::NatalTime, time);
        ASSERT_TRUE(calculate_chart(session).ok());
    }
    MainInputs& in() { return session.inputs; }

    // Declared before session, so it already exists when session is constructed with a reference
    // to it.
    ScriptedPrompter prompter;
    ChartSession session{Database::open(HORALUN_GENERATED_DATA), prompter, ::testing::TempDir()};
};

TEST_F(PredictCommandTest, SecondaryDirectionAddsOneDayPerYear) {
    struct Case {
        int years;
        const char* directed;
    } cases[] = {{30, "24.5.1966"}, {0, "24.4.1966"}, {1, "25.4.1966"}, {365, "24.4.1967"}};
    for (const Case& c : cases) {
        // The birth is entered again for each case, so every direction starts from the same natal
        // date.
        natal("24.4.1966", "9:03");
        const PredictRun run = run_secondary(session, c.years);
        ASSERT_TRUE(run.ok) << c.years;
        EXPECT_EQ(run.dateText, c.directed);
        EXPECT_EQ(in().text(InputField::NatalTime), "9:03");
    }
}

// A summer birth directed into winter keeps "Letní čas", and the chart is computed with it.
TEST_F(PredictCommandTest, DirectionKeepsTheBirthsSummerTime) {
    natal("15.7.1990", "10:00");
    ASSERT_TRUE(in().box(Box::NatalSummer));
    // 120 days after 15.7.1990 is 12.11.1990, a winter date. The summer box must stay ticked, and
    // the chart clock must be 10:00 less one hour.
    const PredictRun run = run_secondary(session, 120);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.dateText, "12.11.1990");
    EXPECT_TRUE(in().box(Box::NatalSummer));
    EXPECT_TRUE(run.summer);
    EXPECT_EQ(session.natalMoment.clockSeconds, 9 * 3600);  // computed an hour back
}

TEST_F(PredictCommandTest, ReturnComputesTheReturnChart) {
    natal("24.4.1966", "9:03");
    // The natal Sun before the return, which the return chart's Sun must match within 0.01°.
    const double sun = session.state.natalLon[PointKey::slunce];
    in().setText(InputField::TransitDate, "1.1.2000");
    in().setText(InputField::TransitTime, "12:00");
    in().setBox(Box::Transits, true);
    // The request is year, month and kind. Month 0 is given for a solar return.
    const PredictRun run = run_return(session, {2087, 0, ReturnKind::Solar});
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.dateText, in().text(InputField::NatalDate));
    EXPECT_NEAR(session.state.natalLon[PointKey::slunce], sun, 0.01);
    EXPECT_FALSE(in().box(Box::Transits));
    // The transit box switched on above ends up cleared, with restoreTransits set instead.
    EXPECT_TRUE(session.window.restoreTransits);
    EXPECT_TRUE(prompter.messages.empty());
}

// The clock and boxes name the found moment, and the chart is computed for it: the second pass
// of the repeated autumn hour is standard time, the winter time of 1946/47 one box alone.
TEST_F(PredictCommandTest, ReturnClockNamesTheTrueMoment) {
    struct Case {
        const char *birthDate, *birthTime;
        ReturnRequest request;
        const char *date, *time;
        bool summer, winter;
        int standardMinutes;  // the computed chart's clock, Central European standard time
    } cases[] = {
        {"25.10.1990",
         "9:03",
         {2026, 0, ReturnKind::Solar},
         "25.10.2026",
         "2:29",
         false,
         false,
         2 * 60 + 29},
        {"4.1.1990",
         "17:02",
         {2026, 10, ReturnKind::Lunar},
         "25.10.2026",
         "2:30",
         false,
         false,
         2 * 60 + 30},
        {"15.6.1990",
         "12:00",
         {1946, 12, ReturnKind::Lunar},
         "2.12.1946",
         "7:23",
         false,
         true,
         8 * 60 + 23},
    };
    for (const Case& c : cases) {
        // Both boxes are cleared so that a previous case's result does not carry into this birth.
        in().setBox(Box::NatalSummer, false);
        in().setBox(Box::NatalWinter, false);
        natal(c.birthDate, c.birthTime);
        const PredictRun run = run_return(session, c.request);
        ASSERT_TRUE(run.ok) << c.date;
        EXPECT_EQ(run.dateText, c.date);
        EXPECT_EQ(run.timeText, c.time);
        EXPECT_EQ(run.summer, c.summer) << c.date;
        EXPECT_EQ(run.winter, c.winter) << c.date;
        EXPECT_EQ(in().box(Box::NatalSummer), c.summer) << c.date;
        EXPECT_EQ(session.natalMoment.clockSeconds, c.standardMinutes * 60) << c.date;
    }
}

// Mode "2" asks nothing during the search, and stays "2".
TEST_F(PredictCommandTest, AskingModeIsAutomaticDuringTheReturn) {
    natal("24.4.1966", "9:03");
    // Set after natal(), so the birth itself is still computed under mode '3'.
    session.state.dstMode = '2';
    const PredictRun run = run_return(session, {2020, 0, ReturnKind::Solar});
    ASSERT_TRUE(run.ok);
    EXPECT_TRUE(run.summer);
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_EQ(session.state.dstMode, '2');
}

TEST_F(PredictCommandTest, FailedSearchLeavesTheInputs) {
    // A solar return in 2200 for a birth on 31.12 at 23:50 is expected to find nothing before the
    // table ends. The only message is then kDateNotFoundMessage, and the texts, transit box,
    // transit mode and restore flag must stay as they were.
    natal("31.12.1966", "23:50");
    in().setBox(Box::Transits, true);
    const auto before = in().values();
    const PredictRun run = run_return(session, {2200, 0, ReturnKind::Solar});
    EXPECT_FALSE(run.ok);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], kDateNotFoundMessage);
    EXPECT_EQ(in().values().texts, before.texts);
    EXPECT_TRUE(in().box(Box::Transits));
    EXPECT_TRUE(session.state.transitMode);
    EXPECT_FALSE(session.window.restoreTransits);

    // Minute 75 fails validation, so the run reports validated as false as well as not ok.
    in().setText(InputField::NatalTime, "9:75");
    const PredictRun invalid = run_return(session, {2000, 0, ReturnKind::Solar});
    EXPECT_FALSE(invalid.ok);
    EXPECT_FALSE(invalid.validated);
}

}  // namespace
}  // namespace horalun
