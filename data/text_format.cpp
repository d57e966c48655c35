/*
 * Parses and formats day-first dates, clock times, date-times, decimal numbers and ISO UT stamps,
 * converting between text and serial day numbers through serial_from_ymd and ymd_from_serial.
 * Every parser walks one position through the text with read_number and checks the TextFormat
 * separator between the numbers. A time is a fraction of a day, so a date-time is the serial day
 * plus that fraction, and the formatters round to whole seconds before splitting a value.
 */
#include "data/text_format.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace horalun {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The calendar year of the current moment in UTC, since system_clock counts Unix time without a
// time zone.
int current_year() {
    const auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    return int(std::chrono::year_month_day{now}.year());
}

// Reads an unsigned number of at most maxDigits digits, skipping blanks around it.
bool read_number(std::string_view text, size_t& pos, int& value, int& digits, int maxDigits) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // On failure value and digits keep what was read so far; a run longer than maxDigits fails
    // outright, so "123" as a day is rejected rather than split.
    value = 0;
    digits = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        if (++digits > maxDigits) return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // An empty digit run fails, which rejects two separators in a row or a separator at the start.
    return digits > 0;
}
}  // namespace

char date_separator_from_locale(std::string_view localeSeparator) {
    const auto first = localeSeparator.find_first_not_of(' ');
    return first == std::string_view::npos ? '.' : localeSeparator[first];
}

std::optional<int> parse_date_text(std::string_view text, const TextFormat& format) {
    size_t pos = 0;
    int day = 0, month = 0, year = 0, digits = 0;
    if (!read_number(text, pos, day, digits, 2)) return std::nullopt;
    if (pos >= text.size() || text[pos] != format.dateSeparator) return std::nullopt;
    ++pos;
    if (!read_number(text, pos, month, digits, 2)) return std::nullopt;
    // "24.4" takes the current year; "24.4." fails, because read_number then finds no digits after
    // the second separator.
    if (pos == text.size()) {
        year = current_year();
    } else {
        if (text[pos] != format.dateSeparator) return std::nullopt;
        ++pos;
        if (!read_number(text, pos, year, digits, 4)) return std::nullopt;
        if (pos != text.size()) return std::nullopt;
        // Only one- or two-digit years are moved into the window; "066" is year 66. With the
        // current year 2025 the pivot is 1975: "80" gives 1980, and "66" gives 1966, which is
        // below the pivot, so 2066.
        if (digits <= 2) {
            const int pivot = current_year() - 50;
            year += pivot / 100 * 100;
            if (year < pivot) year += 100;
        }
    }
    // Ranges are checked before year_month_day is built from unsigned month and day; ok() then
    // rejects dates such as 31.4 or 29.2 in a common year.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{year} / month / day};
    if (!ymd.ok()) return std::nullopt;
    return serial_from_ymd(year, month, day);
}

std::string format_date_text(int serial, const TextFormat& format) {
    int y, m, d;
    ymd_from_serial(serial, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d%c%d%c%d", d, format.dateSeparator, m, format.dateSeparator,
                  y);
    return buf;
}

std::optional<double> parse_time_text(std::string_view text) {
    size_t pos = 0;
    int parts[3] = {0, 0, 0};
    int count = 0, digits = 0;
    while (count < 3) {
        if (!read_number(text, pos, parts[count], digits, 2)) return std::nullopt;
        ++count;
        if (pos == text.size()) break;
        if (text[pos] != ':') return std::nullopt;
        ++pos;
    }
    // A lone number such as "9" is not a time; hours and minutes are both required.
    if (pos != text.size() || count < 2) return std::nullopt;
    // Hour 24 is allowed, so "24:00" gives 1.0, a whole day.
    if (parts[0] > 24 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
}

std::string format_time_text(double dayFraction) {
    // Hours are not wrapped: a fraction that rounds to 86400 seconds prints as "24:00:00".
    long secs = std::lround(dayFraction * 86400.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
    return buf;
}

std::optional<double> parse_date_time_text(std::string_view text, const TextFormat& format) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // A date alone may hold blanks ("24. 4. 1966"); a time follows the last blank.
    if (const auto date = parse_date_text(text, format)) return double(*date);
    // Splitting at the last blank leaves the date its own blanks: "24. 4. 1966 9:03" gives the
    // date "24. 4. 1966" and the time "9:03".
    const auto blank = text.rfind(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto date = parse_date_text(text.substr(0, blank), format);
    const auto time = parse_time_text(text.substr(blank + 1));
    if (!date || !time) return std::nullopt;
    return *date + *time;
}

std::string format_date_time_text(double serial, const TextFormat& format) {
    // Round to the second first so that 23:59:59.7 carries into the next day.
    const double secs = std::round(serial * 86400.0);
    // floor keeps a negative serial on the earlier day with a fraction from 0 up to below 1.
    const double day = std::floor(secs / 86400.0);
    const double frac = (secs - day * 86400.0) / 86400.0;
    std::string out = format_date_text(int(day), format);
    // Midnight gets no time part, matching what parse_date_time_text accepts for a date alone.
    if (frac > 0) {
        out += ' ';
        out += format_time_text(frac);
    }
    return out;
}

std::string format_float_text(double value, const TextFormat& format) {
    // to_chars gives the shortest text that reads back exactly, independent of the C locale.
    char buf[64];
    // The result may be in exponent form, such as "1e-07", which from_chars in parse_float_text
    // reads back.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string out(buf, res.ptr);
    if (format.decimalSeparator != '.')
        for (char& c : out)
            if (c == '.') c = format.decimalSeparator;
    return out;
}

std::optional<double> parse_float_text(std::string_view text, const TextFormat& format) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::string s(text);
    for (char& c : s)
        if (c == format.decimalSeparator) c = '.';
    // from_chars takes a leading '-' but not '+', so a plus sign is dropped here.
    if (!s.empty() && s.front() == '+') s.erase(0, 1);
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed, so "1.5x" fails; a value out of double range sets ec and
    // fails too.
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    // from_chars also reads "nan" and "inf", which no number field may take.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string format_iso_ut(double serialUt) {
    const long long seconds = std::llround(serialUt * 86400.0);
    long long day = seconds / 86400, rest = seconds % 86400;
    // Integer division truncates toward zero, so a negative remainder is moved into the previous
    // day: -3600 seconds gives day -1 at 23:00:00.
    if (rest < 0) {
        rest += 86400;
        --day;
    }
    int y = 0, m = 0, d = 0;
    ymd_from_serial(int(day), y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lldZ", y, m, d, rest / 3600,
                  rest % 3600 / 60, rest % 60);
    return text;
}

}  // namespace horalun
