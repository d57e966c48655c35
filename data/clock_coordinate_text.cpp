/*
 * Parses clock times and hemisphere-lettered coordinates from input text into numbers, and writes
 * decimal degrees back in the same form. Each validity check first tests the text's shape
 * (separator present, not at either end), then reuses the parser for the numbers and applies the
 * ranges. Both axes are formatted by one shared helper that differs only in its letters.
 */
#include "data/clock_coordinate_text.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace horalun {

namespace {
// Whole decimal number that fits an int; nullopt for an empty, non-numeric or larger text.
// Digits are counted before they are added, so no length of text can overflow.
std::optional<int> to_int(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return int(v);
}

std::string coordinate_text(double degrees, char positive, char negative) {
    if (!std::isfinite(degrees)) return {};
    // Rounding to whole minutes before splitting makes the carry: 49.9999 * 60 = 2999.994 rounds
    // to 3000, which is 50 degrees and 00 minutes.
    const long long minutes = std::llround(std::fabs(degrees) * 60.0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld%c%02lld", minutes / 60,
                  degrees < 0 && minutes > 0 ? negative : positive, minutes % 60);
    return text;
}
}  // namespace

std::optional<ClockTime> parse_clock_time(std::string_view text) {
    std::string parts[2];
    int counter = 0;
    for (char c : text) {
        if (c == ':') {
            ++counter;
            continue;
        }
        // Colons after the first are skipped and their digits join the minutes: "9:0:3" gives
        // minutes "03", that is 3. Text without a colon leaves the minutes empty and fails.
        std::string& part = parts[counter == 0 ? 0 : 1];
        // The ten-character cap keeps each part short; to_int still refuses ten digits above the
        // int range.
        if (part.size() < 10) part += c;
    }
    const auto h = to_int(parts[0]);
    const auto m = to_int(parts[1]);
    if (!h || !m) return std::nullopt;
    return ClockTime{*h, *m};
}

bool clock_time_valid(std::string_view text) {
    // The last-character test is the one the parser cannot make: "9:30:" would parse as 9:30.
    if (text.empty() || text.find(':') == std::string_view::npos || text.front() == ':' ||
        text.back() == ':')
        return false;
    const auto t = parse_clock_time(text);
    return t && t->hours <= 23 && t->minutes < 60;
}

std::optional<Coordinate> parse_coordinate(std::string_view text, bool latitude) {
    const char first = latitude ? 'N' : 'E';
    const char second = latitude ? 'S' : 'W';
    Coordinate c;
    if (text.find(first) != std::string_view::npos) c.hemisphere = first;
    if (text.find(second) != std::string_view::npos) c.hemisphere = second;
    std::string deg, min;
    int seen = 0;
    for (char ch : text) {
        // Without a hemisphere letter every character goes to the degrees and the empty minutes
        // fail. If both letters occur, the losing one stays inside a part: "14E25W" leaves degrees
        // "14E25", which to_int refuses.
        if (ch == c.hemisphere) {
            ++seen;
            continue;
        }
        (seen == 0 ? deg : min) += ch;
    }
    const auto d = to_int(deg);
    const auto m = to_int(min);
    if (!d || !m) return std::nullopt;
    c.degrees = *d;
    c.minutes = *m;
    return c;
}

bool coordinate_text_valid(std::string_view text, bool latitude) {
    const char a = latitude ? 'N' : 'E';
    const char b = latitude ? 'S' : 'W';
    if (text.find(a) == std::string_view::npos && text.find(b) == std::string_view::npos)
        return false;
    const auto is_letter = [&](char c) { return c == a || c == b; };
    // After the letter test the text is not empty, so front and back are defined.
    if (is_letter(text.front()) || is_letter(text.back())) return false;
    const auto c = parse_coordinate(text, latitude);
    const int limit = latitude ? 90 : 180;
    // The limit is in minutes: "180E00" passes and "180E01" (10801 > 10800) fails. The 60LL keeps
    // a large degree count from overflowing int.
    return c && c->minutes < 60 && c->degrees * 60LL + c->minutes <= limit * 60LL;
}

std::string longitude_text(double degrees) {
    return coordinate_text(degrees, 'E', 'W');
}

std::string latitude_text(double degrees) {
    return coordinate_text(degrees, 'N', 'S');
}

}  // namespace horalun
