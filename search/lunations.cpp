/*
 * Builds the single Sun–Moon row for each lunation kind and hands it to the AspectSearch. New and
 * full moons use fixed angles, while the fertile case leaves the switch to measure the natal
 * angle.
 */
#include "search/lunations.h"

namespace horalun {

SearchRow lunation_row(Lunation kind, const SearchChart& chart) {
    switch (kind) {
        case Lunation::New:
            return {SearchPoint::slunce, SearchPoint::mesic, 0.0};
        case Lunation::Full:
            return {SearchPoint::slunce, SearchPoint::mesic, 180.0};
        case Lunation::Fertile:
            break;
    }
    const double angle =
        angle_from_to(chart.natalLon[PointKey::slunce], chart.natalLon[PointKey::mesic]);
    return {SearchPoint::slunce, SearchPoint::mesic, rounded_to_minutes(angle)};
}

SearchOutcome run_lunation(AspectSearch& search, Lunation kind, SearchInputs& inputs,
                           const ProgressCallback& progress) {
    return search.run_search({lunation_row(kind, search.chart())}, inputs, progress);
}

}  // namespace horalun
