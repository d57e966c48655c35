// The Davison chart of a natal chart and its partner chart: the chart of the moment halfway
// between the two births (in Universal Time) at the place halfway between them (the mean
// latitude, and the longitude halfway along the shorter arc), shown as the main chart.
#pragma once

#include "core/chart_calculation.h"

namespace horalun {

// The moment halfway between two moments, at the nearest minute.
Moment davison_moment(const Moment& a, const Moment& b);
// The place halfway between two places, as the inputs' texts ("16E22", "49N12").
struct DavisonPlace {
    std::string lonText, latText;
};
DavisonPlace davison_place(const ChartPlace& a, const ChartPlace& b);

inline constexpr std::string_view kDavisonNeedsPartnerMessage =
    "Davisonův horoskop se počítá z horoskopu a partnerského horoskopu: zapněte \"Partnerský\".";

// After a calculation with the partner chart on: the Davison chart becomes the chart of the
// inputs (its clock with the summer-time marks of the table, its place; the second chart off).
// Invalid with a message when the partner chart was not computed; the chart on screen stays.
CalculationResult show_davison_chart(ChartSession& session);

}  // namespace horalun
