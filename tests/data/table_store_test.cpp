/*
 * Tests the table store. A Database opens an SQLite file, and each Cursor walks one table in
 * row-id order or in the order of a chosen index, reads and writes typed fields by name or
 * position, and edits by edit or insert, then setters, then post or cancel. The Czech collation
 * keys used for text order are tested first. Fixtures build files from raw SQL in the temporary
 * folder, so the tests see exactly what SQLite stored. Later tests cover write batches, how
 * cursors see each other's writes, and tables of thousands of rows, where StatementWork shows that
 * moves seek through the index instead of scanning.
 */
#include "data/table_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>

#include "data/collation.h"
#include "data/text_format.h"

namespace horalun {
namespace {

// ---------------------------------------------------------------------------------------------
// Collation

TEST(Collation, SortsInCzechAlphabeticalOrder) {
    // Each text sorts strictly before the next one.
    const std::vector<std::string> ordered = {
        "",   " ",    "!",    "0",     "10",  "9",   "a b",  "ab",    "áb",  "Abc",   "abd",
        "Ač", "b",    "Cukr", "cz",    "čaj", "Čáp", "ďas",  "dům",   "e",   "é",     "ě",
        "ez", "Hrad", "hz",   "Chata", "chz", "i",   "Ida",  "ňadra", "nos", "Nov",   "Novák",
        "ó",  "Rum",  "rz",   "Řím",   "řz",  "sud", "sz",   "Šum",   "šz",  "Ťava",  "tuk",
        "u",  "ú",    "ů",    "uz",    "ý",   "z",   "Zdar", "zz",    "ž",   "Žatec", "α",
    };
    // Comparing neighbours only is enough: a strict order between each adjacent pair gives the
    // whole order by transitivity.
    for (size_t i = 0; i + 1 < ordered.size(); ++i)
        EXPECT_LT(collation_key(ordered[i]), collation_key(ordered[i + 1]))
            << '"' << ordered[i] << "\" < \"" << ordered[i + 1] << '"';

    std::vector<std::string> shuffled = ordered;
    // A fixed seed keeps the shuffle repeatable. Sorting by key restores the list exactly only
    // because the keys above are all distinct.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::sort(shuffled.begin(), shuffled.end(), [](const std::string& a, const std::string& b) {
        return collation_key(a) < collation_key(b);
    });
    EXPECT_EQ(shuffled, ordered);
}

TEST(Collation, MarksCountOnlyAfterTheWholeWord) {
    // The first letter's acute loses against a later base letter.
    EXPECT_LT(collation_key("áa"), collation_key("ab"));
    EXPECT_LT(collation_key("ďa"), collation_key("db"));
    // Equal base letters: the first difference in marks decides, unmarked first.
    EXPECT_LT(collation_key("Časlav"), collation_key("Čáslav"));
    // The base letters d,a tie, and the first position where the marks differ is the first letter:
    // plain d against d with a caron, so "dá" sorts first.
    EXPECT_LT(collation_key("dá"), collation_key("ďa"));
    // Other Latin marks stay with the base letter.
    EXPECT_LT(collation_key("a"), collation_key("ä"));
    // The umlaut stays a mark on a: ä falls between a and b, not after z.
    EXPECT_LT(collation_key("ä"), collation_key("b"));
}

TEST(Collation, CaseNeverCounts) {
    const std::pair<const char*, const char*> same[] = {
        {"ČÁSLAV", "čáslav"}, {"Žatec", "žATEC"}, {"ŘEVNICE", "řevnice"}, {"ÚŮÝÍÉĚ", "úůýíéě"},
        {"CH", "ch"},         {"Ch", "cH"},       {"ĎŤŇ", "ďťň"},         {"ÄÖÜ", "äöü"},
        {"ĽŔĹ", "ľŕĺ"},       {"ŁŚŹŻ", "łśźż"},   {"ΑΒΓ", "αβγ"},         {"ЖЯ", "жя"},
    };
    for (const auto& [a, b] : same) {
        EXPECT_EQ(collation_key(a), collation_key(b)) << a << " / " << b;
        // equal_ignoring_case agrees with equal collation keys for every pair.
        EXPECT_TRUE(equal_ignoring_case(a, b)) << a << " / " << b;
    }
}

TEST(Collation, EqualKeysExactlyWhenEqualIgnoringCase) {
    // Marks, spaces, ß against ss, dotless i and malformed bytes keep the keys apart; "1" and
    // "1.0" compare as text, not as numbers.
    const std::pair<const char*, const char*> different[] = {
        {"Caslav", "Čáslav"}, {"Časlav", "Čáslav"}, {"e", "é"},   {"é", "ě"},  {"u", "ů"},
        {"ú", "ů"},           {"c h", "ch"},        {"a", "a "},  {"ss", "ß"}, {"i", "ı"},
        {"\xff", "\xfe"},     {"\xc3", "\xc3\xa1"}, {"1", "1.0"},
    };
    for (const auto& [a, b] : different) {
        EXPECT_NE(collation_key(a), collation_key(b)) << a << " / " << b;
        EXPECT_FALSE(equal_ignoring_case(a, b)) << a << " / " << b;
    }
    EXPECT_TRUE(equal_ignoring_case("Čáslav", "čÁSLAV"));
    EXPECT_TRUE(equal_ignoring_case("", ""));
}

// ---------------------------------------------------------------------------------------------
// Fixtures

void exec(sqlite3* db, const std::string& sql) {
    // Throws with SQLite's message and the failing SQL; the message buffer is copied and freed
    // first.
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg + " in " + sql);
    }
}

std::string day(int y, int m, int d) {
    // A serial day number as SQL text, for raw inserts into date fields.
    return std::to_string(serial_from_ymd(y, m, d));
}
std::string clock(int h, int m) {
    // A fraction of a day: 9:03 is 32580 s, and 32580 / 86400 ≈ 0.3770833.
    return format_float_text((h * 3600 + m * 60) / 86400.0);
}

