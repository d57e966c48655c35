// The natal chart with its solar-arc directions at an age drawn over it as the second chart.
#pragma once

#include <string>

#include "core/chart_calculation.h"

namespace horalun {

// "Direkce slunečním obloukem ve věku 40 let (oblouk 39° 12')".
std::string solar_arc_caption(double ageYears, double arc, char decimalSeparator);

// After a calculation of the inputs: the chart's points moved on by the solar arc of
// `ageYears` become the second chart on screen, with the aspects between directed and natal
// points. The inputs stay; the next calculation shows their chart again. Failed with the
// table's message when the days of the arc are missing; the chart on screen then stays.
CalculationResult show_solar_arc_chart(ChartSession& session, double ageYears);

}  // namespace horalun
