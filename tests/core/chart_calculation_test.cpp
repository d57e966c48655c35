#include "tests/core/chart_session_fixture.h"

#include <cmath>
#include <numeric>

#include "core/chart_input.h"
#include "core/notation.h"
#include "data/text_file.h"

namespace horalun {
namespace {

using testing::ChartSessionTest;

class ChartCalculation : public ChartSessionTest {};

int group_sum(const ChartState& st, int from, int to) {
    return std::accumulate(st.elementCount.begin() + from, st.elementCount.begin() + to, 0);
}

TEST_F(ChartCalculation, ElementGroupsCountTheWeightedPoints) {
    natal("24.4.1966", "9:03");
    ASSERT_TRUE(calculate().ok());
    EXPECT_EQ(group_sum(st(), 0, 4), 23);
    EXPECT_EQ(group_sum(st(), 4, 7), 23);
    EXPECT_EQ(group_sum(st(), 7, 9), 23);
    EXPECT_EQ(session->panels.elements[0], std::to_string(st().elementCount[0]));

    // The Part of Fortune and the south node count one each; an Arabic part does not count.
    in().setBox(Box::Fortune, true);
    in().setBox(Box::SouthNode, true);
    in().setBox(Box::Arabic, true);
    st().arabicPart = 12;
    ASSERT_TRUE(calculate().ok());
    EXPECT_EQ(group_sum(st(), 0, 4), 25);
    EXPECT_EQ(group_sum(st(), 7, 9), 25);
    EXPECT_EQ(session->panels.arabicCaption, "Povol.:");
}

TEST_F(ChartCalculation, WritesBothFilesInWindows1250WithCrLf) {
    natal("24.4.1966", "9:03");
    ASSERT_TRUE(calculate().ok());
    ASSERT_FALSE(session->aspectLines.empty());
    std::string expected;
    for (const AspectLine& l : session->aspectLines) expected += l.line + "\n";
    const std::string bytes = file_bytes("aspekty.txt");
    EXPECT_EQ(windows1250_to_utf8(bytes.substr(0, bytes.find('\r'))), session->aspectLines[0].line);
    EXPECT_EQ(read_text_file((dir / "aspekty.txt").string()), expected);
    EXPECT_NE(bytes.find("\xB0"), std::string::npos);  // the degree sign as one byte
    EXPECT_EQ(bytes.find("\xC2"), std::string::npos);  // no UTF-8 in the file
    for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_EQ(bytes[i - 1], '\r');
    // Every line has the fixed layout: names and kind of ten characters, the seven-character
    // deviation field and the letter.
    for (const AspectLine& l : session->aspectLines) {
        EXPECT_TRUE(l.mark == 'A' || l.mark == 'S');
        EXPECT_EQ(l.line.substr(l.line.size() - 2), std::string(" ") + l.mark);
    }
    EXPECT_EQ(session->aspectLines[0].line, "Slunce     konjunkce  Mars        1°08'  A");

    const std::string meanings = read_text_file((dir / "uhly_prvku.txt").string());
    EXPECT_EQ(meanings.rfind("Slunce: 3° 41' Býk\nVýznam: ", 0), 0u) << meanings.substr(0, 80);
    EXPECT_NE(meanings.find("Medium Coeli: 15° 57' Ryby\n"), std::string::npos);
    EXPECT_EQ(st().aspectPairs.rfind("Slunce    |Mars      |konjunkce |1.8|", 0), 0u)
        << st().aspectPairs;
}

TEST_F(ChartCalculation, SecondChartWithAnglesAndValues) {
    natal("24.4.1966", "9:03");
    transit("11.12.2026", "14:00");
    in().setBox(Box::AngleAsc, true);
    in().setBox(Box::AngleMc, true);
    in().setBox(Box::Houses, true);
    in().setBox(Box::ShowTransitValues, true);
    ASSERT_TRUE(calculate().ok());
    EXPECT_NE(st().transitAngle[0], 0.0);
    // The position panel shows the second chart; the natal cusps stay the natal ones.
    EXPECT_EQ(session->panels.positions[PointKey::slunce].sign, "Střelec");
    EXPECT_EQ(session->panels.houses[1].sign, "Rak");
    const std::string meanings = read_text_file((dir / "uhly_prvku.txt").string());
    EXPECT_NE(meanings.find("\nVýznamy stupňů tranzitních planet\n\nSlunce: "), std::string::npos);
    EXPECT_NE(meanings.find("Asc. partnera: "), std::string::npos);
    bool angleAspect = false, natalCusp = false;
    for (const AspectLine& l : session->aspectLines) {
        angleAspect |= l.first == PointKey::dum1_tranz;
        natalCusp |= l.first == PointKey::dum1;
    }
    EXPECT_TRUE(angleAspect);
    EXPECT_TRUE(natalCusp);
    EXPECT_EQ(in().text(InputField::TransitTime), "14:00");
}

TEST_F(ChartCalculation, PlacidusWithoutSolutionKeepsThePreviousChart) {
    natal("24.4.1966", "9:03");
    ASSERT_TRUE(calculate().ok());
    const auto cusps = st().cusp;
    const std::string aspects = file_bytes("aspekty.txt");
    in().setPlacidus(true);
    natal("24.12.1966", "9:03", "14E25", "75N00");
    const CalculationResult r = calculate();
    EXPECT_EQ(r.status, CalculationResult::Status::Failed);
    EXPECT_EQ(r.focus, InputField::NatalLat);
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back(), kPlacidusFailedMessage);
    EXPECT_EQ(st().cusp, cusps);
    EXPECT_EQ(file_bytes("aspekty.txt"), aspects);
    EXPECT_FALSE(st().calculating);
    // The next calculation runs normally.
    in().setPlacidus(false);
    EXPECT_TRUE(calculate().ok());
}

TEST_F(ChartCalculation, EdgesOfTheTable) {
    // Before 1:00 on the first day there is no previous day's sidereal time.
    natal("1.1.1800", "0:30");
    EXPECT_EQ(calculate().status, CalculationResult::Status::Failed);
    EXPECT_EQ(prompter.messages.back(), kDateNotFoundMessage);
    natal("1.1.1800", "1:00");
    EXPECT_TRUE(calculate().ok());
    // After 1:00 on the last day there is no next day to interpolate toward.
    natal("31.12.2200", "1:00");
    EXPECT_TRUE(calculate().ok());
    natal("31.12.2200", "1:01");
    EXPECT_EQ(calculate().status, CalculationResult::Status::Failed);
    EXPECT_EQ(prompter.messages.back(), kDateNotFoundMessage);
    // The day before, the applying test runs out of table and still finishes.
    natal("30.12.2200", "23:30");
    EXPECT_TRUE(calculate().ok());
    EXPECT_FALSE(session->aspectLines.empty());
}

// A natal point's longitude in the chart last computed.
double natal_point(const ChartState& st, PointKey k) {
    if (k >= PointKey::dum1 && k <= PointKey::dum12)
        return st.cusp[size_t(int(k) - int(PointKey::dum1) + 1)];
    return st.natalLon[k];
}

double exact_angle(const std::string& aspect) {
    if (aspect.starts_with("konjunkce")) return 0;
    if (aspect.starts_with("sextil")) return 60;
    if (aspect.starts_with("kvadratura")) return 90;
    if (aspect.starts_with("trigon")) return 120;
    return 180;
}

TEST_F(ChartCalculation, ApplyingMeansTheDeviationShrinksAtTheChartsMoment) {
    st().dstMode = '1';
    in().setBox(Box::Houses, true);
    // Steps of four minutes used to pass the exact cusp (0°25' at 4:44, 0°00' at 4:46) ...
    natal("20.6.2150", "4:44");
    ASSERT_TRUE(calculate().ok());
    const auto find = [&](PointKey a, PointKey b) {
        for (const AspectLine& l : session->aspectLines)
            if (l.first == a && l.second == b) return l;
        ADD_FAILURE() << "no aspect line";
        return AspectLine{};
    };
    EXPECT_EQ(find(PointKey::dum7, PointKey::jupiter).mark, 'A');
    // ... and to run on into the night formula of a part, where the deviation jumps.
    st().arabicPart = 7;
    natal("3.3.1850", "13:13");
    ASSERT_TRUE(calculate().ok());
    EXPECT_EQ(find(PointKey::dum7, PointKey::arab_lasky).mark, 'S');

    // Every line of a table of charts against the positions a minute later, wherever the
    // deviation has clearly changed by then.
    struct Chart {
        const char* date;
        const char* time;
        const char* lat;
        int arabic;
    } charts[] = {
        {"24.4.1966", "9:03", "50N05", 0},  {"20.6.2150", "4:44", "50N05", 7},
        {"3.3.1850", "13:13", "49N12", 7},  {"1.1.2000", "0:00", "50N05", 15},
        {"15.8.1975", "18:30", "60N10", 3}, {"29.2.2024", "23:58", "35N00", 11},
        {"6.6.1906", "6:06", "50N05", 1},   {"11.11.2111", "11:11", "45N30", 9},
    };
    in().setBox(Box::Fortune, true);
    int compared = 0;
    for (const Chart& c : charts) {
        st().arabicPart = c.arabic;
        natal(c.date, c.time, "14E25", c.lat);
        ASSERT_TRUE(calculate().ok()) << c.date;
        const std::vector<AspectLine> lines = session->aspectLines;
        const ChartState now = st();
        const auto clock = parse_clock_time(c.time);
        const int later = clock->seconds() + 60;
        ASSERT_LT(later, 86400);
        natal(c.date, format_clock_time(later / 3600, later % 3600 / 60).c_str(), "14E25", c.lat);
        ASSERT_TRUE(calculate().ok()) << c.date;
        for (const AspectLine& l : lines) {
            const double exact = exact_angle(l.aspect);
            const double d0 =
                signed_deviation(natal_point(now, l.first), natal_point(now, l.second), exact);
            const double d1 =
                signed_deviation(natal_point(st(), l.first), natal_point(st(), l.second), exact);
            if (std::fabs(d1 - d0) < 2.0 / 3600) continue;
            ++compared;
            EXPECT_EQ(l.mark, deviation_mark(d0, d1)) << c.date << " " << c.time << ": " << l.line;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST_F(ChartCalculation, BusyCalculationDoesNothing) {
    st().calculating = true;
    EXPECT_EQ(calculate().status, CalculationResult::Status::Busy);
    EXPECT_FALSE(file_exists("aspekty.txt"));
}

}  // namespace
}  // namespace horalun