// A data file made with raw SQL in the temporary folder, removed at the end.
class TempFile {
  public:
    explicit TempFile(const std::string& sql) {
        // The counter gives each TempFile in the process a distinct name; an old file of that name
        // is removed first.
        static int counter = 0;
        path_ = (std::filesystem::temp_directory_path() /
                 ("horalun_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) +
                  ".tdb"))
                    .string();
        std::filesystem::remove(path_);
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        // If the SQL fails, the handle is closed before the error is rethrown.
        try {
            exec(db, sql);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        sqlite3_close(db);
    }
    ~TempFile() {
        std::error_code ec;
        // Restores owner permissions before removal, since a test makes the file read-only. The
        // error_code forms keep the destructor from throwing, and the rollback journal is removed
        // too.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove(path_, ec);
        std::filesystem::remove(path_ + "-journal", ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Persons with every field type; rowids 1..10 in this order. Hradec has only a name.
std::string persons_sql() {
    // Field types follow the declared column types. Row 1 stores its moment as an SQL sum of day
    // and clock. Row 10 repeats the name and date of row 1 for the tie tests. Chrudim holds the
    // largest word and an integer beyond 32 bits.
    auto row = [](const std::string& vals) { return "INSERT INTO lide VALUES (" + vals + ");"; };
    return "CREATE TABLE lide (jmeno VARCHAR(18), datum DATE, cas TIME, okamzik DATETIME,"
           " poznamka MEMO, letni BOOLEAN, delka FLOAT, pocet WORD, kod INTEGER);"
           "CREATE INDEX jmeno ON lide(jmeno COLLATE NOCASE);"
           "CREATE INDEX datum ON lide(datum);"
           "CREATE INDEX pocet ON lide(pocet);"
           "CREATE INDEX letni ON lide(letni);"
           "CREATE INDEX cas ON lide(cas);"
           "CREATE TABLE prazdna (a VARCHAR(5));" +
           row("'Novák', " + day(1966, 4, 24) + ", " + clock(9, 3) + ", " + day(1966, 4, 24) +
               " + " + clock(9, 3) + ", 'první řádek', 1, 14.25, 3, -7") +
           row("'čáslav', " + day(1800, 1, 1) + ", 0, " + day(1800, 1, 1) +
               ", NULL, 0, -0.5, 0, 0") +
           row("'Chrudim', " + day(2200, 12, 31) + ", " + clock(23, 59) + ", " + day(2200, 12, 31) +
               ", 'x', 1, 0.1, 65535, 9000000000") +
           row("'Caslav', " + day(2000, 2, 29) + ", " + clock(12, 0) + ", " + day(2000, 2, 29) +
               ", '', 0, 1e-3, 7, 1") +
           row("'Hradec', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL") +
           row("'Řevnice', " + day(1950, 3, 15) + ", 0, 0, NULL, 1, 2, 5, 2") +
           row("'ahoj', " + day(1990, 1, 1) + ", 0, 0, NULL, 0, 3, 5, 3") +
           row("'Žatec', " + day(2002, 2, 2) + ", 0, 0, NULL, 0, 4, 9, 4") +
           row("'Zdar', " + day(2003, 3, 3) + ", 0, 0, NULL, 0, 5, 11, 5") +
           row("'Novák', " + day(1966, 4, 24) + ", 0, 0, 'druhý', 0, 6, 12, 6");
}

class StoreTest : public ::testing::Test {
  protected:
    // file_ is declared before db_, so the file exists before it is opened and is removed only
    // after db_ is released.
    StoreTest() : file_(persons_sql()), db_(Database::open(file_.path())) {}

    // The key field of every record in the cursor's order, first to last.
    static std::vector<std::string> walk(Cursor& c, const char* field = "jmeno") {
        std::vector<std::string> out;
        // Leaves the cursor on the last record with eof set.
        for (c.first(); !c.eof(); c.next()) out.push_back(c.asText(field));
        return out;
    }

    TempFile file_;
    std::shared_ptr<Database> db_;
};

// ---------------------------------------------------------------------------------------------
// Opening

TEST(Database, MissingFileNotADatabaseAndMissingTableAreReported) {
    const std::string missing =
        (std::filesystem::temp_directory_path() / "horalun_nothing_here.tdb").string();
    try {
        Database::open(missing);
        FAIL() << "no error for a missing file";
    } catch (const TableError& e) {
        // The message quotes the path in Czech quotation marks and says that it does not exist.
        EXPECT_NE(std::string(e.what()).find("„" + missing + "“"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("neexistuje"), std::string::npos) << e.what();
    }
    // The failed open must not create an empty database the way a plain sqlite3_open would.
    EXPECT_FALSE(std::filesystem::exists(missing));  // never created

    const std::string text = missing + ".txt";
    // The text must be long enough for SQLite to read a header and reject it as no database.
    std::ofstream(text) << "tohle není databáze, jen text o nějaké délce, aby ho SQLite četl\n";
    EXPECT_THROW(Database::open(text), TableError);
    std::filesystem::remove(text);
    // A folder is refused too.
    EXPECT_THROW(Database::open(std::filesystem::temp_directory_path().string()), TableError);

    TempFile file("CREATE TABLE t (a VARCHAR(5));");
    auto db = Database::open(file.path());
    EXPECT_TRUE(db->writable());
    // Table names are matched without regard to case.
    EXPECT_TRUE(db->hasTable("T"));
    EXPECT_FALSE(db->hasTable("jmena"));
    try {
        Cursor c(db, "jmena");
        FAIL() << "no error for a missing table";
    } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("„jmena“"), std::string::npos) << e.what();
        // The error names both the table and the file.
        EXPECT_NE(std::string(e.what()).find(file.path()), std::string::npos) << e.what();
    }
}

TEST_F(StoreTest, ALockedFileIsReportedAsBusyNotAsAMissingTable) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.path().c_str(), &other), SQLITE_OK);
    // The exclusive transaction with a write keeps the lock held by the other connection.
    exec(other, "BEGIN EXCLUSIVE; UPDATE lide SET kod = kod;");
    // With no busy wait, opening fails at once instead of retrying until the lock is released.
    sqlite3_busy_timeout(db_->handle(), 0);
    try {
        Cursor c(db_, "prazdna");
        ADD_FAILURE() << "no error while another program holds the file";
    } catch (const TableError& e) {
        // The lock must be reported as held by another program, not taken for a missing table.
        EXPECT_NE(std::string(e.what()).find("jiný program"), std::string::npos) << e.what();
    }
    exec(other, "ROLLBACK;");
    sqlite3_close(other);
    Cursor c(db_, "prazdna");  // once free, the table opens
    EXPECT_TRUE(c.isEmpty());
}

// Opens the write-protected file and checks it behaves read-only; true when it does.
bool opens_read_only(const std::string& path) {
    // Returns true when any step throws a TableError, so an edit that is refused counts as
    // read-only. Reaching the end means edit was allowed.
    try {
        auto db = Database::open(path);
        if (db->writable()) return false;
        Cursor c(db, "t");
        if (c.asText("a") != "x") return false;
        c.edit();
        return false;
    } catch (const TableError&) {
        return true;
    }
}

TEST(Database, WriteProtectedFileOpensReadOnly) {
    TempFile file("CREATE TABLE t (a VARCHAR(5)); INSERT INTO t VALUES ('x');");
    ::chmod(file.path().c_str(), 0444);
    // A non-root user cannot write a 0444 file, so the check runs in this process.
    if (::geteuid() != 0) {
        EXPECT_TRUE(opens_read_only(file.path()));
        return;
    }
    // Root may write any file, so the check runs in a child as an ordinary user.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child exits with 2 if it cannot drop privileges and with 1 if the file opened
        // writable. _exit skips the test framework's cleanup in the child.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(opens_read_only(file.path()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(StoreTest, FieldsAndIndexesComeFromTheFile) {
    Cursor c(db_, "lide");
    // The nine fields, their types, and the 18 from VARCHAR(18) are read from the file's schema.
    ASSERT_EQ(c.fields().size(), 9u);
    const std::pair<const char*, FieldType> expected[] = {
        {"jmeno", FieldType::String},  {"datum", FieldType::Date},
        {"cas", FieldType::Time},      {"okamzik", FieldType::DateTime},
        {"poznamka", FieldType::Memo}, {"letni", FieldType::Boolean},
        {"delka", FieldType::Float},   {"pocet", FieldType::Word},
        {"kod", FieldType::Integer},
    };
    for (size_t i = 0; i < c.fields().size(); ++i) {
        EXPECT_EQ(c.fields()[i].name, expected[i].first);
        EXPECT_EQ(c.fields()[i].type, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(c.fields()[0].size, 18);
    // Field names are matched without regard to case; an unknown name gives -1, but reading it
    // throws.
    EXPECT_EQ(c.fieldIndex("OKAMZIK"), 3);
    EXPECT_EQ(c.fieldIndex("nic"), -1);
    EXPECT_THROW(c.asText("nic"), TableError);
    // Positions outside 0..8 throw.
    EXPECT_THROW(c.asText(9), TableError);
    EXPECT_THROW(c.asText(-1), TableError);

    c.selectIndex("JMENO");
    // The name is stored as declared in the file, whatever case was asked for.
    EXPECT_EQ(c.activeIndex(), "jmeno");
    EXPECT_EQ(c.indexField(), "jmeno");
    try {
        c.selectIndex("podle_mesta");
        FAIL() << "no error for a missing index";
    } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("„podle_mesta“"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("„lide“"), std::string::npos);
    }
    // A failed selectIndex leaves the current index in place.
    EXPECT_EQ(c.activeIndex(), "jmeno");  // a failed selection changes nothing
}

// ---------------------------------------------------------------------------------------------
// Order and navigation

TEST_F(StoreTest, EndsOfTheTableKeepTheCursorOnTheLastOrFirstRecord) {
    Cursor c(db_, "lide");
    EXPECT_EQ(c.recordCount(), 10);
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_TRUE(c.bof());
    EXPECT_FALSE(c.eof());
    // prior at the first record stays there and keeps bof.
    c.prior();
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_TRUE(c.bof());
    c.next();
    EXPECT_FALSE(c.bof());
    EXPECT_EQ(c.asText("jmeno"), "čáslav");

    c.last();
    // eof means "on the last record": last() sets it without moving past the end.
    EXPECT_TRUE(c.eof());
    EXPECT_FALSE(c.bof());
    EXPECT_EQ(c.recNo(), 9);
    c.prior();
    EXPECT_FALSE(c.eof());
    EXPECT_EQ(c.recNo(), 8);
    c.next();
    EXPECT_FALSE(c.eof());  // moved onto the last record, not past it
    c.next();
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c.recNo(), 9);
    EXPECT_EQ(c.rowId(), 10);
    EXPECT_EQ(c.asText("poznamka"), "druhý");

    // moveTo clamps a position out of range to the first or last record.
    c.moveTo(100);
    EXPECT_EQ(c.recNo(), 9);
    EXPECT_TRUE(c.eof());
    c.moveTo(-5);
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_TRUE(c.bof());
    c.moveTo(4);
    EXPECT_EQ(c.asText("jmeno"), "Hradec");
    EXPECT_FALSE(c.bof() || c.eof());

    // A loop to the end sees each record once; so does one back to the beginning.
    EXPECT_EQ(walk(c).size(), 10u);
    int seen = 0;
    for (c.last(); !c.bof(); c.prior()) ++seen;
    EXPECT_EQ(seen, 10);

    int scrolls = 0;
    // afterScroll fires only when the record changes. From record 0, last moves to 9 (1), next
    // stays (none), and prior moves to 8 (2).
    c.afterScroll = [&] { ++scrolls; };
    c.last();
    c.next();  // stays on the last record: no scroll
    c.prior();
    EXPECT_EQ(scrolls, 2);
}

