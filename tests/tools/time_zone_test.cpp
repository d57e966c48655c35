// Reading compiled time-zone files and their POSIX TZ rule.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "data/posix_tz.h"
#include "tools/horalun_data/summer_time_table.h"
#include "data/tzif_reader.h"

namespace horalun {
namespace {

// Returns seconds since 1970-01-01 UT; sys_days counts the days. The hour may fall outside 0 to 23
// and carries into the next or previous day: ut(2024, 2, 29, -1) is 28 February 23:00.
std::int64_t ut(int y, unsigned m, unsigned d, int h, int min = 0) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count() * 86400LL + h * 3600 +
           min * 60;
}

TEST(PosixTz, ReadsTheCentralEuropeanRule) {
    // POSIX offsets count westward, so "-1" means one hour east and is stored as +3600. M3.5.0 is
    // the last Sunday of March at the default 2:00 local time; M10.5.0/3 is the last Sunday of
    // October at 3:00.
    const auto tz = parse_posix_tz("CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_TRUE(tz);
    EXPECT_EQ(tz->standardOffset, 3600);
    EXPECT_TRUE(tz->hasSummer);
    EXPECT_EQ(tz->summerOffset, 7200);
    const auto changes = posix_tz_changes(*tz, 2024);
    ASSERT_EQ(changes.size(), 2u);
    // 2:00 CET local minus 3600 gives 1:00 UT on 31 March 2024.
    EXPECT_EQ(changes[0].ut, ut(2024, 3, 31, 1));
    EXPECT_EQ(changes[0].utOffset, 7200);
    // 3:00 CEST local minus 7200 gives 1:00 UT on 27 October 2024.
    EXPECT_EQ(changes[1].ut, ut(2024, 10, 27, 1));
    EXPECT_EQ(changes[1].utOffset, 3600);
    // The last Sunday of March 2200 is the 30th.
    EXPECT_EQ(posix_tz_changes(*tz, 2200)[0].ut, ut(2200, 3, 30, 1));
}

TEST(PosixTz, ReadsOtherRuleForms) {
    // The last case traced: the first Sunday of April 2024 is the 7th, and hour -1 makes it 6
    // April 23:00 at +3, which is 20:00 UT. The last Saturday of September is the 28th, and 24:30
    // at +4:30 gives 28 September 20:00 UT.
    const struct {
        const char* rule;
        std::int64_t into, outOf;
    } cases[] = {
        {"EST5EDT,M3.2.0,M11.1.0", ut(2024, 3, 10, 7), ut(2024, 11, 3, 6)},
        // Thursday 26:00 is Friday 2:00.
        {"IST-2IDT,M3.4.4/26,M10.5.0", ut(2024, 3, 29, 0), ut(2024, 10, 26, 23)},
        // J60 is 1 March also in a leap year; day 59 counted from 0 is 29 February.
        {"AAA0BBB,J60/0,59/0", ut(2024, 3, 1, 0), ut(2024, 2, 29, -1)},
        {"<+03>-3<+04>-4:30,M4.1.0/-1,M9.5.6/24:30", ut(2024, 4, 6, 20), ut(2024, 9, 28, 20)},
    };
    for (const auto& c : cases) {
        const auto tz = parse_posix_tz(c.rule);
        ASSERT_TRUE(tz) << c.rule;
        const auto changes = posix_tz_changes(*tz, 2024);
        ASSERT_EQ(changes.size(), 2u) << c.rule;
        // Changes are matched by offset, not by position, because in the J60 rule summer time ends
        // in February, before it starts in March.
        const auto& into = changes[0].utOffset == tz->summerOffset ? changes[0] : changes[1];
        const auto& outOf = changes[0].utOffset == tz->summerOffset ? changes[1] : changes[0];
        EXPECT_EQ(into.ut, c.into) << c.rule;
        EXPECT_EQ(outOf.ut, c.outOf) << c.rule;
        // Whatever the rule, the two changes come back in time order.
        EXPECT_LT(changes[0].ut, changes[1].ut) << c.rule;
    }
    // Angle brackets quote a name made of digits and a sign. Without a summer part the zone has no
    // changes in any year.
    const auto fixed = parse_posix_tz("<+0330>-3:30");
    ASSERT_TRUE(fixed);
    EXPECT_FALSE(fixed->hasSummer);
    EXPECT_EQ(fixed->standardOffset, 3 * 3600 + 1800);
    EXPECT_TRUE(posix_tz_changes(*fixed, 2024).empty());
}

TEST(PosixTz, RejectsMalformedRules) {
    // Rejected here: an empty rule, no offset, a name shorter than three letters, a summer name
    // with no rules or only one rule, month 13, week 6, weekday 7, a non-numeric time, Julian day
    // 0, and trailing text.
    for (const char* bad :
         {"", "CET", "CE-1", "CET-1CEST", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0",
          "CET-1CEST,M3.6.0,M10.5.0", "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,M3.5.0,M10.5.0/x",
          "CET-1CEST,J0,J100", "CET-1CEST,M3.5.0,M10.5.0 "})
        EXPECT_FALSE(parse_posix_tz(bad)) << bad;
}

// A TZif file put together byte by byte.
class TzifBuilder {
  public:
    // TZif stores integers big-endian, so the most significant byte is written first.
    void u32(std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) bytes += static_cast<char>(v >> s & 0xff);
    }
    void i64(std::int64_t v) {
        for (int s = 56; s >= 0; s -= 8)
            bytes += static_cast<char>(static_cast<std::uint64_t>(v) >> s & 0xff);
    }
    // Each header is 44 bytes: the magic, the version, 15 reserved bytes, then six 32-bit counts.
    // Of the counts, only transitions, types and abbreviation bytes are non-zero here.
    void header(char version, std::uint32_t timecnt, std::uint32_t typecnt, std::uint32_t charcnt) {
        bytes += "TZif";
        bytes += version;
        bytes += std::string(15, '\0');
        for (std::uint32_t count : {0u, 0u, 0u, timecnt, typecnt, charcnt}) u32(count);
    }
    std::string bytes;
};

// Version 2 file: an empty version 1 block, then LMT, CET, CEST and GMT with four transitions
// and the Central European rule.
std::string sample_tzif() {
    TzifBuilder b;
    b.header('2', 0, 1, 4);
    b.u32(0);                         // offset
    b.bytes += std::string(2, '\0');  // isdst, abbreviation index
    b.bytes += std::string("LMT\0", 4);
    const std::int64_t times[] = {ut(1891, 9, 30, 23, 2), ut(1946, 12, 1, 2), ut(1947, 2, 23, 2),
                                  ut(1996, 10, 27, 1)};
    // Each transition names an entry of infos below: 1 is CET and 3 is GMT.
    const char types[] = {1, 3, 1, 1};
    b.header('2', 4, 4, 18);
    for (auto t : times) b.i64(t);
    b.bytes.append(types, 4);
    const struct {
        std::int32_t offset;
        char dst, name;
    } infos[] = {{3464, 0, 0}, {3600, 0, 4}, {7200, 1, 8}, {0, 1, 13}};
    for (const auto& info : infos) {
        b.u32(static_cast<std::uint32_t>(info.offset));
        b.bytes += info.dst;
        b.bytes += info.name;
    }
    b.bytes += std::string("LMT\0CET\0CEST\0GMT\0\0", 18);
    // The footer rule sits between two newlines after the 64-bit data.
    b.bytes += "\nCET-1CEST,M3.5.0,M10.5.0/3\n";
    return b.bytes;
}

TEST(Tzif, ReadsTheSixtyFourBitSectionAndTheFooter) {
    const TzifZone zone = parse_tzif(sample_tzif());
    ASSERT_EQ(zone.times.size(), 4u);
    EXPECT_EQ(zone.times[1], ut(1946, 12, 1, 2));
    ASSERT_EQ(zone.types.size(), 4u);
    EXPECT_EQ(zone.types[0].abbreviation, "LMT");
    EXPECT_EQ(zone.types[2].abbreviation, "CEST");
    EXPECT_EQ(zone.types[3].utOffset, 0);
    EXPECT_TRUE(zone.types[3].isDst);
    EXPECT_EQ(zone.typeIndexes, (std::vector<int>{1, 3, 1, 1}));
    EXPECT_EQ(zone.footer, "CET-1CEST,M3.5.0,M10.5.0/3");
}

TEST(Tzif, FooterRuleContinuesAfterTheLastTransition) {
    // The result holds the four transitions, then two footer changes for each of 1997 and 1998,
    // which makes eight. initialOffset comes from type 0 (LMT), which applies before the first
    // transition.
    const ZoneOffsets offsets = zone_offsets(parse_tzif(sample_tzif()), 1998);
    EXPECT_EQ(offsets.initialOffset, 3464);
    ASSERT_EQ(offsets.changes.size(), 8u);
    EXPECT_EQ(offsets.changes[1].utOffset, 0);
    // 1996's own changes lie before the last transition and are not repeated.
    EXPECT_EQ(offsets.changes[3].ut, ut(1996, 10, 27, 1));
    EXPECT_EQ(offsets.changes[4].ut, ut(1997, 3, 30, 1));
    EXPECT_EQ(offsets.changes[4].utOffset, 7200);
    EXPECT_EQ(offsets.changes[7].ut, ut(1998, 10, 25, 1));
    EXPECT_EQ(offsets.changes[7].utOffset, 3600);
}

TEST(Tzif, RejectsDamagedFiles) {
    const std::string good = sample_tzif();
    std::string badType = good;
    // The first transition's type index sits after the second header and the four times.
    badType[44 + 6 + 4 + 44 + 4 * 8] = 9;
    std::string badMagic = good;
    badMagic[0] = 'X';
    for (const std::string& bad :
         {good.substr(0, 30), good.substr(0, good.size() - 40), badType, badMagic})
        EXPECT_THROW(parse_tzif(bad), TimeZoneError);
    // A file that cannot be opened throws the same error type as damaged content.
    EXPECT_THROW(read_tzif_file("/nonexistent/zone"), TimeZoneError);
}

TEST(Tzif, SystemZoneHasTheChangesOf2024) {
    // Reads the installed zone file named by kZoneFile and extends it with its footer rule up to
    // 2030.
    const ZoneOffsets offsets = zone_offsets(read_tzif_file(kZoneFile), 2030);
    int found = 0;
    for (const auto& c : offsets.changes) {
        if (c.ut == ut(2024, 3, 31, 1) && c.utOffset == 7200) ++found;
        if (c.ut == ut(2024, 10, 27, 1) && c.utOffset == 3600) ++found;
    }
    EXPECT_EQ(found, 2);
    // Strictly increasing times also show that footer changes never repeat a stored transition.
    for (size_t i = 1; i < offsets.changes.size(); ++i)
        EXPECT_LT(offsets.changes[i - 1].ut, offsets.changes[i].ut);
}

}  // namespace
}  // namespace horalun
