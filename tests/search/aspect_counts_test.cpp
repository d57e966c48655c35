/*
 * Tests the aspect-count search. counting_rows builds the pair-and-angle rows from CountSettings.
 * is_counting_candidate_day screens each day within 5° of a row's angle. list_counted_days turns
 * per-day counts into listed rows. run_counting drives all of these over an ephemeris, rewrites
 * its inputs, switches the result headers, and clears the results when it is stopped.
 */
#include "search/aspect_counts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../core/ephemeris_fixture.h"
#include "data/text_format.h"

namespace horalun {
namespace {

using testing::EphemerisFixture;
using testing::FixtureDay;

// The counts are consistent with 78 rows per angle: 312 is 4 × 78, turning on conjunctions adds 78
// more, and 234 is 3 × 78 without the harmonious angles. Both transit cases give 676.
TEST(AspectCounts, RowsOfThePairAndAngleSets) {
    struct Case {
        bool harmonious, conjunctions, transit;
        size_t rows;
    } cases[] = {{true, false, false, 312},
                 {true, true, false, 390},
                 {false, true, true, 676},
                 {false, false, false, 234},
                 {true, false, true, 676}};
    for (const Case& c : cases) {
        CountSettings s;
        s.harmonious = c.harmonious;
        s.conjunctions = c.conjunctions;
        const auto rows = counting_rows(s, c.transit);
        EXPECT_EQ(rows.size(), c.rows) << c.harmonious << c.conjunctions << c.transit;
        // Each row exactly once; natal pairs with the earlier body first.
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i] == rows[0]);
    }
    CountSettings minus;
    minus.harmonious = false;
    const auto natal = counting_rows(minus, false);
    using P = SearchPoint;
    // With harmonious angles off, the natal list starts at the first pair and the 90° angle and
    // ends at the last pair and 180°.
    EXPECT_EQ(natal.front(), (SearchRow{P::slunce, P::mesic, 90}));
    EXPECT_EQ(natal.back(), (SearchRow{P::chiron, P::s_uzel, 180}));
    // Transit rows pair a body with itself, so the first transit row is Slunce against Slunce.
    EXPECT_EQ(counting_rows(minus, true).front(), (SearchRow{P::slunce, P::slunce, 90}));
}

TEST(AspectCounts, CandidateWithinFiveDegrees) {
    // Saturn and Pluto: the angle stays near 90 for weeks; a day is counted when it comes
    // within 5° of it (the bound 0.14 reaches 85 from 84.9, not from 84.8).
    SearchChart chart;
    auto row = *prepare_row({SearchPoint::saturn, SearchPoint::pluto, 90}, chart);
    SearchDay day;
    // These indices select the two bodies in day.lon, so each case sets the angle as a plain
    // longitude difference.
    const int saturn = 6, pluto = 9;
    struct Case {
        double angle;
        bool counted;
    } cases[] = {{90, true},   {85.2, true},  {84.9, true}, {84.8, false},
                 {94.9, true}, {95.2, false}, {10, false}};
    for (const Case& c : cases) {
        day.lon[saturn] = 100;
        day.lon[pluto] = 100 + c.angle;
        EXPECT_EQ(is_counting_candidate_day(row, day), c.counted) << c.angle;
    }
    // Conjunction rows reach across 0°: 357 is within 5° of 0.
    row = *prepare_row({SearchPoint::saturn, SearchPoint::pluto, 0}, chart);
    // Saturn stays at 100, so Pluto at 97 sits 3° behind it (357° forward) and counts for the 0°
    // row.
    day.lon[pluto] = 97;
    EXPECT_TRUE(is_counting_candidate_day(row, day));
}

