/*
 * Checks run_lunation against published lunation times, using an AspectSearch built from the
 * generated database and a chart with the Sun at 10° and the Moon at 100°. The new and full moons
 * of 2000 must each lie within six minutes of their published local time and 29 or 30 days after
 * the one before. Fertile-day rows must return to the natal Sun–Moon angle. An impossible start
 * date must stop the search with BadDate and leave no rows. The helpers build the chart, turn a
 * row's date and time into minutes, and compare a whole result list with the published times.
 */
#include "search/lunations.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "data/text_format.h"

namespace horalun {
namespace {

// Sets the twelve orbs and only the natal Sun and Moon longitudes; every other chart field keeps
// its default.
SearchChart chart_with(double sun, double moon) {
    SearchChart c;
    c.orbs = {10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    c.natalLon[PointKey::slunce] = sun;
    c.natalLon[PointKey::mesic] = moon;
    return c;
}

struct Published {
    const char* date;
    int hour, minute;  // local clock: CET, CEST from 26.3. to 29.10.2000
};

// Minutes between a result's date and time and a published local time.
int minutes_off(const SearchResultRow& r, const Published& p) {
    // Every published date is a valid d.m.yyyy text, so the parsed day is used directly.
    const auto day = parse_date_text(p.date);
    // The row time reads as "h:mm": the hour comes before the first colon and the minute after it.
    const size_t colon = r.time.find(':');
    const int h = std::atoi(r.time.substr(0, colon).c_str());
    const int m = std::atoi(r.time.substr(colon + 1).c_str());
    // Whole days count 1440 minutes. A row one serial day after the published date at 0:05,
    // against a published 23:58, is 1440 + 5 − 1438 = 7 minutes off.
    return std::abs((r.serialDay - *day) * 1440 + h * 60 + m - p.hour * 60 - p.minute);
}

void expect_published(const SearchResultList& list, const std::vector<Published>& published) {
    // The counts must match before the rows are paired by index; a short list stops the check
    // here.
    ASSERT_EQ(list.size(), published.size());
    for (size_t i = 0; i < published.size(); ++i) {
        EXPECT_EQ(list.rows()[i].date, published[i].date);
        EXPECT_LE(minutes_off(list.rows()[i], published[i]), 6)
            << published[i].date << " " << list.rows()[i].time;
        if (i > 0) {
            // Consecutive rows are compared by serial day, so two lunations 29.5 days apart give
            // 29 or 30 depending on the clock time.
            const int gap = list.rows()[i].serialDay - list.rows()[i - 1].serialDay;
            EXPECT_TRUE(gap == 29 || gap == 30) << gap;
        }
    }
}

class LunationsTest : public ::testing::Test {
  protected:
    // Each test gets a fresh search, so results from one test never reach another. Sun 10° and
    // Moon 100° give a natal angle of 90°.
    AspectSearch search{Database::open(HORALUN_GENERATED_DATA), chart_with(10, 100)};
};

TEST_F(LunationsTest, NewMoonsOf2000) {
    SearchInputs in{"1.1.2000", "1", true, ""};
    const SearchOutcome out = run_lunation(search, Lunation::New, in);
    EXPECT_EQ(out.status, SearchOutcome::Status::Done);
    expect_published(search.results, {{"6.1.2000", 19, 14},
                                      {"5.2.2000", 14, 3},
                                      {"6.3.2000", 6, 17},
                                      {"4.4.2000", 20, 12},
                                      {"4.5.2000", 6, 12},
                                      {"2.6.2000", 14, 14},
                                      {"1.7.2000", 21, 20},
                                      {"31.7.2000", 4, 25},
                                      {"29.8.2000", 12, 19},
                                      {"27.9.2000", 21, 53},
                                      {"27.10.2000", 9, 58},
                                      {"26.11.2000", 0, 11},
                                      {"25.12.2000", 18, 22}});
    for (const SearchResultRow& r : search.results.rows()) {
        EXPECT_EQ(r.first, "Slunce");
        EXPECT_EQ(r.second, "Měsíc");
        EXPECT_EQ(r.aspect, "konjunkce");
    }
    // The first new moon of the year, 6.1.2000, is checked for its sign.
    EXPECT_EQ(search.results.rows()[0].signs, "Kozoroh");
}

TEST_F(LunationsTest, FullMoonsOf2000NeverDroppedByTheFilter) {
    // The fourth input is "3" here, where the new-moon test leaves it empty; all twelve full moons
    // must still come through.
    SearchInputs in{"1.1.2000", "1", true, "3"};
    const SearchOutcome out = run_lunation(search, Lunation::Full, in);
    expect_published(search.results, {{"21.1.2000", 5, 40},
                                      {"19.2.2000", 17, 27},
                                      {"20.3.2000", 5, 44},
                                      {"18.4.2000", 19, 41},
                                      {"18.5.2000", 9, 34},
                                      {"17.6.2000", 0, 27},
                                      {"16.7.2000", 15, 55},
                                      {"15.8.2000", 7, 13},
                                      {"13.9.2000", 21, 37},
                                      {"13.10.2000", 10, 53},
                                      {"11.11.2000", 22, 15},
                                      {"11.12.2000", 10, 3}});
    // The outcome's hit count agrees with the twelve rows checked above.
    EXPECT_EQ(out.hits, 12);
    for (const SearchResultRow& r : search.results.rows()) {
        EXPECT_EQ(r.aspect, "opozice");
        // An opposition row names two signs joined by " / ".
        EXPECT_NE(r.signs.find(" / "), std::string::npos) << r.signs;
    }
}

TEST_F(LunationsTest, FertileDaysReturnToTheNatalAngle) {
    // The angle is measured from the Sun to the Moon: 100 − 10 = 90.
    EXPECT_EQ(lunation_row(Lunation::Fertile, search.chart()),
              (SearchRow{SearchPoint::slunce, SearchPoint::mesic, 90}));
    // Measured across 0°: 20.25 − 350.5 + 360 = 29.75.
    const SearchRow fertile = lunation_row(Lunation::Fertile, chart_with(350.5, 20.25));
    EXPECT_EQ(fertile.angle, 29.75);
    // 0.75° is 45 minutes, so the angle text reads 29:45.
    EXPECT_EQ(row_angle_text(fertile), "29:45");
    SearchInputs in{"1.1.2000", "1", false, ""};
    run_lunation(search, Lunation::Fertile, in);
    // The search keeps the natal 90° angle, so each row is named kvadratura and follows the
    // previous one by about a lunar month.
    ASSERT_GE(search.results.size(), 12u);
    for (size_t i = 0; i < search.results.size(); ++i) {
        EXPECT_EQ(search.results.rows()[i].aspect, "kvadratura");
        if (i > 0) {
            const int gap =
                search.results.rows()[i].serialDay - search.results.rows()[i - 1].serialDay;
            EXPECT_TRUE(gap == 29 || gap == 30) << gap;
        }
    }
}

TEST_F(LunationsTest, BadStartDate) {
    SearchInputs in{"31.2.2000", "1", false, ""};
    const SearchOutcome out = run_lunation(search, Lunation::New, in);
    // 31.2.2000 names no real day; the outcome carries BadDate and the Czech message, and no
    // search runs.
    EXPECT_EQ(out.status, SearchOutcome::Status::BadDate);
    EXPECT_EQ(out.message, "Nesprávný formát datumu !");
    EXPECT_TRUE(search.results.empty());
}

}  // namespace
}  // namespace horalun
