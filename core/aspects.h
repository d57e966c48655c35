// Aspects between chart points: the kind and orb test, the applying/separating test by moving
// the clocks on, the ordered pair lists, and the lines of aspekty.txt with their pair texts.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_request.h"
#include "core/moment.h"
#include "core/notation.h"
#include "core/points.h"

namespace horalun {

class EphemerisReader;

inline constexpr std::string_view kNoAspect = "0";

struct AspectKind {
    std::string_view name = kNoAspect;  // "konjunkce ", "kvadratura", ... or "0"
    double d = 0;                       // the angle it was judged at
    double exact = 0;                   // 0, 60, 90, 120 or 180; a minor aspect's own angle
    bool minor = false;                 // one of kMinorAspects
};

// One of the five aspects by its angle (0, 60, 90, 120 or 180) without the padding of the
// aspect lines: "konjunkce", "sextil", "kvadratura", "trigon", "opozice"; empty for another.
std::string_view major_aspect_name(int angle);

// The kind for two longitudes with the orb for the other aspects and the conjunction orb.
AspectKind aspect_kind(double lon1, double lon2, int otherOrb, int conjunctionOrb);

struct MinorAspect {
    std::string_view name;  // ten characters, as the five aspects' names
    double exact;
};
// In the order of their orbs in MinorAspectOptions::orbs.
inline constexpr std::array<MinorAspect, kMinorAspectCount> kMinorAspects = {
    MinorAspect{"polosextil", 30},  MinorAspect{"polokvadr.", 45},  MinorAspect{"kvintil   ", 72},
    MinorAspect{"seskvikv. ", 135}, MinorAspect{"bikvintil ", 144}, MinorAspect{"kvinkunx  ", 150},
};

// The minor aspect of two longitudes: of those whose own orb holds the separation (0..180), the
// one nearest to it, the earlier on a tie; "0" when none does. The pair tests ask for it only
// when none of the five aspects was found, so a major aspect wins over a minor one.
AspectKind minor_aspect_kind(double lon1, double lon2,
                             const std::array<int, kMinorAspectCount>& orbs);

// Orb set of a pair of points by their classes, as an index into the settings' orb pairs:
// 0 lights, 1 light-inner, 2 light-outer, 3 inner, 4 inner-outer, 5 outer (ChartOptions::orbs
// holds the conjunction orb of set i at 2i and the other orb at 2i + 1).
int orb_set_of_pair(PointKey a, PointKey b);

// 'S' or 'A' from the angle at the start (k0) and the later angle d1: a vanished aspect
// separates; below the exact angle a shrinking angle separates, above it a shrinking one applies.
char aspect_mark(const AspectKind& k0, double d1, bool vanished);

// Signed distance of the two longitudes' separation from the exact aspect nearest to it
// (-180..180): it passes through zero where the aspect is exact, whichever side it comes from.
double signed_deviation(double lon1, double lon2, double exact);
// 'A' when the deviation shrinks from d0 to d1 or passes the exact point, 'S' when it grows.
char deviation_mark(double d0, double d1);

// "-2°05' " style deviation field: sign, whole degrees, "°", two-digit minutes, "'", blanks to
// seven characters.
std::string deviation_field(double deviation);

struct AspectLine {
    PointKey first, second;
    std::string aspect;           // ten characters
    std::string deviation;        // the seven-character field
    char mark = 'S';              // 'S' separating, 'A' applying
    std::string line;             // the exact line of aspekty.txt (UTF-8, without line end)
    double exactAngle = 0;        // the aspect's angle: 0, 60, 90, 120, 180 or a minor one's
    double deviationDegrees = 0;  // the angle less the exact angle
    bool minor = false;           // one of kMinorAspects
};

// The moment and place of one chart the pair tests start from (after the summer-time shifts).
struct ChartClock {
    Moment moment;
    Coordinate lon, lat;
};

enum class AspectStatus { Ok, PlacidusFailed };

// Everything the pair lists read: the options, the two charts' points and their clocks.
struct AspectRun {
    const ChartOptions& options;
    EphemerisReader& ephemeris;
    const PointMap<double>& natalLon;
    const std::array<double, 13>& cusp;
    // The second chart's points and angles; null without a second chart.
    const PointMap<double>* secondLon = nullptr;
    const std::array<double, 4>* secondAngles = nullptr;  // ASC, IC, DESC, MC
    bool partner = false;
    ChartClock natal;
    ChartClock transit;
    std::vector<AspectLine>* lines = nullptr;
};

// Runs the planet and house sections in order, appending the lines found to run.lines. Later
// positions for the applying/separating test are computed as values.
AspectStatus aspect_list(AspectRun& run);

// Which points of a line found with a second chart on belong to that chart (the other ones are
// the natal chart's): a second chart's angle first, or a body or Fortune second after a natal
// point.
struct LineSides {
    bool first = false, second = false;
};
LineSides second_chart_sides(const AspectLine& line);

// The pairs of the lines as "name|name|aspect|deg<sep>min|", one after another.
std::string aspect_pairs_text(const std::vector<AspectLine>& lines, char decimalSeparator);

// Upper bound of the clock steps of one applying/separating test.
inline constexpr int kMaxAspectSteps = 20000;

}  // namespace horalun
