// The transit timeline on the generated data.tdb: its passages are the aspect search's own
// results, its bar edges lie on the orb, a retrograde loop within the orb is one bar; and on a
// table without exact values the passages are again the search's.
#include "predict/transit_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <tuple>

#include "core/angle.h"
#include "core/aspects.h"
#include "core/ephemeris.h"
#include "data/calendar.h"
#include "data/table_store.h"
#include "search/aspect_search.h"
#include "tests/core/ephemeris_fixture.h"

namespace horalun {
namespace {

// Twelve natal points spread round the circle, the ascendant and MC among them.
std::vector<TimelineNatalPoint> spread_points() {
    std::vector<TimelineNatalPoint> points;
    double lon = 11.3;
    for (int p = int(SearchPoint::slunce); p <= int(SearchPoint::pluto); ++p)
        points.push_back({SearchPoint(p), lon += 29.7});
    points.push_back({SearchPoint::dum1, 3.25});
    points.push_back({SearchPoint::dum10, 275.8});
    return points;
}

TimelineRequest request_from(const char* date, int years, std::vector<TimelineNatalPoint> natal,
                             double orb = kTimelineDefaultOrb, bool mars = false) {
    TimelineRequest r;
    r.natal = std::move(natal);
    r.fromDay = *parse_date_text(date);
    r.years = years;
    r.orb = orb;
    r.mars = mars;
    return r;
}

// A passage as both lists name it: natal point, body, aspect, local date and minute of the day.
using Passage = std::tuple<std::string, std::string, std::string, int, int>;

std::vector<Passage> timeline_passages(const TransitTimeline& t) {
    std::vector<Passage> out;
    for (const TransitBar& b : t.bars)
        for (const TimelineMoment& m : b.exact)
            out.emplace_back(search_point_result(b.natal), search_point_result(b.transit),
                             major_aspect_name(b.aspect), m.serialDay, m.hour * 60 + m.minute);
    std::sort(out.begin(), out.end());
    return out;
}

// The aspect search in transit mode over the same span, every natal point against every body at
// the eight angles of the five aspects; the rows dated within the span.
std::vector<Passage> search_passages(const std::shared_ptr<Database>& db, const TimelineRequest& r,
                                     bool summer) {
    SearchChart chart;
    chart.transitMode = true;
    chart.orbs = {10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    chart.summerTime = summer;
    std::vector<SearchRow> rows;
    for (const TimelineNatalPoint& p : r.natal) {
        if (const int h = search_point_house(p.point))
            chart.cusp[size_t(h)] = p.lon;
        else
            chart.natalLon[*search_point_chart_key(p.point)] = p.lon;
        for (const SearchPoint body : kTimelineTransits) {
            if (body == SearchPoint::mars && !r.mars) continue;
            for (const int angle : {0, 60, 90, 120, 180, 240, 270, 300})
                rows.push_back({p.point, body, double(angle)});
        }
    }
    AspectSearch search(db, chart);
    SearchInputs in{format_date_text(r.fromDay), std::to_string(r.years), false, ""};
    const SearchOutcome outcome = search.run_search(rows, in);
    EXPECT_EQ(outcome.status, SearchOutcome::Status::Done) << outcome.message;
    const int toDay = add_calendar_years(r.fromDay, r.years);
    std::vector<Passage> out;
    for (const SearchResultRow& row : search.results.rows())
        if (row.serialDay >= r.fromDay && row.serialDay < toDay)
            out.emplace_back(row.first, row.second, row.aspect, row.serialDay, row.clockMinutes);
    std::sort(out.begin(), out.end());
    return out;
}

class TransitTimelineTest : public ::testing::Test {
  protected:
    std::shared_ptr<Database> db = Database::open(HORALUN_GENERATED_DATA);
    EphemerisReader reader{db};

    TransitTimeline computed(const TimelineRequest& r) {
        const TimelineOutcome out = compute_transit_timeline(db, r);
        EXPECT_TRUE(out.ok()) << out.message;
        return out.timeline;
    }
    // The body's place and speed at a moment of Universal Time, to the second.
    BodyPosition body(SearchPoint point, double ut) {
        const double local = ut + 1.0 / 24;
        const int day = int(std::floor(local));
        const Moment m{day, int(std::lround((local - day) * kDaySeconds))};
        return *body_at(reader, *search_point_chart_key(point), m);
    }
};

TEST_F(TransitTimelineTest, PassagesAreTheAspectSearchResultsToTheMinute) {
    // Three years with Mars, summer times on: every pass of every pair, none extra.
    const TimelineRequest r = request_from("1.3.2024", 3, spread_points(), 1.0, true);
    const TransitTimeline t = computed(r);
    const std::vector<Passage> ours = timeline_passages(t);
    EXPECT_GT(ours.size(), 150u);
    const std::vector<Passage> theirs = search_passages(db, r, true);
    std::vector<Passage> missing, extra;
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(),
                        std::back_inserter(missing));
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << ::testing::PrintToString(extra);
    // Bars in order of their start, each passage inside its bar.
    for (size_t i = 0; i < t.bars.size(); ++i) {
        const TransitBar& b = t.bars[i];
        if (i) {
            EXPECT_LE(t.bars[i - 1].start.ut, b.start.ut);
        }
        EXPECT_LT(b.start.ut, b.end.ut);
        for (const TimelineMoment& m : b.exact) {
            EXPECT_GE(m.ut, b.start.ut);
            EXPECT_LE(m.ut, b.end.ut);
        }
    }
}

TEST_F(TransitTimelineTest, BarEdgesLieOnTheOrbAndPassagesOnTheAspect) {
    for (const double orb : {1.0, 2.5}) {
        SCOPED_TRACE(orb);
        const TimelineRequest r = request_from("1.1.2030", 2, spread_points(), orb, true);
        const TransitTimeline t = computed(r);
        ASSERT_GT(t.bars.size(), 40u);
        std::map<SearchPoint, double> natal;
        for (const TimelineNatalPoint& p : r.natal) natal[p.point] = p.lon;
        const auto deviation = [&](const TransitBar& b, double ut, double& perMinute) {
            const BodyPosition p = body(b.transit, ut);
            perMinute = std::fabs(*p.speed) / 1440.0 + 1e-7;
            return std::fabs(signed_difference(natal[b.natal] + b.angle, p.longitude));
        };
        int edges = 0;
        for (const TransitBar& b : t.bars) {
            SCOPED_TRACE(b.label());
            double perMinute = 0;
            if (!b.startClipped) {
                const double d = deviation(b, b.start.ut, perMinute);
                EXPECT_NEAR(d, orb, perMinute);
                ++edges;
            }
            if (!b.endClipped) {
                const double d = deviation(b, b.end.ut, perMinute);
                EXPECT_NEAR(d, orb, perMinute);
                ++edges;
            }
            EXPECT_LT(deviation(b, (b.start.ut + b.end.ut) / 2, perMinute), orb + 1e-6);
            for (const TimelineMoment& m : b.exact) {
                const double d = deviation(b, m.ut, perMinute);
                EXPECT_NEAR(d, 0, perMinute);
            }
        }
        EXPECT_GT(edges, 60);
    }
}

// Pluto's loop of 2024: the natal point halfway between its two stations.
TEST_F(TransitTimelineTest, ARetrogradeLoopWithinTheOrbIsOneBarWithThreePassages) {
    std::vector<double> stations;
    const int first = *parse_date_text("1.1.2024");
    double previous = body(SearchPoint::pluto, first).speed.value();
    for (int d = first + 1; d < first + 366; ++d) {
        const BodyPosition p = body(SearchPoint::pluto, d);
        if ((*p.speed < 0) != (previous < 0)) stations.push_back(p.longitude);
        previous = *p.speed;
    }
    ASSERT_EQ(stations.size(), 2u);
    const double halfLoop = std::fabs(signed_difference(stations[0], stations[1])) / 2;
    const double middle =
        normalized_degrees(stations[1] + signed_difference(stations[1], stations[0]) / 2);
    const auto plutoBars = [&](double orb, const char* from, int years) {
        const TransitTimeline t =
            computed(request_from(from, years, {{SearchPoint::slunce, middle}}, orb));
        std::vector<TransitBar> bars;
        for (const TransitBar& b : t.bars)
            if (b.transit == SearchPoint::pluto && b.aspect == 0) bars.push_back(b);
        return bars;
    };

    // Pluto also grazes the orb at its stations of 2023 and 2025, with no passage.
    const auto looped = [](const std::vector<TransitBar>& bars) {
        std::vector<TransitBar> out;
        for (const TransitBar& b : bars)
            if (!b.exact.empty()) out.push_back(b);
        return out;
    };
    const std::vector<TransitBar> wide = looped(plutoBars(halfLoop + 0.3, "1.1.2023", 3));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].exact.size(), 3u);
    EXPECT_FALSE(wide[0].startClipped || wide[0].endClipped);
    EXPECT_EQ(wide[0].label(), "Pluto konjunkce Slunce");
    // A narrower orb than the loop: three bars of one passage each.
    const std::vector<TransitBar> narrow = looped(plutoBars(halfLoop - 0.3, "1.1.2023", 3));
    ASSERT_EQ(narrow.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(narrow[i].exact.size(), 1u);
        EXPECT_EQ(narrow[i].exact[0].ut, wide[0].exact[i].ut);
    }

