/*
 * Checks the natal and the second chart's date, time and place texts in a fixed order, reports the
 * first failure through the prompter and names the input to focus. decide_summer_time ticks or
 * clears a chart's summer and winter boxes from the letnicasy rows of the entered year whose
 * period holds the entered moment, asking or acting under state.dstMode. SummerClock instead reads
 * every letnicasy row once, joins periods split at a year end, and answers for moments already in
 * standard time. The one-hour shifts rewrite the chart's date and time inputs first and then copy
 * them into the state, so the state follows the inputs.
 */
#include "core/chart_input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ephemeris.h"
#include "core/notation.h"
#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {

namespace {
InputField date_field(bool second) {
    return second ? InputField::TransitDate : InputField::NatalDate;
}
InputField time_field(bool second) {
    return second ? InputField::TransitTime : InputField::NatalTime;
}

// Shows the message as a confirmation, records the field to focus and returns false, so each check
// can end with return fail(...).
bool fail(Prompter& prompter, std::string_view message, InputField field, InputField& focus) {
    prompter.message(message, MessageKind::Confirmation);
    focus = field;
    return false;
}

// The five checks of one chart; the focus fields are the chart's date, date, time, lon, lat.
bool validate_one(const std::string& date, const std::string& time, const std::string& lon,
                  const std::string& lat, bool second, bool windowCreating,
                  EphemerisReader& ephemeris, Prompter& prompter, InputField& focus) {
    // While the window is being created, a natal date that does not parse moves no focus; a date
    // missing from the ephemeris still focuses the date field.
    const InputField dateFocus =
        (!second && windowCreating) ? InputField::None : date_field(second);
    // The checks stop at the first failure: an unparsable date, then a date with no ephemeris day,
    // then the time, the longitude and the latitude.
    const auto day = parse_date_text(date, ephemeris.format());
    if (!day) return fail(prompter, kBadDateMessage, dateFocus, focus);
    if (!ephemeris.has_day(*day))
        return fail(prompter, kDateNotFoundMessage, date_field(second), focus);
    if (!clock_time_valid(time)) return fail(prompter, kBadTimeMessage, time_field(second), focus);
    // An empty coordinate text fails before coordinate_text_valid sees it; that call's second
    // argument is false here and true for the latitude.
    if (lon.empty() || !coordinate_text_valid(lon, false))
        return fail(prompter, kBadLongitudeMessage,
                    second ? InputField::TransitLon : InputField::NatalLon, focus);
    if (lat.empty() || !coordinate_text_valid(lat, true))
        return fail(prompter, kBadLatitudeMessage,
                    second ? InputField::TransitLat : InputField::NatalLat, focus);
    return true;
}

// Leaves everything unchanged when the date or time text does not parse; otherwise moves the clock
// one hour in the direction of deltaSeconds' sign (its size is not used), carrying the date over
// midnight.
void shift_clock(ChartState& state, MainInputs& inputs, bool second, int deltaSeconds) {
    const auto serial = parse_date_text(inputs.text(date_field(second)));
    const auto clock = parse_clock_time(inputs.text(time_field(second)));
    if (!serial || !clock) return;
    int day = *serial;
    int t = clock->seconds();
    if (deltaSeconds < 0) {
        // 0:30 becomes 23:30 of the day before; exactly 1:00 becomes 24:0 of the day before.
        if (t > 3600) {
            t -= 3600;
        } else {
            --day;
            t = t - 3600 + 86400;
        }
    } else if (t < 23 * 3600) {
        t += 3600;
    } else {
        ++day;
        t = t + 3600 - 86400;
    }
    inputs.setText(date_field(second), format_date_text(day));
    // Hours come out as t / 3600, so the back shift of exactly 1:00 writes hour 24 on the previous
    // day.
    inputs.setText(time_field(second), format_clock_time(t / 3600, t % 3600 / 60));
    // The state takes the rewritten texts back, and parse_clock_time(state, ...) refreshes its
    // hours, minutes and clockSeconds from them.
    state.dateText = inputs.text(date_field(second));
    state.timeText = inputs.text(time_field(second));
    parse_clock_time(state, state.timeText);
}
}  // namespace

bool validate_chart_input(ChartState& state, EphemerisReader& ephemeris, const MainInputs& inputs,
                          Prompter& prompter, InputField& focus) {
    // Cleared first so that a successful run leaves no focus; the second chart is checked only in
    // transit mode and only after the natal chart passed.
    focus = InputField::None;
    if (!validate_one(state.dateText, state.timeText, state.lonText, state.latText, false,
                      state.windowCreating, ephemeris, prompter, focus))
        return false;
    if (!state.transitMode) return true;
    return validate_one(inputs.text(InputField::TransitDate), inputs.text(InputField::TransitTime),
                        inputs.text(InputField::TransitLon), inputs.text(InputField::TransitLat),
                        true, state.windowCreating, ephemeris, prompter, focus);
}

