/*
 * Tests the place atlas over a throwaway SQLite file: the fixture builds the file at a per-process
 * temporary path, creates its tables from the given statements and fills them with `kRows` before
 * opening it as a `Database`. `Atlas` is built over that database and then queried by key
 * beginning with `find`, or for a single match with `best`. Missing or foreign tables must make
 * the constructor throw `TableError`. `atlas_handover` is checked on its own, turning a place into
 * the cut name text and minute-rounded coordinate texts.
 */
#include "data/atlas.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/table_layouts.h"
#include "data/table_store.h"

namespace horalun {
namespace {

// Fields follow the eight columns bound in order by the insert below, so the atlas layout must
// have exactly these eight columns in this order.
struct Row {
    const char* name;
    const char* country;
    const char* region;
    double longitude, latitude;
    long long population;
    const char* zone;
    const char* keys;
};

// Five places in the table's order (population downwards): Wien has several keys beginning
// alike, "vienna" is a key of two places, and the small Bec has the exact key "bec" where the
// larger Bečej only begins with it.
const Row kRows[] = {
    {"Wien", "AT", "Wien", 16.37208, 48.20849, 1691468, "Europe/Vienna",
     "wien|vienna|viden|vieden"},
    {"Vientiane", "LA", "Vientiane Prefecture", 102.6, 17.96667, 196731, "Asia/Vientiane",
     "vientiane|viangchan"},
    {"Bečej", "RS", "Vojvodina", 20.03333, 45.61667, 25774, "Europe/Belgrade", "becej"},
    {"Vienna", "US", "Virginia", -77.26526, 38.90122, 16522, "America/New_York", "vienna"},
    {"Bec", "FR", "", 1.0, 45.0, 100, "Europe/Paris", "bec"},
};

class AtlasTable : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel test processes off one file, and removing it first keeps
        // the CREATE statements from meeting tables left by an earlier run.
        path_ = std::filesystem::temp_directory_path() /
                ("horalun_atlas_" + std::to_string(::getpid()) + ".tdb");
        std::filesystem::remove(path_);
    }
    void TearDown() override { std::filesystem::remove(path_); }

