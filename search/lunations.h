// The three ready-made searches of the Sun-Moon angle: new moons, full moons and the days on
// which the angle returns to its natal value (fertile days).
#pragma once

#include "search/aspect_search.h"

namespace horalun {

enum class Lunation { New, Full, Fertile };

// The one row a lunation command searches: the Sun and the Moon at 0°, 180° or the natal angle
// from the Sun to the Moon in whole minutes, as the angle pre-fill writes it.
SearchRow lunation_row(Lunation kind, const SearchChart& chart);

// Runs the ready-made search with the window's start date, year count and duplicate filter. The
// window empties its combination list before and after, as the command does.
SearchOutcome run_lunation(AspectSearch& search, Lunation kind, SearchInputs& inputs,
                           const ProgressCallback& progress = {});

}  // namespace horalun
