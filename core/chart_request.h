// What a chart is computed from, as numbers: the moment, the place, the house system and the
// options of the points and aspects. Nothing here is text or window state; the main window, the
// command line and the prediction tools each fill one in.
#pragma once

#include <array>
#include <optional>

#include "core/moment.h"
#include "data/clock_coordinate_text.h"

namespace horalun {

// Numbered as the settings record stores them; 1 and 2 as the earlier two-system setting.
enum class HouseSystem : int {
    Regiomontanus = 1,
    Placidus = 2,
    Koch = 3,
    Porphyry = 4,
    Campanus = 5,
    Alcabitius = 6,
    Topocentric = 7,
    Equal = 8,
    WholeSign = 9,
    Morinus = 10,
};

struct ChartPlace {
    Coordinate lon, lat;
};

// The second chart's angles that are paired with the chart's points.
struct AngleChoice {
    bool asc = false, mc = false, desc = false, ic = false;
};

// The six minor aspects (semi-sextile, semi-square, quintile, sesquiquadrate, bi-quintile,
// quincunx), tested only when switched on; each has an orb of its own, in that order.
inline constexpr int kMinorAspectCount = 6;
struct MinorAspectOptions {
    bool on = false;
    std::array<int, kMinorAspectCount> orbs{};
};

struct ChartOptions {
    HouseSystem houses = HouseSystem::Regiomontanus;
    bool planetAspects = true;   // the aspects between the points
    bool houseAspects = false;   // the aspects of the cusps (and of the second chart's angles)
    bool fortune = false;        // the Part of Fortune is computed, counted and paired
    bool southNode = false;      // the south node has its meaning and its aspects
    int arabicPart = 0;          // 1..15, 0 none
    int deathVariant = 1;        // 1..4, the formula of part 15
    bool nightFormula = true;    // a natal night birth swaps the Fortune's terms
    std::array<int, 12> orbs{};  // per orb set: the conjunction orb at 2i, the others' at 2i + 1
    AngleChoice secondAngles;
    // Applying or separating is judged by moving the clocks on; while the user steps the date,
    // only the angle at the moment is judged.
    bool movingMarks = true;
    MinorAspectOptions minor;

    bool hasArabicPart() const { return arabicPart >= 1 && arabicPart <= 15; }
};

struct ChartRequest {
    // The chart's moment in Central European standard time (a summer or winter clock already
    // turned back) and its place.
    Moment moment;
    ChartPlace place;
    // The day whose daily motions the chart gives: the date as entered, before the summer-time
    // shift; the moment's own day when unset.
    std::optional<int> motionDay;

    // The second chart: transits, or with `partner` a partner's natal chart (its clock moves
    // with the natal one when the applying marks are judged).
    struct Second {
        Moment moment;
        ChartPlace place;
        bool partner = false;
    };
    std::optional<Second> second;

    ChartOptions options;
};

}  // namespace horalun