TEST_F(StoreTest, EmptyTableIsAtBothEnds) {
    Cursor c(db_, "prazdna");
    for (int step = 0; step < 5; ++step) {
        EXPECT_TRUE(c.eof());
        EXPECT_TRUE(c.bof());
        EXPECT_TRUE(c.isEmpty());
        // An empty table has position -1 and row id 0, and its reads give empty text and zero.
        // Every move leaves these unchanged.
        EXPECT_EQ(c.recNo(), -1);
        EXPECT_EQ(c.rowId(), 0);
        EXPECT_EQ(c.asText("a"), "");
        EXPECT_EQ(c.asInteger(0), 0);
        switch (step) {
            case 0:
                c.next();
                break;
            case 1:
                c.prior();
                break;
            case 2:
                c.last();
                break;
            case 3:
                c.first();
                break;
            default:
                break;
        }
    }
    // With no record there is nothing to remove, so remove throws.
    EXPECT_THROW(c.remove(), TableError);
}

TEST_F(StoreTest, TextIndexFollowsTheCzechAlphabetAndTiesFollowRowIds) {
    Cursor c(db_, "lide");
    c.moveTo(5);
    // Selecting an index returns the cursor to the first record in the new order.
    c.selectIndex("jmeno");
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_TRUE(c.bof());
    // Case is ignored and ch follows h, so Hradec comes before Chrudim. The two Nováks keep their
    // row-id order.
    EXPECT_EQ(walk(c), (std::vector<std::string>{"ahoj", "Caslav", "čáslav", "Hradec", "Chrudim",
                                                 "Novák", "Novák", "Řevnice", "Zdar", "Žatec"}));
    c.findKey("novák");
    EXPECT_EQ(c.rowId(), 1);
    c.next();
    EXPECT_EQ(c.rowId(), 10);

    // The empty name means row-id order. The walk ends on row id 10, the last Novák.
    c.selectIndex("");
    EXPECT_EQ(c.activeIndex(), "");
    EXPECT_EQ(walk(c).front(), "Novák");
    EXPECT_EQ(c.rowId(), 10);
}

TEST_F(StoreTest, NumberAndDateIndexesOrderByValueWithNullsFirst) {
    Cursor c(db_, "lide");
    c.selectIndex("datum");
    // The null date of Hradec sorts first.
    EXPECT_EQ(walk(c, "datum"), (std::vector<std::string>{"", "1.1.1800", "15.3.1950", "24.4.1966",
                                                          "24.4.1966", "1.1.1990", "29.2.2000",
                                                          "2.2.2002", "3.3.2003", "31.12.2200"}));
    c.selectIndex("pocet");
    EXPECT_EQ(walk(c, "pocet"),
              (std::vector<std::string>{"", "0", "3", "5", "5", "7", "9", "11", "12", "65535"}));
}

TEST_F(StoreTest, FindKeyOnTextIndexIgnoresCaseButNotMarks) {
    Cursor c(db_, "lide");
    c.selectIndex("jmeno");
    const struct {
        const char* key;
        const char* found;  // nullptr = no match
    } cases[] = {
        {"ČÁSLAV", "čáslav"},   {"caslav", "Caslav"}, {"Časlav", nullptr},
        {"chrudim", "Chrudim"}, {"ŽATEC", "Žatec"},   {"řevnice", "Řevnice"},
        {"Zdar ", nullptr},     {"Nov", nullptr},     {"", nullptr},
    };
    for (const auto& k : cases) {
        // Position 3 in name order is Hradec, which a failed search must leave in place.
        c.moveTo(3);
        EXPECT_EQ(c.findKey(k.key), k.found != nullptr) << k.key;
        EXPECT_EQ(c.asText("jmeno"), k.found ? k.found : "Hradec") << k.key;
        if (k.found) {
            EXPECT_FALSE(c.bof() || c.eof());
        }
    }
}

TEST_F(StoreTest, FindNearestMovesToTheFirstKeyNotBelow) {
    Cursor c(db_, "lide");
    c.selectIndex("jmeno");
    const std::pair<const char*, const char*> cases[] = {
        {"a", "ahoj"},     {"C", "Caslav"}, {"cb", "čáslav"}, {"čáslav", "čáslav"}, {"d", "Hradec"},
        {"hz", "Chrudim"}, {"i", "Novák"},  {"Ř", "Řevnice"}, {"ž", "Žatec"},
    };
    for (const auto& [key, found] : cases) {
        EXPECT_TRUE(c.findNearest(key)) << key;
        EXPECT_EQ(c.asText("jmeno"), found) << key;
        EXPECT_FALSE(c.eof()) << key;
    }
    // No key is that high: the result is false, and the cursor rests on the last record with eof
    // set.
    EXPECT_FALSE(c.findNearest("žz"));
    EXPECT_EQ(c.asText("jmeno"), "Žatec");
    EXPECT_TRUE(c.eof());

    c.selectIndex("datum");
    // The key is parsed as a date, so the search lands on the next date, 15.3.1950.
    EXPECT_TRUE(c.findNearest("1.1.1900"));
    EXPECT_EQ(c.asText("datum"), "15.3.1950");
    c.first();
    // A key that does not parse as a date leaves the cursor where it was.
    EXPECT_FALSE(c.findNearest("1.1.1966x"));  // no date: stays
    EXPECT_EQ(c.recNo(), 0);
}

TEST_F(StoreTest, FindKeyConvertsTheKeyToTheFieldType) {
    Cursor c(db_, "lide");
    c.selectIndex("datum");
    const struct {
        const char* index;
        const char* key;
        const char* found;
    } cases[] = {
        {"datum", "24.4.1966", "Novák"},    {"datum", "1.1.1800", "čáslav"},
        {"datum", "31.12.2200", "Chrudim"}, {"datum", "29.2.2000", "Caslav"},
        {"datum", "31.4.2024", nullptr},    {"datum", "29.2.2023", nullptr},
        {"datum", "25.4.1966", nullptr},    {"datum", "Novák", nullptr},
        {"pocet", "65535", "Chrudim"},      {"pocet", " 7 ", "Caslav"},
        {"pocet", "7.5", nullptr},          {"pocet", "sedm", nullptr},
        {"letni", "True", "Novák"},         {"letni", "false", "čáslav"},
        {"letni", "ano", nullptr},          {"cas", "9:03", "Novák"},
        {"cas", "9:03:00", "Novák"},        {"cas", "23:59", "Chrudim"},
        {"cas", "9:04", nullptr},
    };
    for (const auto& k : cases) {
        c.selectIndex(k.index);
        c.moveTo(4);
        const std::string before = c.asText("jmeno");
        EXPECT_EQ(c.findKey(k.key), k.found != nullptr) << k.index << " " << k.key;
        EXPECT_EQ(c.asText("jmeno"), k.found ? k.found : before) << k.index << " " << k.key;
    }
    c.selectIndex("");
    // Searching with no index selected throws.
    EXPECT_THROW(c.findKey("1"), TableError);  // no index to search
}

TEST_F(StoreTest, SeveralCursorsKeepTheirOwnOrderAndPosition) {
    Cursor a(db_, "lide");
    // The third argument opens the cursor read-only.
    Cursor b(db_, "lide", true);
    a.selectIndex("datum");
    ASSERT_TRUE(a.findKey("31.12.2200"));
    b.selectIndex("jmeno");
    ASSERT_TRUE(b.findKey("ahoj"));
    b.next();
    EXPECT_EQ(a.asText("jmeno"), "Chrudim");
    EXPECT_EQ(b.asText("jmeno"), "Caslav");
    a.prior();
    EXPECT_EQ(a.asText("datum"), "3.3.2003");
    EXPECT_EQ(b.asText("jmeno"), "Caslav");
    EXPECT_EQ(a.activeIndex(), "datum");
    EXPECT_EQ(b.activeIndex(), "jmeno");
}

