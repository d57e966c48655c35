// New and full moons found by the search over 250 years against the Swiss Ephemeris at the exact
// moment and the local clock of the system time-zone database (Europe/Prague): none missing,
// none extra, every exact moment within 30 s and every local clock within its rounding more.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "data/text_format.h"
#include "search/lunations.h"

namespace horalun {
namespace {

constexpr double kUnixEpochJd = 2440587.5;

// The Moon's elongation from the Sun less the target, in -180..180.
double elongation_off(double jd, double target) {
    double sun[6], moon[6];
    char err[256];
    swe_calc_ut(jd, SE_SUN, SEFLG_SWIEPH, sun, err);
    swe_calc_ut(jd, SE_MOON, SEFLG_SWIEPH, moon, err);
    double d = std::fmod(moon[0] - sun[0] - target + 720.0, 360.0);
    return d > 180 ? d - 360 : d;
}

// The moments (Unix seconds, UT) at which the elongation passes the target, in [from, to).
std::vector<long long> true_events(double fromJd, double toJd, double target) {
    std::vector<long long> out;
    double prev = elongation_off(fromJd, target);
    for (double jd = fromJd + 0.5; jd < toJd; jd += 0.5) {
        const double now = elongation_off(jd, target);
        if (prev < 0 && now >= 0) {
            double lo = jd - 0.5, hi = jd;
            for (int i = 0; i < 40; ++i) {
                const double mid = (lo + hi) / 2;
                (elongation_off(mid, target) < 0 ? lo : hi) = mid;
            }
            out.push_back(std::llround((hi - kUnixEpochJd) * 86400.0));
        }
        prev = now;
    }
    return out;
}

// A result's local date and clock as Unix seconds, through the time-zone database. In the hour
// the clock repeats on an autumn change night a clock time stands for two moments: `dst` picks
// one (-1 lets the library choose).
long long local_to_unix(const SearchResultRow& r, int dst = -1) {
    int y, m, d;
    ymd_from_serial(r.serialDay, y, m, d);
    const size_t colon = r.time.find(':');
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = std::atoi(r.time.substr(0, colon).c_str());
    t.tm_min = std::atoi(r.time.substr(colon + 1).c_str());
    t.tm_isdst = dst;
    return (long long)std::mktime(&t);
}

TEST(LunationsAccuracy, NewAndFullMoons1900To2150MatchTheSwissEphemerisAndTheClock) {
    setenv("TZ", "Europe/Prague", 1);
    tzset();
    swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe"));
    SearchChart chart;
    chart.orbs = {10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    AspectSearch search(Database::open(HORALUN_GENERATED_DATA), chart);
    struct Kind {
        Lunation lunation;
        double target;
    } kinds[] = {{Lunation::New, 0}, {Lunation::Full, 180}};
    for (const Kind& k : kinds) {
        SearchInputs in{"1.1.1900", "250", false, ""};
        run_lunation(search, k.lunation, in);
        std::vector<long long> found;
        for (const SearchResultRow& r : search.results.rows()) found.push_back(local_to_unix(r));
        ASSERT_GT(found.size(), 3000u);
        // Compare inside the span, a day clear of its ends on both sides.
        const long long from = found.front() - 86400 / 2, to = found.back() + 86400 / 2;
        const std::vector<long long> truth = true_events(kUnixEpochJd + from / 86400.0 - 1,
                                                         kUnixEpochJd + to / 86400.0 + 1, k.target);
        std::vector<long long> inside;
        for (long long t : truth)
            if (t >= from && t <= to) inside.push_back(t);
        ASSERT_EQ(found.size(), inside.size()) << "target " << k.target;
        long long worst = 0;
        for (size_t i = 0; i < found.size(); ++i) {
            const SearchResultRow& r = search.results.rows()[i];
            long long off = std::llabs(found[i] - inside[i]);
            // A clock time of the repeated hour may mean either moment.
            for (int dst : {0, 1})
                off = std::min(off, std::llabs(local_to_unix(r, dst) - inside[i]));
            worst = std::max(worst, off);
            // The half minute of a clock in whole minutes more than the exact moment.
            EXPECT_LE(off, 60) << r.date << " " << r.time;
            std::tm ut{};
            ASSERT_TRUE(strptime(r.ut.c_str(), "%Y-%m-%dT%H:%M:%SZ", &ut)) << r.ut;
            EXPECT_LE(std::llabs((long long)timegm(&ut) - inside[i]), 30) << r.ut;
        }
        RecordProperty(k.target == 0 ? "worstNewMoonSeconds" : "worstFullMoonSeconds", int(worst));
    }
}

}  // namespace
}  // namespace horalun
