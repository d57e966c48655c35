// One chart computed from a ChartRequest and returned as a value: the positions and speeds of the
// bodies, the cusps, day or night, the Part of Fortune and the Arabic part, the element counts,
// the aspect lines and the meanings of the degrees. It reads the ephemeris table and nothing
// else; the windows and the command line turn the result into what they show.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/aspects.h"
#include "core/chart_request.h"
#include "core/degree_meanings.h"
#include "core/ephemeris.h"
#include "core/houses.h"
#include "core/points.h"

namespace horalun {

inline constexpr std::string_view kPlacidusFailedMessage =
    "Pro tuto zeměpisnou šířku nelze domy Placidus spočítat !";

// The second chart: its bodies, its Part of Fortune and its four angles.
struct SecondChart {
    PointMap<BodyPosition> bodies;   // the fourteen bodies
    PointMap<double> lon;            // the bodies and stesti
    std::array<double, 4> angles{};  // ASC, IC, DESC, MC
    bool night = false;
};

struct ChartResult {
    PointMap<BodyPosition> bodies;  // the fourteen bodies of the natal chart
    PointMap<double> lon;           // the bodies, stesti and the chosen Arabic part
    DailyMotions motions;           // of the motion day; empty when the table lacks it
    bool hasMotions = false;
    std::array<double, 13> cusp{};  // the house points: [1] ASC .. [4] IC .. [7] DESC .. [10] MC
    std::array<double, 13> houseCusp{};  // the system's own cusps (see HouseFrame)
    CuspLabels cuspLabels;  // the sign and text of each house point, as the house panel shows it
    bool night = false;
    std::array<int, 9> elements{};  // indexed by ElementCounter
    // The second chart; none without a request for it or when its day is not in the table.
    std::optional<SecondChart> second;

    std::vector<AspectLine> aspects;
    // The meanings of the occupied degrees: the natal ones, then from secondMeaningsFrom on the
    // second chart's.
    std::vector<DegreeMeaning> meanings;
    size_t secondMeaningsFrom = 0;

    Moment moment;                       // the natal chart's moment
    std::optional<Moment> secondMoment;  // the second chart's, when computed
};

// The bodies whose retrograde mark a chart state keeps (the south node takes the north's).
inline bool keeps_retrograde_mark(PointKey key) {
    return key != PointKey::j_uzel && can_be_retrograde(key);
}

struct ChartFailure {
    enum class Kind {
        None,
        DayMissing,  // the moment cannot be interpolated from the table
        NoPlacidus,  // the house system (Placidus, Koch, ...) has no solution at the latitude
    };
    Kind kind = Kind::None;
    bool second = false;                         // the failure is the second chart's
    HouseSystem houses = HouseSystem::Placidus;  // the system that failed
    std::string message() const;
};

struct ChartOutcome {
    std::optional<ChartResult> chart;
    ChartFailure failure;  // Kind::None when the chart is there
};

// Computes the chart of `request` from the ephemeris table. The degree meanings are looked up
// in `meanings` when it is given. A failure leaves nothing half done: there is no chart then.
ChartOutcome compute_chart(EphemerisReader& ephemeris, const ChartRequest& request,
                           const DegreeMeaningTable* meanings = nullptr);

// The chart of `request` (its second chart left out) with a second chart of all its points
// moved on by `arc` degrees: the bodies, Fortune and the four angles (solar-arc directions).
// The aspects are those of a chart with its second chart, between the directed and the natal
// points; applying when a growing arc brings them nearer exact. The natal chart's own aspects
// are not listed, as with any second chart.
ChartOutcome compute_directed_chart(EphemerisReader& ephemeris, const ChartRequest& request,
                                    double arc, const DegreeMeaningTable* meanings = nullptr);

// The composite chart of two charts (first's options, each chart computed alone): every body,
// the Part of Fortune and the Arabic part at the midpoint of its two places along the shorter
// arc, with the bodies' speeds the mean of their two speeds; the houses of the system from the
// composite MC (the midpoint of the two MCs, turned into its RAMC by the obliquity at
// `midMoment`) at the mean of the two latitudes. `moment` is `midMoment`; there is no second
// chart. A failure of either chart or of the composite houses gives no chart.
ChartOutcome compute_composite_chart(EphemerisReader& ephemeris, const ChartRequest& first,
                                     const ChartRequest& second, const Moment& midMoment,
                                     const DegreeMeaningTable* meanings = nullptr);

}  // namespace horalun
