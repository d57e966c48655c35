// Positions and house cusps from the generated data.tdb against the Swiss Ephemeris computed at
// the exact moment, at a few hundred random moments from 1800 to 2200.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "core/ephemeris.h"
#include "core/houses.h"
#include "data/table_layouts.h"
#include "data/table_store.h"
#include "data/text_format.h"
#include "predict/returns.h"
#include "search/lunations.h"

#include <sqlite3.h>

namespace horalun {
namespace {

struct Body {
    PointKey key;
    int swe;
};
constexpr Body kBodies[] = {
    {PointKey::slunce, SE_SUN},       {PointKey::mesic, SE_MOON},
    {PointKey::merkur, SE_MERCURY},   {PointKey::venuse, SE_VENUS},
    {PointKey::mars, SE_MARS},        {PointKey::jupiter, SE_JUPITER},
    {PointKey::saturn, SE_SATURN},    {PointKey::uran, SE_URANUS},
    {PointKey::neptun, SE_NEPTUNE},   {PointKey::pluto, SE_PLUTO},
    {PointKey::s_uzel, SE_MEAN_NODE}, {PointKey::lilith, SE_MEAN_APOG},
    {PointKey::chiron, SE_CHIRON},
};

double arc_seconds_between(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    if (d > 180) d = 360 - d;
    return d * 3600;
}

class Accuracy : public ::testing::Test {
  protected:
    void SetUp() override { swe_set_ephe_path(const_cast<char*>("/usr/share/libswe/ephe")); }
    void TearDown() override { swe_close(); }
    EphemerisReader reader{Database::open(HORALUN_GENERATED_DATA)};
    std::mt19937 rng{20261213};
    // A random moment of the table, whole seconds of the Central European clock, and its UT
    // Julian day.
    std::pair<Moment, double> moment() {
        std::uniform_int_distribution<int> day(serial_from_ymd(1800, 1, 3),
                                               serial_from_ymd(2200, 12, 30));
        std::uniform_int_distribution<int> second(0, kDaySeconds - 1);
        const Moment m{day(rng), second(rng)};
        return {m, 2415018.5 + m.serialDay + double(m.utSeconds()) / kDaySeconds};
    }
};

// Every body within 1" of the Swiss Ephemeris, the retrograde mark the sign of its speed, the
// speed itself within 2" a day (the slope of the cubic between two days).
TEST_F(Accuracy, PositionsWithinOneArcSecond) {
    double worst[std::size(kBodies)] = {};
    for (int sample = 0; sample < 400; ++sample) {
        const auto [when, jd] = moment();
        for (size_t b = 0; b < std::size(kBodies); ++b) {
            const auto ours = body_at(reader, kBodies[b].key, when);
            ASSERT_TRUE(ours && ours->speed);
            double xx[6];
            char err[256];
            ASSERT_GE(swe_calc_ut(jd, kBodies[b].swe, SEFLG_SWIEPH | SEFLG_SPEED, xx, err), 0)
                << err;
            const double off = arc_seconds_between(ours->longitude, xx[0]);
            worst[b] = std::max(worst[b], off);
            EXPECT_LE(off, 1.0) << point_key_text(kBodies[b].key) << " at "
                                << format_date_text(when.serialDay) << " +" << when.clockSeconds
                                << " s: ours " << ours->longitude << "°, Swiss Ephemeris " << xx[0];
            EXPECT_NEAR(*ours->speed, xx[3], 2.0 / 3600);
            if (std::fabs(xx[3]) > 2.0 / 3600) {
                EXPECT_EQ(ours->retrograde, xx[3] < 0);
            }
        }
    }
    for (size_t b = 0; b < std::size(kBodies); ++b)
        RecordProperty(std::string(point_key_text(kBodies[b].key)), std::to_string(worst[b]));
}

// ASC and MC within 1", the other cusps within 2" of the Swiss Ephemeris's houses of the same
// moment and place, in both systems, at places given in whole arc minutes.
TEST_F(Accuracy, CuspsOfBothSystems) {
    std::uniform_int_distribution<int> lonMinutes(-180 * 60 + 1, 180 * 60 - 1);
    std::uniform_int_distribution<int> latMinutes(-60 * 60, 60 * 60);
    for (int sample = 0; sample < 300; ++sample) {
        const auto [when, jd] = moment();
        const int lo = lonMinutes(rng), la = latMinutes(rng);
        const Coordinate lon{lo < 0 ? 'W' : 'E', std::abs(lo) / 60, std::abs(lo) % 60};
        const Coordinate lat{la < 0 ? 'S' : 'N', std::abs(la) / 60, std::abs(la) % 60};
        for (const auto& [system, letter] : {std::pair{1, 'R'}, std::pair{2, 'P'}}) {
            const HouseResult ours = houses_at(reader, when, lon, lat, system);
            ASSERT_EQ(ours.status, HouseStatus::Ok);
            double cusps[13], ascmc[10];
            swe_houses(jd, la / 60.0, lo / 60.0, letter, cusps, ascmc);
            for (int h = 1; h <= 12; ++h)
                EXPECT_LE(arc_seconds_between(ours.cusp[size_t(h)], cusps[h]),
                          h == 1 || h == 10 ? 1.0 : 2.0)
                    << letter << " cusp " << h << " at " << format_date_text(when.serialDay) << " +"
                    << when.clockSeconds << " s, " << lo << "' " << la << "'";
        }
    }
}

// Solar and lunar returns to the second: the crossing of a random target found on the table
// against the crossing of the Swiss Ephemeris.
TEST_F(Accuracy, ReturnsToTheSecond) {
    std::uniform_real_distribution<double> target(0, 360);
    std::uniform_int_distribution<int> year(1810, 2190), month(1, 12);
    const auto off = [](int body, double t, double jd) {
        double xx[6];
        char err[256];
        swe_calc_ut(jd, body, SEFLG_SWIEPH, xx, err);
        return std::remainder(xx[0] - t, 360.0);
    };
    for (int sample = 0; sample < 60; ++sample) {
        const bool solar = sample % 2 == 0;
        const double t = target(rng);
        ReturnRequest request{std::uint16_t(year(rng)), std::uint16_t(month(rng)),
                              solar ? ReturnKind::Solar : ReturnKind::Lunar};
        // A birthday near the day the Sun stands at the target.
        const int birth = serial_from_ymd(2000, 3, 20) + int(t / 360.0 * 365.25);
        const ReturnSearchResult found = find_return_standard(reader, request, t, birth);
        ASSERT_TRUE(found.found);
        const int body = solar ? SE_SUN : SE_MOON;
        double lo = 2415018.5 + found.utSerial - 0.1, hi = lo + 0.2;
        ASSERT_LT(off(body, t, lo), 0);
        ASSERT_GT(off(body, t, hi), 0);
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            (off(body, t, mid) < 0 ? lo : hi) = mid;
        }
        EXPECT_LE(std::fabs(2415018.5 + found.utSerial - lo) * 86400, 3.0)
            << (solar ? "solar " : "lunar ") << request.year << "/" << request.month << " " << t;
        // The clock is the nearest whole minute of that moment (standard time, UT + 1 h).
        const double clock = found.moment.serialDay + found.moment.clockSeconds / 86400.0;
        EXPECT_LE(std::fabs(clock - (found.utSerial + 1.0 / 24)) * 86400, 30.5)
            << std::fixed << clock << " " << found.utSerial << " " << found.moment.clockSeconds;
    }
}

// A file whose efemeris holds the texts alone (an older or replaced file) is read by the linear
// rule of the texts, as before the exact values: the positions and the search's clock times.
TEST(TextsAlone, PositionsAndSearchFollowTheTexts) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "horalun_texts_alone.tdb";
    std::filesystem::copy_file(HORALUN_GENERATED_DATA, path,
                               std::filesystem::copy_options::overwrite_existing);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The table as the texts' layout makes it, filled from the generated one.
        TableLayout texts = *find_table_layout("efemeris");
        texts.fields.resize(texts.fields.size() - std::size(kExactEphemerisFields) - 1);
        std::string columns;
        for (const FieldInfo& f : texts.fields)
            columns += (columns.empty() ? "\"" : ", \"") + f.name + "\"";
        std::string sql = "BEGIN; DROP INDEX \"datum\"; ALTER TABLE efemeris RENAME TO full_table;";
        for (const std::string& create : create_table_sql(texts)) sql += create + ";";
        sql += "INSERT INTO efemeris (" + columns + ") SELECT " + columns +
               " FROM full_table; DROP TABLE full_table; COMMIT;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const auto db = Database::open(path.string());
    EphemerisReader reader(db);
    // 24.4.1966 9:03 Central European time: the Moon by the texts, 15° 07' (exactly 15° 05' 43").
    const auto moon =
        body_at(reader, PointKey::mesic, {*parse_date_text("24.4.1966"), 9 * 3600 + 180});
    ASSERT_TRUE(moon);
    EXPECT_FALSE(moon->speed);
    EXPECT_EQ(moon->text(), "15° 07'");

    SearchChart chart;
    chart.orbs = {10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    AspectSearch search(db, chart);
    SearchInputs in{"1.1.2024", "1", false, ""};
    run_lunation(search, Lunation::Full, in);
    ASSERT_FALSE(search.results.empty());
    EXPECT_EQ(search.results.rows()[0].date, "25.1.2024");
    EXPECT_EQ(search.results.rows()[0].time, "18:58");  // by the texts; exactly 18:54
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace horalun
