// The transit timeline: over a span of years, every stretch of time in which a slow transiting
// body stands within an orb of a major aspect to a point of the natal chart, with the exact
// passages inside it. The passages are those the aspect search finds for the same pairs.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_state.h"
#include "core/points.h"
#include "core/progress.h"
#include "data/text_format.h"
#include "search/search_points.h"

namespace horalun {

class Database;

// The orb of a bar unless the user gives another, in degrees, and the largest one accepted.
inline constexpr double kTimelineDefaultOrb = 1.0;
inline constexpr double kTimelineMaxOrb = 10.0;
inline constexpr int kTimelineMaxYears = 50;

// The five major aspects, in degrees (named by major_aspect_name of core/aspects.h).
inline constexpr std::array<int, 5> kTimelineAspects = {0, 60, 90, 120, 180};

// The transiting bodies, Mars first (it takes part only when asked for).
inline constexpr std::array<SearchPoint, 6> kTimelineTransits = {
    SearchPoint::mars, SearchPoint::jupiter, SearchPoint::saturn,
    SearchPoint::uran, SearchPoint::neptun,  SearchPoint::pluto};

// A natal point: a body, or the ascendant (SearchPoint::dum1) or the MC (SearchPoint::dum10).
struct TimelineNatalPoint {
    SearchPoint point = SearchPoint::slunce;
    double lon = 0;  // degrees
};
// "Slunce" .. "Pluto", "Ascendent", "MC"; the transiting bodies by the same names.
std::string_view timeline_point_name(SearchPoint point);

// The ten bodies Slunce .. Pluto of a computed chart (ChartResult::lon or ChartState::natalLon),
// then its ascendant and MC (cusp[1] and cusp[10] of the same chart).
std::vector<TimelineNatalPoint> timeline_natal_points(const PointMap<double>& lon,
                                                      const std::array<double, 13>& cusp);

struct TimelineRequest {
    std::vector<TimelineNatalPoint> natal;
    int fromDay = 0;  // serial day of the first date; the span starts at its local midnight
    int years = 1;    // the span ends at the local midnight of the same date `years` later
    bool mars = false;
    double orb = kTimelineDefaultOrb;
    bool summerTime = true;  // local clocks with the summer times of letnicasy
};

// The request for a chart on screen from a date: its natal points, a year, the default orb, and
// the summer times unless the chart's summer-time mode ignores them.
TimelineRequest timeline_request(const ChartState& chart, int fromDay);

// A moment of the timeline: Universal Time and the local clock (Central European time, moved by
// the summer time as the aspect search moves its results), rounded to the minute.
struct TimelineMoment {
    double ut = 0;  // serial days of Universal Time
    int serialDay = 0;
    int hour = 0, minute = 0;
};

// One bar: the transiting body stays within the orb of the aspect to the natal point from start
// to end. A retrograde loop that never leaves the orb is one bar with up to three passages.
struct TransitBar {
    SearchPoint transit = SearchPoint::saturn;
    SearchPoint natal = SearchPoint::slunce;
    int aspect = 0;    // 0, 60, 90, 120 or 180
    double angle = 0;  // the exact angle from the natal point to the body: 0..359 (270 for
                       // the square before the conjunction)
    TimelineMoment start, end;
    bool startClipped = false;          // the bar began before the span: start is the span's start
    bool endClipped = false;            // it goes on after the span: end is the span's end
    std::vector<TimelineMoment> exact;  // the passages within the span, in order
    // "Saturn kvadratura Slunce"
    std::string label() const;
};

struct TransitTimeline {
    int fromDay = 0, toDay = 0;  // the span's first date and the date after its last
    int years = 1;
    double orb = kTimelineDefaultOrb;
    bool mars = false;
    TimelineMoment start, end;     // the span's local midnights
    std::vector<TransitBar> bars;  // by start, then body, natal point and aspect
};

struct TimelineOutcome {
    enum class Status { Done, Stopped, Invalid, OutsideTable };
    Status status = Status::Done;
    std::string message;  // Czech, for Invalid and OutsideTable
    TransitTimeline timeline;
    bool ok() const { return status == Status::Done; }
};

// "12.3.2025 14:05": the local date and clock.
std::string timeline_moment_text(const TimelineMoment& moment, const TextFormat& format = {});
// "Časová osa tranzitů k horoskopu 24.4.1966 9:03 od 1.1.2025 do 31.12.2025, orbis 1°" (and ", s
// Marsem" when Mars takes part); without "k horoskopu …" when `chart` is empty.
std::string timeline_heading(const TransitTimeline& timeline, std::string_view chart,
                             const TextFormat& format = {});

inline constexpr std::string_view kTimelineEmptyText =
    "V zadaném období není žádný tranzit v orbisu.";
inline constexpr std::string_view kTimelineNoPointsMessage =
    "Horoskop nemá žádný bod, ke kterému by se daly hledat tranzity.";
// "Počet let časové osy musí být celé číslo od 1 do 50."
std::string timeline_years_message();
// "Orbis musí být číslo větší než 0 a nejvýše 10°."
std::string timeline_orb_message();
// The start lies before the first day of the table.
std::string timeline_before_table_message(std::string_view startText, std::string_view firstText);
inline constexpr std::string_view kTimelineTableGapMessage =
    "Tabulka efemerid nepokrývá celé zadané období.";

// Reads the days of efemeris over the span, one progress step per day; the callback may stop
// the run (status Stopped, no bars). Without exact values in the table the bodies move linearly
// through each day, as in the aspect search.
TimelineOutcome compute_transit_timeline(const std::shared_ptr<Database>& db,
                                         const TimelineRequest& request,
                                         const ProgressCallback& progress = {});

}  // namespace horalun
