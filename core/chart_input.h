// Validation of the date, time and place inputs, the summer-time decision from letnicasy, and
// the clock shifts to Central European standard time.
#pragma once

#include <vector>

#include <string>
#include <string_view>

#include "core/chart_state.h"
#include "core/main_inputs.h"
#include "core/prompter.h"

namespace horalun {

class Cursor;
class EphemerisReader;

inline constexpr std::string_view kBadDateMessage = "Nesprávný formát datumu !";
inline constexpr std::string_view kDateNotFoundMessage = "Datum v databázi nenalezeno !";
inline constexpr std::string_view kBadTimeMessage = "Nesprávně zadaný čas !";
inline constexpr std::string_view kBadLongitudeMessage = "Nesprávně zadaná zeměpisná délka !";
inline constexpr std::string_view kBadLatitudeMessage = "Nesprávně zadaná zeměpisná šířka !";
inline constexpr std::string_view kDstQuestion = "Nalezena změna času, započítat?";

// The checks in their order, the natal chart from state.dateText/timeText/lonText/latText and
// the second chart (when state.transitMode) from its inputs. The first failure is shown through
// the prompter, `focus` names the input that takes the focus, and false is returned.
bool validate_chart_input(ChartState& state, EphemerisReader& ephemeris, const MainInputs& inputs,
                          Prompter& prompter, InputField& focus);

// Ticks or clears the chart's summer and winter boxes from the periods of letnicasy, under
// state.dstMode ('2' asks through the prompter).
void decide_summer_time(ChartState& state, Cursor& summerTimes, MainInputs& inputs,
                        bool secondChart, Prompter& prompter);

// The summer and winter boxes of the legal Czech clock at a moment of Central European standard
// time (serial days): a summer period covers standard time from its start up to one hour before
// its last clock time, a winter period up to one hour after it. Periods split at a year end
// count as one. Unlike decide_summer_time, this tells the two passes of the repeated autumn
// hour apart.
struct ClockBoxes {
    bool summer = false, winter = false;
};
ClockBoxes clock_boxes_at_standard(Cursor& summerTimes, double standardSerial);
// The same for many moments: the table read once.
class SummerClock {
  public:
    explicit SummerClock(Cursor& summerTimes);
    ClockBoxes boxes_at(double standardSerial) const;

  private:
    struct Period {
        bool winter;
        long long start, end;  // clock seconds from 30.12.1899 as the table gives them
    };
    std::vector<Period> periods_;
};

// Move the chart's clock one hour back (summer time) or forward (winter time), across midnight
// when needed; rewrite its date and time inputs and state.dateText, timeText, hours, minutes,
// clockSeconds.
void shift_clock_back_one_hour(ChartState& state, MainInputs& inputs, bool secondChart);
void shift_clock_forward_one_hour(ChartState& state, MainInputs& inputs, bool secondChart);

}  // namespace horalun
