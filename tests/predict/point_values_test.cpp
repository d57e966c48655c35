#include "predict/point_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "tests/core/chart_session_fixture.h"

namespace horalun {
namespace {

using P = PointKey;

// A chart with every point placed where the rule under test decides (other rules are read
// from the per-rule breakdown, so the rest of the chart does not matter).
struct Fixture {
    ChartState st;
    std::vector<std::string> lines;
    bool fortune = false;

    Fixture() {
        for (int h = 1; h <= 12; ++h) st.cusp[size_t(h)] = 30.0 * (h - 1);
        st.houseCusp = st.cusp;
        for (PointKey k : kValuedPoints) st.natalLon[k] = 200;
    }
    PointValueRules rules() const { return compute_point_value_rules({&st, &lines, fortune}); }
    int rule(int r, PointKey key) const { return rules().byRule[size_t(r)][key]; }
};

// The arc walk as stated: test the position, step, wrap above 360, stop at the end or after the
// step limit. Integer grid positions, so that only the rounding to the grid is compared.
bool walked_on_arc(double start, double end, double lambda, double step) {
    const double scale = step >= 0.1 ? 10 : 100;
    const long limit = step >= 0.1 ? 3600 : 65000, n = step >= 0.1 ? 3600 : 36000;
    const auto grid = [&](double v) { return std::lrint(v * scale) % n; };
    long w = grid(start);
    const long e = grid(end), l = grid(lambda);
    for (long tested = 1;; ++tested) {
        if (w == l) return true;
        w = (w + 1) % n;
        if (w == e || tested >= limit) return false;
    }
}

TEST(OnArc, AgreesWithTheStepWalkAndItsEdges) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> deg(0, 360);
    for (int i = 0; i < 20000; ++i) {
        const double s = deg(rng), e = deg(rng), l = deg(rng), step = i % 2 ? 0.1 : 0.01;
        ASSERT_EQ(on_arc(s, e, l, step), walked_on_arc(s, e, l, step)) << s << ' ' << e << ' ' << l;
    }
    struct Case {
        double start, end, lambda, step;
        bool on;
    } cases[] = {
        {10, 20, 10, 0.1, true},          // the start belongs to the arc
        {10, 20, 20, 0.1, false},         // the end does not
        {10, 20, 19.96, 0.1, false},      // rounds onto the end
        {10, 20, 19.949, 0.1, true},      //
        {350, 10, 2, 0.01, true},         // across 0
        {350, 10, 349.99, 0.01, false},   //
        {350, 10, 359.997, 0.01, true},   // 360.00 is 0.00
        {350, 10, 359.997, 0.1, true},    //
        {120, 120.004, 300, 0.01, true},  // start and end on one position: the whole circle
        {10.25, 20, 10.2, 0.1, true},     // 10.25 rounds to 10.2 (halves to even)
        {10.35, 20, 10.3, 0.1, false},    // 10.35 * 10 is 103.5 in doubles: 10.4
    };
    for (const Case& c : cases)
        EXPECT_EQ(on_arc(c.start, c.end, c.lambda, c.step), c.on)
            << c.start << ' ' << c.end << ' ' << c.lambda << ' ' << c.step;
}

TEST(AspectLineExists, NeedsEveryTextInOneLine) {
    const std::vector<std::string> lines = {"Slunce     trigon     Venuše     -1°23'  S",
                                            "Mars       konjunkce  Saturn      0°50'  A"};
    EXPECT_TRUE(aspect_line_exists(lines, {"Venuše", "Slunce", "trigon"}));
    EXPECT_TRUE(aspect_line_exists(lines, {"Saturn", "Mars", "konjunkce"}));
    EXPECT_FALSE(aspect_line_exists(lines, {"Slunce", "Saturn", "konjunkce"}));  // two lines
    EXPECT_FALSE(aspect_line_exists(lines, {"slunce", "Venuše", "trigon"}));     // case
    EXPECT_FALSE(aspect_line_exists({}, {"Slunce"}));
}

TEST(PointValueRules, NearnessToTheSun) {
    struct Case {
        double sun, body;
        int score;
    } cases[] = {{100, 100.2, 4},   {100, 100.266, 4}, {100, 100.267, -5}, {100, 100.3, -5},
                 {100, 106.99, -5}, {100, 107, 0},     {100, 107.5, -4},   {100, 114.99, -4},
                 {100, 115, 0},     {100, 140, 0},     {100, 99.8, 4},     {100, 92.5, -4},
                 {359.9, 0.1, 4},   {0.5, 353.5, 0}};
    for (const Case& c : cases) {
        Fixture f;
        f.st.natalLon[P::slunce] = c.sun;
        f.st.natalLon[P::merkur] = c.body;
        EXPECT_EQ(f.rule(1, P::merkur), c.score) << c.sun << ' ' << c.body;
        EXPECT_EQ(f.rule(1, P::slunce), 0);
    }
}

TEST(PointValueRules, MoonPhase) {
    struct Case {
        double sun, moon;
        int score;
    } cases[] = {
        {100, 190, 2},  {100, 10, -2},    {100, 280, 0},    {100, 100.04, 0},
        {300, 30, 2},   {30, 300, -2},    {100, 279.94, 2}, {100, 280.06, -2},
        {359.97, 0, 0}, {200, 359.97, 2},  // 360.0 is 0.0
    };
    for (const Case& c : cases) {
        Fixture f;
        f.st.natalLon[P::slunce] = c.sun;
        f.st.natalLon[P::mesic] = c.moon;
        EXPECT_EQ(f.rule(5, P::mesic), c.score) << c.sun << ' ' << c.moon;
    }
}

// A longitude on a sign boundary is in both signs; a range includes both of its ends.
TEST(PointValueRules, BoundariesBelongToBothSides) {
    struct Case {
        PointKey body;
        double lon;
        std::map<int, int> rules;  // rule -> score
    } cases[] = {
        // Mercury: domicile and exaltation in Virgo, peregrine in Leo.
        {P::merkur, 150.0, {{6, 5}, {8, 4}, {20, -5}, {10, 0}}},
        {P::merkur, 150.01, {{6, 5}, {8, 4}, {20, 0}}},
        {P::merkur, 149.99, {{6, 0}, {8, 0}, {20, -5}}},
        // The Sun: domicile and triplicity in Leo, peregrine in Virgo.
        {P::slunce, 150.0, {{6, 5}, {10, 3}, {20, -5}}},
        // Mars falls in Taurus, where it also has its detriment.
        {P::mars, 45, {{18, -5}, {19, -4}, {20, 0}}},
        // Venus at 180 collects both decanates; the face 171-180 and the face of the Moon no.
        {P::venuse, 180.0, {{11, 6}, {13, 0}}},
        {P::venuse, 179.99, {{11, 3}}},
        {P::venuse, 180.01, {{11, 3}}},
        // Saturn's terms 178-180 and 181-185 leave a gap.
        {P::saturn, 180.5, {{12, 0}}},
        {P::saturn, 181, {{12, 2}}},
        // Critical degrees, favourable and unfavourable ranges.
        {P::uran, 13.9999999, {{16, 4}}},
        {P::uran, 13.99999995, {{16, 0}}},
        {P::uran, 150, {{16, 6}}},
        {P::uran, 56, {{16, 0}, {17, -4}}},
        {P::uran, 51.5, {{16, 4}, {17, 0}}},
        // Lilith has a domicile and nothing else by sign.
        {P::lilith, 215, {{6, 5}, {10, 3}, {18, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.st.natalLon[c.body] = c.lon;
        const PointValueRules r = f.rules();
        for (const auto& [rule, score] : c.rules)
            EXPECT_EQ(r.byRule[size_t(rule)][c.body], score)
                << value_name(c.body) << " at " << c.lon << ", rule " << rule;
    }
}

TEST(PointValueRules, NodesAndReceptions) {
    Fixture f;
    // The north node in Gemini exalts both nodes.
    f.st.natalLon[P::s_uzel] = 75;
    f.st.natalLon[P::j_uzel] = 255;
    EXPECT_EQ(f.rule(8, P::s_uzel), 4);
    EXPECT_EQ(f.rule(8, P::j_uzel), 4);

    // The south node "in Leo" is the north node in Aquarius; with Pluto in Sagittarius the
    // pair receives each other (Pluto's sign for the south node is Aries or Leo).
    f.st.natalLon[P::s_uzel] = 310;
    f.st.natalLon[P::j_uzel] = 130;
    f.st.natalLon[P::pluto] = 250;
    EXPECT_EQ(f.rule(9, P::pluto), 4);
    EXPECT_EQ(f.rule(9, P::j_uzel), 4);
    f.st.natalLon[P::s_uzel] = 340;  // the south node in Virgo: not Pluto's sign for it
    f.st.natalLon[P::j_uzel] = 160;
    EXPECT_EQ(f.rule(9, P::pluto), 0);

    // Sun in Sagittarius, Jupiter in Leo: reception by domicile, Jupiter with Sagittarius only.
    Fixture d;
    d.st.natalLon[P::slunce] = 250;
    d.st.natalLon[P::jupiter] = 130;
    EXPECT_EQ(d.rule(7, P::slunce), 5);
    EXPECT_EQ(d.rule(7, P::jupiter), 5);
    d.st.natalLon[P::slunce] = 340;  // Pisces is Jupiter's domicile, not for the reception
    EXPECT_EQ(d.rule(7, P::jupiter), 0);
}

TEST(PointValueRules, HalvesOfTheChart) {
    Fixture f;
    // MC at 270, IC at 90: the east runs from 270 over 0 to 90. The other points stand far off.
    for (PointKey k : kValuedPoints) f.st.natalLon[k] = 300;
    f.st.natalLon[P::venuse] = 10;
    f.st.natalLon[P::mars] = 13;
    f.st.natalLon[P::saturn] = 16;
    // Venus beside Mars (east): +2; Saturn is 6 degrees off. Mars beside Venus: -2, and beside
    // Saturn: +2 once. Saturn beside Mars: +2.
    EXPECT_EQ(f.rule(4, P::venuse), 2);
    EXPECT_EQ(f.rule(4, P::mars), 0);
    EXPECT_EQ(f.rule(4, P::saturn), 2);
    for (PointKey k : {P::venuse, P::mars, P::saturn}) f.st.natalLon[k] += 180;  // west
    EXPECT_EQ(f.rule(4, P::venuse), -2);
    EXPECT_EQ(f.rule(4, P::mars), 0);
    EXPECT_EQ(f.rule(4, P::saturn), -2);
}

// Two points count as beside each other up to 5 degrees apart, the 5 included, across 0 too.
TEST(PointValueRules, BesideMeansUpToFiveDegrees) {
    struct Case {
        double venus, mars;
        int venusScore;
    } cases[] = {{10, 15, 2}, {10, 15.01, 0}, {358, 3, 2}, {357.99, 3, 0}, {15, 10, 2}};
    for (const Case& c : cases) {
        Fixture f;
        for (PointKey k : kValuedPoints) f.st.natalLon[k] = 200;
        f.st.natalLon[P::venuse] = c.venus;
        f.st.natalLon[P::mars] = c.mars;
        EXPECT_EQ(f.rule(4, P::venuse), c.venusScore) << c.venus << " " << c.mars;
    }
}

TEST(PointValueRules, AspectsAndTheirAbsence) {
    Fixture f;
    f.fortune = true;
    f.lines = {
        "Slunce     konjunkce  Venuše      1°00'  S", "Měsíc      opozice    Saturn      2°00'  A",
        "Mars       kvadratura Saturn     -0°10'  S", "Merkur     konjunkce  Již. Uzel   3°00'  S",
        "Sev. Uzel  konjunkce  Jupiter     0°30'  A", "Bod štěstí trigon     Jupiter     1°00'  S"};
    const PointValueRules r = f.rules();
    EXPECT_EQ(r.byRule[15][P::slunce], 5);
    EXPECT_EQ(r.byRule[15][P::venuse], 0);  // its own name is not a partner of Venus
    EXPECT_EQ(r.byRule[15][P::mesic], -4);
    EXPECT_EQ(r.byRule[15][P::saturn], -3);  // the square with Mars; the Moon is no partner
    EXPECT_EQ(r.byRule[15][P::mars], -3);
    EXPECT_EQ(r.byRule[15][P::merkur], -3);
    EXPECT_EQ(r.byRule[15][P::j_uzel], 0);   // the nodes do not score node conjunctions
    EXPECT_EQ(r.byRule[15][P::s_uzel], 5);   // but Jupiter's conjunction counts
    EXPECT_EQ(r.byRule[15][P::jupiter], 3);  // with the north node
    EXPECT_EQ(r.byRule[15][P::stesti], 0);   // rule 21 rates the Part of Fortune
    f.st.natalLon[P::stesti] = 200;          // Libra: +4 (180-210); house 7 at 180: +4
    EXPECT_EQ(f.rule(21, P::stesti), 4 + 4 + 4);

    // Without aspect lines ("&Planety" unticked) no aspect scores anything.
    f.lines.clear();
    const PointValueRules none = f.rules();
    for (PointKey k : kValuedPoints) EXPECT_EQ(none.byRule[15][k], 0) << value_name(k);
    EXPECT_EQ(none.byRule[21][P::stesti], 4 + 4);

    // Unticked "Bod štěstí": rule 21 does not run.
    f.fortune = false;
    EXPECT_EQ(f.rule(21, P::stesti), 0);
}

TEST(PointValueDisplay, OrderTiesAndLines) {
    PointValues v;
    v.score.fill(7);
    v.score[0] = 20;   // Slunce
    v.score[14] = -3;  // Bod štěstí
    const std::vector<PointKey> all = value_order(v, true, true);
    ASSERT_EQ(all.size(), 15u);
    EXPECT_EQ(all.front(), P::slunce);
    // Equal scores in reverse list order: Lilith before Chiron, Sev. Uzel before Pluto.
    const std::vector<PointKey> tied = {P::lilith, P::chiron, P::j_uzel, P::s_uzel,  P::pluto,
                                        P::neptun, P::uran,   P::saturn, P::jupiter, P::mars,
                                        P::venuse, P::merkur, P::mesic};
    EXPECT_EQ(std::vector<PointKey>(all.begin() + 1, all.end() - 1), tied);
    EXPECT_EQ(all.back(), P::stesti);

    std::vector<PointKey> without = value_order(v, false, false);
    std::vector<PointKey> expected = all;
    std::erase(expected, P::j_uzel);
    std::erase(expected, P::stesti);
    EXPECT_EQ(without, expected);

    EXPECT_EQ(value_line(P::slunce, 23), "Slunce:     23");
    EXPECT_EQ(value_line(P::mars, -4), "Mars:       -4");
    EXPECT_EQ(value_line(P::s_uzel, 2), "Sev. Uzel:  2");
    EXPECT_EQ(value_line(P::stesti, 17), "Bod štěstí: 17");
    EXPECT_EQ(value_line(P::mesic, 0), "Měsíc:      0");
}

class PointValuesChart : public testing::ChartSessionTest {};

// Whole charts rated by hand rule by rule (an independent reading of the rules gave the same
// scores); list order Slunce .. Lilith, Bod štěstí.
TEST_F(PointValuesChart, WholeChartsRatedByHand) {
    struct Case {
        const char *date, *time, *lon, *lat;
        bool fortune, southNode, placidus;
        std::array<int, 15> scores;
    } cases[] = {
        {"24.4.1966",
         "9:03",
         "14E25",
         "50N05",
         true,
         true,
         false,
         {9, 12, 20, 25, 6, 3, 16, 3, 26, 19, 20, 15, 18, 22, 17}},
        {"12.12.2026",
         "16:45",
         "14E25",
         "50N05",
         true,
         true,
         false,
         {20, 5, 1, 10, 14, 24, 12, 2, 3, 7, 14, 20, 15, 20, 7}},
        {"3.1.1951",
         "23:40",
         "16E36",
         "49N12",
         true,
         false,
         true,
         {15, 16, 1, 24, 14, 27, 18, 8, 16, 2, 11, 12, 17, 14, 12}},
        {"15.8.1987",
         "4:10",
         "18E17",
         "49N50",
         false,
         true,
         false,
         {29, 28, 14, 4, 40, 23, 9, 9, 5, 31, 14, 17, 23, 14, 5}},
        {"1.3.1900",
         "12:00",
         "14E25",
         "50N05",
         true,
         true,
         true,
         {20, 26, 17, 19, 9, 21, 23, 13, -1, 2, 12, 10, 12, 16, 4}},
    };
    st().dstMode = '3';
    for (const Case& c : cases) {
        natal(c.date, c.time, c.lon, c.lat);
        in().setBox(Box::Planets, true);
        in().setBox(Box::Fortune, c.fortune);
        in().setBox(Box::SouthNode, c.southNode);
        in().setPlacidus(c.placidus);
        ASSERT_TRUE(calculate().ok()) << c.date;
        const ValuesReport report = run_point_values(*session);
        ASSERT_TRUE(report.ok);
        EXPECT_FALSE(report.second);
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(report.natal.score[i], c.scores[i])
                << c.date << ' ' << value_name(kValuedPoints[i]);
    }
}

// With the second chart on, each chart is rated as a natal chart, and the session is left as
// it was: inputs, marks, positions and the aspect lines.
TEST_F(PointValuesChart, SecondChartRatedAsANatalChartAndPutBack) {
    natal("15.8.1987", "4:10", "18E17", "49N50");
    in().setBox(Box::Planets, true);
    in().setBox(Box::NatalSummer, true);
    ASSERT_TRUE(calculate().ok());
    const PointValues natalAlone = run_point_values(*session).natal;
    natal("20.7.2024", "22:30", "16E36", "49N12");
    in().setBox(Box::NatalSummer, true);
    ASSERT_TRUE(calculate().ok());
    const PointValues secondAlone = run_point_values(*session).natal;

    natal("15.8.1987", "4:10", "18E17", "49N50");
    in().setBox(Box::NatalSummer, true);
    transit("20.7.2024", "22:30", "16E36", "49N12");
    in().setBox(Box::TransitSummer, true);
    in().setBox(Box::Partner, true);
    ASSERT_TRUE(calculate().ok());
    const MainInputs::Values inputs = in().values();
    const ChartState before = st();
    const std::vector<AspectLine> lines = session->aspectLines;
    const std::string aspectsFile = file_bytes(kAspectsFile);

    const ValuesReport report = run_point_values(*session);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.natal.score, natalAlone.score);
    ASSERT_TRUE(report.second);
    EXPECT_EQ(report.second->score, secondAlone.score);
    EXPECT_EQ(report.secondTitle, kPartnerValuesTitle);
    const std::vector<std::string> memo = report.lines();
    ASSERT_EQ(memo.size(), 13u + 3u + 13u);
    EXPECT_EQ(memo[13], " ");
    EXPECT_EQ(memo[14], "Hodnoty planet partnerského horoskopu");
    EXPECT_EQ(memo[15], " ");

    EXPECT_EQ(in().values().texts, inputs.texts);
    EXPECT_EQ(in().values().boxes, inputs.boxes);
    EXPECT_TRUE(st().transitMode);
    EXPECT_FALSE(st().silentCalculation);
    EXPECT_EQ(st().natalLon.values, before.natalLon.values);
    EXPECT_EQ(st().transitLon.values, before.transitLon.values);
    EXPECT_EQ(st().cusp, before.cusp);
    EXPECT_EQ(session->aspectLines.size(), lines.size());
    EXPECT_EQ(file_bytes(kAspectsFile), aspectsFile);
    EXPECT_TRUE(prompter.messages.empty());
}

// A bad second-chart input is reported once and nothing is computed.
TEST_F(PointValuesChart, BadSecondChartInputIsReportedOnce) {
    natal("24.4.1966", "9:03");
    transit("24.4.1966", "9:03");
    ASSERT_TRUE(calculate().ok());
    const ChartState before = st();
    in().setText(InputField::TransitTime, "25:00");
    const ValuesReport report = run_point_values(*session);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.focus, InputField::TransitTime);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(in().text(InputField::TransitTime), "25:00");
    EXPECT_TRUE(st().transitMode);
    EXPECT_EQ(st().natalLon.values, before.natalLon.values);
}

// The south node unticked: no line with it, so no point scores its conjunction.
TEST_F(PointValuesChart, SouthNodeBoxDecidesItsConjunctions) {
    natal("24.4.1966", "9:03");
    in().setBox(Box::Planets, true);
    in().setBox(Box::SouthNode, true);
    ASSERT_TRUE(calculate().ok());
    std::vector<std::string> lines;
    for (const AspectLine& a : session->aspectLines) lines.push_back(a.line);
    const bool withLines = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Již. Uzel") != std::string::npos;
    });
    EXPECT_TRUE(withLines);
    in().setBox(Box::SouthNode, false);
    ASSERT_TRUE(calculate().ok());
    for (const AspectLine& a : session->aspectLines)
        EXPECT_EQ(a.line.find("Již. Uzel"), std::string::npos) << a.line;
    const ValuesReport report = run_point_values(*session);
    for (const std::string& line : report.lines()) EXPECT_EQ(line.find("Již."), std::string::npos);
}

// The rules score the five aspects: a minor aspect's line scores nothing, though "polosextil"
// holds "sextil" (Jupiter's semi-sextile to the node would pass for a sextile).
TEST_F(PointValuesChart, MinorAspectsDoNotScore) {
    natal("24.4.1966", "9:03");
    in().setBox(Box::Planets, true);
    ASSERT_TRUE(calculate().ok());
    const PointValues without = run_point_values(*session).natal;
    st().minorAspects = true;
    ASSERT_TRUE(calculate().ok());
    const bool semiSextile = std::any_of(
        session->aspectLines.begin(), session->aspectLines.end(),
        [](const auto& a) { return a.line.starts_with("Jupiter    polosextil Sev. Uzel"); });
    EXPECT_TRUE(semiSextile);
    EXPECT_EQ(run_point_values(*session).natal.score, without.score);
}

}  // namespace
}  // namespace horalun
