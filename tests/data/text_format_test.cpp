/*
 * Tests the text forms of dates, times, date-times and decimal numbers. A date is an integer
 * serial day with 30.12.1899 as 0 and negative serials before it. A date-time is a double whose
 * integer part is that serial and whose fraction is the share of the 86400 seconds past midnight.
 * Format and parse functions are checked as pairs, largely by round trips. The optional TextFormat
 * carries the date separator first and the decimal separator second, as `{'/', '.'}` and `{'.',
 * ','}` show.
 */
#include "data/text_format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace horalun {
namespace {

// Takes the UTC calendar year of now, since system_clock days count from the UTC epoch. Texts with
// no year or a short year resolve against the current year, so their expected serials must follow
// the clock.
int this_year() {
    const auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return int(std::chrono::year_month_day{now}.year());
}

// 31.12.1899 is 1, so 1.1.1900 is 2. ymd_from_serial returns its result through three
// out-parameters, so the tests compare them packed into arrays.
TEST(SerialDays, FixedPoints) {
    EXPECT_EQ(serial_from_ymd(1899, 12, 30), 0);
    EXPECT_EQ(serial_from_ymd(1900, 1, 1), 2);
    EXPECT_EQ(serial_from_ymd(2199, 12, 31), 109574);
    EXPECT_EQ(serial_from_ymd(1800, 1, 1), -36522);
    int y, m, d;
    ymd_from_serial(0, y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{1899, 12, 30}));
    ymd_from_serial(-36522, y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{1800, 1, 1}));
}