TEST_F(StoreTest, CursorsOnOneIndexShareItsOrderUntilAWrite) {
    Cursor a(db_, "lide");
    a.selectIndex("jmeno");
    Cursor b(db_, "lide", true);
    // b's order is taken from the one a built for the same index, so both walks match.
    b.selectIndex("jmeno");  // takes the order a read
    EXPECT_EQ(walk(b), walk(a));
    a.insert();
    a.setText("jmeno", "Aš");
    a.post();
    // A new cursor sees the written row at once; an open one after its refresh.
    Cursor c(db_, "lide", true);
    c.selectIndex("jmeno");
    EXPECT_EQ(walk(c), walk(a));
    const int before = b.recordCount();
    // b only sees the row a wrote after refresh, which raises its count by one.
    b.refresh();
    EXPECT_EQ(b.recordCount(), before + 1);
    EXPECT_EQ(walk(b), walk(a));
}

// ---------------------------------------------------------------------------------------------
// Field access

TEST_F(StoreTest, FieldsReadAsEveryTypeByNameAndPosition) {
    Cursor c(db_, "lide");
    ASSERT_EQ(c.rowId(), 1);
    const std::pair<const char*, const char*> texts[] = {
        {"jmeno", "Novák"},
        {"datum", "24.4.1966"},
        {"cas", "9:03:00"},
        {"okamzik", "24.4.1966 9:03:00"},
        {"poznamka", "první řádek"},
        {"letni", "True"},
        {"delka", "14.25"},
        {"pocet", "3"},
        {"kod", "-7"},
    };
    // Reading by name and by position gives the same text. Dates show as d.m.yyyy, times as
    // h:mm:ss, booleans as True or False.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(c.asText(texts[i].first), texts[i].second);
        EXPECT_EQ(c.asText(i), texts[i].second);
    }
    const double date = serial_from_ymd(1966, 4, 24);
    EXPECT_EQ(c.asDateTime("datum"), date);
    // A date-time is the day serial plus the fraction of the day: 9:03 adds 543 / 1440.
    EXPECT_NEAR(c.asDateTime("okamzik"), date + (9 * 60 + 3) / 1440.0, 1e-9);
    EXPECT_NEAR(c.asDateTime(2), (9 * 60 + 3) / 1440.0, 1e-9);
    EXPECT_TRUE(c.asBoolean("letni"));
    EXPECT_EQ(c.asFloat("delka"), 14.25);
    // A float read as an integer goes to the nearest whole number; 14.25 gives 14.
    EXPECT_EQ(c.asInteger("delka"), 14);
    EXPECT_EQ(c.asInteger("pocet"), 3);
    EXPECT_EQ(c.asFloat(7), 3.0);
    EXPECT_EQ(c.asInteger("kod"), -7);
    EXPECT_EQ(c.asInteger("letni"), 1);
    EXPECT_FALSE(c.isNull("poznamka"));

    // The format is shared by every cursor on db_. This one writes 14.25 as 14,25, so the default
    // is restored right after.
    db_->set_format(TextFormat{'.', ','});
    EXPECT_EQ(c.asText("delka"), "14,25");
    db_->set_format(TextFormat{});

    c.next();  // čáslav: dates before 1900, false, negative float
    EXPECT_EQ(c.asText("datum"), "1.1.1800");
    EXPECT_EQ(c.asText("cas"), "0:00:00");
    // A moment with no time part shows only the date.
    EXPECT_EQ(c.asText("okamzik"), "1.1.1800");
    EXPECT_EQ(c.asText("letni"), "False");
    EXPECT_FALSE(c.asBoolean(5));
    EXPECT_EQ(c.asText("delka"), "-0.5");
    EXPECT_TRUE(c.isNull("poznamka"));
    c.next();  // Chrudim: the largest word and an integer beyond 32 bits
    EXPECT_EQ(c.asInteger("pocet"), 65535);
    EXPECT_EQ(c.asInteger("kod"), 9000000000LL);
    EXPECT_EQ(c.asText("cas"), "23:59:00");

    c.moveTo(4);  // Hradec: nulls read as empty, zero and false
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(c.asText(i), "") << i;
        EXPECT_EQ(c.asInteger(i), 0) << i;
        EXPECT_EQ(c.asFloat(i), 0.0) << i;
        EXPECT_FALSE(c.asBoolean(i)) << i;
        EXPECT_EQ(c.asDateTime(i), 0.0) << i;
    }
    EXPECT_TRUE(c.isNull("DATUM"));
    // A text that is not a number throws when read as a number, while a null field reads as zero.
    EXPECT_THROW(c.asInteger("jmeno"), TableError);  // "Hradec" is no number
    EXPECT_THROW(c.asFloat("jmeno"), TableError);
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST_F(StoreTest, PostLeavesTheCursorOnTheWrittenRecordInItsOrder) {
    Cursor c(db_, "lide");
    int posts = 0, inserts = 0;
    c.afterPost = [&] { ++posts; };
    c.afterInsert = [&] { ++inserts; };
    c.selectIndex("jmeno");
    ASSERT_TRUE(c.findKey("Zdar"));
    const long long row = c.rowId();
    // Setters outside edit or insert state throw.
    EXPECT_THROW(c.setText("jmeno", "Adam"), TableError);  // not editing
    c.edit();
    EXPECT_EQ(c.state(), Cursor::State::Edit);
    c.setText("jmeno", "Adam");
    c.setText("datum", "1.2.2003");
    // Position 6 is the float field delka.
    c.setText(6, "7.5");
    EXPECT_EQ(c.asText("jmeno"), "Adam");  // reads show the pending values
    c.post();
    EXPECT_EQ(c.state(), Cursor::State::Browse);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(c.rowId(), row);
    // After the post the cursor follows the record to its new place in name order: Adam is now
    // first.
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_EQ(c.asText("datum"), "1.2.2003");
    EXPECT_EQ(c.asFloat("delka"), 7.5);

    c.insert();
    EXPECT_EQ(c.state(), Cursor::State::Insert);
    EXPECT_EQ(c.asText("jmeno"), "");
    c.setText("jmeno", "Lucie");
    c.setText("datum", "24.4.1966");
    c.setText("cas", "9:03");
    c.setText("okamzik", "24.4.1966 9:03");
    c.setText("letni", "True");
    c.setText("pocet", "65535");
    c.setText("kod", "-12");
    c.setText("poznamka", "řádek\nna dva");
    c.post();
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(c.recordCount(), 11);
    EXPECT_EQ(c.asText("jmeno"), "Lucie");
    // In name order Lucie follows Adam, ahoj, Caslav, čáslav, Hradec and Chrudim, which puts it at
    // position 6.
    EXPECT_EQ(c.recNo(), 6);  // after Chrudim, before Novák
    c.prior();
    EXPECT_EQ(c.asText("jmeno"), "Chrudim");

    // What was posted reads back through a fresh cursor with its types.
    Cursor d(db_, "lide");
    // In row-id order the last record is the new row 11.
    d.last();
    EXPECT_EQ(d.asText("okamzik"), "24.4.1966 9:03:00");
    EXPECT_TRUE(d.asBoolean("letni"));
    EXPECT_EQ(d.asInteger("pocet"), 65535);
    EXPECT_EQ(d.asInteger("kod"), -12);
    EXPECT_EQ(d.asText("poznamka"), "řádek\nna dva");
    EXPECT_EQ(d.asText("cas"), "9:03:00");
}