    // A file holding the statements' tables; the atlas rows when `rows` is set.
    std::shared_ptr<Database> file(const std::vector<std::string>& sql, bool rows) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
        for (const auto& s : sql)
            EXPECT_EQ(sqlite3_exec(raw, s.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << s;
        sqlite3_stmt* insert = nullptr;
        // The refusal test passes false, since its tables lack the atlas columns the insert names.
        if (rows) {
            sqlite3_prepare_v2(raw, "INSERT INTO atlas VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1,
                               &insert, nullptr);
            for (const Row& r : kRows) {
                // `SQLITE_STATIC` fits because every string in `kRows` is a literal that outlives
                // the statement.
                sqlite3_bind_text(insert, 1, r.name, -1, SQLITE_STATIC);
                sqlite3_bind_text(insert, 2, r.country, -1, SQLITE_STATIC);
                sqlite3_bind_text(insert, 3, r.region, -1, SQLITE_STATIC);
                sqlite3_bind_double(insert, 4, r.longitude);
                sqlite3_bind_double(insert, 5, r.latitude);
                sqlite3_bind_int64(insert, 6, r.population);
                sqlite3_bind_text(insert, 7, r.zone, -1, SQLITE_STATIC);
                sqlite3_bind_text(insert, 8, r.keys, -1, SQLITE_STATIC);
                EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
                // Resetting lets the same prepared statement run again for the next row, whose
                // bindings replace these.
                sqlite3_reset(insert);
            }
        }
        // With `rows` false `insert` stays null, which `sqlite3_finalize` accepts as a no-op.
        sqlite3_finalize(insert);
        sqlite3_close(raw);
        return Database::open(path_.string());
    }
    std::shared_ptr<Database> atlas_file() {
        // The table comes from the same layout the atlas looks up, so the file matches what
        // `Atlas` expects to read.
        return file(create_table_sql(*find_table_layout(kAtlasTable)), true);
    }

    static std::vector<std::string> names(const std::vector<AtlasPlace>& places) {
        std::vector<std::string> out;
        for (const auto& p : places) out.push_back(p.name + " " + p.country);
        return out;
    }

    std::filesystem::path path_;
};

using Names = std::vector<std::string>;

// The cases show a prefix match ignoring case and diacritics ("Vídeň" reaches "viden"), a country
// code compared without case, results ordered by population, and Wien listed once although several
// of its keys begin with "vi". A blank text lists every place; a limit of 0 gives none.
TEST_F(AtlasTable, FindsByTheBeginningOfAnyKeyLargestFirstEachPlaceOnce) {
    const auto db = atlas_file();
    const Atlas atlas(*db);
    EXPECT_EQ(atlas.size(), 5u);
    EXPECT_EQ(atlas.countries(), (Names{"AT", "FR", "LA", "RS", "US"}));

    const struct {
        const char* text;
        const char* country;
        std::size_t limit;
        Names found;
    } cases[] = {
        {"VI", "", 100, {"Wien AT", "Vientiane LA", "Vienna US"}},
        {"vi", "", 2, {"Wien AT", "Vientiane LA"}},
        {"Vídeň", "", 100, {"Wien AT"}},
        {"vienna", "", 100, {"Wien AT", "Vienna US"}},
        {"vienna", "us", 100, {"Vienna US"}},
        {"vienna", "AT", 100, {"Wien AT"}},
        {"vienna", "XX", 100, {}},
        {"vienna", "USA", 100, {}},
        {"bec", "", 100, {"Bečej RS", "Bec FR"}},
        {"", "", 100, {"Wien AT", "Vientiane LA", "Bečej RS", "Vienna US", "Bec FR"}},
        {"  ", "fr", 100, {"Bec FR"}},
        {"vienna x", "", 100, {}},
        {"x", "", 100, {}},
        {"vi", "", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(atlas.find(c.text, c.country, c.limit)), c.found)
            << c.text << " / " << c.country << " / " << c.limit;

    // With no country or limit given, the exact key "wien" still yields just the one place, with
    // all its columns read back.
    const auto wien = atlas.find("wien");
    ASSERT_EQ(wien.size(), 1u);
    EXPECT_EQ(wien[0].region, "Wien");
    EXPECT_EQ(wien[0].zone, "Europe/Vienna");
    EXPECT_DOUBLE_EQ(wien[0].longitude, 16.37208);
    EXPECT_DOUBLE_EQ(wien[0].latitude, 48.20849);
    EXPECT_EQ(wien[0].population, 1691468);
}

// An equal key wins over a larger place that only begins with the text; among equal keys, or among
// beginnings only, the largest population wins.
TEST_F(AtlasTable, BestPrefersAnEqualKeyThenTheLargestBeginning) {
    const auto db = atlas_file();
    const Atlas atlas(*db);
    const struct {
        const char* text;
        const char* country;
        const char* best;  // nullptr: none
    } cases[] = {
        {"Bec", "", "Bec FR"},      // equal to a small place's key, over the larger Bečej
        {"be", "", "Bečej RS"},     // no equal key: the largest beginning
        {"VIENNA", "", "Wien AT"},  // equal keys of two places: the larger
        {"vienna", "us", "Vienna US"},
        {"vient", "", "Vientiane LA"},
        {"bec", "rs", "Bečej RS"},
        {"zzz", "", nullptr},
        {"", "", nullptr},
        {"wien", "XX", nullptr},
    };
    for (const auto& c : cases) {
        const auto best = atlas.best(c.text, c.country);
        if (!c.best) {
            EXPECT_FALSE(best) << c.text;
            continue;
        }
        ASSERT_TRUE(best) << c.text;
        EXPECT_EQ(best->name + " " + best->country, c.best) << c.text << " / " << c.country;
    }
}

// A data.tdb of an older version has no atlas; one of another layout cannot be read.
TEST_F(AtlasTable, AMissingOrForeignAtlasIsRefusedInCzech) {
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"CREATE TABLE obce (OBEC TEXT)",
         "Databáze neobsahuje atlas míst; doplňte ho spuštěním horalun-data."},
        {"CREATE TABLE atlas (NAZEV TEXT, ZEME TEXT)",
         "Atlas míst v databázi nelze přečíst; obnovte ho spuštěním horalun-data."},
    };
    for (const auto& c : cases) {
        // `SetUp` runs once per test, so each case removes the previous case's file before
        // creating its own table.
        std::filesystem::remove(path_);
        const auto db = file({c.sql}, false);
        // Only the constructor is exercised; reaching `ADD_FAILURE` means it accepted the table.
        try {
            Atlas atlas(*db);
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const TableError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// The name is cut to 35 characters, counted as characters rather than UTF-8 bytes. Coordinates
// round to the nearest minute: 16.37208° × 60 = 982.32' gives 16E22, and 16.99999° gives 1020'
// which carries to 17E00. -0.004° rounds to 0' and is written E and N, and -179.9999° becomes
// 180W00.
TEST(AtlasHandover, NameCutAndCoordinatesRoundedToTheMinute) {
    const struct {
        const char* name;
        double longitude, latitude;
        const char* placeText;
        const char* lonText;
        const char* latText;
    } cases[] = {
        {"Vienna", 16.37208, 48.20849, "Vienna", "16E22", "48N13"},
        {"New York City", -74.00597, 40.71427, "New York City", "74W00", "40N43"},
        {"Sydney", 151.20732, -33.86785, "Sydney", "151E12", "33S52"},
        {"Buenos Aires", -58.37723, -34.61315, "Buenos Aires", "58W23", "34S37"},
        {"Carry", 16.99999, 49.99999, "Carry", "17E00", "50N00"},        // 60' into the degree
        {"Null Island", -0.004, -0.004, "Null Island", "0E00", "0N00"},  // no west of nothing
        {"Date line", -179.9999, 89.99999, "Date line", "180W00", "90N00"},
        {"Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch", 0, 0,
         "Llanfairpwllgwyngyllgogerychwyrndro", "0E00", "0N00"},
        {"Ústí nad Labem-Střekov-Vaňov-Sebuzín-Brná", 14.04, 50.66,
         "Ústí nad Labem-Střekov-Vaňov-Sebuzí", "14E02", "50N40"},  // characters, not bytes
    };
    for (const auto& c : cases) {
        // Region and population play no part in the texts checked; the zone is expected back
        // unchanged.
        const AtlasHandover h =
            atlas_handover({c.name, "XX", "", "Etc/UTC", c.longitude, c.latitude, 1});
        EXPECT_EQ(h.placeText, c.placeText) << c.name;
        EXPECT_EQ(h.lonText, c.lonText) << c.name;
        EXPECT_EQ(h.latText, c.latText) << c.name;
        EXPECT_EQ(h.zone, "Etc/UTC");
    }
}

}  // namespace
}  // namespace horalun