// 1.1.1800 to 31.12.2200 spans 401 years. That is 401 * 365 = 146365 days plus 97 leap days, since
// 1800, 1900, 2100 and 2200 are not leap years, giving 146462. Every one of these days must
// survive format then parse.
TEST(SerialDays, EveryDayOfTheEphemerisSpanRoundTrips) {
    const int first = serial_from_ymd(1800, 1, 1);
    const int last = serial_from_ymd(2200, 12, 31);
    EXPECT_EQ(last - first + 1, 146462);
    for (int s = first; s <= last; ++s) {
        const std::string text = format_date_text(s);
        const auto back = parse_date_text(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(*back, s) << text;
    }
    EXPECT_EQ(format_date_text(first), "1.1.1800");
    EXPECT_EQ(format_date_text(last), "31.12.2200");
    EXPECT_EQ(format_date_text(serial_from_ymd(1966, 4, 24)), "24.4.1966");
}

// Among the rejects are 29.2.1900 (a century year not divisible by 400), a three-digit day, year
// 0000, a five-digit year, a sign, another separator and a trailing time.
TEST(DateText, RejectsTextsThatNameNoDate) {
    for (const char* bad : {"31.4.2024",  "29.2.2023", "29.2.1900", "0.1.2000",
                            "32.1.2000",  "1.13.2000", "1.0.2000",  "",
                            " ",          "24",        "24.",       "24.4.",
                            "24.4.1966x", "24-4-1966", "a.b.c",     "24.4.1966 9:03",
                            "123.4.1966", "1.1.0000",  "1.1.19660", "-1.1.2000"})
        EXPECT_FALSE(parse_date_text(bad).has_value()) << '"' << bad << '"';
}

TEST(DateText, AcceptsLeapDaysBlanksAndShortYears) {
    EXPECT_EQ(parse_date_text("29.2.2000"), serial_from_ymd(2000, 2, 29));
    EXPECT_EQ(parse_date_text("29.2.2024"), serial_from_ymd(2024, 2, 29));
    EXPECT_EQ(parse_date_text(" 24 . 4 . 1966 "), serial_from_ymd(1966, 4, 24));
    EXPECT_EQ(parse_date_text("01.04.1966"), serial_from_ymd(1966, 4, 1));
    // "24.4" is this year; "24.4." (separator but no year) names no date.
    EXPECT_EQ(parse_date_text("24.4"), serial_from_ymd(this_year(), 4, 24));
    EXPECT_FALSE(parse_date_text("24.4.").has_value());
    // One- and two-digit years fall in the window from fifty years back to 49 ahead.
    const int y = this_year();
    for (int year : {y - 50, y - 1, y, y + 1, y + 49}) {
        const std::string two = std::to_string(year % 100);
        EXPECT_EQ(parse_date_text("1.1." + two), serial_from_ymd(year, 1, 1)) << two;
    }
    // A one-digit year with a leading zero reads as the same year as the bare digit.
    EXPECT_EQ(parse_date_text("1.1.0" + std::to_string((y + 1) % 10)),
              parse_date_text("1.1." + std::to_string((y + 1) % 10)));
}

TEST(DateText, FollowsTheDateSeparator) {
    const TextFormat slash{'/', '.'};
    EXPECT_EQ(format_date_text(serial_from_ymd(1966, 4, 24), slash), "24/4/1966");
    EXPECT_EQ(parse_date_text("24/4/1966", slash), serial_from_ymd(1966, 4, 24));
    EXPECT_FALSE(parse_date_text("24.4.1966", slash).has_value());
    EXPECT_EQ(format_date_time_text(serial_from_ymd(1966, 4, 24) + 0.5, slash),
              "24/4/1966 12:00:00");
    // A locale separator of several characters is cut to its first non-blank one.
    EXPECT_EQ(date_separator_from_locale(" - "), '-');
    EXPECT_EQ(date_separator_from_locale(". "), '.');
    // An empty locale separator falls back to '.'.
    EXPECT_EQ(date_separator_from_locale(""), '.');
}

// parse_time_text returns a fraction of a day, so each expected value is compared in seconds after
// multiplying by 86400. Only ':' separates the parts. Minutes and seconds stop at 59, hours at 24,
// and one-digit minutes are accepted.
TEST(TimeText, ParsesHoursMinutesAndSeconds) {
    struct Case {
        const char* text;
        int seconds;  // -1 = rejected
    } cases[] = {
        {"9:03", 9 * 3600 + 180},
        {"9:03:15", 9 * 3600 + 195},
        {"0:0", 0},
        {"9:3", 9 * 3600 + 180},
        {"23:59:59", 86399},
        {"24:00", 86400},  // the clock shifts may produce 24:0
        {"25:00", -1},
        {"9:60", -1},
        {"9:03:60", -1},
        {"9", -1},
        {":03", -1},
        {"9:", -1},
        {"9:03:", -1},
        {"9:03:15:00", -1},
        {"9.03", -1},
        {"", -1},
        {"123:00", -1},
    };
    for (const auto& c : cases) {
        const auto v = parse_time_text(c.text);
        if (c.seconds < 0) {
            EXPECT_FALSE(v.has_value()) << c.text;
        } else {
            ASSERT_TRUE(v.has_value()) << c.text;
            EXPECT_NEAR(*v * 86400.0, c.seconds, 1e-6) << c.text;
        }
    }
}

// Hours are not padded, minutes and seconds are two digits, and the time rounds to the nearest
// second: 9:02:59.6 becomes 9:03:00.
TEST(TimeText, FormatsRoundedToTheSecond) {
    EXPECT_EQ(format_time_text(0.0), "0:00:00");
    EXPECT_EQ(format_time_text((9 * 3600 + 180) / 86400.0), "9:03:00");
    EXPECT_EQ(format_time_text((9 * 3600 + 180 - 0.4) / 86400.0), "9:03:00");
    EXPECT_EQ(format_time_text(0.5), "12:00:00");
    EXPECT_EQ(format_time_text(86399.0 / 86400.0), "23:59:59");
}

// 9:03 is 32580 s, so the value is day + 32580 / 86400. A zero fraction formats as the date alone.
TEST(DateTimeText, RoundTripsAndCarriesIntoTheNextDay) {
    const int day = serial_from_ymd(1966, 4, 24);
    const auto v = parse_date_time_text("24.4.1966 9:03");
    ASSERT_TRUE(v.has_value());
    EXPECT_NEAR(*v, day + (9 * 3600 + 180) / 86400.0, 1e-9);
    EXPECT_EQ(format_date_time_text(*v), "24.4.1966 9:03:00");
    EXPECT_EQ(format_date_time_text(day), "24.4.1966");
    EXPECT_EQ(parse_date_time_text(" 24.4.1966 "), double(day));
    // Dates written with blanks after the separators, alone and with a time.
    EXPECT_EQ(parse_date_time_text("24. 4. 1966"), double(day));
    EXPECT_EQ(parse_date_time_text("24.4. 1966"), double(day));
    EXPECT_NEAR(parse_date_time_text("24. 4. 1966 9:03").value(), *v, 1e-9);
    // 86399.7 s rounds to 86400 s, a whole day, so the text is the next date with no time.
    EXPECT_EQ(format_date_time_text(day + 86399.7 / 86400.0), "25.4.1966");
    // Before 30.12.1899 the serial is negative; the time still reads forward from midnight.
    const auto early = parse_date_time_text("1.1.1800 6:00");
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(format_date_time_text(*early), "1.1.1800 6:00:00");
    EXPECT_EQ(parse_date_time_text("31.12.2200 23:59:59").value(),
              serial_from_ymd(2200, 12, 31) + 86399.0 / 86400.0);
    for (const char* bad : {"24.4.1966 25:00", "24.4.1966 9", "31.4.2024 9:03", "9:03", ""})
        EXPECT_FALSE(parse_date_time_text(bad).has_value()) << bad;
}

// Formatting gives the shortest text that parses back to the same double, with 3.0 as "3". Parsing
// allows surrounding blanks and a leading '+'.
TEST(FloatText, ShortestFormAndDecimalSeparator) {
    EXPECT_EQ(format_float_text(0.1), "0.1");
    EXPECT_EQ(format_float_text(-14.25), "-14.25");
    EXPECT_EQ(format_float_text(3.0), "3");
    for (double v : {0.1, 1.0 / 3.0, -123456.789, 1e-7, 2.5e20})
        EXPECT_EQ(parse_float_text(format_float_text(v)), v);
    EXPECT_EQ(parse_float_text(" 2.25 "), 2.25);
    EXPECT_EQ(parse_float_text("+3"), 3.0);

    const TextFormat comma{'.', ','};
    EXPECT_EQ(format_float_text(1.5, comma), "1,5");
    EXPECT_EQ(parse_float_text("1,5", comma), 1.5);
}

// Rejected are non-finite words, a value that overflows a double (1e400), trailing letters and a
// comma while the decimal separator is '.'.
TEST(FloatText, RejectsTextsThatAreNoNumber) {
    for (const char* bad :
         {"", " ", "abc", "1.2.3", "1,5", "12a", "--1", "+", "nan", "inf", "-infinity", "1e400"})
        EXPECT_FALSE(parse_float_text(bad).has_value()) << '"' << bad << '"';
}

}  // namespace
}  // namespace horalun