TEST_F(StoreTest, TextThatDoesNotConvertThrowsAndKeepsThePendingValue) {
    Cursor c(db_, "lide");
    c.edit();
    const struct {
        const char* field;
        const char* text;
    } bad[] = {
        {"datum", "31.4.2024"}, {"datum", "24.4.1966 9:03"},
        {"cas", "25:00"},       {"okamzik", "x"},
        {"delka", "1,5"},       {"delka", "nan"},
        {"pocet", "65536"},     {"pocet", "-1"},
        {"pocet", "1.5"},       {"kod", "12abc"},
        {"letni", "ano"},
    };
    for (const auto& b : bad) {
        const std::string before = c.asText(b.field);
        try {
            c.setText(b.field, b.text);
            ADD_FAILURE() << b.field << " took " << b.text;
        } catch (const TableError& e) {
            // Each error names the field.
            EXPECT_NE(std::string(e.what()).find(std::string("„") + b.field + "“"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(c.asText(b.field), before) << b.field;
    }
    // An empty text sets a non-text field to null.
    c.setText("datum", "");  // an empty text clears a non-text field
    EXPECT_TRUE(c.isNull("datum"));
    // cancel drops the pending values, so the stored date reads again.
    c.cancel();
    EXPECT_EQ(c.asText("datum"), "24.4.1966");
}

TEST_F(StoreTest, TypedSettersStoreInTheFieldsOwnType) {
    Cursor c(db_, "lide");
    c.edit();
    // An integer set into a text field is stored as its text "42"; 6.6 set into a word is rounded
    // to 7.
    c.setInteger("jmeno", 42);
    c.setFloat("pocet", 6.6);
    c.setBoolean("letni", false);
    // The same moment gives the date field only its day, 31.3.2024, and the time field only its
    // fraction 0.75, which is 18:00:00.
    c.setDateTime("datum", serial_from_ymd(2024, 3, 31) + 0.75);  // a date keeps the day
    c.setDateTime("cas", serial_from_ymd(2024, 3, 31) + 0.75);    // a time keeps the clock
    c.setNull("delka");
    // 70000 exceeds a word and throws, but the values set before it stay pending and are posted.
    EXPECT_THROW(c.setInteger("pocet", 70000), TableError);
    c.post();
    Cursor d(db_, "lide");
    EXPECT_EQ(d.asText("jmeno"), "42");
    EXPECT_EQ(d.asInteger("pocet"), 7);
    EXPECT_EQ(d.asText("letni"), "False");
    EXPECT_EQ(d.asText("datum"), "31.3.2024");
    EXPECT_EQ(d.asText("cas"), "18:00:00");
    EXPECT_TRUE(d.isNull("delka"));
}

// Every typed read of a field as one text, "asText|asInteger|asFloat|asBoolean|asDateTime",
// with "!" for a read that throws.
std::string readings(const Cursor& c, const char* field) {
    auto attempt = [](auto read) -> std::string {
        try {
            return read();
        } catch (const TableError&) {
            return "!";
        }
    };
    // asBoolean is called without the try wrapper: these tests expect it never to throw.
    return attempt([&] { return c.asText(field); }) + "|" +
           attempt([&] { return std::to_string(c.asInteger(field)); }) + "|" +
           attempt([&] { return format_float_text(c.asFloat(field)); }) + "|" +
           (c.asBoolean(field) ? "1" : "0") + "|" +
           attempt([&] { return format_float_text(c.asDateTime(field)); });
}

// What each field type makes of each kind of stored value: numbers, texts (files written by
// other programs hold them in any field), values beyond the calendar.
TEST(StoreCells, StoredValuesReadAsEveryType) {
    // Raw SQL stores values no setter would accept, such as texts in number fields.
    TempFile file(
        "CREATE TABLE v (d DATE, t TIME, dt DATETIME, f FLOAT, w WORD, i INTEGER, b BOOLEAN,"
        " s VARCHAR(20), m MEMO); CREATE INDEX d ON v(d);");
    auto db = Database::open(file.path());
    const struct {
        const char* field;
        const char* stored;  // SQL
        const char* read;
    } cases[] = {
        {"d", "24221", "24.4.1966|24221|24221|1|24221"},
        {"d", "24221.75", "24.4.1966|24222|24221.75|1|24221.75"},
        {"d", "'24.4.1966'", "24.4.1966|!|24221|0|24221"},
        {"d", "'24.4.1966 9:03'", "24.4.1966 9:03|!|24221.377083333333|0|24221.377083333333"},
        {"d", "'9:03'", "9:03|!|!|0|0.3770833333333333"},
        {"d", "1e7", "1e+07|10000000|1e+07|1|1e+07"},
        {"t", "0.5", "12:00:00|1|0.5|1|0.5"},
        {"t", "1.25", "6:00:00|1|1.25|1|1.25"},
        {"t", "-0.25", "18:00:00|0|-0.25|1|-0.25"},
        {"t", "' 9:03 '", " 9:03 |!|0.3770833333333333|0|0.3770833333333333"},
        {"dt", "24221.376", "24.4.1966 9:01:26|24221|24221.376|1|24221.376"},
        {"dt", "'x'", "x|!|!|0|!"},
        {"f", "3", "3|3|3|1|3"},
        {"f", "'1,5'", "1,5|!|!|0|!"},
        {"f", "' '", " |!|!|0|0"},
        {"f", "''", "|0|0|0|0"},
        {"w", "7.5", "7.5|8|7.5|1|7.5"},
        {"w", "1e19", "1e+19|!|1e+19|1|1e+19"},
        {"i", "9000000000", "9000000000|9000000000|9e+09|1|9e+09"},
        {"i", "'12x'", "12x|!|!|0|!"},
        {"b", "'True'", "True|1|1|1|!"},
        {"b", "'yes'", "yes|!|!|1|!"},
        {"b", "2", "True|2|2|1|2"},
        {"b", "0.5", "True|1|0.5|1|0.5"},
        {"s", "'Novák'", "Novák|!|!|0|!"},
        {"s", "'12'", "12|12|12|1|!"},
        {"s", "'tRUE'", "tRUE|!|!|1|!"},
        {"m", "12", "12|12|12|1|12"},
        {"m", "1.5", "1.5|2|1.5|1|1.5"},
        {"m", "NULL", "|0|0|0|0"},
    };
    for (const auto& k : cases) {
        // Each case replaces the table's only row and opens a new read-only cursor, so no earlier
        // read is reused.
        exec(db->handle(), std::string("DELETE FROM v; INSERT INTO v (") + k.field + ") VALUES (" +
                               k.stored + ");");
        Cursor c(db, "v", true);
        EXPECT_EQ(readings(c, k.field), k.read) << k.field << " " << k.stored;
    }
    // The decimal separator of the file's format reads a stored text too.
    exec(db->handle(), "DELETE FROM v; INSERT INTO v (f) VALUES ('1,5');");
    // With the comma format, the stored text '1,5' reads as float 1.5, but it still fails as an
    // integer.
    db->set_format(TextFormat{'.', ','});
    Cursor c(db, "v", true);
    EXPECT_EQ(readings(c, "f"), "1,5|!|1.5|0|!");
    db->set_format(TextFormat{});

    // A date index orders stored texts by the date they name, others with the nulls first.
    exec(db->handle(),
         "DELETE FROM v; INSERT INTO v (d, s) VALUES (24221, 'a'), "
         "('1.1.1900', 'b'), (NULL, 'c'), ('x', 'd'), (24221.5, 'e');");
    Cursor k(db, "v", true);
    k.selectIndex("d");
    std::string order;
    for (k.first(); !k.eof(); k.next()) order += k.asText("s");
    EXPECT_EQ(order, "cdbae");
    EXPECT_TRUE(k.findKey("1.1.1900"));
    EXPECT_EQ(k.asText("s"), "b");
}

// What each setter stores in each field type, read back as text; "!" where it refuses.
TEST_F(StoreTest, SettersStoreInEveryFieldType) {
    const double moment = serial_from_ymd(1966, 4, 24) + 0.75;
    const struct {
        const char* field;
        // setText into a text field keeps the spaces, into a number field they are trimmed to 5,
        // and date and time fields refuse the text.
        const char* fromText;  // setText(" 5 ")
        // Serial 1 is 31.12.1899. Integer 5 gives 4.1.1900, float 2.5 gives 1.1.1900 at 12:00 in
        // the moment field, and true stores 1. Word and integer fields round 2.5 to 3 and the
        // moment's 24221.75 to 24222.
        const char* values;    // setInteger(5), setFloat(2.5), setBoolean(true), setDateTime
    } cases[] = {
        {"jmeno", " 5 ", "5|2.5|True|24.4.1966 18:00:00"},
        {"datum", "!", "4.1.1900|1.1.1900|31.12.1899|24.4.1966"},
        {"cas", "!", "0:00:00|12:00:00|0:00:00|18:00:00"},
        {"okamzik", "!", "4.1.1900|1.1.1900 12:00:00|31.12.1899|24.4.1966 18:00:00"},
        {"poznamka", " 5 ", "5|2.5|True|24.4.1966 18:00:00"},
        {"letni", "!", "True|True|True|True"},
        {"delka", "5", "5|2.5|1|24221.75"},
        {"pocet", "5", "5|3|1|24222"},
        {"kod", "5", "5|3|1|24222"},
    };
    Cursor c(db_, "lide");
    for (const auto& k : cases) {
        c.edit();
        std::string fromText = "!";
        try {
            // The setters run in a fixed order and each asText reads the pending value. cancel
            // clears the row for the next field.
            c.setText(k.field, " 5 ");
            fromText = c.asText(k.field);
        } catch (const TableError&) {
        }
        EXPECT_EQ(fromText, k.fromText) << k.field;
        std::string values;
        c.setInteger(k.field, 5);
        values += c.asText(k.field) + "|";
        c.setFloat(k.field, 2.5);
        values += c.asText(k.field) + "|";
        c.setBoolean(k.field, true);
        values += c.asText(k.field) + "|";
        c.setDateTime(k.field, moment);
        values += c.asText(k.field);
        EXPECT_EQ(values, k.values) << k.field;
        c.cancel();
    }
    // Values a field cannot hold are refused before anything is assigned.
    c.edit();
    // Range checks come before any assignment, so the word still reads its stored 3 after these
    // calls.
    EXPECT_THROW(c.setInteger("pocet", -1), TableError);
    EXPECT_THROW(c.setFloat("pocet", 65535.5), TableError);
    EXPECT_THROW(c.setFloat("kod", 1e19), TableError);
    EXPECT_THROW(c.setFloat("delka", std::numeric_limits<double>::infinity()), TableError);
    EXPECT_THROW(c.setDateTime("okamzik", 1e7), TableError);
    EXPECT_THROW(c.setDateTime("pocet", -1), TableError);
    EXPECT_EQ(c.asText("pocet"), "3");
    // A boolean takes any nonzero number as True, however large.
    c.setFloat("letni", 1e19);
    EXPECT_EQ(c.asText("letni"), "True");
    c.cancel();
}

TEST_F(StoreTest, CancelDropsPendingValuesAndNavigationPostsThem) {
    Cursor c(db_, "lide");
    c.insert();
    c.setText("jmeno", "Nikdo");
    // Cancelling an insert returns to the record that was current before it, the first in row-id
    // order.
    c.cancel();
    EXPECT_EQ(c.recordCount(), 10);
    EXPECT_EQ(c.asText("jmeno"), "Novák");

    c.edit();
    c.setText("poznamka", "změna");
    // Moving off a record in edit state posts it.
    c.next();  // leaving the record writes it
    EXPECT_EQ(c.state(), Cursor::State::Browse);
    Cursor d(db_, "lide");
    EXPECT_EQ(d.asText("poznamka"), "změna");
}

TEST_F(StoreTest, RemoveAsksFirstAndMovesToTheFollowingRecord) {
    Cursor c(db_, "lide");
    c.selectIndex("jmeno");
    bool allow = false;
    int asked = 0, deleted = 0;
    c.beforeDelete = [&] {
        ++asked;
        return allow;
    };
    c.afterDelete = [&] { ++deleted; };
    ASSERT_TRUE(c.findKey("chrudim"));
    // beforeDelete returning false makes remove do nothing, without an error.
    c.remove();  // refused: nothing happens, no error
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(c.recordCount(), 10);
    EXPECT_EQ(c.asText("jmeno"), "Chrudim");

    allow = true;
    c.remove();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(c.recordCount(), 9);
    // After a delete the cursor is on the record that followed in index order: Chrudim is followed
    // by Novák.
    EXPECT_EQ(c.asText("jmeno"), "Novák");
    EXPECT_FALSE(c.findKey("Chrudim"));

    c.last();
    // Deleting the last record leaves the cursor on the new last one, with eof set.
    c.remove();  // the last record: the new last one follows
    EXPECT_EQ(c.asText("jmeno"), "Zdar");
    EXPECT_TRUE(c.eof());

    Cursor d(db_, "lide");
    EXPECT_EQ(d.recordCount(), 8);
    // Deleting everything in a loop ends on an empty table.
    while (!d.isEmpty()) d.remove();
    EXPECT_TRUE(d.eof() && d.bof());
    EXPECT_EQ(d.recNo(), -1);
}

TEST_F(StoreTest, ReadOnlyCursorRefusesWritesUntilSwitched) {
    Cursor c(db_, "lide", true);
    EXPECT_TRUE(c.readOnly());
    // Every kind of write on a read-only cursor throws with the table name, and the count and
    // state stay unchanged.
    const std::function<void()> writes[] = {[&] { c.edit(); }, [&] { c.insert(); },
                                            [&] { c.remove(); }, [&] { c.emptyTable(); }};
    for (const auto& w : writes) {
        try {
            w();
            ADD_FAILURE() << "a read-only cursor wrote";
        } catch (const TableError& e) {
            EXPECT_NE(std::string(e.what()).find("„lide“"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(c.recordCount(), 10);
    EXPECT_EQ(c.state(), Cursor::State::Browse);

    c.setReadOnly(false);
    c.edit();
    c.setText("jmeno", "Odemčeno");
    // Switching to read-only cancels the pending edit, so the stored name shows again.
    c.setReadOnly(true);  // locking drops the pending edit
    EXPECT_EQ(c.state(), Cursor::State::Browse);
    EXPECT_EQ(c.asText("jmeno"), "Novák");
    c.setReadOnly(false);
    c.edit();
    c.setText("jmeno", "Odemčeno");
    c.post();
    EXPECT_EQ(c.asText("jmeno"), "Odemčeno");
}

TEST_F(StoreTest, EmptyTableDeletesEveryRow) {
    Cursor c(db_, "lide");
    Cursor other(db_, "lide");
    c.emptyTable();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.eof() && c.bof());
    // Another cursor sees the emptied table only after refresh.
    other.refresh();
    EXPECT_EQ(other.recordCount(), 0);
    c.insert();
    c.setText("jmeno", "Nový");
    c.post();
    EXPECT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c.recNo(), 0);
}

// Rows another connection to the file sees, as another program would.
int rows_on_file(const std::string& path, const char* table) {
    sqlite3* other = nullptr;
    // A separate read-only connection sees only committed rows. -1 means the count could not be
    // read.
    sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, ("SELECT count(*) FROM " + std::string(table)).c_str(), -1, &st,
                       nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(other);
    return n;
}

TEST(StoreBatch, WritesReachTheFileAtTheCommitsAndAFailedOneUndoesOnlyItself) {
    // The CHECK constraint lets a post fail inside SQLite.
    TempFile file("CREATE TABLE t (a VARCHAR(5), b INTEGER CHECK (b < 10));");
    auto db = Database::open(file.path());
    Cursor c(db, "t");
    auto add = [&](int b) {
        c.insert();
        c.setText("a", "x");
        c.setInteger("b", b);
        c.post();
    };
    {
        // The batch holds writes back from other connections until commit, so the two posted rows
        // are not visible yet.
        WriteBatch batch(*db);
        add(1);
        add(2);
        EXPECT_EQ(rows_on_file(file.path(), "t"), 0);  // not committed yet
        // Only the failing post is undone. The insert stays pending until cancel, and both earlier
        // rows survive.
        EXPECT_THROW(add(20), TableError);             // breaks the check: only it is undone
        c.cancel();
        EXPECT_EQ(c.recordCount(), 2);
        batch.commit();
        EXPECT_EQ(rows_on_file(file.path(), "t"), 2);
        // The batch goes on after a commit. Rows 3 and 4 and the emptying stay invisible, so the
        // file still shows 2 rows.
        add(3);
        c.emptyTable();
        add(4);
        EXPECT_EQ(rows_on_file(file.path(), "t"), 2);
    }
    // The end of the batch commits the rest.
    EXPECT_EQ(rows_on_file(file.path(), "t"), 1);
    c.refresh();
    EXPECT_EQ(c.asInteger("b"), 4);
    // Without a batch every post is committed at once.
    add(5);
    EXPECT_EQ(rows_on_file(file.path(), "t"), 2);
}

TEST_F(StoreTest, CachedRowsFollowWritesThroughAnotherCursor) {
    Cursor reader(db_, "lide");
    Cursor writer(db_, "lide");
    reader.moveTo(2);
    EXPECT_EQ(reader.asText("jmeno"), "Chrudim");  // now cached
    writer.moveTo(2);
    writer.edit();
    writer.setText("jmeno", "Chrast");
    writer.post();
    // The reader's cached row shows the writer's post without a refresh.
    EXPECT_EQ(reader.asText("jmeno"), "Chrast");
    reader.next();
    EXPECT_EQ(reader.asText("jmeno"), "Caslav");

    // refresh() sees a new record and stays on the same one.
    reader.selectIndex("jmeno");
    ASSERT_TRUE(reader.findKey("Novák"));
    const long long row = reader.rowId();
    writer.insert();
    writer.setText("jmeno", "Adéla");
    writer.post();
    // The reader's count does not change until refresh. The refresh keeps the same row id, even
    // though its position moved down by one.
    EXPECT_EQ(reader.recordCount(), 10);
    reader.refresh();
    EXPECT_EQ(reader.recordCount(), 11);
    EXPECT_EQ(reader.rowId(), row);
    EXPECT_EQ(reader.asText("jmeno"), "Novák");
    reader.first();
    EXPECT_EQ(reader.asText("jmeno"), "Adéla");

    // A record deleted elsewhere: refresh keeps the position.
    reader.moveTo(3);
    writer.selectIndex("jmeno");
    writer.moveTo(3);
    ASSERT_EQ(writer.rowId(), reader.rowId());
    writer.remove();
    reader.refresh();
    // refresh keeps the position 3, which now holds the record that followed the deleted one.
    EXPECT_EQ(reader.recNo(), 3);
    EXPECT_EQ(reader.asText("jmeno"), writer.asText("jmeno"));
}

// Many rows: the walk crosses blocks in both directions, in row id and in key order.
TEST(StoreBlocks, WalksThroughManyRowsInEitherDirection) {
    // k = 1500 - n, so the k index runs opposite to the row ids. Deleting multiples of 97 leaves
    // gaps in the ids.
    std::string sql =
        "CREATE TABLE t (n INTEGER, s VARCHAR(10), k FLOAT); CREATE INDEX k ON t(k); BEGIN;";
    const int rows = 1500;
    for (int i = 1; i <= rows; ++i)
        sql += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'r" + std::to_string(i) + "', " +
               std::to_string(rows - i) + ");";
    sql += "DELETE FROM t WHERE n % 97 = 0; COMMIT;";  // gaps in the row ids
    TempFile file(sql);
    auto db = Database::open(file.path());
    Cursor c(db, "t");
    std::vector<long long> expected;
    for (int i = 1; i <= rows; ++i)
        if (i % 97) expected.push_back(i);
    ASSERT_EQ(c.recordCount(), int(expected.size()));

    std::vector<long long> seen;
    for (c.first(); !c.eof(); c.next()) {
        seen.push_back(c.asInteger(0));
        ASSERT_EQ(c.asText(1), "r" + std::to_string(seen.back()));
    }
    EXPECT_EQ(seen, expected);

    c.selectIndex("k");  // descending row ids
    seen.clear();
    // A backward walk in k order gives ascending n.
    for (c.last(); !c.bof(); c.prior()) seen.push_back(c.asInteger("n"));
    EXPECT_EQ(seen, expected);

    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i) {
        const int at = int(rng() % expected.size());
        c.moveTo(at);
        // Position at in k order holds the row at the mirrored place of the row-id list.
        ASSERT_EQ(c.asInteger("n"), expected[expected.size() - 1 - size_t(at)]);
    }
    // k = 0 belongs to the last row, n = 1500.
    ASSERT_TRUE(c.findKey("0"));
    EXPECT_EQ(c.asText("n"), "1500");
}

// Counts the work of each statement the store runs while it is installed, so that a query
// which sorts or walks the whole table instead of seeking through the index shows.
class StatementWork {
  public:
    explicit StatementWork(sqlite3* db) : db_(db) {
        // The profile callback runs as each statement finishes. Reading the counters with reset 1
        // makes every figure count one run.
        sqlite3_trace_v2(db_, SQLITE_TRACE_PROFILE, &StatementWork::profile, this);
    }
    // Removes the callback, which points at this object.
    ~StatementWork() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    int statements = 0;
    int sorts = 0;
    int maxSteps = 0;  // virtual machine steps of the busiest statement

  private:
    static int profile(unsigned, void* self, void* stmt, void*) {
        auto& w = *static_cast<StatementWork*>(self);
        auto* st = static_cast<sqlite3_stmt*>(stmt);
        ++w.statements;
        w.sorts += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 1);
        w.maxSteps = std::max(w.maxSteps, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1));
        return 0;
    }
    sqlite3* db_;
};

// A few thousand rows whose key order differs from their row ids, with equal keys (three rows
// per number, and texts equal but for case) and rows without a key. The number index collates
// NOCASE as the generator declares it; the text index collates Czech.
class ManyKeysTest : public ::testing::Test {
  protected:
    static constexpr int kRows = 3000;

    ManyKeysTest() : file_(make_sql()), db_(Database::open(file_.path())) {
        // The Czech index is created on the store's own connection, which knows the collation; the
        // raw connection that built the file does not register it.
        exec(db_->handle(), std::string("CREATE INDEX s ON t(s COLLATE ") + kCzechCollation + ")");
    }

    static std::string text_of_row(int i) {
        static const char* syllables[] = {"ča", "Ch", "ř", "a", "Á", "z", "Ž",
                                          "h",  "i",  "ě", "S", "š", "A", "cH"};
        std::string s;
        // The digits of i*7+3 in base 14 choose one to three syllables. Row 1 has v = 10 and two
        // syllables, "S" and then "ča", giving "Sča".
        for (int j = 0, v = i * 7 + 3; j < 1 + i % 3; ++j, v /= 14) s += syllables[v % 14];
        return s;
    }
    // Every 97th row is stored with null keys.
    static bool keyless(int i) { return i % 97 == 0; }
    // 7919 shares no factor with 1000, so rows 1..3000 hit each number 0..999 three times before
    // the keyless rows are dropped.
    static int number_of_row(int i) { return (i * 7919) % (kRows / 3); }

    static std::string make_sql() {
        std::string sql =
            "CREATE TABLE t (n INTEGER, k INTEGER, s VARCHAR(20));"
            "CREATE INDEX k ON t(k COLLATE NOCASE); BEGIN;";
        for (int i = 1; i <= kRows; ++i) {
            const bool none = keyless(i);
            sql += "INSERT INTO t VALUES (" + std::to_string(i) + ", " +
                   (none ? "NULL" : std::to_string(number_of_row(i))) + ", " +
                   (none ? "NULL" : "'" + text_of_row(i) + "'") + ");";
        }
        return sql + "COMMIT;";
    }

    // Row ids (= n) in the order of the index: rows without a key first, then by key and row id.
    struct Order {
        std::vector<long long> ids;
        std::vector<std::string> keys;  // the key's text, "" without one
    };
    static Order order_of(bool text) {
        std::vector<std::pair<std::string, int>> rows;  // sort key, row
        for (int i = 1; i <= kRows; ++i) {
            std::string sort;
            if (!keyless(i)) {
                char digits[16];
                std::snprintf(digits, sizeof digits, "%08d", number_of_row(i));
                // The "\x01" prefix puts keyed rows after the empty sort text of keyless ones.
                // Numbers are padded to eight digits so text order equals numeric order, and pair
                // comparison breaks ties by row.
                sort = "\x01" + (text ? collation_key(text_of_row(i)) : digits);
            }
            rows.emplace_back(sort, i);
        }
        std::sort(rows.begin(), rows.end());
        Order o;
        for (const auto& [sort, i] : rows) {
            o.ids.push_back(i);
            o.keys.push_back(keyless(i) ? ""
                             : text     ? text_of_row(i)
                                        : std::to_string(number_of_row(i)));
        }
        return o;
    }
    // Position of the first record whose key is not below `probe`.
    static size_t lower_bound(const Order& o, bool text, const std::string& probe) {
        for (size_t p = 0; p < o.ids.size(); ++p) {
            if (o.keys[p].empty()) continue;
            if (text ? collation_key(o.keys[p]) >= collation_key(probe)
                     : std::stod(o.keys[p]) >= std::stod(probe))
                return p;
        }
        return o.ids.size();
    }

    TempFile file_;
    std::shared_ptr<Database> db_;
};

TEST_F(ManyKeysTest, SeeksAndWalksFollowTheIndexOrderAcrossBlockEdges) {
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text index" : "number index");
        const Order o = order_of(text);
        const size_t n = o.ids.size();
        Cursor c(db_, "t", true);
        c.selectIndex(text ? "s" : "k");
        std::vector<long long> seen;
        for (c.first(); !c.eof(); c.next()) seen.push_back(c.rowId());
        EXPECT_EQ(seen, o.ids);
        seen.clear();
        for (c.last(); !c.bof(); c.prior()) seen.push_back(c.rowId());
        std::reverse(seen.begin(), seen.end());
        EXPECT_EQ(seen, o.ids);

        std::mt19937 rng(11);
        for (int probe = 0; probe < 40; ++probe) {
            const size_t from = size_t(rng() % n);
            std::string key = o.keys[from];
            // A keyless row gives a key low enough to find the first keyed row.
            if (key.empty()) key = text ? "a" : "0";
            if (probe % 4 == 1) key += text ? "z" : ".5";       // between two keys
            if (probe % 4 == 2) key = text ? "žžž" : "100000";  // beyond every key
            SCOPED_TRACE("key " + key);
            const size_t at = lower_bound(o, text, key);
            // No key that high: findNearest fails and leaves the cursor on the last record with
            // eof set.
            if (at == n) {
                EXPECT_FALSE(c.findNearest(key));
                EXPECT_TRUE(c.eof());
                EXPECT_EQ(c.rowId(), o.ids.back());
                continue;
            }
            ASSERT_TRUE(c.findNearest(key));
            ASSERT_EQ(c.rowId(), o.ids[at]);
            EXPECT_EQ(c.recNo(), int(at));
            // On across the block edges, then back past the starting point.
            size_t p = at;
            // Up to 300 steps forward, then back past the start until bof.
            for (int step = 0; step < 300 && p + 1 < n; ++step) {
                c.next();
                ASSERT_EQ(c.rowId(), o.ids[++p]);
            }
            for (int step = 0; step < 600; ++step) {
                c.prior();
                // At position 0, prior stays put and sets bof.
                if (p == 0) {
                    EXPECT_TRUE(c.bof());
                    break;
                }
                ASSERT_EQ(c.rowId(), o.ids[--p]);
            }
            EXPECT_EQ(c.recNo(), int(p));
        }

        // An exact search lands on the first of equal keys; a failed one stays put.
        const size_t dup = lower_bound(o, text, o.keys[n / 2]);
        // An exact search lands on the first of the equal keys, where lower_bound also points.
        ASSERT_TRUE(c.findKey(o.keys[n / 2]));
        EXPECT_EQ(c.rowId(), o.ids[dup]);
        // A missing key leaves the cursor on the found row.
        EXPECT_FALSE(c.findKey(text ? "chyba" : "1.5"));
        EXPECT_EQ(c.rowId(), o.ids[dup]);
    }
}

TEST_F(ManyKeysTest, PointLookupsSeekThroughTheIndex) {
    for (const char* index : {"k", "s"}) {
        SCOPED_TRACE(index);
        Cursor c(db_, "t", true);
        c.selectIndex(index);
        const Order o = order_of(std::string(index) == "s");
        StatementWork work(db_->handle());
        // Each exact search is followed by moves on both sides of it.
        for (size_t at : {size_t(40), o.ids.size() / 2, o.ids.size() - 3}) {
            ASSERT_TRUE(c.findKey(o.keys[at]));
            c.next();
            c.prior();
            c.prior();
        }
        c.findNearest(std::string(index) == "s" ? "žžž" : "100000");
        c.last();
        c.first();
        EXPECT_GT(work.statements, 0);
        // No statement sorted, and none took the thousands of steps a full scan of 3000 rows would
        // need.
        EXPECT_EQ(work.sorts, 0);
        // A walk through the table would take several steps per row.
        EXPECT_LT(work.maxSteps, 1000);
    }
}

TEST(StoreSeeks, WritesThroughAnotherCursorAreSeenOnTheNextMoveOrRead) {
    TempFile file(
        "CREATE TABLE t (n INTEGER, k INTEGER); CREATE INDEX k ON t(k);"
        "INSERT INTO t VALUES (1, 10), (2, 20), (3, 30), (4, 40);");
    auto db = Database::open(file.path());
    Cursor a(db, "t", true);
    Cursor b(db, "t");
    a.selectIndex("k");
    b.selectIndex("k");
    ASSERT_TRUE(a.findKey("20"));
    EXPECT_EQ(a.recordCount(), 4);

    b.insert();
    b.setInteger("n", 5);
    b.setInteger("k", 25);
    b.post();
    // A's count follows b's post with no refresh.
    EXPECT_EQ(a.recordCount(), 5);
    a.next();
    EXPECT_EQ(a.asInteger("k"), 25);

    // The record under the cursor deleted: the one that followed takes its place.
    ASSERT_TRUE(b.findKey("25"));
    b.remove();
    // The record under a was deleted elsewhere; a now reads the record that followed it.
    EXPECT_EQ(a.asInteger("k"), 30);
    EXPECT_FALSE(a.eof() || a.bof());
    a.prior();
    EXPECT_EQ(a.asInteger("k"), 20);

    // A new key moves the record in the order, and the cursor with it.
    ASSERT_TRUE(b.findKey("20"));
    b.edit();
    b.setInteger("k", 35);
    b.post();
    EXPECT_EQ(a.asInteger("n"), 2);
    // Row 2's key rises from 20 to 35, so a, still on it, is now at position 2 of 10, 30, 35, 40.
    EXPECT_EQ(a.recNo(), 2);  // 10, 30, 35, 40
    a.next();
    EXPECT_EQ(a.asInteger("k"), 40);
    a.prior();
    a.prior();
    EXPECT_EQ(a.asInteger("k"), 30);

    // The last record deleted under the cursor: the new last one, at the end.
    a.last();
    b.last();
    b.remove();
    EXPECT_EQ(a.asInteger("k"), 35);
    EXPECT_TRUE(a.eof());
    b.emptyTable();
    // After the table is emptied through b, a is empty, with row id 0 and position -1.
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.rowId(), 0);
    EXPECT_EQ(a.recNo(), -1);
}