    // A span starting and ending inside the bar clips it to its own local midnights (summer
    // time on 1.7.), and keeps the passages within the span only.
    const std::vector<TransitBar> clipped = plutoBars(halfLoop + 0.3, "1.7.2024", 1);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_TRUE(clipped[0].startClipped);
    EXPECT_EQ(clipped[0].start.serialDay, *parse_date_text("1.7.2024"));
    EXPECT_EQ(clipped[0].start.hour * 60 + clipped[0].start.minute, 0);
    EXPECT_EQ(clipped[0].end.ut, wide[0].end.ut);
    EXPECT_FALSE(clipped[0].endClipped);
    EXPECT_EQ(clipped[0].exact.size(), 2u);
    const std::vector<TransitBar> ending = plutoBars(halfLoop + 0.3, "1.1.2024", 1);
    ASSERT_EQ(ending.size(), 1u);
    EXPECT_TRUE(ending[0].endClipped);
    EXPECT_EQ(ending[0].end.serialDay, *parse_date_text("1.1.2025"));
    EXPECT_EQ(ending[0].end.hour * 60 + ending[0].end.minute, 0);
}

TEST_F(TransitTimelineTest, RefusesBadRequestsAndStops) {
    struct Case {
        TimelineRequest request;
        TimelineOutcome::Status status;
        std::string message;
    };
    const auto natal = spread_points();
    const Case cases[] = {
        {request_from("1.1.2025", 0, natal), TimelineOutcome::Status::Invalid,
         "Počet let časové osy musí být celé číslo od 1 do 50."},
        {request_from("1.1.2025", 51, natal), TimelineOutcome::Status::Invalid,
         timeline_years_message()},
        {request_from("1.1.2025", 1, natal, 0), TimelineOutcome::Status::Invalid,
         "Orbis musí být číslo větší než 0 a nejvýše 10°."},
        {request_from("1.1.2025", 1, natal, std::nan("")), TimelineOutcome::Status::Invalid,
         timeline_orb_message()},
        {request_from("1.1.2025", 1, {}), TimelineOutcome::Status::Invalid,
         std::string(kTimelineNoPointsMessage)},
        {request_from("1.1.1800", 1, natal), TimelineOutcome::Status::OutsideTable,
         "Počáteční datum 1.1.1800 leží před začátkem tabulky efemerid, ta začíná dnem "
         "1.1.1800."},
        {request_from("1.1.2199", 2, natal), TimelineOutcome::Status::OutsideTable,
         search_span_after_table_message(1)},
    };
    for (const Case& c : cases) {
        const TimelineOutcome out = compute_transit_timeline(db, c.request);
        EXPECT_EQ(out.status, c.status) << c.message;
        EXPECT_EQ(out.message, c.message);
        EXPECT_TRUE(out.timeline.bars.empty());
    }
    long long calls = 0;
    const TimelineOutcome stopped = compute_transit_timeline(
        db, request_from("1.1.2025", 5, natal), [&](const ProgressStep& s) {
            ++calls;
            EXPECT_EQ(s.total, *parse_date_text("1.1.2030") - *parse_date_text("1.1.2025") + 1);
            return s.done < 100;
        });
    EXPECT_EQ(stopped.status, TimelineOutcome::Status::Stopped);
    EXPECT_TRUE(stopped.timeline.bars.empty());
    EXPECT_EQ(calls, 101);
}

