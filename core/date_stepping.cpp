/*
 * Drives the date-stepping arrows and the one-minute steps of the natal time, writing each new
 * date or time back into the inputs. press_step_arrow picks a chart's unit and direction.
 * step_tick advances every stepping chart by its unit. stop_stepping resets a chart so the next
 * press starts again at days. serve_mailbox applies a pending transfer code to the natal or
 * transit inputs.
 */
#include "core/date_stepping.h"

#include "core/notation.h"
#include "data/text_format.h"

namespace horalun {

// Unit 1 steps a day, 2 a month and 3 twelve months through add_months; unit 0 (stopped) or any
// other value leaves the date as it is.
int step_date(int serial, int unit, bool backward) {
    const int sign = backward ? -1 : 1;
    if (unit == 1) return serial + sign;
    if (unit != 2 && unit != 3) return serial;
    return add_months(serial, (unit == 2 ? 1 : 12) * sign);
}

void press_step_arrow(MainWindowState& w, ChartState& st, bool transit, bool backward) {
    bool& stepping = transit ? st.transitStepping : st.natalStepping;
    bool& runBackward = transit ? w.transitBackward : w.natalBackward;
    bool& reversal = transit ? w.transitReversal : w.natalReversal;
    int& unit = transit ? w.transitStepUnit : w.natalStepUnit;
    // Pressing the opposite arrow while stepping only turns the direction and keeps the unit. Any
    // other press makes the unit coarser: 0→1 (days), 1→2 (months), 2→3 (years), and 3 back to 1.
    if (stepping && runBackward != backward) reversal = true;
    stepping = true;
    runBackward = backward;
    if (reversal) {
        reversal = false;
    } else {
        unit = unit == 3 ? 1 : unit + 1;
    }
}

// Returns true while either chart still steps.
bool step_tick(MainWindowState& w, ChartState& st, MainInputs& in) {
    if (st.natalStepping) {
        w.natalStepDate = step_date(w.natalStepDate, w.natalStepUnit, w.natalBackward);
        in.setText(InputField::NatalDate, format_date_text(w.natalStepDate));
    }
    if (st.transitStepping) {
        w.transitStepDate = step_date(w.transitStepDate, w.transitStepUnit, w.transitBackward);
        in.setText(InputField::TransitDate, format_date_text(w.transitStepDate));
    }
    return st.natalStepping || st.transitStepping;
}

// Unit 0 makes the next press start again at days.
void stop_stepping(MainWindowState& w, ChartState& st, bool transit) {
    (transit ? st.transitStepping : st.natalStepping) = false;
    (transit ? w.transitStepUnit : w.natalStepUnit) = 0;
    (transit ? w.transitReversal : w.natalReversal) = false;
}

namespace {
// Reads the natal date and time inputs into the state; false when they do not parse.
bool read_natal_moment(MainWindowState& w, ChartState& st, MainInputs& in) {
    // The texts are kept even when they fail to parse; the step date and saved time change only on
    // success.
    st.dateText = in.text(InputField::NatalDate);
    st.timeText = in.text(InputField::NatalTime);
    const auto serial = parse_date_text(st.dateText);
    const auto clock = parse_clock_time(st, st.timeText);
    if (!serial || !clock) return false;
    w.natalStepDate = *serial;
    w.savedHours = st.hours;
    w.savedMinutes = st.minutes;
    return true;
}

void move_natal_day(MainWindowState& w, ChartState& st, MainInputs& in, int days) {
    w.natalStepDate += days;
    in.setText(InputField::NatalDate, format_date_text(w.natalStepDate));
    // Read back from the input so that dateText holds exactly what the field shows.
    st.dateText = in.text(InputField::NatalDate);
}
}  // namespace

bool step_minute_back(MainWindowState& w, ChartState& st, MainInputs& in) {
    if (!read_natal_moment(w, st, in)) return false;
    // 0:00 steps back to 23:59 and moves the natal date one day earlier.
    if (st.minutes > 0) {
        --st.minutes;
    } else if (st.hours > 0) {
        --st.hours;
        st.minutes = 59;
    } else {
        st.hours = 23;
        st.minutes = 59;
        move_natal_day(w, st, in, -1);
    }
    // Rebuilt from hours and minutes alone, so any seconds of the parsed time are dropped.
    st.clockSeconds = st.hours * 3600 + st.minutes * 60;
    st.timeText = format_clock_time(st.hours, st.minutes);
    return true;
}

bool step_minute_forward(MainWindowState& w, ChartState& st, MainInputs& in) {
    if (!read_natal_moment(w, st, in)) return false;
    // 23:59 steps on to 0:00 and moves the natal date one day later.
    if (st.minutes != 59) {
        ++st.minutes;
    } else if (st.hours == 23) {
        st.hours = 0;
        st.minutes = 0;
        move_natal_day(w, st, in, 1);
    } else {
        ++st.hours;
        st.minutes = 0;
    }
    st.clockSeconds = st.hours * 3600 + st.minutes * 60;
    st.timeText = format_clock_time(st.hours, st.minutes);
    return true;
}

bool serve_mailbox(MainWindowState& w, ChartState& st, MainInputs& in) {
    // Code 1 fills the transit inputs in transit mode, otherwise the natal ones; code 2 is only
    // acknowledged. Each handled code is reset to "0" so that it is served once.
    if (w.transferCode == "1") {
        w.transferCode = "0";
        in.setText(st.transitMode ? InputField::TransitDate : InputField::NatalDate,
                   w.transferDate);
        in.setText(st.transitMode ? InputField::TransitTime : InputField::NatalTime,
                   w.transferTime);
        return true;
    }
    if (w.transferCode == "2") {
        w.transferCode = "0";
        return true;
    }
    if (w.transferCode == "3") {
        int hour = 0;
        // Code 3 accepts aspectFilter as a whole hour from 1 to 23, one or two digits with no
        // leading zero. "7" sets "7:0", while "07", "0", "24" or "7a" set nothing; the filter is
        // cleared either way.
        bool isHour = !w.aspectFilter.empty() && w.aspectFilter.size() <= 2;
        for (char c : w.aspectFilter) {
            if (c < '0' || c > '9') isHour = false;
            if (isHour) hour = hour * 10 + (c - '0');
        }
        if (isHour && hour >= 1 && hour <= 23 && w.aspectFilter[0] != '0')
            in.setText(st.transitMode ? InputField::TransitTime : InputField::NatalTime,
                       std::to_string(hour) + ":0");
        w.aspectFilter.clear();
        w.transferCode = "0";
        return true;
    }
    return false;
}

}  // namespace horalun
