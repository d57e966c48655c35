// Short date, time and number text forms, and serial day numbers (days from 30.12.1899).
// The separators travel as one TextFormat object to whatever reads or writes such texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/calendar.h"  // the dates the texts stand for

namespace horalun {

// How dates and decimal numbers are written. The defaults are the program's own forms; the
// windows take the decimal separator from the locale.
struct TextFormat {
    char dateSeparator = '.';
    char decimalSeparator = '.';
};

// One date separator character from a locale's: blanks trimmed, the first character kept
// (". " becomes "."); an empty text gives ".".
char date_separator_from_locale(std::string_view localeSeparator);

// "24.4.1966" -> serial day. Blanks around the numbers are skipped; a missing year is the
// current one; a one- or two-digit year falls in the fifty years before the current one or the
// forty-nine after it. nullopt when the text does not name a calendar date.
std::optional<int> parse_date_text(std::string_view text, const TextFormat& format = {});
// Serial day -> "24.4.1966" (no leading zeros).
std::string format_date_text(int serial, const TextFormat& format = {});

// A moment of Universal Time in serial days -> "1980-12-31T21:24:17Z", rounded to the second.
std::string format_iso_ut(double serialUt);

// "9:03" or "9:03:15" -> fraction of a day. nullopt on anything else (hours 0..24, minutes
// and seconds 0..59).
std::optional<double> parse_time_text(std::string_view text);
// Fraction of a day -> "9:03:00" (rounded to the second).
std::string format_time_text(double dayFraction);
// "24.4.1966" or "24.4.1966 9:03[:00]" -> serial date-time.
std::optional<double> parse_date_time_text(std::string_view text, const TextFormat& format = {});
// Serial date-time -> "24.4.1966" when the time is 0:00:00, else "24.4.1966 9:03:00".
std::string format_date_time_text(double serial, const TextFormat& format = {});

// Number text with the decimal separator; shortest form that reads back exactly.
std::string format_float_text(double value, const TextFormat& format = {});
std::optional<double> parse_float_text(std::string_view text, const TextFormat& format = {});

}  // namespace horalun
