// Calendar arithmetic on serial days (30.12.1899 is day 0): the one home of dates, months and
// years for every part of the program.
#pragma once

namespace horalun {

// Serial day of a calendar date (30.12.1899 is 0, 31.12.2199 is 109574).
int serial_from_ymd(int year, int month, int day);
void ymd_from_serial(int serial, int& year, int& month, int& day);

bool is_leap_year(int year);
int days_in_month(int year, int month);

// The same day `months` calendar months later (or earlier); a day the target month lacks becomes
// its last day (31.1. + 1 month is 28.2. or 29.2.).
int add_months(int serial, int months);
// The same date `years` calendar years later, 29.2. in a common year going to 1.3.
int add_calendar_years(int serial, int years);

}  // namespace horalun
