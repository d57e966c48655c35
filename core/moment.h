// A moment of a chart: a civil date and a clock time in Central European standard time (the
// summer-time shift already applied). Universal Time is one hour less.
#pragma once

namespace horalun {

inline constexpr int kDaySeconds = 86400;

struct Moment {
    int serialDay = 0;     // days from 30.12.1899
    int clockSeconds = 0;  // 0 .. 86400 (24:00 stays on its day)

    // Seconds of Universal Time from 0 h UT of serialDay; negative before 1:00.
    long long utSeconds() const { return clockSeconds - 3600LL; }

    // The moment `seconds` later; a clock past 24:00 moves to the next day.
    Moment later(long long seconds) const {
        Moment m = *this;
        long long c = m.clockSeconds + seconds;
        while (c > kDaySeconds) {
            c -= kDaySeconds;
            ++m.serialDay;
        }
        m.clockSeconds = int(c);
        return m;
    }
    friend bool operator==(const Moment&, const Moment&) = default;
};

// The standard-time moment of a legal clock: a summer clock one hour back (1:00 becomes 24:00 of
// the day before), a winter clock one hour on; a clock with both marks takes both steps.
inline Moment standard_from_clock(int serialDay, int clockSeconds, bool summer, bool winter) {
    Moment m{serialDay, clockSeconds};
    if (summer) {
        if (m.clockSeconds > 3600) {
            m.clockSeconds -= 3600;
        } else {
            --m.serialDay;
            m.clockSeconds += kDaySeconds - 3600;
        }
    }
    if (winter) {
        if (m.clockSeconds < 23 * 3600) {
            m.clockSeconds += 3600;
        } else {
            ++m.serialDay;
            m.clockSeconds += 3600 - kDaySeconds;
        }
    }
    return m;
}

}  // namespace horalun
