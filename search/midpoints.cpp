/*
 * Computes the natal midpoints of the Sun or the Moon with each other body and lays them out as
 * rows of a page. The constructor fixes each row's body, caption and design position. choose
 * switches the luminary, shows, hides and moves rows, and refills their texts through
 * pair_midpoints and midpoint_text. visible_rows returns the shown rows in screen order.
 */
#include "search/midpoints.h"

#include <algorithm>

#include "core/notation.h"
#include "core/zodiac.h"

namespace horalun {

// e and f are the two forward arcs, each in (0, 360]; the near midpoint lies halfway along the
// shorter one and the far one opposite it. Luminary 10°, body 50°: e = 40, f = 320, near 30°, far
// 210°. Bodies exactly opposite take the luminary's arc.
PairMidpoints pair_midpoints(double luminary, double other) {
    double e = 360 - luminary + other;  // from the luminary forward to the body
    if (e > 360) e -= 360;
    double f = 360 - other + luminary;  // from the body forward to the luminary
    if (f > 360) f -= 360;
    double m = e > f ? other + f / 2 : luminary + e / 2;
    if (m > 360) m -= 360;
    return {m, m < 180 ? m + 180 : m - 180};
}

MidpointText midpoint_text(double longitude) {
    const SignPosition p = sign_position(longitude);
    return {longitude, p.text(), std::string(p.signName()),
            std::string(zodiac_signs()[size_t(p.signIndex)].glyphFile)};
}

namespace {
struct RowBody {
    PointKey key;
    std::string_view caption;
};
constexpr std::array<RowBody, kMidpointRowCount> kRowBodies = {{
    {PointKey::mesic, "Měsíc"},
    {PointKey::merkur, "Merkur"},
    {PointKey::venuse, "Venuše"},
    {PointKey::mars, "Mars"},
    {PointKey::jupiter, "Jupiter"},
    {PointKey::saturn, "Saturn"},
    {PointKey::uran, "Uran"},
    {PointKey::neptun, "Neptun"},
    {PointKey::pluto, "Pluto"},
    {PointKey::chiron, "Chiron"},
    {PointKey::lilith, "Lilith"},
    {PointKey::s_uzel, "S. uzel"},
    {PointKey::j_uzel, "J. uzel"},
    {PointKey::stesti, "B. štěs."},
}};

int design_top(int number) {
    return kMidpointFirstRowTop + (number - 1) * kMidpointRowSpacing;
}
}  // namespace

MidpointsPage::MidpointsPage(const PointMap<double>& natalLon, bool southNodeShown,
                             bool fortuneShown)
    : natalLon_(natalLon), southNodeShown_(southNodeShown), fortuneShown_(fortuneShown) {
    for (int i = 0; i < kMidpointRowCount; ++i) {
        MidpointRow& r = rows_[size_t(i)];
        r.number = i + 1;
        r.body = kRowBodies[size_t(i)].key;
        r.bodyCaption = kRowBodies[size_t(i)].caption;
        r.visible = true;
        r.top = design_top(r.number);
    }
}

void MidpointsPage::fill(MidpointRow& row, PointKey luminary) {
    const PairMidpoints m = pair_midpoints(natalLon_[luminary], natalLon_[row.body]);
    row.nearPoint = midpoint_text(m.nearLon);
    row.farPoint = midpoint_text(m.farLon);
}

bool MidpointsPage::choose(Luminary view) {
    // An unchanged view returns false and leaves the rows untouched.
    if (view_ == view) return false;
    view_ = view;
    const bool sun = view == Luminary::Sun;
    // Rows 13 and 14 (indexes 12 and 13) follow the south node and fortune settings.
    rows_[12].visible = southNodeShown_;
    rows_[13].visible = fortuneShown_;
    if (sun) {
        rows_[0].visible = true;
        for (MidpointRow& r : rows_) r.top = design_top(r.number);
        // Without the South Node the Part of Fortune closes the gap.
        if (fortuneShown_ && !southNodeShown_) rows_[13].top = design_top(13);
    } else {
        rows_[0].visible = false;
        // Rows move up from where they stand, so a Moon view always follows a Sun view.
        for (int i = 1; i < kMidpointRowCount; ++i) rows_[size_t(i)].top -= kMidpointRowSpacing;
    }
    for (MidpointRow& r : rows_) {
        r.luminaryCaption = sun ? "Slunce" : "Měsíc";
        r.luminaryGlyph = sun ? "slunce_b_20.bmp" : "mesic_b_20.bmp";
    }
    const PointKey luminary = sun ? PointKey::slunce : PointKey::mesic;
    // The Moon view skips row 1, its own body; the two optional rows are filled only when shown.
    for (int i = sun ? 0 : 1; i < kMidpointRowCount; ++i)
        if (i < 12 || rows_[size_t(i)].visible) fill(rows_[size_t(i)], luminary);
    return true;
}

std::vector<MidpointRow> MidpointsPage::visible_rows() const {
    std::vector<MidpointRow> out;
    for (const MidpointRow& r : rows_)
        if (r.visible) out.push_back(r);
    // Rows 13 and 14 may have traded places; the design order is otherwise top to bottom.
    std::stable_sort(out.begin(), out.end(),
                     [](const MidpointRow& a, const MidpointRow& b) { return a.top < b.top; });
    return out;
}

std::string_view midpoint_hover_filter(int rowNumber, bool bodyPicture) {
    // Only the last row's body picture maps to the fortune point; every other case gives "Slunce".
    return rowNumber == kMidpointRowCount && bodyPicture ? "Bod štěstí" : "Slunce";
}

}  // namespace horalun