// A table of texts only: Saturn moves 2' a day by the linear rule, and the passage over the
// natal Sun is the search's.
TEST(TransitTimelineTexts, WithoutExactValuesThePassagesAreTheSearchResults) {
    std::vector<testing::FixtureDay> days;
    for (int i = 0; i < 800; ++i) {
        const int minutes = 35 * 60 + 2 * i;  // from 5° Býk
        const int within = minutes % (30 * 60);
        const char sign = char('a' + minutes / (30 * 60));
        char text[16];
        std::snprintf(text, sizeof text, "%02d%c%02d", within / 60, sign, within % 60);
        days.push_back({{"saturn", text}});
    }
    testing::EphemerisFixture fixture(2024, 12, 1, days);
    const auto db = Database::open(fixture.path());
    const TimelineRequest r = request_from(
        "1.1.2025", 1, {{SearchPoint::slunce, 40.05}, {SearchPoint::dum1, 130.53}}, 0.5);
    const TimelineOutcome out = compute_transit_timeline(db, r);
    ASSERT_TRUE(out.ok()) << out.message;
    std::vector<TransitBar> saturn;
    for (const TransitBar& b : out.timeline.bars)
        if (b.transit == SearchPoint::saturn) saturn.push_back(b);
    ASSERT_EQ(saturn.size(), 2u);  // the conjunction with the Sun, the square to the ascendant
    for (const TransitBar& b : saturn) {
        EXPECT_EQ(b.exact.size(), 1u);
        // 0.5° at 2' a day: fifteen days on either side.
        EXPECT_NEAR(b.end.ut - b.start.ut, 30, 0.01) << b.label();
    }
    EXPECT_EQ(timeline_passages(out.timeline), search_passages(db, r, false));
}

}  // namespace
}  // namespace horalun
