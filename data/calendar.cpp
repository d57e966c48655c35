/*
 * Converts between calendar dates and serial day numbers counted from 30.12.1899 using std::chrono
 * civil-date arithmetic. Month and year stepping build on that round trip: they decode a serial,
 * move the year or month, then clamp or shift the day and encode again.
 */
#include "data/calendar.h"

#include <algorithm>
#include <chrono>

namespace horalun {

namespace {
constexpr std::chrono::sys_days kEpoch{std::chrono::year{1899} / 12 / 30};
}  // namespace

int serial_from_ymd(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days d{std::chrono::year{year} / month / day};
    return int((d - kEpoch).count());
}

void ymd_from_serial(int serial, int& year, int& month, int& day) {
    using namespace std::chrono;
    const year_month_day ymd{kEpoch + days{serial}};
    year = int(ymd.year());
    month = int(unsigned(ymd.month()));
    day = int(unsigned(ymd.day()));
}

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February of a leap year is the only month that differs from the table.
    return month == 2 && is_leap_year(year) ? 29 : kDays[(month - 1) % 12];
}

int add_months(int serial, int months) {
    int y, m, d;
    ymd_from_serial(serial, y, m, d);
    // Months are counted from year 0, so the year and month fall out of one division: 31.1.2024 +
    // 1 gives 2024*12 + 0 + 1 = 24289, which is year 2024, month 24289 % 12 + 1 = 2, and the day
    // becomes min(31, 29) = 29.
    const int index = y * 12 + (m - 1) + months;
    using namespace std::chrono;
    const year_month target = year{index / 12} / month(unsigned(index % 12 + 1));
    const unsigned last = unsigned((target / std::chrono::last).day());
    const year_month_day moved = target / day(std::min(unsigned(d), last));
    return int((sys_days{moved} - kEpoch).count());
}

int add_calendar_years(int serial, int years) {
    int y = 0, m = 0, d = 0;
    ymd_from_serial(serial, y, m, d);
    const int year = y + years;
    // 29.2.2024 + 1 year lands in 2025, a common year, so the result is 1.3.2025.
    if (m == 2 && d == 29 && !is_leap_year(year)) return serial_from_ymd(year, 3, 1);
    return serial_from_ymd(year, m, d);
}

}  // namespace horalun
