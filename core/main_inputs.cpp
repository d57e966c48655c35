/*
 * Holds the main window's input values and turns each real change into its effects on the shared
 * ChartState. Coordinates are normalized before they are stored, date and time edits unsettle that
 * chart's summer-time decision, and box clicks switch chart modes. Each setter except setClock
 * returns early on an unchanged value, so effects run only on a change. setBox recurses to keep
 * each chart's summer and winter boxes exclusive.
 */
#include "core/main_inputs.h"

#include <cctype>

namespace horalun {

MainInputs::MainInputs(ChartState& state) : state_(state) {
    values_.boxes[size_t(Box::Planets)] = true;
    state_.planetAspects = true;
}

void MainInputs::setText(InputField field, std::string_view text) {
    std::string t(text);
    const bool lon = field == InputField::NatalLon || field == InputField::TransitLon;
    const bool lat = field == InputField::NatalLat || field == InputField::TransitLat;
    if (lon || lat) {
        // Upper-casing first lets lower-case hemisphere letters be stripped too: longitude
        // "e14e25" becomes "14E25". A latitude strips only N and S.
        for (char& c : t) c = char(std::toupper(static_cast<unsigned char>(c)));
        // A coordinate always starts with its degrees.
        while (!t.empty() && (lon ? (t[0] == 'E' || t[0] == 'W') : (t[0] == 'N' || t[0] == 'S')))
            t.erase(0, 1);
    }
    std::string& current = values_.texts[size_t(field)];
    // The comparison comes after normalization, so "14e25" over a stored "14E25" triggers nothing.
    if (current == t) return;
    current = std::move(t);
    switch (field) {
        case InputField::NatalDate:
        case InputField::NatalTime:
            state_.natalDstSettled = false;
            if (natalMomentEdited) natalMomentEdited();
            break;
        case InputField::TransitDate:
        case InputField::TransitTime:
            state_.transitDstSettled = false;
            break;
        default:
            break;
    }
}

void MainInputs::setClockChoice(bool second, ClockChoice clock) {
    ClockChoice& current = values_.clocks[second ? 1 : 0];
    if (current == clock) return;
    current = std::move(clock);
    (second ? state_.transitDstSettled : state_.natalDstSettled) = false;
}

void MainInputs::setClock(std::string_view date, std::string_view time, bool summer, bool winter) {
    // setText may clear natalDstSettled and fire natalMomentEdited; the flag is set last, so the
    // natal clock always ends settled. The boxes are written directly, bypassing setBox's
    // exclusivity and click effects.
    setText(InputField::NatalDate, date);
    setText(InputField::NatalTime, time);
    values_.boxes[size_t(Box::NatalSummer)] = summer;
    values_.boxes[size_t(Box::NatalWinter)] = winter;
    state_.natalDstSettled = true;
}

void MainInputs::setBox(Box b, bool checked) {
    bool& value = values_.boxes[size_t(b)];
    if (value == checked) return;
    value = checked;
    switch (b) {
        case Box::NatalSummer:
        case Box::NatalWinter:
            state_.natalDstSettled = true;
            // Unticking the opposite box recurses once: that call either returns early or, with
            // checked false, recurses no further.
            if (checked) setBox(b == Box::NatalSummer ? Box::NatalWinter : Box::NatalSummer, false);
            break;
        case Box::TransitSummer:
        case Box::TransitWinter:
            state_.transitDstSettled = true;
            if (checked)
                setBox(b == Box::TransitSummer ? Box::TransitWinter : Box::TransitSummer, false);
            break;
        case Box::Transits:
            state_.transitMode = checked;
            if (checked) {
                state_.transitDstSettled = false;
            } else {
                state_.transitStepping = false;
                // Going through setBox clears state.showTransitValues as well.
                setBox(Box::ShowTransitValues, false);
            }
            break;
        case Box::Partner:
            state_.partnerMode = checked;
            break;
        case Box::ShowTransitValues:
            state_.showTransitValues = checked;
            break;
        case Box::Planets:
            state_.planetAspects = checked;
            break;
        case Box::Houses:
            state_.houseAspects = checked;
            break;
        case Box::Arabic:
            // Ticking leaves arabicPart as it is.
            if (!checked) state_.arabicPart = 0;
            break;
        default:
            break;
    }
}

}  // namespace horalun
