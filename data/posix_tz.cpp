/*
 * Parses a POSIX TZ rule into a PosixTz and expands it into one year's offset changes. A Reader
 * walks the text with a single position. parse_posix_tz calls its name, clock and date in the
 * order the rule's grammar fixes, and fails at the first mismatch. rule_day turns a PosixTzDate
 * into days since 1970 using std::chrono calendar types. posix_tz_changes adds the change's clock
 * time and subtracts the offset in force before it, which gives UT seconds.
 */
#include "data/posix_tz.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "data/calendar.h"

namespace horalun {

namespace {

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}
    // True only when every character is consumed; the parser uses it to reject trailing text.
    bool done() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    std::optional<std::string> name() {
        // A bracketed name may hold digits and signs ("<+0330>" gives "+0330"); a missing closing
        // bracket fails.
        if (take('<')) {
            const size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] != '>') ++pos_;
            const auto quoted = std::string(text_.substr(start, pos_ - start));
            if (!take('>')) return std::nullopt;
            return quoted;
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        // An unbracketed name needs at least three letters, so "CET-1" yields "CET" but "CE-1"
        // fails.
        if (pos_ - start < 3) return std::nullopt;
        return std::string(text_.substr(start, pos_ - start));
    }
    std::optional<int> number(int maxValue) {
        const size_t start = pos_;
        int value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_++] - '0');
            // Fails as soon as the running value exceeds maxValue: with 59, "60" fails while "059"
            // gives 59. No digits at all also fails.
            if (value > maxValue) return std::nullopt;
        }
        if (pos_ == start) return std::nullopt;
        return value;
    }
    // [+-]hh[:mm[:ss]] in seconds.
    std::optional<int> clock(int maxHours) {
        int sign = 1;
        // Only a leading sign is read, and "+" is optional.
        if (take('-'))
            sign = -1;
        else
            take('+');
        const auto h = number(maxHours);
        if (!h) return std::nullopt;
        // For example, "-1:30" gives 1*3600 + 30*60 = 5400, negated to -5400.
        int seconds = *h * 3600;
        if (take(':')) {
            const auto m = number(59);
            if (!m) return std::nullopt;
            seconds += *m * 60;
            if (take(':')) {
                const auto s = number(59);
                if (!s) return std::nullopt;
                seconds += *s;
            }
        }
        return sign * seconds;
    }
    std::optional<PosixTzDate> date() {
        PosixTzDate d;
        if (take('M')) {
            const auto m = number(12);
            // An M rule needs month 1-12, week 1-5 and weekday 0-6, each joined by a dot.
            if (!m || *m < 1 || !take('.')) return std::nullopt;
            const auto w = number(5);
            if (!w || *w < 1 || !take('.')) return std::nullopt;
            const auto wd = number(6);
            if (!wd) return std::nullopt;
            d.kind = PosixTzDate::Kind::MonthWeekDay;
            d.month = *m;
            d.week = *w;
            d.weekday = *wd;
        } else if (take('J')) {
            const auto n = number(365);
            if (!n || *n < 1) return std::nullopt;
            d.kind = PosixTzDate::Kind::JulianNoLeap;
            d.day = *n;
        } else {
            const auto n = number(365);
            if (!n) return std::nullopt;
            d.kind = PosixTzDate::Kind::DayOfYear;
            d.day = *n;
        }
        if (take('/')) {
            // The time after "/" may reach 167 hours and, through clock's sign, be negative.
            const auto t = clock(167);
            if (!t) return std::nullopt;
            d.seconds = *t;
        }
        return d;
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Days since 1.1.1970 of the rule's date in `year`.
long long rule_day(const PosixTzDate& d, int year) {
    using namespace std::chrono;
    const auto jan1 = sys_days{std::chrono::year{year} / January / 1}.time_since_epoch().count();
    switch (d.kind) {
        case PosixTzDate::Kind::JulianNoLeap:
            // Jn never counts 29 February. In a leap year, days from 60 on shift by one, so J60 is
            // 1 March in both 2023 and 2024.
            return jan1 + d.day - 1 + (is_leap_year(year) && d.day >= 60 ? 1 : 0);
        case PosixTzDate::Kind::DayOfYear:
            // A bare n counts from zero, so 0 is 1 January.
            return jan1 + d.day;
        case PosixTzDate::Kind::MonthWeekDay:
            break;
    }
    const year_month first{std::chrono::year{year}, month{static_cast<unsigned>(d.month)}};
    const sys_days day1{first / 1};
    const unsigned wd1 = weekday{day1}.c_encoding();
    // c_encoding numbers Sunday 0, as the rule does. For M3.5.0 in 2024, 1 March is a Friday (5):
    // (0-5+7)%7 = 2 gives 3 March, and +28 gives 31 March.
    long long day = day1.time_since_epoch().count() + (d.weekday - static_cast<int>(wd1) + 7) % 7 +
                    7LL * (d.week - 1);
    const long long lastOfMonth = sys_days{first / last}.time_since_epoch().count();
    while (day > lastOfMonth) day -= 7;
    return day;
}

}  // namespace

std::optional<PosixTz> parse_posix_tz(std::string_view text) {
    Reader r(text);
    PosixTz tz;
    auto standardName = r.name();
    if (!standardName) return std::nullopt;
    tz.standardName = std::move(*standardName);
    const auto west = r.clock(24);
    if (!west) return std::nullopt;
    // The text counts west of UT, so CET's "-1" becomes +3600 east.
    tz.standardOffset = -*west;
    if (r.done()) return tz;
    auto summerName = r.name();
    if (!summerName) return std::nullopt;
    tz.summerName = std::move(*summerName);
    tz.hasSummer = true;
    // With no explicit summer offset, summer time is one hour ahead of standard time.
    tz.summerOffset = tz.standardOffset + 3600;
    if (!r.peek(',')) {
        const auto summerWest = r.clock(24);
        if (!summerWest) return std::nullopt;
        tz.summerOffset = -*summerWest;
    }
    // A summer name without both date rules is rejected.
    if (!r.take(',')) return std::nullopt;
    const auto start = r.date();
    if (!start || !r.take(',')) return std::nullopt;
    const auto end = r.date();
    if (!end || !r.done()) return std::nullopt;
    tz.start = *start;
    tz.end = *end;
    return tz;
}

std::vector<OffsetChange> posix_tz_changes(const PosixTz& tz, int year) {
    if (!tz.hasSummer) return {};
    // A change's clock time is read on the clock that runs before it.
    const std::int64_t intoSummer =
        rule_day(tz.start, year) * 86400 + tz.start.seconds - tz.standardOffset;
    const std::int64_t outOfSummer =
        rule_day(tz.end, year) * 86400 + tz.end.seconds - tz.summerOffset;
    std::vector<OffsetChange> changes{{intoSummer, tz.summerOffset, true, tz.summerName},
                                      {outOfSummer, tz.standardOffset, false, tz.standardName}};
    // The sort puts the end of summer first when the rule's end date falls earlier in the year
    // than its start.
    std::sort(changes.begin(), changes.end(),
              [](const OffsetChange& a, const OffsetChange& b) { return a.ut < b.ut; });
    return changes;
}

}  // namespace horalun
