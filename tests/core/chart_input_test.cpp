#include "core/chart_input.h"

#include "tests/core/chart_session_fixture.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {
namespace {

using testing::ChartSessionTest;

class ChartInput : public ChartSessionTest {};

TEST_F(ChartInput, ValidationOrderMessagesAndFocus) {
    struct Case {
        const char* date;
        const char* time;
        const char* lon;
        const char* lat;
        std::string_view message;
        InputField focus;
    } cases[] = {
        {"31.4.1966", "25:99", "E14", "N50", kBadDateMessage, InputField::NatalDate},
        {"1.1.1799", "25:99", "E14", "N50", kDateNotFoundMessage, InputField::NatalDate},
        {"24.4.1966", "24:00", "E14", "N50", kBadTimeMessage, InputField::NatalTime},
        {"24.4.1966", "9:60", "14", "N50", kBadTimeMessage, InputField::NatalTime},
        {"24.4.1966", ":30", "14", "N50", kBadTimeMessage, InputField::NatalTime},
        {"24.4.1966", "930", "14", "N50", kBadTimeMessage, InputField::NatalTime},
        {"24.4.1966", "23:59", "14E", "N50", kBadLongitudeMessage, InputField::NatalLon},
        {"24.4.1966", "23:59", "1425", "N50", kBadLongitudeMessage, InputField::NatalLon},
        {"24.4.1966", "23:59", "14E25", "50N", kBadLatitudeMessage, InputField::NatalLat},
        // Out of range: minutes of 60 or more, beyond 180° of longitude or 90° of latitude.
        {"24.4.1966", "23:59", "14E60", "50N05", kBadLongitudeMessage, InputField::NatalLon},
        {"24.4.1966", "23:59", "180W01", "50N05", kBadLongitudeMessage, InputField::NatalLon},
        {"24.4.1966", "23:59", "14E25", "90S01", kBadLatitudeMessage, InputField::NatalLat},
        // Numbers too large for any integer type are refused, not wrapped into range.
        {"24.4.1966", "23:59", "71582789E0", "50N05", kBadLongitudeMessage, InputField::NatalLon},
        {"24.4.1966", "23:59", "14E25", "2147483647N0", kBadLatitudeMessage, InputField::NatalLat},
        {"24.4.1966", "23:59", "99999999999999999999E0", "50N05", kBadLongitudeMessage,
         InputField::NatalLon},
        {"24.4.1966", "99999999999999999999:1", "14E25", "50N05", kBadTimeMessage,
         InputField::NatalTime},
    };
    for (const auto& c : cases) {
        prompter.messages.clear();
        natal(c.date, c.time, c.lon, c.lat);
        const CalculationResult r = calculate();
        EXPECT_EQ(r.status, CalculationResult::Status::Invalid) << c.date << " " << c.time;
        EXPECT_EQ(r.focus, c.focus) << c.date << " " << c.time;
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0], c.message);
        EXPECT_FALSE(st().calculating);
    }
    // Nothing is written for an invalid chart.
    EXPECT_FALSE(file_exists("aspekty.txt"));
    EXPECT_FALSE(file_exists("uhly_prvku.txt"));

    // The second chart's checks come after the natal ones, with its own focus.
    natal("24.4.1966", "9:03");
    transit("24.4.1966", "9:03", "14W", "50N05");
    prompter.messages.clear();
    const CalculationResult r = calculate();
    EXPECT_EQ(r.focus, InputField::TransitLon);
    EXPECT_EQ(prompter.messages.at(0), kBadLongitudeMessage);
}

TEST_F(ChartInput, AutomaticSummerTimeTicksAndClears) {
    st().dstMode = '3';
    natal("24.7.2024", "12:00");
    ASSERT_TRUE(calculate().ok());
    EXPECT_TRUE(in().box(Box::NatalSummer));
    EXPECT_TRUE(prompter.questions.empty());
    // The inputs show the time as entered; the chart was computed for 11:00 CET.
    EXPECT_EQ(in().text(InputField::NatalTime), "12:00");
    const double moonSummer = st().natalLon[PointKey::mesic];

    natal("24.1.2024", "12:00");
    ASSERT_TRUE(calculate().ok());
    EXPECT_FALSE(in().box(Box::NatalSummer));

    // The same moment given as standard time without the lookup.
    st().dstMode = '1';
    natal("24.7.2024", "11:00");
    ASSERT_TRUE(calculate().ok());
    EXPECT_DOUBLE_EQ(st().natalLon[PointKey::mesic], moonSummer);
}

TEST_F(ChartInput, ModeTwoAsksAndModeOneReadsNothing) {
    st().dstMode = '2';
    natal("1.12.1946", "12:00");  // the winter time of 1946/47
    prompter.answers = {false};
    ASSERT_TRUE(calculate().ok());
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], kDstQuestion);
    EXPECT_FALSE(in().box(Box::NatalWinter));

    st().natalDstSettled = false;
    prompter.answers = {true};
    ASSERT_TRUE(calculate().ok());
    EXPECT_TRUE(in().box(Box::NatalWinter));

    // A hand-ticked box stays in mode 1.
    st().dstMode = '1';
    prompter.questions.clear();
    natal("24.1.2024", "12:00");
    in().setBox(Box::NatalSummer, true);
    ASSERT_TRUE(calculate().ok());
    EXPECT_TRUE(in().box(Box::NatalSummer));
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(ChartInput, SummerTimePeriodsEndBeforeTheirLastClockTime) {
    // The clock reads the end of a period only once, after the change: it is standard time.
    // Periods split at a year end run through 23:59.
    struct Case {
        const char* date;
        const char* time;
        bool summer, winter;
    } cases[] = {
        {"31.3.2024", "1:59", false, false},  {"31.3.2024", "3:00", true, false},
        {"27.10.2024", "2:59", true, false},  {"27.10.2024", "3:00", false, false},
        {"27.10.2024", "3:01", false, false}, {"31.12.1941", "23:59", true, false},
        {"1.1.1942", "0:00", true, false},    {"1.12.1946", "3:00", false, true},
        {"31.12.1946", "23:59", false, true}, {"1.1.1947", "0:00", false, true},
        {"23.2.1947", "1:59", false, true},   {"23.2.1947", "2:00", false, false},
    };
    st().dstMode = '3';
    for (const auto& c : cases) {
        natal(c.date, c.time);
        st().natalDstSettled = false;
        ASSERT_TRUE(calculate().ok()) << c.date << " " << c.time;
        EXPECT_EQ(in().box(Box::NatalSummer), c.summer) << c.date << " " << c.time;
        EXPECT_EQ(in().box(Box::NatalWinter), c.winter) << c.date << " " << c.time;
    }
}