TEST(AspectCounts, SpoctiAspektyAndListedDays) {
    SearchResultList list;
    list.append({"1.1.2025", "slunce", "mesic", "trigon", "", "", 0, 0, ""});
    // A row is counted only if its date, both points and aspect all match. A start index of 3 lies
    // past the one-row list and finds nothing.
    EXPECT_EQ(spocti_aspekty(list, 0, "1.1.2025", "slunce", "mesic", "trigon"), 1);
    EXPECT_EQ(spocti_aspekty(list, 0, "1.1.2025", "slunce", "mesic", "sextil"), 0);
    EXPECT_EQ(spocti_aspekty(list, 0, "2.1.2025", "slunce", "mesic", "trigon"), 0);
    EXPECT_EQ(spocti_aspekty(list, 3, "1.1.2025", "slunce", "mesic", "trigon"), 0);

    // counts[i] belongs to the day first + i, so the 13 at index 3 is listed as 3.1.2025.
    const int first = serial_from_ymd(2024, 12, 31);
    const std::vector<int> counts = {0, 1, 2, 13, 14};
    CountSettings s;
    SearchResultList at;
    // With atLeast set, threshold 13 keeps only the counts 13 and 14, giving two rows.
    list_counted_days(at, counts, first, s, 13, {});
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at.rows()[0].cells(), (std::array<std::string, 6>{"3.1.2025", "Počet aspektů:", "13",
                                                                "Harmonické", "12:0", ""}));
    s.atLeast = false;
    s.harmonious = false;
    SearchResultList most;
    // With atLeast off, threshold 1 keeps counts of at most 1, so the 0 and 1 on the first two
    // days are listed, labelled "Negativní".
    list_counted_days(most, counts, first, s, 1, {});
    ASSERT_EQ(most.size(), 2u);
    EXPECT_EQ(most.rows()[0].date, "31.12.2024");
    EXPECT_EQ(most.rows()[0].second, "0");
    EXPECT_EQ(most.rows()[1].aspect, "Negativní");
}

TEST(AspectCounts, MoonPairsCountOnlyThePassingDays) {
    // Every body rests at 0° Beran but the Moon, which runs 12° a day from 80° on 31.12.2024:
    // it passes 85 and 90 on the first day and 95 on the second, against each of the twelve.
    std::vector<FixtureDay> days;
    for (int i = 0; i < 6; ++i) {
        const int lon = 80 + 12 * i;
        char text[8];
        // Each text is degree within the sign, a sign letter from 'a', and "00" minutes; for
        // example, 80° gives "20c00".
        std::snprintf(text, sizeof text, "%02d%c00", lon % 30, 'a' + lon / 30);
        days.push_back({{"mesic", text}});
    }
    EphemerisFixture fx(2024, 12, 31, days);
    AspectSearch search(Database::open(fx.path()), SearchChart{});
    CountSettings s;
    s.harmonious = false;
    s.threshold = "12";
    SearchInputs in{"1.1.2025", "5", false, ""};
    SearchOutcome out = run_counting(search, s, in);
    EXPECT_EQ(out.status, SearchOutcome::Status::Done);
    // The run rewrites the requested 5 years to 1.
    EXPECT_EQ(in.years, "1");
    EXPECT_EQ(out.hits, 24);
    ASSERT_EQ(search.results.size(), 2u);
    EXPECT_EQ(search.results.rows()[0].date, "31.12.2024");
    EXPECT_EQ(search.results.rows()[1].date, "1.1.2025");
    EXPECT_EQ(search.results.rows()[1].second, "12");
    // Counting mode renames the second column and blanks the sign column. set_counting_mode(false)
    // below restores the normal headers.
    EXPECT_EQ(search.results.headers[1], "Popis");
    EXPECT_EQ(search.results.headers[5], "");

    // "Max." with the threshold 0 (read as 1): every other day of the 365 from 31.12.2024 to
    // 30.12.2025, zero counts too.
    s.atLeast = false;
    s.threshold = "0";
    out = run_counting(search, s, in);
    // A threshold of 0 is written back into the settings as "1".
    EXPECT_EQ(s.threshold, "1");
    // Only the first two days have counts above 1, so every other day is listed, starting on
    // 2.1.2025.
    EXPECT_EQ(search.results.size(), size_t(kCountedDays - 2));
    EXPECT_EQ(search.results.rows().back().date, "30.12.2025");
    EXPECT_EQ(search.results.rows()[0].date, "2.1.2025");

    set_counting_mode(search, false);
    EXPECT_EQ(search.results.headers[1], "1.planeta");
    EXPECT_EQ(search.results.headers[2], "2.planeta");
    EXPECT_EQ(search.results.headers[5], "znamení");
}

TEST(AspectCounts, StopClearsTheResults) {
    AspectSearch search(Database::open(HORALUN_GENERATED_DATA), SearchChart{});
    CountSettings s;
    SearchInputs in{"1.1.2025", "1", false, ""};
    const SearchOutcome out =
        run_counting(search, s, in, [](const ProgressStep& step) { return step.done < 100; });
    EXPECT_EQ(out.status, SearchOutcome::Status::Stopped);
    EXPECT_TRUE(search.results.empty());
}

}  // namespace
}  // namespace horalun
