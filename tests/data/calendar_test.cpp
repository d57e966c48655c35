/*
 * Checks the calendar helpers: Gregorian leap years and month lengths, conversion between
 * year-month-day and a day serial that is 0 on 30.12.1899 and also covers earlier days, and month
 * and year arithmetic that clamps to the target month's last day.
 */
#include "data/calendar.h"

#include <gtest/gtest.h>

namespace horalun {
namespace {

TEST(Calendar, LeapYearsAndMonthLengths) {
    const struct {
        int year, month, days;
    } cases[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29},  {2023, 2, 28},
                 {2100, 2, 28}, {2023, 4, 30}, {2023, 12, 31}, {1800, 1, 31}};
    // Years divisible by 100 are leap years only when they are also divisible by 400, so 1900 and
    // 2100 get 28 February days while 2000 gets 29.
    for (const auto& c : cases) {
        EXPECT_EQ(days_in_month(c.year, c.month), c.days) << c.month << "/" << c.year;
    }
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_TRUE(is_leap_year(2000));
}

TEST(Calendar, SerialDaysMonthsAndYears) {
    EXPECT_EQ(serial_from_ymd(1899, 12, 30), 0);
    EXPECT_EQ(serial_from_ymd(2199, 12, 31), 109574);
    int y = 0, m = 0, d = 0;
    ymd_from_serial(serial_from_ymd(1800, 1, 1), y, m, d);  // before day 0
    // Packing as y*10000+m*100+d compares all three parts in one check; 1800-1-1 gives 18000101.
    EXPECT_EQ(y * 10000 + m * 100 + d, 18000101);
    // A day the target month lacks becomes its last day; 29.2. a year on goes to 1.3.
    EXPECT_EQ(add_months(serial_from_ymd(2024, 1, 31), 1), serial_from_ymd(2024, 2, 29));
    EXPECT_EQ(add_months(serial_from_ymd(2023, 3, 31), -1), serial_from_ymd(2023, 2, 28));
    EXPECT_EQ(add_months(serial_from_ymd(2023, 12, 15), 1), serial_from_ymd(2024, 1, 15));
    EXPECT_EQ(add_calendar_years(serial_from_ymd(2000, 2, 29), 1), serial_from_ymd(2001, 3, 1));
    EXPECT_EQ(add_calendar_years(serial_from_ymd(2000, 2, 29), 4), serial_from_ymd(2004, 2, 29));
}

}  // namespace
}  // namespace horalun
