// The midpoints page of the search window as values: the near and far midpoint between a luminary
// and each other body of the natal chart, with the rows' captions, visibility and positions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/points.h"

namespace horalun {

struct PairMidpoints {
    double nearLon = 0;  // on the shorter arc; 360 may occur and means 0
    double farLon = 0;   // opposite the near one
};

// The midpoints of a luminary at `luminary` and a body at `other` (degrees). An exact opposition
// takes the arc that starts at the luminary.
PairMidpoints pair_midpoints(double luminary, double other);

// One midpoint as the page shows it: "20° 00'", "Beran" and the sign's glyph file.
struct MidpointText {
    double longitude = 0;
    std::string position;
    std::string sign;
    std::string signGlyph;
};
MidpointText midpoint_text(double longitude);

enum class Luminary { Sun, Moon };

inline constexpr int kMidpointRowCount = 14;
inline constexpr int kMidpointFirstRowTop = 48;
inline constexpr int kMidpointRowSpacing = 26;

struct MidpointRow {
    int number = 0;  // 1..14 in design order
    PointKey body = PointKey::mesic;
    std::string_view bodyCaption;  // "Měsíc", ..., "S. uzel", "J. uzel", "B. štěs."
    std::string_view luminaryCaption;
    std::string_view luminaryGlyph;
    bool visible = false;
    int top = 0;  // pixels
    MidpointText nearPoint;
    MidpointText farPoint;
};

// The page's grid of fourteen rows. It keeps the natal longitudes of the chart it was made from,
// so later changes of the main window's chart do not reach it.
class MidpointsPage {
  public:
    MidpointsPage(const PointMap<double>& natalLon, bool southNodeShown, bool fortuneShown);

    // The page is shown: "Slunce" becomes checked (computing the Sun view unless it already was).
    void show_page() { choose(Luminary::Sun); }
    // A radio button becomes checked. Choosing the view already checked does nothing and
    // answers false.
    bool choose(Luminary view);

    std::optional<Luminary> view() const { return view_; }
    const std::array<MidpointRow, kMidpointRowCount>& rows() const { return rows_; }
    // The visible rows from top to bottom.
    std::vector<MidpointRow> visible_rows() const;

  private:
    void fill(MidpointRow& row, PointKey luminary);

    PointMap<double> natalLon_;
    bool southNodeShown_;
    bool fortuneShown_;
    std::optional<Luminary> view_;
    std::array<MidpointRow, kMidpointRowCount> rows_;
};

// The aspect filter a hover over a row's picture or caption hands to the main window: "Slunce"
// everywhere but the Part of Fortune picture of row 14, which hands "Bod štěstí".
std::string_view midpoint_hover_filter(int rowNumber, bool bodyPicture);

}  // namespace horalun
