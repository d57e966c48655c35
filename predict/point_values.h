// Planet values: every point of a natal chart rated by a fixed catalogue of astrological
// criteria (rules 1 to 21 in point_values.cpp), and the "Hodnota planet" command that rates the
// natal chart and, with the second chart on, the second chart as a natal chart of its own.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_state.h"
#include "core/main_inputs.h"
#include "core/points.h"

namespace horalun {

class ChartSession;

// The fifteen rated points in list order; the order decides ties in the display.
inline constexpr std::array<PointKey, 15> kValuedPoints = {
    PointKey::slunce,  PointKey::mesic,  PointKey::merkur, PointKey::venuse, PointKey::mars,
    PointKey::jupiter, PointKey::saturn, PointKey::uran,   PointKey::neptun, PointKey::pluto,
    PointKey::s_uzel,  PointKey::j_uzel, PointKey::chiron, PointKey::lilith, PointKey::stesti};

inline constexpr std::string_view kTransitValuesTitle = "Hodnoty planet tranzitního horoskopu";
inline constexpr std::string_view kPartnerValuesTitle = "Hodnoty planet partnerského horoskopu";

struct PointValues {
    std::array<int, 15> score{};  // indexed as kValuedPoints
    int operator[](PointKey key) const;
};

// What a rating reads of the chart last computed.
struct ValueInputs {
    const ChartState* state = nullptr;  // natalLon, cusp, dailyMotion, retroNatal
    // The lines of aspekty.txt as that calculation wrote them (natal aspects only).
    const std::vector<std::string>* aspectLines = nullptr;
    bool fortune = false;  // "Bod štěstí" ticked: rule 21 scores the Part of Fortune
};

// Whether `lambda` lies on the arc from `start` forward to `end` (end excluded), on the grid of
// `step` (0.1 or 0.01 degrees): every value is rounded to the grid, halves to even.
bool on_arc(double start, double end, double lambda, double step);

// Whether some line holds every one of `texts` (exact, case-sensitive substrings).
bool aspect_line_exists(const std::vector<std::string>& lines,
                        std::initializer_list<std::string_view> texts);

// The display name of a rated point ("Slunce", ..., "Sev. Uzel", "Bod štěstí").
std::string_view value_name(PointKey key);

PointValues compute_point_values(const ValueInputs& in);

// What each rule added to each point: byRule[r] for rule r = 1..21 (index 0 holds the start
// values). The sum over all entries is compute_point_values.
struct PointValueRules {
    std::array<PointValues, 22> byRule{};
};
PointValueRules compute_point_value_rules(const ValueInputs& in);

// The points from the highest score down, equal scores in reverse list order; the south node
// and the Part of Fortune only when their boxes are ticked.
std::vector<PointKey> value_order(const PointValues& values, bool southNode, bool fortune);
// "Slunce:     23": the name and ":" padded to twelve characters, then the score.
std::string value_line(PointKey key, int score);

struct ValuesReport {
    bool ok = false;  // false: a calculation failed (its message was shown); nothing to show
    InputField focus = InputField::None;  // the input that failed validation
    PointValues natal;
    std::optional<PointValues> second;
    std::string secondTitle;  // with a second list: the transit or the partner title
    bool southNode = false, fortune = false;
    // The memo's lines: the natal list, and with a second list " ", the title, " " and that list.
    std::vector<std::string> lines() const;
};

// The "Hodnota planet" command on the session's chart as last computed. With the second chart
// on, the natal chart and the second chart are each computed silently as natal charts and
// rated; the inputs, the summer-time marks and the chart are put back as they were.
ValuesReport run_point_values(ChartSession& session);

}  // namespace horalun
