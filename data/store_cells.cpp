// The one conversion between what SQLite stores (null, integer, real, text) and what the
// cursor's fields read and write: texts, numbers, dates and times as serial days, booleans.
// Every read, write, key and search of a field goes through these functions, so that a field
// type means the same everywhere. Files written by other programs may hold any kind of value in
// any field; each reads as well as it can.
#include <charconv>
#include <cmath>

#include "data/table_store_internal.h"
#include "data/text_format.h"

namespace horalun::detail {

namespace {

std::optional<long long> parse_integer_text(std::string_view text) {
    // Blanks and one leading "+" are removed first, since from_chars rejects both. " +42 " gives
    // 42, while "4.2", "" and values beyond long long give nullopt.
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

// "True"/"False" and their case-insensitive beginnings ("t", "FAL").
std::optional<bool> parse_boolean_text(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    auto prefix_of = [&](std::string_view word) {
        // A text is a prefix only if not longer than the word: "t" and "TRU" give true, "f" gives
        // false, "truth" gives nullopt.
        return text.size() <= word.size() && ascii_iequal(text, word.substr(0, text.size()));
    };
    if (prefix_of("true")) return true;
    if (prefix_of("false")) return false;
    return std::nullopt;
}

// Seconds of a serial date-time rounded, so that 23:59:59.7 belongs to the next day.
long long rounded_seconds(double serial) {
    // For example, 0.99999653 days is 86399.7 s, which rounds to 86400, the next day.
    return std::llround(serial * 86400.0);
}

std::string time_text(double serial) {
    long long secs = rounded_seconds(serial) % 86400;
    // C++ % keeps the sign of a negative count, so this brings times before the epoch into
    // 0..86399: -3600 gives 82800, 23:00.
    if (secs < 0) secs += 86400;
    return format_time_text(double(secs) / 86400.0);
}

std::string date_text(double serial, const TextFormat& format) {
    const long long secs = rounded_seconds(serial);
    // Floor division: -1 s gives day -1, not 0.
    const long long day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    return format_date_text(int(day), format);
}

}  // namespace

bool plausible_serial(double v) {
    // 3e6 days is about 8200 years either side of the serial origin.
    return std::isfinite(v) && std::fabs(v) < 3.0e6;
}

double moment_part(FieldType type, double serial) {
    if (type != FieldType::Date && type != FieldType::Time) return serial;
    const double secs = double(rounded_seconds(serial));
    const double day = std::floor(secs / 86400.0);
    // A Date keeps the whole day and a Time the fraction, both after rounding to seconds: 1.75
    // gives 1 for a Date and 0.75 for a Time.
    return type == FieldType::Date ? day : (secs - day * 86400.0) / 86400.0;
}

std::optional<double> key_number(std::string_view text, FieldType type, const TextFormat& format) {
    switch (type) {
        case FieldType::Date:
        case FieldType::DateTime:
            return parse_date_time_text(text, format);
        case FieldType::Time:
            return parse_time_text(text);
        case FieldType::Boolean:
            if (const auto b = parse_boolean_text(text)) return *b ? 1.0 : 0.0;
            return std::nullopt;
        default:
            return parse_float_text(text, format);
    }
}

std::string cell_text(const Cell& c, FieldType type, const TextFormat& format) {
    switch (c.kind) {
        case Cell::Null:
            return {};
        case Cell::Text:
            return c.s;
        case Cell::Int:
            if (type == FieldType::Boolean) return c.i ? "True" : "False";
            // Integers in date, time and float fields fall through to the formatting by field type
            // below.
            if (!is_time_type(type) && type != FieldType::Float) return std::to_string(c.i);
            break;
        case Cell::Real:
            break;
    }
    const double v = c.d;
    switch (type) {
        case FieldType::Date:
            // A date outside plausible_serial falls through to plain number text.
            if (plausible_serial(v)) return date_text(v, format);
            break;
        case FieldType::Time:
            if (std::isfinite(v)) return time_text(v);
            break;
        case FieldType::DateTime:
            if (plausible_serial(v)) return format_date_time_text(v, format);
            break;
        case FieldType::Boolean:
            return v != 0 ? "True" : "False";
        case FieldType::Word:
        case FieldType::Integer:
            // Whole reals print without a decimal part; the 9e18 bound keeps the cast within long
            // long.
            if (v == std::trunc(v) && std::fabs(v) < 9e18) return std::to_string((long long)v);
            break;
        default:
            break;
    }
    return format_float_text(v, format);
}

double cell_key(const Cell& c, FieldType type) {
    if (c.kind == Cell::Text) {
        // Text is converted with the default TextFormat, not any caller's format. Unparsable text,
        // null and NaN all give kNullKey.
        const auto v = key_number(c.s, type, TextFormat{});
        return v ? *v : kNullKey;
    }
    return c.kind == Cell::Null || std::isnan(c.d) ? kNullKey : c.d;
}

std::optional<long long> cell_integer(const Cell& c, FieldType type) {
    switch (c.kind) {
        case Cell::Null:
            // Null and empty text read as 0.
            return 0;
        case Cell::Int:
            return c.i;
        case Cell::Real:
            // Reals round to nearest, halves away from zero (2.5 gives 3). Non-finite values or
            // those beyond 9e18 fail.
            if (std::isfinite(c.d) && std::fabs(c.d) < 9e18) return std::llround(c.d);
            return std::nullopt;
        case Cell::Text:
            if (c.s.empty()) return 0;
            if (const auto v = parse_integer_text(c.s)) return v;
            // Boolean words count only in Boolean fields: "True" gives 1 there and nullopt in an
            // Integer field.
            if (type == FieldType::Boolean)
                if (const auto b = parse_boolean_text(c.s)) return *b;
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> cell_float(const Cell& c, FieldType type, const TextFormat& format) {
    // A non-text cell reads its real value, and null reads as 0.
    if (c.kind != Cell::Text) return c.kind == Cell::Null ? 0.0 : c.d;
    if (c.s.empty()) return 0.0;
    if (const auto v = parse_float_text(c.s, format)) return v;
    // A stored date, time or boolean text reads as the number it stands for.
    if (is_time_type(type) || type == FieldType::Boolean) return key_number(c.s, type, {});
    return std::nullopt;
}

bool cell_boolean(const Cell& c) {
    if (c.kind != Cell::Text) return c.kind != Cell::Null && c.d != 0;
    const auto t = trimmed(c.s);
    if (t.empty()) return false;
    if (const auto v = parse_integer_text(t)) return *v != 0;
    const char ch = t.front();
    // Any nonzero number is true. A text is true when it is a nonzero integer or begins with T or
    // Y in either case, so "yes" is true while "0" and "no" are false.
    return ch == 'T' || ch == 't' || ch == 'Y' || ch == 'y';
}

std::optional<double> cell_date_time(const Cell& c, FieldType type, const TextFormat& format) {
    if (c.kind != Cell::Text) return c.kind == Cell::Null ? 0.0 : c.d;
    if (trimmed(c.s).empty()) return 0.0;
    const auto v =
        type == FieldType::Time ? parse_time_text(c.s) : parse_date_time_text(c.s, format);
    // A text that fails as a date falls back to a time, so "9:03" in a DateTime field reads as a
    // time alone.
    return v ? v : parse_time_text(c.s);
}

std::optional<Cell> cell_from_text(std::string_view text, FieldType type,
                                   const TextFormat& format) {
    Cell c;
    if (is_text_type(type)) {
        // Text fields keep the text exactly, blanks included.
        c.set_text(text);
        return c;
    }
    const std::string_view blankless = trimmed(text);
    if (blankless.empty()) return c;  // an empty text clears the field
    std::optional<double> number;
    switch (type) {
        case FieldType::Date:
            if (const auto day = parse_date_text(blankless, format)) number = *day;
            break;
        case FieldType::Time:
            number = parse_time_text(blankless);
            break;
        case FieldType::Word:
        case FieldType::Integer: {
            const auto v = parse_integer_text(text);
            // Word accepts only 0..65535, so "70000" or "-1" gives nullopt.
            if (!v || (type == FieldType::Word && (*v < 0 || *v > 65535))) return std::nullopt;
            return cell_from_number(type, *v, double(*v), {});
        }
        default:
            number = key_number(text, type, format);
    }
    if (!number) return std::nullopt;
    // Integer types returned above, so whole is unused here. A Boolean stores number != 0.
    return cell_from_number(type, 0, *number, {});
}

Cell cell_from_number(FieldType type, long long whole, double number, std::string_view text) {
    Cell c;
    // The storage kind follows the field type: text, 0 or 1 for booleans, the whole part for
    // integer types, otherwise the real.
    if (is_text_type(type))
        c.set_text(text);
    else if (type == FieldType::Boolean)
        c.set_int(number != 0);
    else if (is_integer_type(type))
        c.set_int(whole);
    else
        c.set_real(number);
    return c;
}

const char* type_description(FieldType type) {
    switch (type) {
        case FieldType::Date:
            return "očekává se datum, např. 24.4.1966";
        case FieldType::Time:
            return "očekává se čas, např. 9:03";
        case FieldType::DateTime:
            return "očekává se datum, případně s časem, např. 24.4.1966 9:03";
        case FieldType::Float:
            return "očekává se číslo";
        case FieldType::Word:
            return "očekává se celé číslo od 0 do 65535";
        case FieldType::Integer:
            return "očekává se celé číslo";
        case FieldType::Boolean:
            return "očekává se True nebo False";
        case FieldType::String:
        case FieldType::Memo:
            break;
    }
    // String and Memo share this last message.
    return "očekává se text";
}

}  // namespace horalun::detail
