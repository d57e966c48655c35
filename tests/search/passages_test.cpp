// The date search of slow pairs over the whole table against the Swiss Ephemeris: every row is
// a passage of the exact angle and every passage has one row, within what a table rounded to
// the arc minute can tell.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/ephemeris.h"
#include "search/aspect_search.h"

namespace horalun {
namespace {

constexpr double kJulianDayOfSerialZero = 2415018.5;  // 30.12.1899 0 h UT

// Each body is rounded to the arc minute: the angle of two may be off by 1', a little more is
// kept as margin. Where the exact angle stays within this of the target, the table cannot tell
// a passage from a near miss.
constexpr double kBand = 1.2 / 60.0;

struct Tally {
    int rows = 0, passages = 0;
    int matched = 0;        // a row on the day interval of its passage
    int unmatchedRows = 0;  // rows on a day interval the exact angle does not pass on
    int missed = 0;         // passages on a day interval without a row
    int unresolved = 0;     // rows and passages in a stretch within the band, tallied apart
    int unresolvedDiffer = 0;
    double maxDays = 0;  // the largest distance of a row from its passage, in days  // such
                         // stretches with another number of rows than of passages
};

double deviation(double a, double b, double target) {
    double x = std::fmod(b - a - target, 360.0);
    if (x > 180) x -= 360;
    if (x <= -180) x += 360;
    return x;
}

class PassagesAgainstSwissEphemeris : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
        const int bodies[4] = {SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO};
        // The days the search below examines, and the day after the last.
        first = serial_from_ymd(1800, 1, 1);
        last = serial_from_ymd(2199, 1, 2);
        for (int b = 0; b < 4; ++b) {
            lon[b].reserve(size_t(last - first + 1));
            for (int d = first; d <= last; ++d) {
                double xx[6];
                char err[AS_MAXCH];
                swe_calc_ut(kJulianDayOfSerialZero + d, bodies[b], SEFLG_SWIEPH, xx, err);
                lon[b].push_back(xx[0]);
            }
        }
    }
    static inline int first = 0, last = 0;
    static inline std::array<std::vector<double>, 4> lon;  // Saturn, Uranus, Neptune, Pluto

    // Compares the rows of one pair and angle with the exact passages, day interval by day
    // interval between the days on which the exact angle lies clearly off the target.
    static Tally compare(int a, int b, double target, const std::vector<SearchResultRow>& rows) {
        Tally t;
        const int n = last - first + 1;
        std::vector<double> dev(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) dev[size_t(i)] = deviation(lon[a][i], lon[b][i], target);
        // Rows by the UT day they fall on: the clock is UT + 1 h, written a minute later.
        std::map<int, int> rowsOnDay;
        std::vector<double> rowTimes;
        for (const SearchResultRow& r : rows) {
            const int clock =
                std::stoi(r.time) * 60 + std::stoi(r.time.substr(r.time.find(':') + 1));
            const double ut = r.serialDay + (clock - 61) / 1440.0;
            ++rowsOnDay[int(std::floor(ut + 1e-9)) - first];
            rowTimes.push_back(ut - first);
            ++t.rows;
        }
        const auto rowsIn = [&](int from, int to) {
            int k = 0;
            for (auto it = rowsOnDay.lower_bound(from); it != rowsOnDay.end() && it->first < to;
                 ++it)
                k += it->second;
            return k;
        };
        int prev = -1;  // the last day clearly off the target
        for (int i = 0; i < n; ++i) {
            if (std::fabs(dev[size_t(i)]) < kBand) continue;
            if (prev >= 0) {
                std::vector<double> times;
                for (int k = prev; k < i; ++k) {
                    const double d0 = dev[size_t(k)], d1 = dev[size_t(k + 1)];
                    if ((d0 < 0) != (d1 < 0) && std::fabs(d0 - d1) < 180)
                        times.push_back(k + d0 / (d0 - d1));
                }
                const int passages = int(times.size());
                const int found = rowsIn(prev, i);
                if (found == passages) {
                    const auto from =
                        std::lower_bound(rowTimes.begin(), rowTimes.end(), double(prev) - 1e-6);
                    for (int k = 0; k < found; ++k)
                        t.maxDays = std::max(t.maxDays, std::fabs(from[k] - times[size_t(k)]));
                }
                t.passages += passages;
                if (i == prev + 1) {
                    // One day interval, both ends clear: the table must agree exactly.
                    t.matched += std::min(found, passages);
                    t.unmatchedRows += std::max(0, found - passages);
                    t.missed += std::max(0, passages - found);
                } else {
                    t.unresolved += std::max(found, passages);
                    if (found != passages) ++t.unresolvedDiffer;
                }
            }
            prev = i;
        }
        return t;
    }
};

TEST_F(PassagesAgainstSwissEphemeris, SlowPairsOverTheWholeTable) {
    auto db = Database::open(HORALUN_GENERATED_DATA);
    SearchChart chart;
    chart.orbs = {10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    chart.summerTime = false;  // the clock is UT + 1 h throughout
    AspectSearch search(db, chart);
    struct Pair {
        const char *first, *second;
        int a, b;
    } pairs[] = {{"Neptun", "Pluto", 2, 3}, {"Uran", "Neptun", 1, 2}, {"Saturn", "Uran", 0, 1}};
    for (const Pair& p : pairs) {
        for (const char* angle : {"0:0", "60:0", "90:0", "120:0", "180:0", "270:0", "300:0"}) {
            SearchInputs in{"2.1.1800", "399", false, ""};
            const SearchOutcome out = search.run_search({{p.first, p.second, angle}}, in);
            ASSERT_EQ(out.status, SearchOutcome::Status::Done) << out.message;
            const Tally t = compare(p.a, p.b, *parse_angle_text(angle), search.results.rows());
            std::printf(
                "%-7s %-7s %-6s rows %3d passages %3d matched %3d extra %d missed %d "
                "near-target %d (differing stretches %d) max %.1f d\n",
                p.first, p.second, angle, t.rows, t.passages, t.matched, t.unmatchedRows, t.missed,
                t.unresolved, t.unresolvedDiffer, t.maxDays);
            SCOPED_TRACE(::testing::Message() << p.first << " " << p.second << " " << angle);
            EXPECT_EQ(t.unmatchedRows, 0);
            EXPECT_EQ(t.missed, 0);
            // Near the target the rounded table could in principle differ; the generated one
            // does not.
            EXPECT_EQ(t.unresolvedDiffer, 0);
        }
    }
}

}  // namespace
}  // namespace horalun
