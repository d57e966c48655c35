// A chart's clock time read as a moment under its clock choice: Central European time (the
// summer-time table decides elsewhere), local mean time of the place's longitude, or the legal
// time of a zone of the tz database; what was used is kept to be shown beside the input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/moment.h"
#include "data/clock_choice.h"

namespace horalun {

// Serial day of 1.10.1891, when Central European time became the Czech lands' clock.
inline constexpr int kCentralEuropeanTimeStart = -3012;

// How one clock reading was turned into a moment.
struct ClockUse {
    std::string zone;          // "America/New_York"; empty for Central European or mean time
    std::string abbreviation;  // "EDT", "LMT", "SEČ", "SELČ"
    int utOffset = 0;          // seconds east of UT
    bool meanTime = false;     // local mean time of the place's longitude
    bool summer = false;       // summer (daylight-saving) time
    std::int64_t ut = 0;       // seconds since 1.1.1970 0 h UT

    // "America/New_York, EDT, UTC−4:00"; "místní střední čas, UTC+1:13:08"; "SELČ, UTC+2:00".
    std::string label() const;
    bool operator==(const ClockUse&) const = default;
};

// "UTC+1:00", "UTC−4:00", "UTC+1:13:08" (a minus sign, seconds only when there are any).
std::string utc_offset_text(int seconds);
// The offset of local mean time at a longitude (degrees, east positive), to the second.
int mean_time_offset(double longitude);

// Seconds since 1.1.1970 0 h UT of a moment (Central European standard time) and back.
std::int64_t unix_seconds(const Moment& m);
Moment moment_from_unix(std::int64_t ut);
// What the Czech table made of a clock: Central European time, summer or winter time.
ClockUse central_european_use(const Moment& standard, bool summer, bool winter);

// Whether the Czech rule reads this day by the summer-time table (Central European time): the
// "CentralEuropean" choice always, the "Czech" one from 1.10.1891 on.
bool reads_by_table(const ClockChoice& clock, int serialDay);

struct ClockReadings {
    std::vector<ClockUse> readings;  // one; or two to choose from (`repeated` or `skipped`)
    bool repeated = false, skipped = false;
    std::string error;  // the zone is unknown: nothing read
};
// The readings of a clock that is not read by the table.
ClockReadings read_clock(const ClockChoice& clock, int serialDay, int clockSeconds,
                         double longitude);

// The question that chooses between two readings (Yes: the first) and the message that
// refuses them when nobody can be asked. `date` and `time` as the inputs show them.
std::string clock_choice_question(const ClockReadings& r, const std::string& date,
                                  const std::string& time);
std::string clock_choice_refusal(const ClockReadings& r, const std::string& date,
                                 const std::string& time);
// Of two readings, the one in summer time (or, when both or neither are, the earlier offset's).
size_t summer_reading(const ClockReadings& r);

}  // namespace horalun
