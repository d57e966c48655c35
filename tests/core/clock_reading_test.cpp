// Clock readings under a zone of the system's tz database or local mean time: known births, a
// repeated and a skipped hour, and random births checked against the C library's conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "core/clock_reading.h"
#include "data/calendar.h"

namespace horalun {
namespace {

// Formats a UT count of Unix seconds as "Y-MM-DD HH:MM:SS", the form every expected UT below is
// written in, so a failing case prints a readable time instead of a raw number.
std::string ut_text(std::int64_t ut) {
    const Moment m = moment_from_unix(ut - 3600);  // read back as UT on the CET register
    int y = 0, mo = 0, d = 0;
    ymd_from_serial(m.serialDay, y, mo, d);
    char text[40];
    // The clock seconds are split into hours, minutes and seconds; for example, 9000 gives
    // 9000/3600 = 2, 9000%3600/60 = 30 and 9000%60 = 0, so "02:30:00".
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", y, mo, d, m.clockSeconds / 3600,
                  m.clockSeconds % 3600 / 60, m.clockSeconds % 60);
    return text;
}

// Each case turns a local clock reading into UT and checks both the instant and the label that
// names the offset used. For example, New York 22:56 EDT at UTC−4 is 02:56 UT on the next day.
TEST(ClockReading, KnownBirths) {
    struct Case {
        const char* clock;  // the stored form: "" Czech, "LMT" or a zone
        int year, month, day, hour, minute;
        double longitude;
        std::string ut, label;
    };
    // For the offsets that are not whole hours: Moscow 1919 at UTC+4:31:19 turns 12:00 into
    // 07:28:41 UT. Ostrava's mean time at 18°17' is 18.2833° × 4 min = 1:13:08, so 12:00 local is
    // 10:46:52 UT.
    const Case cases[] = {
        {"America/New_York", 1969, 7, 20, 22, 56, -74.0, "1969-07-21 02:56:00",
         "America/New_York, EDT, UTC−4:00"},
        {"Europe/London", 1950, 7, 1, 12, 0, -0.12, "1950-07-01 11:00:00",
         "Europe/London, BST, UTC+1:00"},
        {"Europe/Bratislava", 1944, 6, 15, 12, 0, 17.1, "1944-06-15 10:00:00",
         "Europe/Bratislava, CEST, UTC+2:00"},
        {"Europe/Vienna", 1900, 1, 1, 12, 0, 16.37, "1900-01-01 11:00:00",
         "Europe/Vienna, CET, UTC+1:00"},
        {"Europe/Moscow", 1919, 6, 15, 12, 0, 37.6, "1919-06-15 07:28:41",
         "Europe/Moscow, MDST, UTC+4:31:19"},
        {"Europe/Moscow", 1919, 7, 1, 12, 0, 37.6, "1919-07-01 08:00:00",
         "Europe/Moscow, MSD, UTC+4:00"},
        // Before the zone's standard time: the place's own mean time, not the zone city's.
        {"Europe/Vienna", 1850, 1, 1, 12, 0, 15.0, "1850-01-01 11:00:00",
         "Europe/Vienna, místní střední čas, UTC+1:00"},
        // A Czech date before 1.10.1891 and an explicit mean time: Ostrava, 18°17' E.
        {"", 1880, 6, 1, 12, 0, 18 + 17 / 60.0, "1880-06-01 10:46:52",
         "místní střední čas, UTC+1:13:08"},
        {"LMT", 2000, 1, 1, 0, 0, -74.0, "2000-01-01 04:56:00", "místní střední čas, UTC−4:56"},
    };
    // The stored clock strings are expected to parse, so the parsed choice is dereferenced
    // directly.
    for (const Case& c : cases) {
        const int day = serial_from_ymd(c.year, c.month, c.day);
        const ClockReadings r = read_clock(*parse_clock_choice(c.clock), day,
                                           c.hour * 3600 + c.minute * 60, c.longitude);
        // None of these times falls in a repeated or skipped hour, so each must give exactly one
        // reading.
        ASSERT_EQ(r.readings.size(), 1u) << c.label;
        EXPECT_EQ(ut_text(r.readings[0].ut), c.ut) << c.label;
        EXPECT_EQ(r.readings[0].label(), c.label);
    }
}

// In Prague 2:30 on 27.10.2024 occurs twice. The CEST reading (UTC+2) gives 00:30 UT and the CET
// reading gives 01:30 UT. The summer reading comes first, at index 0.
TEST(ClockReading, RepeatedAndSkippedHoursGiveTwoReadings) {
    const ClockReadings repeated = read_clock(ClockChoice::in_zone("Europe/Prague"),
                                              serial_from_ymd(2024, 10, 27), 2 * 3600 + 1800, 14.4);
    ASSERT_TRUE(repeated.repeated);
    ASSERT_EQ(repeated.readings.size(), 2u);
    EXPECT_EQ(ut_text(repeated.readings[0].ut), "2024-10-27 00:30:00");
    EXPECT_EQ(ut_text(repeated.readings[1].ut), "2024-10-27 01:30:00");
    EXPECT_EQ(summer_reading(repeated), 0u);
    EXPECT_EQ(clock_choice_question(repeated, "27.10.2024", "2:30"),
              "Čas 2:30 dne 27.10.2024 nastal v pásmu Europe/Prague dvakrát.\n"
              "Číst jej jako CEST, UTC+2:00?\n(Ne: jako CET, UTC+1:00.)");

    // In New York the clock jumps over 2:30 on 10.3.2024. Both offsets are still offered, with EST
    // first, so here the summer reading sits at index 1.
    const ClockReadings skipped = read_clock(ClockChoice::in_zone("America/New_York"),
                                             serial_from_ymd(2024, 3, 10), 2 * 3600 + 1800, -74);
    ASSERT_TRUE(skipped.skipped);
    ASSERT_EQ(skipped.readings.size(), 2u);
    EXPECT_EQ(ut_text(skipped.readings[0].ut), "2024-03-10 07:30:00");  // EST
    EXPECT_EQ(ut_text(skipped.readings[1].ut), "2024-03-10 06:30:00");  // EDT
    EXPECT_EQ(summer_reading(skipped), 1u);
    EXPECT_EQ(clock_choice_refusal(skipped, "10.3.2024", "2:30"),
              "Čas 2:30 dne 10.3.2024 v pásmu America/New_York nenastal (EST, UTC−5:00 nebo EDT, "
              "UTC−4:00); upřesněte, zda jde o letní čas.");
}

TEST(ClockReading, UnknownZonesAreRefusedWithTheirName) {
    // Strings that are not zones, path-like ones included, must produce no reading and an error
    // that quotes the given name.
    for (const char* zone : {"Europe/Atlantis", "../etc/passwd", "/etc/passwd", "zone.tab"}) {
        const ClockReadings r = read_clock(ClockChoice::in_zone(zone), 0, 0, 0);
        EXPECT_TRUE(r.readings.empty()) << zone;
        EXPECT_NE(r.error.find(zone), std::string::npos) << r.error;
    }
}

// An empty choice, the stored Czech form, reads by the table only from 1.10.1891 on. An explicit
// CentralEuropean choice reads by it even on a far earlier day, and MeanTime never does, even on a
// late day.
TEST(ClockReading, TheTableReadsCzechClocksFrom1October1891) {
    EXPECT_EQ(serial_from_ymd(1891, 10, 1), kCentralEuropeanTimeStart);
    EXPECT_TRUE(reads_by_table({}, kCentralEuropeanTimeStart));
    EXPECT_FALSE(reads_by_table({}, kCentralEuropeanTimeStart - 1));
    EXPECT_TRUE(reads_by_table({ClockChoice::Kind::CentralEuropean, {}}, -30000));
    EXPECT_FALSE(reads_by_table({ClockChoice::Kind::MeanTime, {}}, 40000));
}

// Births in random zones and years 1850-2100: each reading, converted back by the C library
// (which reads the same compiled zones), shows the clock asked for with the same offset and
// abbreviation; in the zone's mean time the offset is the place's longitude's.
TEST(ClockReading, AgreesWithTheCLibraryOnRandomBirths) {
    const char* zones[] = {"Europe/Prague",      "Europe/Vienna",     "Europe/London",
                           "America/New_York",   "America/Sao_Paulo", "Asia/Kolkata",
                           "Australia/Adelaide", "Europe/Moscow",     "Asia/Tokyo",
                           "Africa/Casablanca",  "Pacific/Chatham",   "America/St_Johns",
                           "Europe/Dublin",      "Asia/Kathmandu",    "America/Los_Angeles"};
    const char* savedTz = std::getenv("TZ");
    // The TZ value is copied before the first setenv, because later setenv calls may invalidate
    // the pointer returned by getenv.
    const std::string saved = savedTz ? savedTz : "";
    // A fixed seed keeps the 15 × 40 random births the same on every run.
    std::mt19937 random(20261213);
    int checked = 0, meanTime = 0, twofold = 0;
    for (const char* zone : zones) {
        // The leading colon marks the rest as a zone name rather than a POSIX rule string. tzset
        // makes localtime_r use the new zone.
        setenv("TZ", (std::string(":") + zone).c_str(), 1);
        tzset();
        for (int i = 0; i < 40; ++i) {
            const int day = std::uniform_int_distribution<int>(
                serial_from_ymd(1850, 1, 1), serial_from_ymd(2100, 12, 31))(random);
            const int seconds = std::uniform_int_distribution<int>(0, 1439)(random) * 60;
            // The longitude is drawn in whole arc minutes between −180° and 180°.
            const double longitude =
                std::uniform_int_distribution<int>(-10800, 10800)(random) / 60.0;
            const ClockReadings r = read_clock(ClockChoice::in_zone(zone), day, seconds, longitude);
            ASSERT_FALSE(r.readings.empty()) << zone << " " << day;
            // A skipped clock time never occurred, so converting its readings back could not show
            // it, and those births are not compared.
            if (r.skipped) continue;
            twofold += r.repeated;
            for (const ClockUse& use : r.readings) {
                const std::time_t t = std::time_t(use.ut);
                std::tm local{};
                ASSERT_TRUE(localtime_r(&t, &local));
                // In mean time the offset comes from the place's longitude. The UT is then the
                // serial day less 25569 (the Unix epoch's serial), in seconds, plus the clock
                // seconds, minus that offset.
                if (use.meanTime) {
                    ++meanTime;
                    EXPECT_EQ(use.utOffset, mean_time_offset(longitude));
                    EXPECT_STREQ(local.tm_zone, "LMT") << zone;
                    EXPECT_EQ(use.ut, (day - 25569) * 86400LL + seconds - use.utOffset);
                    continue;
                }
                ++checked;
                int y = 0, mo = 0, d = 0;
                ymd_from_serial(day, y, mo, d);
                EXPECT_EQ(local.tm_year + 1900, y) << zone << " " << ut_text(use.ut);
                EXPECT_EQ(local.tm_mon + 1, mo) << zone;
                EXPECT_EQ(local.tm_mday, d) << zone;
                // tm_gmtoff and tm_zone are C library extensions that give the offset in seconds
                // and the abbreviation in force at that instant.
                EXPECT_EQ(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, seconds)
                    << zone << " " << ut_text(use.ut);
                EXPECT_EQ(local.tm_gmtoff, use.utOffset) << zone;
                EXPECT_EQ(use.abbreviation, local.tm_zone) << zone;
                EXPECT_EQ(use.summer, local.tm_isdst > 0) << zone << " " << ut_text(use.ut);
            }
        }
    }
    // The caller's TZ is restored, or removed if it was unset, so later tests see the zone they
    // started with.
    if (savedTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Both branches must have been exercised: most draws should round-trip through zone time, and
    // a few should fall before a zone's standard time.
    EXPECT_GT(checked, 400);
    EXPECT_GT(meanTime, 5);
}

}  // namespace
}  // namespace horalun
