/*
 * Turns an entered date and clock time into UT seconds under a ClockChoice: local mean time from
 * the longitude when no zone is chosen, otherwise every reading the loaded time zone gives,
 * marking a clock time the zone skipped or repeated. It builds the texts that ask which of two
 * readings is meant, or refuse when there is no answer, and labels offsets. It also converts
 * between Moment (serial days of Central European standard time) and seconds since 1.1.1970. The
 * question, the refusal and summer_reading work on the two readings read_clock returns.
 */
#include "core/clock_reading.h"

#include <cmath>
#include <cstdlib>

#include "data/time_zone.h"

namespace horalun {

namespace {

// Serial day of 1.1.1970.
constexpr std::int64_t kUnixEpochSerial = 25569;

// Rounds toward minus infinity, unlike /: floor_div(-1, 86400) is -1 where -1 / 86400 is 0, so
// moments before 1970 fall on the right day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::string two_digits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string describe(const ClockUse& u) {
    return (u.meanTime ? std::string("místní střední čas") : u.abbreviation) + ", " +
           utc_offset_text(u.utOffset);
}

}  // namespace

// Seconds are shown only when the offset has them: 3600 gives UTC+1:00, -3723 gives UTC−1:02:03;
// the sign is a minus character, not a hyphen.
std::string utc_offset_text(int seconds) {
    const int a = std::abs(seconds);
    std::string text = std::string("UTC") + (seconds < 0 ? "−" : "+") + std::to_string(a / 3600) +
                       ":" + two_digits(a % 3600 / 60);
    if (a % 60) text += ":" + two_digits(a % 60);
    return text;
}

// 240 seconds per degree, as a full turn is 86400 s: longitude 14.42 gives 3460.8, rounded to
// 3461.
int mean_time_offset(double longitude) {
    return int(std::lround(longitude * 240.0));
}

std::string ClockUse::label() const {
    return zone.empty() ? describe(*this) : zone + ", " + describe(*this);
}

std::int64_t unix_seconds(const Moment& m) {
    return (m.serialDay - kUnixEpochSerial) * std::int64_t(kDaySeconds) + m.utSeconds();
}

Moment moment_from_unix(std::int64_t ut) {
    // The Moment's day and seconds are of standard time, one hour ahead of UT; ut −7200 gives
    // standard −3600, which floor_div puts on day −1, so serial 25568 at 82800 s (23:00).
    const std::int64_t standard = ut + 3600;
    const std::int64_t day = floor_div(standard, kDaySeconds);
    return {int(day + kUnixEpochSerial), int(standard - day * kDaySeconds)};
}

ClockUse central_european_use(const Moment& standard, bool summer, bool winter) {
    ClockUse u;
    // Summer adds and winter takes off an hour from the standard 3600; both ticked cancel out to
    // standard time, named SEČ and not counted as summer.
    u.utOffset = 3600 + (summer ? 3600 : 0) - (winter ? 3600 : 0);
    u.abbreviation = summer && !winter ? "SELČ" : winter && !summer ? "zimní čas" : "SEČ";
    u.summer = summer && !winter;
    u.ut = unix_seconds(standard);
    return u;
}

// A CentralEuropean choice always reads by the table; a Czech one only on or after
// kCentralEuropeanTimeStart.
bool reads_by_table(const ClockChoice& clock, int serialDay) {
    return clock.kind == ClockChoice::Kind::CentralEuropean ||
           (clock.kind == ClockChoice::Kind::Czech && serialDay >= kCentralEuropeanTimeStart);
}

ClockReadings read_clock(const ClockChoice& clock, int serialDay, int clockSeconds,
                         double longitude) {
    // The clock time counted as if it were UT; each reading then takes off its own offset.
    const std::int64_t local =
        (serialDay - kUnixEpochSerial) * std::int64_t(kDaySeconds) + clockSeconds;
    const int meanOffset = mean_time_offset(longitude);
    ClockReadings r;
    // Every non-zone choice gets a single local-mean-time reading: ut is the clock minus the
    // longitude's mean offset.
    if (clock.kind != ClockChoice::Kind::Zone) {
        ClockUse u;
        u.abbreviation = "LMT";
        u.utOffset = meanOffset;
        u.meanTime = true;
        u.ut = local - meanOffset;
        r.readings.push_back(u);
        return r;
    }
    std::string error;
    const auto zone = TimeZone::load(clock.zone, error);
    // A zone that fails to load returns the loader's error and no readings.
    if (!zone) {
        r.error = error;
        return r;
    }
    const TimeZone::Readings found = zone->readings(local, meanOffset);
    for (const auto& reading : found.readings) {
        ClockUse u;
        u.zone = zone->name();
        u.abbreviation = reading.time.abbreviation;
        u.utOffset = reading.time.utOffset;
        u.meanTime = reading.time.meanTime();
        u.summer = reading.time.isDst;
        u.ut = reading.ut;
        r.readings.push_back(std::move(u));
    }
    r.skipped = found.skipped;
    // Two readings without a skip mean the zone showed that clock time twice.
    r.repeated = !found.skipped && r.readings.size() == 2;
    return r;
}

// Uses the first two readings: it offers the first, names the second as the answer to no, and
// names the first reading's zone.
std::string clock_choice_question(const ClockReadings& r, const std::string& date,
                                  const std::string& time) {
    const std::string zone = r.readings.at(0).zone;
    const std::string what =
        r.skipped ? "Čas " + time + " dne " + date + " v pásmu " + zone +
                        " nenastal, hodiny jej přeskočily."
                  : "Čas " + time + " dne " + date + " nastal v pásmu " + zone + " dvakrát.";
    return what + "\nČíst jej jako " + describe(r.readings[0]) + "?\n(Ne: jako " +
           describe(r.readings[1]) + ".)";
}

std::string clock_choice_refusal(const ClockReadings& r, const std::string& date,
                                 const std::string& time) {
    const std::string zone = r.readings.at(0).zone;
    return (r.skipped ? "Čas " + time + " dne " + date + " v pásmu " + zone + " nenastal"
                      : "Čas " + time + " dne " + date + " nastal v pásmu " + zone + " dvakrát") +
           " (" + describe(r.readings[0]) + " nebo " + describe(r.readings[1]) +
           "); upřesněte, zda jde o letní čas.";
}

// The index of the summer reading: 1 only when the second reading alone is summer; 0 when the
// first is, or when both or neither are.
size_t summer_reading(const ClockReadings& r) {
    const bool first = r.readings.at(0).summer, second = r.readings.at(1).summer;
    return first == second ? 0 : (first ? 0 : 1);
}

}  // namespace horalun
