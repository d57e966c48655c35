// The chart wheel's geometry without painting: the polar pixel grid, screen angles, the
// spreading of crowded glyphs and the drawing steps of the zodiac ring and the aspect lines.
#include "core/wheel_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/wheel_steps.h"

namespace horalun {
namespace {

std::pair<int, int> xy(WheelPixel p) {
    return {p.x, p.y};
}

// Bodies 25° apart from 10°, so that none of them crowds another.
GlyphSet spread_apart() {
    GlyphSet set;
    for (int id = 0; id < 14; ++id) {
        set.member[size_t(id)] = id != wheel_point::SouthNode;
        set.lon[size_t(id)] = 10.0 + 25.0 * id;
    }
    return set;
}

std::vector<WheelStep> steps_of(const std::vector<WheelStep>& all, WheelStep::Kind kind) {
    std::vector<WheelStep> out;
    for (const WheelStep& s : all)
        if (s.kind == kind) out.push_back(s);
    return out;
}

// Aspect lines are the coloured lines drawn after the last glyph.
std::vector<WheelStep> aspect_lines(const std::vector<WheelStep>& steps) {
    std::vector<WheelStep> out;
    for (const WheelStep& s : steps) {
        if (s.kind == WheelStep::Kind::Glyph) out.clear();
        if (s.kind == WheelStep::Kind::Line) out.push_back(s);
    }
    return out;
}

// The first pair of point glyphs whose boxes share a pixel, or an empty text.
std::string meeting_glyphs(const std::vector<WheelStep>& steps) {
    std::vector<const WheelStep*> boxes;
    for (const WheelStep& s : steps)
        if (s.kind == WheelStep::Kind::Glyph && s.size > 0) boxes.push_back(&s);
    auto where = [](const WheelStep& s) {
        return s.text + " at " + std::to_string(s.a.x) + "," + std::to_string(s.a.y);
    };
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const WheelStep& a = *boxes[i];
            const WheelStep& b = *boxes[j];
            if (a.a.x < b.a.x + b.size && b.a.x < a.a.x + a.size && a.a.y < b.a.y + b.size &&
                b.a.y < a.a.y + a.size)
                return where(a) + " and " + where(b);
        }
    return {};
}

// A crowded chart: `count` bodies from `from` within `span` degrees, the rest spread around, the
// houses from `asc`; optionally every optional point, the second chart with its own stellium and
// all four angles, and small glyphs.
struct Crowd {
    ChartState state;
    WheelOptions options;
};
Crowd crowded(int count, double from, double span, double asc, bool second, bool every,
              bool small) {
    Crowd c;
    ChartState& st = c.state;
    for (int i = 1; i <= 12; ++i) st.cusp[size_t(i)] = std::fmod(asc + 30.0 * (i - 1), 360.0);
    st.houseCusp = st.cusp;
    // Stellium bodies first, the others 27° apart behind them.
    static constexpr std::array<int, 13> kOrder = {0, 4, 6, 12, 3, 2, 1, 5, 7, 8, 9, 10, 13};
    for (size_t k = 0; k < kOrder.size(); ++k) {
        const double lon = int(k) < count ? from + span * double(k) / (count - 1)
                                          : from + span + 27.0 * double(int(k) - count + 1);
        st.natalLon[PointKey(kOrder[k])] = std::fmod(lon, 360.0);
        st.transitLon[PointKey(kOrder[k])] = std::fmod(lon + 100.0 + span / 3, 360.0);
    }
    for (PointMap<double>* lon : {&st.natalLon, &st.transitLon})
        (*lon)[PointKey::j_uzel] = std::fmod((*lon)[PointKey::s_uzel] + 180.0, 360.0);
    st.natalLon[PointKey::stesti] = std::fmod(from + span / 2, 360.0);
    st.transitLon[PointKey::stesti] = std::fmod(from + 101.0, 360.0);
    st.natalLon[PointKey(int(PointKey::arab_otec) + 6)] = std::fmod(from + 1.0, 360.0);
    st.transitAngle = {std::fmod(from + 103.0, 360.0), std::fmod(from + 190.0, 360.0),
                       std::fmod(from + 283.0, 360.0), std::fmod(from + 10.0, 360.0)};
    st.transitMode = second;
    st.planetAngleLimit = kDefaultGlyphSpacing;
    if (every) {
        st.arabicPart = 7;
        c.options.fortune = c.options.southNode = true;
        c.options.angles = {true, true, true, true};
    }
    c.options.smallGlyphs = small;
    return c;
}

TEST(WheelGeometry, PolarTruncatesTowardZero) {
    const struct {
        const char* name;
        int r, a, x, y;
    } cases[] = {
        {"up", 100, 0, 330, 189},  // 100·√2 = 141.4
        {"right", 100, 90, 471, 330},
        {"down", 100, 180, 330, 471},
        {"left, tick inner end", 102, 270, 186, 330},
        {"300: -122.47, -70.71", 100, 300, 208, 260},  // not 207, 259
        {"a beyond 360", 100, 660, 208, 260},
        {"negative a", 100, -60, 208, 260},
        {"sign glyph at 285", 220, 285, 30, 250},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xy(polar(330, 330, c.r, c.a)), std::pair(c.x, c.y)) << c.name;
}

TEST(WheelGeometry, ScreenAngleRoundsHalvesToEven) {
    const struct {
        const char* name;
        int rotation;
        double lon;
        int angle;
    } cases[] = {
        {"4.5 down", 10, 5.5, 4},
        {"5.5 up", 10, 4.5, 6},
        {"-0.5 is 0, not 360", 0, 0.5, 0},
        {"-1.5 is -2", 0, 1.5, 358},
        {"-2.5 is -2", 0, 2.5, 358},
        {"negative plus 360", 10, 200.0, 170},
        {"lifted display longitude", 270, 361.15, 269},
        {"below 0", 270, -1.4, 271},
    };
    for (const auto& c : cases) EXPECT_EQ(screen_angle(c.rotation, c.lon), c.angle) << c.name;
}

TEST(WheelGeometry, AscendantStandsAtTheLeft) {
    EXPECT_EQ(wheel_rotation(0.0), 270);
    EXPECT_EQ(wheel_rotation(90.5), 0);
    EXPECT_EQ(wheel_rotation(91.5), 2);
    EXPECT_EQ(wheel_rotation(89.5), 0);
    for (double asc = 0.0; asc <= 360.0; asc += 0.125)
        EXPECT_EQ(screen_angle(wheel_rotation(asc), asc), 270) << asc;
}

TEST(WheelGeometry, SignGlyphOffsets) {
    const struct {
        const char* name;
        int angle, dx, dy;
    } cases[] = {
        {"0 none", 0, 0, 0},
        {"1", 1, -23, 9},
        {"30 first range", 30, -23, 9},
        {"31", 31, -32, 4},
        {"360 from 330-360", 360, -15, 9},
        {"361", 361, -23, 9},
        {"660", 660, 8, -8},
        {"661 second turn", 661, 2, 2},
        {"690", 690, 2, 2},
        {"720", 720, -15, 9},
        {"721 none", 721, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xy(sign_glyph_offset(c.angle)), std::pair(c.dx, c.dy)) << c.name;
}

// Ascendant at 0° Aries: the ring starts at the left and runs Pisces, Aquarius, ... clockwise.
TEST(WheelGeometry, ZodiacRingWithAscendantAtAries) {
    ChartState st;
    for (int i = 1; i <= 12; ++i) st.cusp[size_t(i)] = (i - 1) * 30.0;
    st.houseCusp = st.cusp;
    const auto glyphs = steps_of(wheel_steps(st, {}), WheelStep::Kind::Glyph);
    const std::vector<std::string> order = {
        "ryby.bmp",  "vodnar.bmp", "kozoroh.bmp", "strelec.bmp",  "stir.bmp", "vahy.bmp",
        "panna.bmp", "lev.bmp",    "rak.bmp",     "blizenci.bmp", "byk.bmp",  "beran.bmp"};
    ASSERT_GE(glyphs.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(glyphs[k].text, order[k]);
        const int a = 270 + 15 + 30 * int(k);
        const WheelPixel p = polar(330, 330, 220, a);
        const WheelPixel d = sign_glyph_offset(a + 1);
        EXPECT_EQ(xy(glyphs[k].a), std::pair(p.x + d.x, p.y + d.y)) << order[k];
    }
    EXPECT_TRUE(glyphs[0].a.x < 60 && glyphs[0].a.y < 330);  // Pisces just above the left end
}

// Bodies at 359.5° and 0.5°: the smaller is lifted by 360 and both move apart above 359°.
TEST(GlyphSpreading, GlyphsAcrossAriesGoToOneSide) {
    GlyphSet set = spread_apart();
    set.lon[0] = 359.5;
    set.lon[1] = 0.5;
    const auto two = spread_glyphs(set, 13, 2);
    EXPECT_NEAR(two[0], 359.05, 1e-9);  // ten pushes of 0.045 and 0.065
    EXPECT_NEAR(two[1], 361.15, 1e-9);
    const auto five = spread_glyphs(set, 13, 5);
    EXPECT_NEAR(five[0], 357.55, 1e-9);  // then fifteen of 0.1 each way
    EXPECT_NEAR(five[1], 362.65, 1e-9);
    for (int id : {2, 3, 4, 12, 13}) EXPECT_EQ(five[size_t(id)], set.lon[size_t(id)]) << id;
}

// 1.5° apart: the first relaxation alone reaches 2°, so limits 1 and 2 agree.
TEST(GlyphSpreading, SpacingBelowTwoChangesNothing) {
    GlyphSet set = spread_apart();
    set.lon[4] = 100.0;
    set.lon[5] = 101.5;
    const auto one = spread_glyphs(set, 13, 1);
    const auto two = spread_glyphs(set, 13, 2);
    EXPECT_EQ(one, two);
    EXPECT_NEAR(one[5] - one[4], 2.05, 1e-9);
    const auto three = spread_glyphs(set, 13, 3);
    EXPECT_GE(three[5] - three[4], 3.0);
    EXPECT_LT(three[5] - three[4], 3.2);
}

// Equal longitudes keep slot order: the later one is pushed up. The Part of Fortune's slot comes
// after the second chart's angles.
TEST(GlyphSpreading, EqualLongitudesKeepSlotOrder) {
    GlyphSet set = spread_apart();
    set.lon[0] = 200.0;
    set.lon[9] = 200.0;
    set.member[wheel_point::Fortune] = true;
    set.lon[wheel_point::Fortune] = 300.0;
    set.member[wheel_point::Asc] = true;
    set.lon[wheel_point::Asc] = 300.0;
    const auto d = spread_glyphs(set, 15, 5);
    EXPECT_TRUE(d[9] > 202.0 && d[0] < 198.0);
    EXPECT_TRUE(d[wheel_point::Fortune] > 302.0 && d[wheel_point::Asc] < 298.0);
}

// At the default spacing no two point glyphs meet, whatever the rotation: stelliums of four to
// six bodies within 10° (also across 0° Aries), with and without the second chart, every optional
// point, small glyphs.
TEST(GlyphSpreading, CrowdedGlyphsNeverMeet) {
    const struct {
        const char* name;
        int count;
        double from, span;
        bool second, every, small;
    } cases[] = {
        {"4 within 3°", 4, 40.0, 3.0, false, false, false},
        {"5 within 10°, every point", 5, 130.0, 10.0, false, true, false},
        {"6 within 8°, second chart", 6, 200.0, 8.0, true, false, false},
        {"6 at one place, both, every point", 6, 300.0, 0.0, true, true, false},
        {"5 across Aries, both, every point", 5, 356.0, 8.0, true, true, false},
        {"4 across Aries, small glyphs", 4, 358.0, 4.0, true, true, true},
        {"6 within 10°, small, every point", 6, 85.0, 10.0, false, true, true},
    };
    for (const auto& c : cases)
        for (double asc = 0.0; asc < 360.0; asc += 7.5) {
            const Crowd crowd = crowded(c.count, c.from, c.span, asc, c.second, c.every, c.small);
            EXPECT_EQ(meeting_glyphs(wheel_steps(crowd.state, crowd.options)), "")
                << c.name << ", asc " << asc;
        }
}

// A real crowded chart (24.4.1966 9:03 at 14E25 50N05, as calculated) at the default spacing,
// natal alone and with a second chart.
TEST(GlyphSpreading, RealChartsAtDefaultSpacing) {
    ChartState st;
    const double cusps[] = {105.4995, 125.4720, 143.1722, 165.9511, 204.6651, 253.7787,
                            285.4995, 305.4720, 323.1722, 345.9511, 24.6651,  73.7787};
    for (int i = 1; i <= 12; ++i) st.cusp[size_t(i)] = cusps[i - 1];
    st.houseCusp = st.cusp;
    const double lon[] = {33.6928, 75.0953,  7.0943,   348.2095, 34.8296,
                          87.9363, 355.0852, 165.8570, 231.2833, 166.0813,
                          56.6453, 236.6453, 354.4458, 332.5327, 0.0};  // slunce .. stesti
    for (int id = 0; id <= 14; ++id) st.natalLon[PointKey(id)] = lon[id];
    st.planetAngleLimit = kDefaultGlyphSpacing;
    WheelOptions o;
    o.fortune = o.southNode = true;
    EXPECT_EQ(meeting_glyphs(wheel_steps(st, o)), "");
    // 12.12.2026: Saturn and Neptune 6.3° apart, Jupiter and Mars 8.8°.
    st.transitLon = st.natalLon;
    st.transitMode = true;
    st.transitLon[PointKey::saturn] = 0.5;
    st.transitLon[PointKey::neptun] = 354.2;
    st.transitLon[PointKey::jupiter] = 111.0;
    st.transitLon[PointKey::mars] = 102.2;
    EXPECT_EQ(meeting_glyphs(wheel_steps(st, o)), "");
}

// The chosen Arabic part takes part in the spreading: at spacing 13 every two members end at
// least 13° apart, the highest (Chiron, 13° above Saturn) included.
TEST(GlyphSpreading, ArabicPartIsSpreadToo) {
    GlyphSet set = spread_apart();  // 10°, 35°, ... 335°: Saturn 160°, Chiron 310°
    set.lon[6] = 297.0;
    set.lon[12] = 310.0;
    set.lon[13] = 20.0;
    set.member[wheel_point::Arabic] = true;
    set.lon[wheel_point::Arabic] = 100.0;
    ASSERT_EQ(spread_count(set), 14);
    const auto d = spread_glyphs(set, spread_count(set), 13);
    for (int i = 0; i < wheel_point::Count; ++i)
        for (int j = i + 1; j < wheel_point::Count; ++j) {
            if (!set.member[size_t(i)] || !set.member[size_t(j)]) continue;
            const double gap = std::abs(std::remainder(d[size_t(i)] - d[size_t(j)], 360.0));
            EXPECT_GE(gap, 13.0 - 1e-9) << i << " and " << j;
        }
}

// A chart of houses 30° apart from 0° Aries and the bodies 25° apart from 5°, its planet aspects
// drawn; the tests give it their lists of aspects.
ChartState aspect_chart() {
    ChartState st;
    for (int i = 1; i <= 12; ++i) st.cusp[size_t(i)] = (i - 1) * 30.0;
    st.houseCusp = st.cusp;
    for (int id = 0; id < 14; ++id) st.natalLon[PointKey(id)] = 5.0 + 25.0 * id;
    st.planetAspects = true;
    return st;
}

// Parsing, filter, colours and widths of the aspect lines, on a hand-made list.
TEST(WheelSteps, AspectLinesPensAndFilter) {
    ChartState st = aspect_chart();
    st.aspectPairs =
        "Slunce    |Měsíc     |trigon    |0,40|"  // comma separator: 0.40, width 4
        "Mars      |Jupiter   |kvadratura|5,10|"  // 5.10: width 1
        "Venuše    |Mars      |neznámý   |2.5|"   // unknown aspect keeps red; 2.5: width 3
        "Merkur    |Saturn    |sextil    | |"     // a blank orb keeps the width
        "Slunce    |Již. Uzel |opozice   |1.0|"   // south node unticked: no line
        "3. dům    |Slunce    |konjunkce |3.0|"   // house aspects off: no line
        "Mars      |Uran      |trigon    |4.";    // incomplete entry
    WheelOptions o;
    auto lines = aspect_lines(wheel_steps(st, o));
    ASSERT_EQ(lines.size(), size_t(4));
    EXPECT_EQ(lines[0].rgb, 0x00FF00u);
    EXPECT_EQ(lines[0].width, 4);
    EXPECT_EQ(xy(lines[0].a), xy(polar(330, 330, 102, screen_angle(270, 5.0))));
    EXPECT_EQ(xy(lines[0].b), xy(polar(330, 330, 102, screen_angle(270, 30.0))));
    EXPECT_EQ(lines[1].rgb, 0xFF0000u);
    EXPECT_EQ(lines[1].width, 1);
    EXPECT_EQ(lines[2].rgb, 0xFF0000u);
    EXPECT_EQ(lines[2].width, 3);
    EXPECT_EQ(lines[3].rgb, 0x00FFFFu);
    EXPECT_EQ(lines[3].width, 3);

    o.aspectFilter = "Mars";
    lines = aspect_lines(wheel_steps(st, o));
    ASSERT_EQ(lines.size(), size_t(2));  // Mars first, and Mars second
    EXPECT_EQ(lines[1].width, 3);        // the filtered entries still set the pen

    o.aspectFilter.clear();
    o.southNode = true;
    st.houseAspects = true;
    lines = aspect_lines(wheel_steps(st, o));
    ASSERT_EQ(lines.size(), size_t(6));
    EXPECT_EQ(xy(lines[5].a), xy(polar(330, 330, 102, screen_angle(270, 60.0))));  // 3rd cusp
    EXPECT_EQ(lines[5].rgb, 0xE56701u);
    EXPECT_EQ(lines[5].width, 2);
}

// The minor aspects draw thin and dashed in colours of their own, whatever their orb, and the
// five aspects' pen after them is the one the last major line left ("polosextil" holds
// "sextil", "bikvintil" holds "kvintil").
TEST(WheelSteps, MinorAspectLinesAreDashedInTheirOwnColours) {
    ChartState st = aspect_chart();
    st.aspectPairs =
        "Slunce    |Měsíc     |trigon    |0.40|"
        "Slunce    |Merkur    |polosextil|0.10|"
        "Slunce    |Venuše    |polokvadr.|1.0|"
        "Slunce    |Mars      |kvintil   |0.5|"
        "Slunce    |Jupiter   |seskvikv. |2.0|"
        "Slunce    |Saturn    |bikvintil |0.0|"
        "Slunce    |Uran      |kvinkunx  |2.59|"
        "Slunce    |Neptun    |neznámý   | |";  // keeps the trine's pen
    const auto lines = aspect_lines(wheel_steps(st, WheelOptions{}));
    ASSERT_EQ(lines.size(), size_t(8));
    const std::uint32_t minorRgb[] = {0x008080, 0xFF69B4, 0x9400D3, 0x8B4513, 0xDA70D6, 0x808000};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[i + 1].rgb, minorRgb[i]) << i;
        EXPECT_EQ(lines[i + 1].width, 1) << i;
        EXPECT_TRUE(lines[i + 1].dashed) << i;
    }
    for (const std::uint32_t major : {0xE56701u, 0x00FF00u, 0x00FFFFu, 0xFF0000u, 0x0000FFu})
        for (const std::uint32_t minor : minorRgb) EXPECT_NE(major, minor);
    for (size_t i : {0u, 7u}) {
        EXPECT_EQ(lines[i].rgb, 0x00FF00u);
        EXPECT_EQ(lines[i].width, 4);
        EXPECT_FALSE(lines[i].dashed);
    }
}

}  // namespace
}  // namespace horalun
