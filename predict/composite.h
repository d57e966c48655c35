// The composite chart of a natal chart and its partner chart: the midpoints of each pair of
// points, with houses from the composite MC at the mean latitude (compute_composite_chart).
#pragma once

#include <string_view>

#include "core/chart_calculation.h"

namespace horalun {

inline constexpr std::string_view kCompositeNeedsPartnerMessage =
    "Složený horoskop se počítá z horoskopu a partnerského horoskopu: zapněte \"Partnerský\".";
inline constexpr std::string_view kCompositeNotAPersonMessage =
    "Složený horoskop nemá své datum, čas ani místo, a proto ho nelze uložit jako osobu. "
    "Jako osobu lze uložit Davisonův horoskop.";

// After a calculation with the partner chart on: the composite of the two charts becomes the
// chart on screen (the inputs stay; the second chart is switched off). Invalid with a message
// when the partner chart was not computed; the chart on screen stays on any failure.
CalculationResult show_composite_chart(ChartSession& session);

}  // namespace horalun