void decide_summer_time(ChartState& state, Cursor& summerTimes, MainInputs& inputs, bool second,
                        Prompter& prompter) {
    const bool settled = second ? state.transitDstSettled : state.natalDstSettled;
    // Nothing is decided when summer time is off (mode '1'), the lookup is disabled, or this
    // chart's clock was already settled.
    if (state.dstMode == '1' || !state.dstLookupEnabled || settled) return;
    const Box winterBox = second ? Box::TransitWinter : Box::NatalWinter;
    const Box summerBox = second ? Box::TransitSummer : Box::NatalSummer;

    const auto serial =
        parse_date_text(inputs.text(date_field(second)), summerTimes.database().format());
    const auto clock = parse_clock_time(inputs.text(time_field(second)));
    if (!serial || !clock) return;
    int y = 0, mo = 0, d = 0;
    ymd_from_serial(*serial, y, mo, d);
    const std::string year = std::to_string(y);
    // The entered moment as a serial day with a day fraction; the lambda rounds such values to
    // whole seconds so the comparisons below are exact.
    const double moment = *serial + clock->seconds() / 86400.0;
    const auto seconds = [](double serialTime) { return std::llround(serialTime * 86400.0); };

    bool found = false;
    // Pass 1 looks at the year's first row and pass 2 at the row after it, so a year with two rows
    // has both tested; with one row, pass 2 tests the same row again.
    for (int pass = 1; pass <= 2; ++pass) {
        summerTimes.selectIndex("rok");
        // A year missing from the table skips both passes, and the clearing below then runs.
        if (!summerTimes.findKey(year)) continue;
        // The year's first row, then in pass 2 the row after it when it is of the same year.
        summerTimes.prior();
        // After prior, the cursor stays back only when the previous row is of the same year;
        // otherwise next returns it to the found row.
        if (summerTimes.asText("rok") != year) summerTimes.next();
        if (pass == 2) {
            summerTimes.next();
            if (summerTimes.asText("rok") != year) summerTimes.prior();
        }
        const double start = summerTimes.asDateTime("datumod") + summerTimes.asDateTime("casod");
        const double end = summerTimes.asDateTime("datumdo") + summerTimes.asDateTime("casdo");
        // A period ends before its last clock time: at 3:00 of an autumn change night the clock
        // is already back on standard time. A period split at a year end runs through 23:59.
        long long endSeconds = seconds(end);
        // Example: an end of 31.12. 23:59 is 86340 s into its day and moves to the next 0:00, so
        // 23:59:30 still belongs to the period.
        if (endSeconds % 86400 == 86400 - 60) endSeconds += 60;
        // The period is half-open: its start counts, its end no longer does.
        if (seconds(moment) < seconds(start) || seconds(moment) >= endSeconds) continue;
        found = true;
        const Box kindBox = summerTimes.asText("typ") == "Zimní" ? winterBox : summerBox;
        // A box already ticked ends the decision at once, without asking and without the second
        // pass.
        if (inputs.box(kindBox)) return;
        // In mode '2' a no leaves the box unticked and ends the decision; mode '3' ticks it
        // without asking.
        if (state.dstMode == '2' && !prompter.ask_yes_no(kDstQuestion)) return;
        inputs.setBox(kindBox, true);
    }
    if (found) return;
    // No period holds the moment: clear a box that should not be ticked.
    if (inputs.box(winterBox) && state.dstMode == '2') {
        if (prompter.ask_yes_no(kDstQuestion)) inputs.setBox(winterBox, false);
    } else if (inputs.box(summerBox) && state.dstMode == '2') {
        if (prompter.ask_yes_no(kDstQuestion)) inputs.setBox(summerBox, false);
    } else if (inputs.box(winterBox) && state.dstMode == '3') {
        inputs.setBox(winterBox, false);
    } else if (inputs.box(summerBox) && state.dstMode == '3') {
        inputs.setBox(summerBox, false);
    }
}

SummerClock::SummerClock(Cursor& summerTimes) {
    const auto seconds = [](double serialTime) { return std::llround(serialTime * 86400.0); };
    summerTimes.selectIndex("datumod");
    // An empty table leaves no periods, and boxes_at then ticks neither box.
    if (!summerTimes.isEmpty())
        for (summerTimes.first(); !summerTimes.eof(); summerTimes.next()) {
            // Rows come in datumod order, so a winter row ending 31.12. 23:59 (86340 s into its
            // day) is extended by the next winter row when that starts 60 s later at 1.1. 0:00,
            // instead of both being kept.
            const Period p{
                summerTimes.asText("typ") == "Zimní",
                seconds(summerTimes.asDateTime("datumod") + summerTimes.asDateTime("casod")),
                seconds(summerTimes.asDateTime("datumdo") + summerTimes.asDateTime("casdo"))};
            // A period split at 31.12. 23:59 goes on at 1.1. 0:00 of the next row.
            if (!periods_.empty() && periods_.back().winter == p.winter &&
                periods_.back().end % 86400 == 86400 - 60 && p.start == periods_.back().end + 60)
                periods_.back().end = p.end;
            else
                periods_.push_back(p);
        }
}

ClockBoxes SummerClock::boxes_at(double standardSerial) const {
    const long long m = std::llround(standardSerial * 86400.0);
    ClockBoxes boxes;
    for (const Period& p : periods_) {
        // The start is a standard clock; the end is read on the period's own clock.
        const long long end = p.end + (p.winter ? 3600 : -3600);
        if (m >= p.start && m < end) (p.winter ? boxes.winter : boxes.summer) = true;
    }
    // Where a summer and a winter period both hold the moment, only the summer box is ticked.
    if (boxes.summer && boxes.winter) boxes.winter = false;
    return boxes;
}

// Reads the whole table on every call; for many moments build one SummerClock and call boxes_at on
// it.
ClockBoxes clock_boxes_at_standard(Cursor& summerTimes, double standardSerial) {
    return SummerClock(summerTimes).boxes_at(standardSerial);
}

void shift_clock_back_one_hour(ChartState& state, MainInputs& inputs, bool secondChart) {
    shift_clock(state, inputs, secondChart, -3600);
}

void shift_clock_forward_one_hour(ChartState& state, MainInputs& inputs, bool secondChart) {
    shift_clock(state, inputs, secondChart, 3600);
}

}  // namespace horalun
