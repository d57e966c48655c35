// Solar and lunar returns: the moment the Sun or the Moon comes back to its natal longitude,
// found on the ephemeris and turned into the main window's clock time.
#pragma once

#include <cstdint>
#include <string>

#include "core/ephemeris.h"
#include "core/moment.h"

namespace horalun {

class ChartSession;

inline constexpr std::string_view kReturnYearMessage = "Datum není zadáno správně !";
inline constexpr std::string_view kReturnMonthMessage = "Měsíc není zadán správně !";

enum class ReturnKind : char { Solar = 'S', Lunar = 'M' };

// What the return dialog confirmed; kept until its next confirmation.
struct ReturnRequest {
    std::uint16_t year = 0;
    std::uint16_t month = 0;  // 1..12, lunar only
    ReturnKind kind = ReturnKind::Solar;
};

// The last way one of the prediction dialogs closed: "S" return, "D" secondary direction, "N"
// significant dates, "X" closed without OK; empty before the first dialog.
struct DialogOutcome {
    std::string code;
};

// A return found in Central European standard time, at the nearest minute.
struct ReturnSearchResult {
    bool found = false;
    Moment moment;        // clockSeconds is a whole minute, < 86400
    double utSerial = 0;  // the exact moment to the second, serial days of Universal Time
};

// The crossing of `target` (degrees) by the Sun or the Moon. A solar return of year Y is the
// crossing nearest the birthday (`birthSerial`'s day and month) in Y; a lunar return the first
// crossing from 0:00 of the 1st of the requested month on. Not found when the days needed are
// missing from the table.
ReturnSearchResult find_return_standard(EphemerisReader& ephemeris, const ReturnRequest& request,
                                        double target, int birthSerial);

// A clock text "H:M" without leading zeros (as "0:0").
std::string return_clock_text(int clockSeconds);

// The standard-time moment moved into clock time by the summer and winter boxes: one hour on
// for summer time, one back for winter time, across midnight.
Moment shift_to_clock_time(Moment standard, bool summer, bool winter);

struct ReturnMoment {
    bool ok = false;
    std::string message;  // the Czech message when !ok
    Moment standard;      // the return in Central European standard time, at the nearest minute
    Moment clock;         // the same on the legal clock
    std::string dateText, timeText;  // the legal clock's date and time
    bool summer = false, winter = false;
    double utSerial = 0;  // the exact moment of the return
};

// The whole search of the return command on the session: the return in standard time, the
// summer and winter marks of the legal clock at it (or the natal marks as they stand when the
// summer-time lookup is off) and its moment on that clock. The inputs are only read.
ReturnMoment find_return_moment(ChartSession& session, const ReturnRequest& request, double target,
                                const std::string& birthDateText);

}  // namespace horalun
