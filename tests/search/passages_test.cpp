// The date search of slow pairs over the whole table against the Swiss Ephemeris: every row is
// a passage of the exact angle and every passage has one row, its exact moment within a minute.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <ctime>

#include "core/ephemeris.h"
#include "search/aspect_search.h"
#include "typed_rows.h"

namespace horalun {
namespace {

constexpr double kJulianDayOfSerialZero = 2415018.5;  // 30.12.1899 0 h UT

class PassagesAgainstSwissEphemeris : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe")); }

    static double longitude(int body, double jd) {
        double xx[6];
        char err[AS_MAXCH];
        swe_calc_ut(jd, body, SEFLG_SWIEPH, xx, err);
        return xx[0];
    }
    static double deviation(int a, int b, double target, double jd) {
        return std::remainder(longitude(b, jd) - longitude(a, jd) - target, 360.0);
    }
    // The moments (serial days of UT) at which the angle from a to b passes the target from the
    // day `first` to the day `last`: changes of sign between days, refined by halving.
    static std::vector<double> passages(int a, int b, double target, int first, int last) {
        std::vector<double> out;
        double previous = deviation(a, b, target, kJulianDayOfSerialZero + first);
        for (int d = first + 1; d <= last; ++d) {
            const double now = deviation(a, b, target, kJulianDayOfSerialZero + d);
            if ((previous < 0) != (now < 0) && std::fabs(previous - now) < 180) {
                double lo = d - 1, hi = d;
                for (int i = 0; i < 30; ++i) {
                    const double mid = (lo + hi) / 2;
                    const bool below = deviation(a, b, target, kJulianDayOfSerialZero + mid) < 0;
                    (below == (previous < 0) ? lo : hi) = mid;
                }
                out.push_back((lo + hi) / 2);
            }
            previous = now;
        }
        return out;
    }
    static double ut_of(const SearchResultRow& r) {
        std::tm t{};
        EXPECT_TRUE(strptime(r.ut.c_str(), "%Y-%m-%dT%H:%M:%SZ", &t)) << r.ut;
        return double(timegm(&t)) / 86400.0 + 25569.0;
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
        std::vector<const char*> angles;
    } pairs[] = {{"Jupiter", "Saturn", SE_JUPITER, SE_SATURN, {"0:0", "90:0", "180:0"}},
                 {"Saturn", "Uran", SE_SATURN, SE_URANUS, {"90:0"}},
                 {"Uran", "Neptun", SE_URANUS, SE_NEPTUNE, {"0:0", "60:0", "120:0", "180:0"}},
                 {"Neptun", "Pluto", SE_NEPTUNE, SE_PLUTO, {"0:0", "60:0", "300:0"}}};
    for (const Pair& p : pairs) {
        for (const char* angle : p.angles) {
            SCOPED_TRACE(::testing::Message() << p.first << " " << p.second << " " << angle);
            SearchInputs in{"2.1.1800", "399", false, ""};
            const SearchOutcome out =
                search.run_search(testing::typed({{p.first, p.second, angle}}), in);
            ASSERT_EQ(out.status, SearchOutcome::Status::Done) << out.message;
            const auto& rows = search.results.rows();
            ASSERT_FALSE(rows.empty());
            // The span: from 0 h UT of the first examined day to the last row's day.
            const int first = serial_from_ymd(1800, 1, 1);
            const int last = rows.back().serialDay + 1;
            std::vector<double> truth = passages(p.a, p.b, *parse_angle_text(angle), first, last);
            while (!truth.empty() && truth.back() > ut_of(rows.back()) + 0.5) truth.pop_back();
            ASSERT_EQ(rows.size(), truth.size());
            double worst = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                const double off = std::fabs(ut_of(rows[i]) - truth[i]) * 1440.0;
                worst = std::max(worst, off);
                EXPECT_LE(off, 1.0) << rows[i].date << " " << rows[i].time;
            }
            std::printf("%-7s %-7s %-6s %3zu passages, worst %.2f min\n", p.first, p.second, angle,
                        rows.size(), worst);
        }
    }
}

}  // namespace
}  // namespace horalun
