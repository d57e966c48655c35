/*
 * Tests the midpoint computation and the midpoints page. pair_midpoints gives a near midpoint on
 * the shorter arc between a luminary and another body, and a far one opposite it. midpoint_text
 * renders a longitude as degrees and minutes within a named sign. MidpointsPage lays out one row
 * per body for the Sun view or the Moon view, starting at top 48 with 26 between rows. choose
 * switches the view and returns false when that view is already chosen. The rows shown depend on
 * the two flags given to the page.
 */
#include "search/midpoints.h"

#include <gtest/gtest.h>

namespace horalun {
namespace {

TEST(Midpoints, NearAndFarMidpointOfAPair) {
    // Each case gives a luminary and another body's longitude, then the expected near and far
    // midpoints with their texts.
    struct Case {
        double luminary, other;
        double nearLon;
        const char *nearPosition, *nearSign;
        double farLon;
        const char *farPosition, *farSign;
    } cases[] = {
        {10, 30, 20, "20° 00'", "Beran", 200, "20° 00'", "Váhy"},
        // Across 0° Beran: e = 30, f = 330.
        {350, 20, 5, "5° 00'", "Beran", 185, "5° 00'", "Váhy"},
        // e = 340, f = 20: the near midpoint is exactly 360 and reads as 0° Beran.
        {10, 350, 360, "0° 00'", "Beran", 180, "0° 00'", "Váhy"},
        // An exact opposition takes the arc that starts at the luminary.
        {0, 180, 90, "0° 00'", "Rak", 270, "0° 00'", "Kozoroh"},
        {180, 0, 270, "0° 00'", "Kozoroh", 90, "0° 00'", "Rak"},
        // The shorter arc runs from the body to the luminary.
        {100.5, 41.25, 70.875, "10° 52'", "Blíženci", 250.875, "10° 52'", "Střelec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.luminary << " / " << c.other);
        const PairMidpoints m = pair_midpoints(c.luminary, c.other);
        // In every case the far midpoint is the near one plus 180, taken modulo 360: 20→200,
        // 5→185, 360→180, 70.875→250.875.
        EXPECT_DOUBLE_EQ(m.nearLon, c.nearLon);
        EXPECT_DOUBLE_EQ(m.farLon, c.farLon);
        // Only the minutes are rounded in the text, so 70.875 reads as 10° 52' in Blíženci: 70.875
        // − 60 = 10.875, and 0.875° is 52.5 minutes.
        const MidpointText nearText = midpoint_text(m.nearLon);
        const MidpointText farText = midpoint_text(m.farLon);
        EXPECT_EQ(nearText.position, c.nearPosition);
        EXPECT_EQ(nearText.sign, c.nearSign);
        EXPECT_EQ(farText.position, c.farPosition);
        EXPECT_EQ(farText.sign, c.farSign);
    }
    // A longitude of 185 lies in Váhy, and the glyph is that sign's bitmap name.
    EXPECT_EQ(midpoint_text(185).signGlyph, "vahy_b_20.bmp");
}

// Longitudes rise by 23 from 10 in key order: Sun 33, Moon 56, Mercury 79 and so on, up to the
// Part of Fortune at 10 + 15·23 = 355.
PointMap<double> sample_chart() {
    PointMap<double> lon;
    const PointKey keys[] = {
        PointKey::slunce,  PointKey::mesic,  PointKey::merkur, PointKey::venuse, PointKey::mars,
        PointKey::jupiter, PointKey::saturn, PointKey::uran,   PointKey::neptun, PointKey::pluto,
        PointKey::chiron,  PointKey::lilith, PointKey::s_uzel, PointKey::j_uzel, PointKey::stesti};
    double v = 10;
    for (PointKey k : keys) lon[k] = v += 23;
    return lon;
}

struct Shown {
    int number;
    int top;
};
// Keeps only the number and top of each visible row, in display order, so that layouts can be
// compared.
std::vector<Shown> layout(const MidpointsPage& page) {
    std::vector<Shown> out;
    for (const MidpointRow& r : page.visible_rows()) out.push_back({r.number, r.top});
    return out;
}

TEST(Midpoints, RowsShownAndTheirPositionsInBothViews) {
    struct Case {
        bool southNode, fortune;
        size_t sunRows, moonRows;
        // Row n of a view sits at 48 + (n − 1)·26. Twelve rows therefore end at 48 + 11·26 = 334.
        int lastSunNumber, lastSunTop, lastMoonTop;
    } cases[] = {
        {false, false, 12, 11, 12, 48 + 11 * 26, 48 + 10 * 26},
        {true, false, 13, 12, 13, 48 + 12 * 26, 48 + 11 * 26},
        // Without the South Node the Part of Fortune takes row 13's place.
        {false, true, 13, 12, 14, 48 + 12 * 26, 48 + 11 * 26},
        {true, true, 14, 13, 14, 48 + 13 * 26, 48 + 12 * 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.southNode << c.fortune);
        // show_page is called before the first layout is read. The page takes the chart and the
        // South Node and Part of Fortune flags.
        MidpointsPage page(sample_chart(), c.southNode, c.fortune);
        page.show_page();
        const auto sun = layout(page);
        ASSERT_EQ(sun.size(), c.sunRows);
        EXPECT_EQ(sun.front().number, 1);
        EXPECT_EQ(sun.front().top, 48);
        EXPECT_EQ(sun.back().number, c.lastSunNumber);
        EXPECT_EQ(sun.back().top, c.lastSunTop);

        // The first switch to the Moon changes the view, so choose returns true.
        ASSERT_TRUE(page.choose(Luminary::Moon));
        const auto moon = layout(page);
        ASSERT_EQ(moon.size(), c.moonRows);
        // The Moon view leaves out row 1, whose body is the Moon, so its first row is number 2 but
        // still sits at top 48.
        EXPECT_EQ(moon.front().number, 2);
        EXPECT_EQ(moon.front().top, 48);
        EXPECT_EQ(moon.back().top, c.lastMoonTop);
        for (size_t i = 1; i < moon.size(); ++i) EXPECT_EQ(moon[i].top - moon[i - 1].top, 26);

        // Switching back and forth lands on the same layouts; the checked view does nothing.
        EXPECT_FALSE(page.choose(Luminary::Moon));
        // Returning to the Sun and back to the Moon, with show_page called in between, must
        // rebuild exactly the first Moon tops.
        page.choose(Luminary::Sun);
        EXPECT_EQ(layout(page).back().top, sun.back().top);
        page.show_page();
        page.choose(Luminary::Moon);
        const auto again = layout(page);
        ASSERT_EQ(again.size(), moon.size());
        for (size_t i = 0; i < moon.size(); ++i) EXPECT_EQ(again[i].top, moon[i].top);
    }
}

TEST(Midpoints, EachViewPairsItsLuminaryWithEveryRowBody) {
    const PointMap<double> lon = sample_chart();
    MidpointsPage page(lon, true, true);
    // A new page starts in the Sun view, which view() reports as false.
    EXPECT_FALSE(page.view());
    page.show_page();
    for (const MidpointRow& r : page.visible_rows()) {
        EXPECT_EQ(r.luminaryCaption, "Slunce");
        EXPECT_EQ(r.luminaryGlyph, "slunce_b_20.bmp");
        // Each Sun-view row's near point equals the Sun's near midpoint with that row's body.
        EXPECT_DOUBLE_EQ(r.nearPoint.longitude,
                         pair_midpoints(lon[PointKey::slunce], lon[r.body]).nearLon);
    }
    EXPECT_EQ(page.rows()[0].bodyCaption, "Měsíc");
    // With both flags set, index 13 is the fourteenth row, the Part of Fortune.
    EXPECT_EQ(page.rows()[13].bodyCaption, "B. štěs.");

    page.choose(Luminary::Moon);
    for (const MidpointRow& r : page.visible_rows()) {
        EXPECT_EQ(r.luminaryCaption, "Měsíc");
        EXPECT_EQ(r.luminaryGlyph, "mesic_b_20.bmp");
        // In the Moon view the far point of every row is checked against the Moon's far midpoint.
        EXPECT_DOUBLE_EQ(r.farPoint.longitude,
                         pair_midpoints(lon[PointKey::mesic], lon[r.body]).farLon);
    }
    // Only row 14 with the flag set gives the Part of Fortune. Row 14 without the flag, and row 3
    // with it, both give Slunce.
    EXPECT_EQ(midpoint_hover_filter(14, true), "Bod štěstí");
    EXPECT_EQ(midpoint_hover_filter(14, false), "Slunce");
    EXPECT_EQ(midpoint_hover_filter(3, true), "Slunce");
}

}  // namespace
}  // namespace horalun