TEST_F(StoreTest, CzechCollatedIndexIsSearchedInCzechOrderIgnoringCase) {
    // Created at run time through the store's connection, so the index uses the Czech collation.
    exec(db_->handle(),
         std::string("CREATE INDEX jmeno_cz ON lide(jmeno COLLATE ") + kCzechCollation + ")");
    Cursor c(db_, "lide");
    c.selectIndex("jmeno_cz");
    EXPECT_EQ(walk(c), (std::vector<std::string>{"ahoj", "Caslav", "čáslav", "Hradec", "Chrudim",
                                                 "Novák", "Novák", "Řevnice", "Zdar", "Žatec"}));
    const std::pair<const char*, const char*> exact[] = {
        {"ČÁSLAV", "čáslav"}, {"caslav", "Caslav"}, {"Časlav", nullptr}, {"chrudim", "Chrudim"},
        {"ŽATEC", "Žatec"},   {"novák", "Novák"},   {"Nov", nullptr},
    };
    for (const auto& [key, found] : exact) {
        c.first();
        EXPECT_EQ(c.findKey(key), found != nullptr) << key;
        EXPECT_EQ(c.asText("jmeno"), found ? found : "ahoj") << key;
    }
    ASSERT_TRUE(c.findKey("NOVÁK"));
    // Of the two Nováks, the search lands on row 1, the first in order.
    EXPECT_EQ(c.rowId(), 1);  // the first of equal keys
    EXPECT_TRUE(c.findNearest("hz"));
    EXPECT_EQ(c.asText("jmeno"), "Chrudim");
    EXPECT_FALSE(c.findNearest("žz"));
    EXPECT_EQ(c.asText("jmeno"), "Žatec");
    EXPECT_TRUE(c.eof());

    // Writes keep the index in the same order.
    c.insert();
    c.setText("jmeno", "Čechy");
    c.post();
    // Čechy sorts after čáslav, since á < e, and before Hradec, which puts it at position 3.
    EXPECT_EQ(c.recNo(), 3);  // after čáslav, before Hradec
    c.prior();
    EXPECT_EQ(c.asText("jmeno"), "čáslav");
}

TEST(StoreClose, ClosedCursorRefusesAccessAndReopens) {
    TempFile file("CREATE TABLE t (a VARCHAR(5)); INSERT INTO t VALUES ('x'), ('y');");
    Cursor c(Database::open(file.path()), "t");
    c.next();
    // Every read and move on a closed cursor throws.
    c.close();
    EXPECT_FALSE(c.isOpen());
    EXPECT_THROW(c.asText("a"), TableError);
    EXPECT_THROW(c.next(), TableError);
    // Reopening starts at the first record again, not at the one the cursor left.
    c.open();
    EXPECT_EQ(c.recNo(), 0);
    EXPECT_EQ(c.asText("a"), "x");
}

}  // namespace
}  // namespace horalun
