/*
 * Tests reading and writing the aspect-settings record through a Cursor on a table built from its
 * layout. Defaults round-trip, edits reach the file, and records whose layout lacks newer fields
 * (house system, minor aspects) read fixed defaults and are written without those fields. Each
 * test gets its own file: SetUp creates the table with raw SQLite and then opens a writable
 * Cursor, and TearDown drops the cursor before deleting the file. Tests that drop columns release
 * the cursor first, alter the file through SQLite, then open a new Cursor.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "data/settings_record.h"
#include "data/table_layouts.h"
#include "data/table_store.h"

namespace horalun {
namespace {

class SettingsRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps concurrent test processes off each other's file; removing it first
        // clears one left by an interrupted run.
        path = std::filesystem::temp_directory_path() /
               ("horalun_settings_" + std::to_string(::getpid()) + ".tdb");
        std::filesystem::remove(path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Runs each statement the layout generates; the dereference needs the layout to be found.
        for (const auto& sql : create_table_sql(*find_table_layout("nastaveni_aspektu")))
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // No read-only flag, so the tests can insert and write through this cursor.
        cursor = std::make_unique<Cursor>(Database::open(path.string()), "nastaveni_aspektu");
    }
    void TearDown() override {
        // The cursor, and with it the database handle, goes before the file is removed.
        cursor.reset();
        std::filesystem::remove(path);
    }
    // Posts one empty record; the settings functions read and write this single record, and
    // reading throws while the table has none.
    void add_row() {
        cursor->insert();
        cursor->post();
    }
    std::filesystem::path path;
    std::unique_ptr<Cursor> cursor;
};

TEST_F(SettingsRecord, WritesInPlaceAndReadsBack) {
    add_row();
    // Writes into the existing record: the count stays 1 below.
    write_orb_settings(*cursor, OrbSettings{});
    OrbSettings s = read_orb_settings(*cursor);
    EXPECT_EQ(s.orbs, (std::array<int, 12>{10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4}));
    EXPECT_EQ(s.dstMode, "3");
    EXPECT_EQ(s.fortuneMode, "1");
    EXPECT_FALSE(s.checkVersion);

    s.orbs[11] = 2;
    s.dstMode = "2";
    s.solarYear = "2027";
    s.significantBodies[8] = false;
    s.versionDate = 46000.5;
    write_orb_settings(*cursor, s);
    EXPECT_EQ(cursor->recordCount(), 1);

    // A second, read-only cursor on a new database handle shows the values reached the file, not
    // just the first cursor's pending row.
    Cursor other(Database::open(path.string()), "nastaveni_aspektu", true);
    const OrbSettings back = read_orb_settings(other);
    EXPECT_EQ(back.orbs[11], 2);
    EXPECT_EQ(back.dstMode, "2");
    EXPECT_EQ(back.solarYear, "2027");
    EXPECT_FALSE(back.significantBodies[8]);
    EXPECT_TRUE(back.significantBodies[0]);
    EXPECT_DOUBLE_EQ(back.versionDate, 46000.5);
    // The modes are read by position as well.
    EXPECT_EQ(other.asText(kDstModeField), "2");
    // The positional constants must match the layout's field order.
    EXPECT_EQ(other.fields()[kFortuneModeField].name, "nast_bod_stesti");
}

// The house system is kept where the record has its field; a record of the earlier version (no
// field, or the field added empty) reads Regiomontanus and is written without it.
TEST_F(SettingsRecord, HouseSystemIsKeptWhereTheFieldIs) {
    add_row();
    // The empty house-system field of a new record reads as 1.
    EXPECT_EQ(read_orb_settings(*cursor).houseSystem, 1);  // added empty
    OrbSettings s;
    s.houseSystem = 3;
    write_orb_settings(*cursor, s);
    EXPECT_EQ(read_orb_settings(*cursor).houseSystem, 3);

    cursor.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Removes the house-system column, so the record looks like one from a file of the earlier
    // layout.
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE nastaveni_aspektu DROP COLUMN typ_domu", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    cursor = std::make_unique<Cursor>(Database::open(path.string()), "nastaveni_aspektu");
    EXPECT_EQ(read_orb_settings(*cursor).houseSystem, 1);
    write_orb_settings(*cursor, s);
    // The write skips the missing field, so 3 is not kept and the default 1 reads back.
    EXPECT_EQ(read_orb_settings(*cursor).houseSystem, 1);
}

// The minor aspects: off with their default orbs while the fields are empty (just added to an
// older file) or missing (an older file), kept where the fields are, an emptied orb of the
// dialog stored as 0.
TEST_F(SettingsRecord, MinorAspectsAreKeptWhereTheFieldsAre) {
    const std::array<int, 6> defaults{2, 2, 2, 2, 2, 3};
    add_row();
    // A table made from the current layout has every minor-aspect field.
    EXPECT_TRUE(has_minor_aspect_fields(*cursor));
    EXPECT_FALSE(read_orb_settings(*cursor).minor.on);
    EXPECT_EQ(read_orb_settings(*cursor).minor.orbs, defaults);

    OrbSettings s;
    s.minor = {true, {1, 2, 3, 4, 5, 6}};
    write_orb_settings(*cursor, s);
    MinorAspectSettings back = read_orb_settings(*cursor).minor;
    EXPECT_TRUE(back.on);
    EXPECT_EQ(back.orbs, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));

    DialogSettings d;
    for (int i = 0; i < 12; ++i) d.orbTexts[size_t(i)] = "5";
    d.minorAspects = false;
    // The empty second text is stored as 0, and the other texts are stored as their numbers: 3, 0,
    // 9, 10, 0, 99.
    d.minorOrbTexts = {"3", "", "9", "10", "0", "99"};
    write_dialog_settings(*cursor, d);
    back = read_minor_aspects(*cursor);
    EXPECT_FALSE(back.on);
    EXPECT_EQ(back.orbs, (std::array<int, 6>{3, 0, 9, 10, 0, 99}));

    cursor.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Drops the six minor-orb columns and the on/off column.
    std::vector<std::string_view> fields(kMinorOrbFieldNames.begin(), kMinorOrbFieldNames.end());
    fields.push_back(kMinorAspectsField);
    for (std::string_view field : fields) {
        const std::string sql = "ALTER TABLE nastaveni_aspektu DROP COLUMN " + std::string(field);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
    cursor = std::make_unique<Cursor>(Database::open(path.string()), "nastaveni_aspektu");
    EXPECT_FALSE(has_minor_aspect_fields(*cursor));
    write_orb_settings(*cursor, s);
    d.minorAspects = true;
    // Dialog settings are still written on the older layout: the twelve orbs of "5" reach the file
    // (orbs[0] is 5 below), the minor values do not.
    write_dialog_settings(*cursor, d);
    const OrbSettings older = read_orb_settings(*cursor);
    EXPECT_FALSE(older.minor.on);
    EXPECT_EQ(older.minor.orbs, defaults);
    EXPECT_EQ(older.orbs[0], 5);
}

// A lunar month the return dialog would refuse (an older file's empty one) reads as this month.
TEST_F(SettingsRecord, InvalidLunarMonthReadsAsTheCurrentMonth) {
    add_row();
    // Only "07" is a valid month; empty, out-of-range and non-numeric texts read as the current
    // month.
    for (const char* stored : {"", "0", "13", "x", "07"}) {
        OrbSettings s;
        s.lunarMonth = stored;
        write_orb_settings(*cursor, s);
        const std::string month = read_orb_settings(*cursor).lunarMonth;
        if (std::string(stored) == "07")
            EXPECT_EQ(month, "07");
        else
            EXPECT_EQ(month, current_month_text()) << "\"" << stored << "\"";
    }
    const int now = std::stoi(current_month_text());
    EXPECT_TRUE(now >= 1 && now <= 12);
}

TEST_F(SettingsRecord, EmptyOrbReadsAsZeroButMissingRowOrTextIsAnError) {
    // No record yet: reading throws rather than returning defaults.
    EXPECT_THROW(read_orb_settings(*cursor), TableError);
    add_row();
    write_orb_settings(*cursor, OrbSettings{});
    cursor->edit();
    // A null orb field reads as 0, not as an error.
    cursor->setNull("in_ost");
    cursor->post();
    EXPECT_EQ(read_orb_settings(*cursor).orbs[7], 0);
    // Only the text form "1".."3" of the modes can be set as text; a word is refused.
    cursor->edit();
    cursor->setText(kDstModeField, "x");
    cursor->post();
    try {
        read_orb_settings(*cursor);
        FAIL() << "a mode that is not a number must not read";
    } catch (const TableError& e) {
        // The error names the field holding the bad mode.
        EXPECT_NE(std::string(e.what()).find("nast_letni_cas"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace horalun