// The boxes of a standard-time moment agree with the system's tz database (Europe/Prague) in
// every hour around every change of the table, both passes of the repeated hour included.
TEST_F(ChartInput, ClockBoxesOfStandardTimeFollowTheTzDatabase) {
    const char* savedTz = std::getenv("TZ");
    const std::string saved = savedTz ? savedTz : "";
    ::setenv("TZ", "Europe/Prague", 1);
    ::tzset();
    Cursor periods(session->db, "letnicasy", true);
    std::vector<long long> changes;  // standard-time hours near every period's start and end
    for (periods.first(); !periods.eof(); periods.next())
        for (const char* f : {"datumod", "datumdo"})
            changes.push_back(std::llround(periods.asDateTime(f) * 24));
    ASSERT_GT(changes.size(), 100u);
    int checked = 0;
    for (const long long hour : changes)
        for (long long h = hour - 3; h <= hour + 51; ++h) {
            const double standard = h / 24.0 + 0.5 / 24;  // the middle of the hour
            // 30.12.1899 is 25,569 days before 1.1.1970; UT is an hour behind standard time.
            const std::time_t ut = std::time_t(std::llround((standard - 25569) * 86400)) - 3600;
            std::tm tm{};
            ASSERT_NE(::localtime_r(&ut, &tm), nullptr);
            const ClockBoxes boxes = clock_boxes_at_standard(periods, standard);
            EXPECT_EQ(boxes.summer, tm.tm_gmtoff == 7200)
                << format_date_text(int(h / 24)) << " " << h % 24 << ":30";
            EXPECT_EQ(boxes.winter, tm.tm_gmtoff == 0)
                << format_date_text(int(h / 24)) << " " << h % 24 << ":30";
            ++checked;
        }
    EXPECT_GT(checked, 5000);
    if (savedTz)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(ChartInput, DatesAreReadOnceWithTheirYearWrittenOut) {
    st().dstMode = '3';
    natal("24.4.1966", "9:03");
    ASSERT_TRUE(calculate().ok());
    const PointMap<double> reference = st().natalLon;
    const auto cusps = st().cusp;
    // Blanks after the separators, as Czech dates are often written.
    for (const char* date : {"24. 4. 1966", "24.4. 1966", " 24.4.1966"}) {
        natal(date, "9:03");
        ASSERT_TRUE(calculate().ok()) << date;
        EXPECT_EQ(in().text(InputField::NatalDate), "24.4.1966");
        EXPECT_EQ(st().natalLon[PointKey::mesic], reference[PointKey::mesic]) << date;
        EXPECT_EQ(st().cusp, cusps) << date;
    }
    // A two-digit year is completed before the summer-time lookup, the positions and the
    // houses, and shown so (this year falls within the forty-nine years ahead).
    natal("15.7.2024", "12:00");
    st().natalDstSettled = false;
    ASSERT_TRUE(calculate().ok());
    const PointMap<double> full = st().natalLon;
    const auto fullCusps = st().cusp;
    in().setBox(Box::NatalSummer, false);
    natal("15.7.24", "12:00");
    ASSERT_TRUE(calculate().ok());
    EXPECT_EQ(in().text(InputField::NatalDate), "15.7.2024");
    EXPECT_TRUE(in().box(Box::NatalSummer));
    EXPECT_EQ(st().natalLon[PointKey::mesic], full[PointKey::mesic]);
    EXPECT_EQ(st().cusp, fullCusps);
}

TEST_F(ChartInput, ClockShiftsAcrossMidnight) {
    struct Case {
        const char* date;
        const char* time;
        bool back;
        const char* newDate;
        const char* newTime;
    } cases[] = {
        {"24.7.2024", "0:30", true, "23.7.2024", "23:30"},
        {"1.3.2024", "1:00", true, "29.2.2024", "24:0"},
        {"24.7.2024", "12:05", true, "24.7.2024", "11:5"},
        {"31.12.1946", "23:30", false, "1.1.1947", "0:30"},
        {"24.1.1947", "22:59", false, "24.1.1947", "23:59"},
    };
    for (const auto& c : cases) {
        natal(c.date, c.time);
        if (c.back)
            shift_clock_back_one_hour(st(), in(), false);
        else
            shift_clock_forward_one_hour(st(), in(), false);
        EXPECT_EQ(in().text(InputField::NatalDate), c.newDate) << c.date << " " << c.time;
        EXPECT_EQ(in().text(InputField::NatalTime), c.newTime) << c.date << " " << c.time;
        EXPECT_EQ(st().dateText, c.newDate);
    }
}

}  // namespace
}  // namespace horalun
