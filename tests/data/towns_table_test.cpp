/*
 * Tests the town lookup over the "obce" table, kept in a temporary SQLite file. SetUp creates the
 * file with the table's own layout on a raw connection that has the Czech collation registered,
 * then opens it through Database. Each test inserts rows through a Cursor. find_town_nearest moves
 * the cursor to the first town at or after the text in the active index's order, or to the last
 * town when the text sorts past all of them. town_handover cuts a row's texts to fixed lengths.
 */
#include "data/towns_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "data/table_layouts.h"
#include "data/table_store.h"

namespace horalun {
namespace {

class TownsTable : public ::testing::Test {
  protected:
    // The process id keeps concurrent test runs on separate files. Removing the file first drops
    // leftovers from an aborted run.
    void SetUp() override {
        path = std::filesystem::temp_directory_path() /
               ("horalun_towns_" + std::to_string(::getpid()) + ".tdb");
        std::filesystem::remove(path);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        register_czech_collation(raw);
        for (const auto& sql : create_table_sql(*find_table_layout("obce")))
            ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        db = Database::open(path.string());
    }
    // The database handle is released before the file is removed, so the connection closes first.
    void TearDown() override {
        db.reset();
        std::filesystem::remove(path);
    }
    // The six values follow the order of kTownFields. The row is stored only by post after insert.
    void add(std::array<const char*, 6> values) {
        Cursor c(db, kTownsTable);
        c.insert();
        for (size_t i = 0; i < values.size(); ++i) c.setText(kTownFields[i], values[i]);
        c.post();
    }
    // Č, Ch and Ř sort differently in Czech order than in byte order, which these seven names put
    // to the test.
    void add_towns() {
        add({"Praha", "Hlavní město Praha", "Hlavní město Praha", "11000", "14E25", "50N05"});
        add({"Brno", "Brno-město", "Jihomoravský", "60200", "16E36", "49N12"});
        add({"České Budějovice", "České Budějovice", "Jihočeský", "37001", "14E28", "48N58"});
        add({"Cheb", "Cheb", "Karlovarský", "35002", "12E22", "50N04"});
        add({"Chrudim", "Chrudim", "Pardubický", "53701", "15E48", "49N57"});
        add({"Přerov", "Přerov", "Olomoucký", "75002", "17E27", "49N27"});
        add({"Opava", "Opava", "Moravskoslezský", "74601", "17E54", "49N56"});
    }
    std::filesystem::path path;
    std::shared_ptr<Database> db;
};

// Czech order here is Brno, České Budějovice, Cheb, Chrudim, Opava, Praha, Přerov. "d" falls
// between č and ch, so it lands on Cheb, and "ces" precedes "čes" but no town lies between them.
TEST_F(TownsTable, LowerCaseLettersFindTheTownInCzechOrder) {
    add_towns();
    Cursor towns(db, kTownsTable, true);
    const struct {
        const char* text;
        const char* town;
    } cases[] = {{"bRN", "Brno"},
                 {"čes", "České Budějovice"},
                 {"ces", "České Budějovice"},
                 {"che", "Cheb"},
                 {"chr", "Chrudim"},
                 {"pře", "Přerov"},
                 {"pra", "Praha"},
                 {"d", "Cheb"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(find_town_nearest(towns, c.text));
        EXPECT_EQ(towns.activeIndex(), "obec");
        EXPECT_EQ(towns.asText("OBEC"), c.town) << c.text;
    }
    // Past every name: the last town.
    EXPECT_TRUE(find_town_nearest(towns, "zzz"));
    EXPECT_EQ(towns.asText("OBEC"), "Přerov");
}

TEST_F(TownsTable, PostalCodeOrderLooksUpPostalCodes) {
    add_towns();
    Cursor towns(db, kTownsTable, true);
    // Index 3 orders by postal code, which the loop confirms before any lookup.
    towns.selectIndex(kTownIndexes[3]);
    std::vector<std::string> order;
    for (; !towns.eof(); towns.next()) order.push_back(towns.asText("PSC"));
    EXPECT_EQ(order, (std::vector<std::string>{"11000", "35002", "37001", "53701", "60200", "74601",
                                               "75002"}));
    // "5" sorts before "53701" and after "37001", so the lookup finds Chrudim.
    ASSERT_TRUE(find_town_nearest(towns, "5"));
    EXPECT_EQ(towns.asText("OBEC"), "Chrudim");
    ASSERT_TRUE(find_town_nearest(towns, "746"));
    EXPECT_EQ(towns.asText("OBEC"), "Opava");
}

// The town name is cut to 35 characters, not bytes, and the longitude to 10 characters. The short
// latitude stays whole.
TEST_F(TownsTable, HandoverCutsNameAndCoordinates) {
    add({"Nejdelší název obce, který se do hlavního okna nevejde", "O", "K", "12345",
         "014E25.5555555", "50N05"});
    Cursor towns(db, kTownsTable, true);
    const TownHandover h = town_handover(towns);
    EXPECT_EQ(h.townText, "Nejdelší název obce, který se do hl");
    EXPECT_EQ(h.lonText, "014E25.555");
    EXPECT_EQ(h.latText, "50N05");
}

TEST_F(TownsTable, EmptyTableFindsNothing) {
    Cursor towns(db, kTownsTable, true);
    EXPECT_FALSE(find_town_nearest(towns, "pra"));
}

}  // namespace
}  // namespace horalun
