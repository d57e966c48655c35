// Checks of the data.tdb that horalun-data generated in the program's folder: the ephemeris
// against the Swiss Ephemeris, the summer-time periods, the settings row, the schema, reruns on
// a copy of the file, and the tool's handling of damaged files and bad arguments.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <swephexp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/table_layouts.h"
#include "data/text_format.h"
#include "tools/horalun_data/degree_texts.h"
#include "tools/horalun_data/generator_error.h"
#include "tools/horalun_data/sqlite_file.h"

#include "tests/tools/generator_run.h"

namespace horalun {
namespace {

namespace fs = std::filesystem;

// Owns one sqlite3 connection for a test. Errors become gtest failures rather than exceptions, so
// the test goes on and reports every mismatch.
class Db {
  public:
    // Read-write mode is opened without SQLITE_OPEN_CREATE, so a path with no file fails instead
    // of creating an empty database.
    explicit Db(const std::string& path, bool readOnly = true) {
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, and sqlite3_close accepts null,
    // so closing here is correct in every case.
    ~Db() { sqlite3_close(db_); }
    // Copying is forbidden so that two objects never close the same handle.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs one or more statements with no row callback. The error text belongs to SQLite and is
    // released with sqlite3_free.
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "");
            sqlite3_free(error);
        }
    }
    // Every row as texts; a null reads as nullopt.
    std::vector<std::vector<std::optional<std::string>>> rows(const std::string& sql) {
        std::vector<std::vector<std::optional<std::string>>> result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto& row = result.emplace_back();
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // A SQL NULL yields a null pointer, and numbers are converted to text. That is why
                // callers parse dates and counts with stod or stoi.
                const auto* text = sqlite3_column_text(stmt, i);
                if (text)
                    row.emplace_back(reinterpret_cast<const char*>(text));
                else
                    row.emplace_back(std::nullopt);
            }
        }
        sqlite3_finalize(stmt);
        return result;
    }
    std::string value(const std::string& sql) {
        const auto r = rows(sql);
        return r.empty() || r[0].empty() ? "<none>" : r[0][0].value_or("<null>");
    }
    // The table name is double-quoted as an SQL identifier, and the count(*) text is parsed back
    // into a number.
    long long count(const std::string& table) {
        return std::stoll(value("SELECT count(*) FROM \"" + table + "\""));
    }

  private:
    sqlite3* db_ = nullptr;
};

// ---- efemeris ----

constexpr int kDays = 146462;
// Julian day at 0 h UT of serial 0, the day 30.12.1899 that expected_weekday counts from. Adding a
// serial gives that day's Julian day.
constexpr double kJulianDayOfSerialZero = 2415018.5;

// One ephemeris column: its field, the Swiss Ephemeris body computed for it, the unit its text is
// rounded to, and whether a trailing R may mark backward motion.
struct ColumnCase {
    const char* field;
    int body;
    double unitDegrees;  // the rounding unit of the text
    bool marksRetrograde;
};

// The sun is kept to arcseconds and every other body to arcminutes. s_uzel and uzel are both
// checked against SE_MEAN_NODE.
const ColumnCase kColumns[] = {
    {"slunce", SE_SUN, 1.0 / 3600, false},    {"mesic", SE_MOON, 1.0 / 60, false},
    {"merkur", SE_MERCURY, 1.0 / 60, true},   {"venuse", SE_VENUS, 1.0 / 60, true},
    {"mars", SE_MARS, 1.0 / 60, true},        {"jupiter", SE_JUPITER, 1.0 / 60, true},
    {"saturn", SE_SATURN, 1.0 / 60, true},    {"uran", SE_URANUS, 1.0 / 60, true},
    {"neptun", SE_NEPTUNE, 1.0 / 60, true},   {"pluto", SE_PLUTO, 1.0 / 60, true},
    {"s_uzel", SE_MEAN_NODE, 1.0 / 60, true}, {"pravy_uzel", SE_TRUE_NODE, 1.0 / 60, true},
    {"uzel", SE_MEAN_NODE, 1.0 / 60, true},   {"lilith", SE_MEAN_APOG, 1.0 / 60, true},
    {"chiron", SE_CHIRON, 1.0 / 60, true},
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
// Reads the two characters at `at` and `at + 1` as a number ("07" gives 7) without checking that
// they are digits.
int two_digits(const std::string& s, size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// "DDsMM" (+ "'SS" when withSeconds) (+ "R" when allowed): the longitude, or nullopt when the
// text does not have that shape.
std::optional<double> parse_position(const std::string& s, bool withSeconds, bool* retrograde) {
    // "DDsMM'SS" is 8 characters and "DDsMM" is 5. One more character is allowed only as a final
    // 'R', and only when the caller asks for the direction.
    const size_t core = withSeconds ? 8 : 5;
    if (s.size() != core && !(retrograde && s.size() == core + 1 && s.back() == 'R'))
        return std::nullopt;
    // The sign letter must be one of the twelve letters a to l.
    if (!is_digit(s[0]) || !is_digit(s[1]) || s[2] < 'a' || s[2] > 'l' || !is_digit(s[3]) ||
        !is_digit(s[4]))
        return std::nullopt;
    if (withSeconds && (s[5] != '\'' || !is_digit(s[6]) || !is_digit(s[7]))) return std::nullopt;
    const int deg = two_digits(s, 0), min = two_digits(s, 3),
              sec = withSeconds ? two_digits(s, 6) : 0;
    // Degrees within a sign run 0 to 29, and minutes and seconds run 0 to 59.
    if (deg > 29 || min > 59 || sec > 59) return std::nullopt;
    // Called only after the shape checks, so the direction is never set for text that is rejected.
    if (retrograde) *retrograde = s.size() == core + 1;
    // Sign index times 30 plus the position within the sign: "15c30" gives 2 * 30 + 15 + 30/60 =
    // 75.5 degrees.
    return (s[2] - 'a') * 30.0 + deg + min / 60.0 + sec / 3600.0;
}

// The longitude at 0 h UT; `theory` tells which one the library used.
double swe_longitude(int serial, int body, int flags = SEFLG_SWIEPH, int* theory = nullptr) {
    // swe_calc_ut fills six values, and the first is the ecliptic longitude.
    double xx[6] = {};
    char error[AS_MAXCH] = "";
    // The return value is the set of flags actually used, or negative on error, which the EXPECT
    // reports together with the library's message.
    const int used = swe_calc_ut(kJulianDayOfSerialZero + serial, body, flags, xx, error);
    EXPECT_GE(used, 0) << error;
    // Keeps only the ephemeris bits, so a later call can repeat the same theory.
    if (theory) *theory = used & (SEFLG_SWIEPH | SEFLG_MOSEPH);
    return xx[0];
}

// Signed difference folded into (-180, 180]: a = 1, b = 359 gives fmod(-358, 360) = -358, then
// -358 + 360 = 2.
double circular_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

// Serial 0 is 30.12.1899. c_encoding counts from Sunday as 0, so serial 1 (31.12.1899, a Sunday)
// gives "N" and serial 2 gives "P".
std::string expected_weekday(int serial) {
    using namespace std::chrono;
    const sys_days day = sys_days{year{1899} / 12 / 30} + days{serial};
    static const char* letters[] = {"N", "P", "Ú", "S", "Č", "P", "S"};  // from Sunday
    return letters[weekday{day}.c_encoding()];
}

// The ephemeris path is set once per suite and swe_close runs once at its end. Each test opens the
// generated file read-only through its own Db.
class GeneratedData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { swe_set_ephe_path("/usr/share/libswe/ephe"); }
    static void TearDownTestSuite() { swe_close(); }
    Db db{HORALUN_DATA_FILE};
};

// Row order must give consecutive serials with no gaps, and every day must carry its weekday
// letter.
TEST_F(GeneratedData, EphemerisHasEveryDayFrom1800To2200) {
    const auto rows = db.rows("SELECT datum, den FROM efemeris ORDER BY rowid");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kDays));
    const int first = serial_from_ymd(1800, 1, 1);
    // Confirms that kDays spans exactly 1.1.1800 through 31.12.2200.
    EXPECT_EQ(serial_from_ymd(2200, 12, 31), first + kDays - 1);
    for (int i = 0; i < kDays; ++i) {
        // stod accepts both an integer text and a real text such as "12345.0", so the test does
        // not depend on how datum is stored.
        ASSERT_EQ(std::stod(rows[i][0].value_or("0")), first + i) << "row " << i;
        ASSERT_EQ(rows[i][1].value_or(""), expected_weekday(first + i)) << "row " << i;
    }
}

// Checks only the shape and ranges of every text, not their values, and counts how many days each
// column marks as retrograde.
TEST_F(GeneratedData, EphemerisTextsAreWellFormed) {
    std::string select = "SELECT sidt";
    for (const auto& c : kColumns) select += std::string(", ") + c.field;
    const auto rows = db.rows(select + " FROM efemeris ORDER BY rowid");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kDays));
    std::map<std::string, int> retrogradeDays;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string sidt = rows[i][0].value_or("");
        // The sidereal time must read "HH:MM:SS" with hours below 24.
        ASSERT_TRUE(sidt.size() == 8 && sidt[2] == ':' && sidt[5] == ':' &&
                    two_digits(sidt, 0) < 24 && two_digits(sidt, 3) < 60 &&
                    two_digits(sidt, 6) < 60)
            << "row " << i << " sidt " << sidt;
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            const std::string text = rows[i][c + 1].value_or("");
            bool retrograde = false;
            // Only a unit finer than an arcminute, which here is the sun, expects the seconds
            // part.
            ASSERT_TRUE(parse_position(text, kColumns[c].unitDegrees < 1.0 / 60,
                                       kColumns[c].marksRetrograde ? &retrograde : nullptr))
                << "row " << i << " " << kColumns[c].field << " \"" << text << "\"";
            // Adds 0 or 1 for each day, so each entry ends up as a number of days.
            retrogradeDays[kColumns[c].field] += retrograde;
        }
    }
    // The mean node always moves backward; the true node and Mercury only at times.
    EXPECT_EQ(retrogradeDays["s_uzel"], kDays);
    EXPECT_EQ(retrogradeDays["uzel"], kDays);
    // These bounds only require that the true node is retrograde on most days but not on all of
    // them.
    EXPECT_GT(retrogradeDays["pravy_uzel"], kDays / 2);
    EXPECT_LT(retrogradeDays["pravy_uzel"], kDays);
    EXPECT_GT(retrogradeDays["merkur"], kDays / 10);
    EXPECT_LT(retrogradeDays["merkur"], kDays / 4);
}

// Compares a sample of days with values computed on the spot, allowing for the rounding of each
// stored text.
TEST_F(GeneratedData, SampledDaysMatchTheSwissEphemeris) {
    std::string select = "SELECT datum, sidt";
    for (const auto& c : kColumns) select += std::string(", ") + c.field;
    // Every 61st day, the first and the last (whose next day is 1.1.2201).
    const auto rows = db.rows(select + " FROM efemeris WHERE (rowid - 1) % 61 = 0 OR rowid = " +
                              std::to_string(kDays) + " ORDER BY rowid");
    // The remainders 0, 61, ..., 146461 give 2402 sampled rows, and the last of them is the final
    // day.
    ASSERT_GT(rows.size(), 2000u);
    int retrogradeSeen = 0;
    for (const auto& row : rows) {
        const int serial = static_cast<int>(std::stod(row[0].value_or("0")));
        const std::string day = format_date_text(serial);
        const std::string sidt = row[1].value_or("");
        const double hours =
            two_digits(sidt, 0) + two_digits(sidt, 3) / 60.0 + two_digits(sidt, 6) / 3600.0;
        // swe_sidtime returns hours. std::remainder folds the difference into [-12, 12], so
        // 23:59:59 against 0:00:00 counts as 1 second, not 24 hours.
        const double sidDiff =
            std::remainder(hours - swe_sidtime(kJulianDayOfSerialZero + serial), 24.0);
        // The text is kept to whole seconds, so half a second is the most that correct rounding
        // can differ.
        EXPECT_LE(std::abs(sidDiff) * 3600, 0.5 + 1e-6) << day << " sidt " << sidt;
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            const auto& col = kColumns[c];
            const std::string text = row[c + 2].value_or("");
            bool retrograde = false;
            const auto lon = parse_position(text, col.unitDegrees < 1.0 / 60,
                                            col.marksRetrograde ? &retrograde : nullptr);
            ASSERT_TRUE(lon) << day << " " << col.field << " " << text;
            int theory = 0;
            const double exact = swe_longitude(serial, col.body, SEFLG_SWIEPH, &theory);
            // Rounding to the nearest unit leaves at most half a unit of error, and 1e-9 absorbs
            // floating-point noise.
            EXPECT_LE(std::abs(circular_difference(*lon, exact)), col.unitDegrees / 2 + 1e-9)
                << day << " " << col.field << " " << text << " exact " << exact;
            if (col.marksRetrograde) {
                // The direction compares values of one theory (1.1.1800 may lack the files).
                const double next = swe_longitude(serial + 1, col.body, theory);
                // A body is marked R exactly when its longitude decreases between this day and the
                // next.
                EXPECT_EQ(retrograde, circular_difference(next, exact) < 0)
                    << day << " " << col.field << " " << text << " " << exact << " -> " << next;
                retrogradeSeen += retrograde;
            }
        }
    }
    // Guards against a sample that never checks a marked day.
    EXPECT_GT(retrogradeSeen, 0);
}

// ---- letnicasy ----

struct PeriodCase {
    // One expected row, with dates as "D.M.YYYY" and clock times as "H:MM".
    const char* kind;
    const char* from;
    const char* fromTime;
    const char* to;
    const char* toTime;
};

// casod and casdo are fractions of a day. Times 1440 and rounded, 0.0833333 gives 120 minutes,
// "2:00", and 0.9993056 gives 1439, "23:59".
std::string clock_text(const std::optional<std::string>& fraction) {
    const long long minutes = std::llround(std::stod(fraction.value_or("0")) * 1440);
    return std::to_string(minutes / 60) + ":" + (minutes % 60 < 10 ? "0" : "") +
           std::to_string(minutes % 60);
}

// 1978 expects no row at all. rok is compared as quoted text.
TEST_F(GeneratedData, SummerTimePeriodsOfChosenYears) {
    const std::map<std::string, std::vector<PeriodCase>> expected{
        {"1946",
         {{"Letní", "6.5.1946", "2:00", "6.10.1946", "3:00"},
          {"Zimní", "1.12.1946", "3:00", "31.12.1946", "23:59"}}},
        {"1947",
         {{"Zimní", "1.1.1947", "0:00", "23.2.1947", "2:00"},
          {"Letní", "20.4.1947", "2:00", "5.10.1947", "3:00"}}},
        {"1979", {{"Letní", "1.4.1979", "2:00", "30.9.1979", "3:00"}}},
        {"1995", {{"Letní", "26.3.1995", "2:00", "24.9.1995", "3:00"}}},
        {"1996", {{"Letní", "31.3.1996", "2:00", "27.10.1996", "3:00"}}},
        {"2024", {{"Letní", "31.3.2024", "2:00", "27.10.2024", "3:00"}}},
        {"1978", {}},
    };
    for (const auto& [year, periods] : expected) {
        const auto rows =
            db.rows("SELECT typ, datumod, casod, datumdo, casdo FROM letnicasy WHERE rok = '" +
                    year + "' ORDER BY rowid");
        ASSERT_EQ(rows.size(), periods.size()) << year;
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& p = periods[i];
            EXPECT_EQ(rows[i][0].value_or(""), p.kind) << year << " row " << i;
            // The date columns hold day serials, which format_date_text turns into text.
            EXPECT_EQ(format_date_text(std::stoi(rows[i][1].value_or("0"))), p.from) << year;
            EXPECT_EQ(clock_text(rows[i][2]), p.fromTime) << year;
            EXPECT_EQ(format_date_text(std::stoi(rows[i][3].value_or("0"))), p.to) << year;
            EXPECT_EQ(clock_text(rows[i][4]), p.toTime) << year;
        }
    }
}

// Checks the whole table: each row has one of the two kinds, each start falls within the row's own
// year, rows do not overlap, and each year has at most two rows.
TEST_F(GeneratedData, SummerTimeRowsAreOrderedAndAtMostTwoAYear) {
    const auto rows =
        db.rows("SELECT typ, datumod + casod, datumdo + casdo, rok FROM letnicasy ORDER BY rowid");
    ASSERT_GT(rows.size(), 200u);
    std::map<std::string, int> perYear;
    double previousEnd = -1e9;
    for (const auto& row : rows) {
        const std::string kind = row[0].value_or(""), year = row[3].value_or("");
        const double start = std::stod(row[1].value_or("0")), end = std::stod(row[2].value_or("0"));
        EXPECT_TRUE(kind == "Letní" || kind == "Zimní") << kind;
        // Less-or-equal allows winter time to start at the same moment that summer ends.
        EXPECT_LE(previousEnd, start) << year;
        EXPECT_LT(start, end) << year;
        int y, m, d;
        // The floor of the moment is the day serial, and its year must match rok.
        ymd_from_serial(static_cast<int>(std::floor(start)), y, m, d);
        EXPECT_EQ(std::to_string(y), year);
        ymd_from_serial(static_cast<int>(std::floor(end)), y, m, d);
        EXPECT_EQ(std::to_string(y), year);
        EXPECT_LE(++perYear[year], 2) << year;
        previousEnd = end;
    }
    // The table must run from 1916 to the generator's last year, 2200.
    EXPECT_EQ(rows.front()[3].value_or(""), "1916");
    EXPECT_EQ(rows.back()[3].value_or(""), "2200");
}

// ---- settings and schema ----

TEST_F(GeneratedData, SettingsRowHoldsTheDefaults) {
    // Indexing [0] below relies on this single row.
    ASSERT_EQ(db.count("nastaveni_aspektu"), 1);
    const auto row = db.rows("SELECT * FROM nastaveni_aspektu")[0];
    // The first thirteen columns are checked by position, not by name.
    const char* byPosition[] = {"10", "8", "8", "7", "8", "6", "7", "6", "6", "5", "5", "4", "0"};
    for (size_t i = 0; i < std::size(byPosition); ++i)
        EXPECT_EQ(row[i].value_or("<null>"), byPosition[i]) << "position " << i;
    EXPECT_FALSE(row[13].has_value());  // ver_datum
    EXPECT_EQ(row[14].value_or(""), "3");
    EXPECT_EQ(row[15].value_or(""), "1");
    EXPECT_EQ(db.value("SELECT uhel_mezi_planetami || '/' || nast_jmena FROM nastaveni_aspektu"),
              "10/1");
    // The lunar return's month is the month of the day the file was made.
    const int month = std::stoi(db.value("SELECT mesic_solar FROM nastaveni_aspektu"));
    EXPECT_TRUE(month >= 1 && month <= 12) << month;
    // || yields NULL if any operand is NULL, and value reports that as "<null>". Matching ""
    // therefore needs every listed field to be a non-null empty text.
    EXPECT_EQ(db.value("SELECT datum_solar || posun_direkce || pocet_let || "
                       "datum_orig || cas_orig || datum_rev || cas_rev || ver_url || upd_url "
                       "FROM nastaveni_aspektu"),
              "");
    // The nine display flags are summed in SQL, and the text of the sum is compared.
    EXPECT_EQ(db.value("SELECT bool_mer + bool_ven + bool_mars + bool_jup + bool_sat + bool_uran + "
                       "bool_nept + bool_plut + bool_chir FROM nastaveni_aspektu"),
              "9");
    // The six orbs are joined with no separator, so their digits run together after the slash.
    EXPECT_EQ(db.value("SELECT vedlejsi_aspekty || '/' || orb_polosextil || orb_polokvadratura || "
                       "orb_kvintil || orb_seskvikvadratura || orb_bikvintil || orb_kvinkunx "
                       "FROM nastaveni_aspektu"),
              "0/222223");
}

// Compares every table with table_layouts(): column names and declared types in order, and each
// index's table, first key column and collation.
TEST_F(GeneratedData, TablesAndIndexesFollowTheLayouts) {
    for (const auto& layout : table_layouts()) {
        // table_info columns are cid, name, type, ..., so [1] is the name and [2] is the declared
        // type.
        const auto columns = db.rows("PRAGMA table_info(\"" + layout.name + "\")");
        ASSERT_EQ(columns.size(), layout.fields.size()) << layout.name;
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i][1].value_or(""), layout.fields[i].name) << layout.name;
            EXPECT_EQ(columns[i][2].value_or(""),
                      declared_type(layout.fields[i].type, layout.fields[i].size))
                << layout.name << "." << layout.fields[i].name;
        }
        for (const auto& index : layout.indexes) {
            EXPECT_EQ(
                db.value("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = '" +
                         index.name + "'"),
                layout.name)
                << index.name;
            // index_xinfo: seqno, cid, name, desc, coll, key
            const auto keys = db.rows("PRAGMA index_xinfo(\"" + index.name + "\")");
            ASSERT_FALSE(keys.empty()) << index.name;
            // Only the first key column is checked. Its collation, column [4], must be NOCASE
            // exactly when the layout asks for case-insensitive matching.
            EXPECT_EQ(keys[0][2].value_or(""), index.field) << index.name;
            EXPECT_EQ(keys[0][4].value_or(""), index.caseInsensitive ? "NOCASE" : "BINARY")
                << index.name;
        }
    }
}

// ---- reruns on a copy ----

using testing::contains;
using testing::run_tool;
using testing::ToolRun;

// Works on copy_, a copy of the generated file in dir_. rerun points the tool's --out at that
// copy, wrapped in single quotes.
class CopiedData : public testing::CopiedDataFile {
  protected:
    ToolRun rerun() { return run_tool("--out '" + copy_ + "'"); }
};

// The edits are made in an inner block so that the connection closes before the tool runs on the
// same file.
TEST_F(CopiedData, SecondRunKeepsTheUserTablesAndRebuildsNothing) {
    {
        Db db(copy_, false);
        db.exec(
            "INSERT INTO jmena (jmeno, prijmeni, datum, cas, letni_cas) "
            "VALUES ('Jan', 'Novák', 24221, '9:03', 1)");
        db.exec("INSERT INTO direkce (metoda, roky) VALUES ('Asc.K', 1976.5)");
        db.exec("UPDATE nastaveni_aspektu SET svetla_cjn = 3, nast_letni_cas = '1'");
    }
    const ToolRun run = rerun();
    ASSERT_EQ(run.status, 0) << run.output;
    // Every generated table must report up to date, and every user table must report kept.
    for (const char* line : {"efemeris: up to date", "letnicasy: up to date",
                             "stup_txt: up to date", "obce: up to date", "atlas: up to date",
                             "jmena: kept", "direkce: kept", "nastaveni_aspektu: kept"})
        EXPECT_TRUE(contains(run.output, line)) << line << " in\n" << run.output;
    // No table may be rebuilt on a run that has nothing to do.
    EXPECT_FALSE(contains(run.output, "built")) << run.output;

    Db db(copy_);
    EXPECT_EQ(db.value("SELECT prijmeni FROM jmena"), "Novák");
    EXPECT_EQ(db.count("jmena"), 1);
    EXPECT_EQ(db.count("direkce"), 1);
    // The two edited settings read back as "3" and "1" joined.
    EXPECT_EQ(db.value("SELECT svetla_cjn || nast_letni_cas FROM nastaveni_aspektu"), "31");
    EXPECT_EQ(db.count("efemeris"), kDays);
}

// Each kind of damage is met by a different step: a changed fingerprint and a dropped stup_txt are
// rebuilt, the dropped direkce is created, the emptied settings get a default row, and the user's
// rows in jmena stay.
TEST_F(CopiedData, ChangedOrMissingTablesAreRebuiltAlone) {
    Db original(HORALUN_DATA_FILE);
    // The untouched original gives the row count that the rebuilt letnicasy must reach again.
    const long long periods = original.count("letnicasy");
    {
        Db db(copy_, false);
        db.exec("INSERT INTO jmena (jmeno) VALUES ('Eva')");
        // Changing the stored fingerprint alone would mark letnicasy as changed. The rows deleted
        // next make the rebuild show in the count.
        db.exec("UPDATE horalun_meta SET otisk = 'letnicasy/0' WHERE tabulka = 'letnicasy'");
        db.exec("DELETE FROM letnicasy WHERE rok > '2000'");
        db.exec("DROP TABLE stup_txt");
        db.exec("DROP TABLE direkce");
        db.exec("DELETE FROM nastaveni_aspektu");
    }
    const ToolRun run = rerun();
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* line : {"letnicasy: built", "stup_txt: built", "efemeris: up to date",
                             "obce: up to date", "atlas: up to date", "direkce: created",
                             "jmena: kept", "nastaveni_aspektu: default row added"})
        EXPECT_TRUE(contains(run.output, line)) << line << " in\n" << run.output;

    Db db(copy_);
    EXPECT_EQ(db.count("letnicasy"), periods);
    EXPECT_EQ(db.value("SELECT jmeno FROM jmena"), "Eva");
    EXPECT_EQ(db.count("stup_txt"), 360);
    // Exactly one schema object named text exists after stup_txt is rebuilt.
    EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_master WHERE name = 'text'"), "1");
    EXPECT_EQ(db.count("nastaveni_aspektu"), 1);
    // The default row brings back the value 10 in place of the row that was deleted.
    EXPECT_EQ(db.value("SELECT svetla_cjn FROM nastaveni_aspektu"), "10");
}

// A data.tdb made before the atlas existed gets it, and its persons stay.
TEST_F(CopiedData, OlderFileGetsTheAtlasAndKeepsItsPersons) {
    Db original(HORALUN_DATA_FILE);
    // The copy must get back exactly as many places as the original holds.
    const long long places = original.count("atlas");
    {
        Db db(copy_, false);
        db.exec("INSERT INTO jmena (jmeno, prijmeni) VALUES ('Eva', 'Dvořáková')");
        db.exec("DROP TABLE atlas");
        // With its horalun_meta row gone too, the atlas is seen as absent and built, not as
        // changed.
        db.exec("DELETE FROM horalun_meta WHERE tabulka = 'atlas'");
    }
    const ToolRun run = rerun();
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* line : {"atlas: built", "obce: up to date", "efemeris: up to date",
                             "jmena: kept", "nastaveni_aspektu: kept", "direkce: kept"})
        EXPECT_TRUE(contains(run.output, line)) << line << " in\n" << run.output;

    Db db(copy_);
    EXPECT_EQ(db.count("atlas"), places);
    // The first row of the rebuilt atlas is checked by its name and zone.
    EXPECT_EQ(db.value("SELECT NAZEV || ' ' || ZONA FROM atlas WHERE rowid = 1"),
              "Shanghai Asia/Shanghai");
    EXPECT_EQ(db.value("SELECT prijmeni FROM jmena"), "Dvořáková");
}

TEST_F(CopiedData, OlderSettingsTableGetsTheNewFieldsAndKeepsItsValues) {
    {
        Db db(copy_, false);
        // Values set before the columns are dropped must survive the upgrade.
        db.exec(
            "UPDATE nastaveni_aspektu SET svetla_ost = 2, check_ver = 1, datum_rev = '1.2.2003'");
        for (const char* field :
             {"orb_kvinkunx", "orb_bikvintil", "orb_seskvikvadratura", "orb_kvintil",
              "orb_polokvadratura", "orb_polosextil", "vedlejsi_aspekty", "typ_domu"})
            db.exec("ALTER TABLE nastaveni_aspektu DROP COLUMN " + std::string(field));
        db.exec("ALTER TABLE nastaveni_aspektu DROP COLUMN upd_url");
        db.exec("ALTER TABLE nastaveni_aspektu DROP COLUMN ver_url");
        db.exec("INSERT INTO jmena (jmeno, prijmeni) VALUES ('Eva', 'Dvořáková')");
        db.exec("ALTER TABLE jmena DROP COLUMN pasmo");
    }
    const ToolRun run = rerun();
    ASSERT_EQ(run.status, 0) << run.output;
    // Missing columns are added in layout order, not in the order they were dropped, and the
    // message line ends with a newline.
    EXPECT_TRUE(contains(run.output,
                         "nastaveni_aspektu: columns added (ver_url, upd_url, typ_domu, "
                         "vedlejsi_aspekty, orb_polosextil, orb_polokvadratura, orb_kvintil, "
                         "orb_seskvikvadratura, orb_bikvintil, orb_kvinkunx)\n"))
        << run.output;
    EXPECT_TRUE(contains(run.output, "jmena: columns added (pasmo)")) << run.output;
    {
        Db db(copy_);
        const auto& fields = find_table_layout("nastaveni_aspektu")->fields;
        const auto columns = db.rows("PRAGMA table_info(nastaveni_aspektu)");
        // After the upgrade the table must match the layout column for column, in names and in
        // declared types.
        ASSERT_EQ(columns.size(), fields.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i][1].value_or(""), fields[i].name);
            EXPECT_EQ(columns[i][2].value_or(""), declared_type(fields[i].type, fields[i].size));
        }
        EXPECT_EQ(db.count("nastaveni_aspektu"), 1);
        // Old values are kept. coalesce lets the re-added URL fields be NULL or empty.
        EXPECT_EQ(db.value("SELECT svetla_cjn || '/' || svetla_ost || '/' || check_ver || '/' || "
                           "datum_rev || '/' || coalesce(ver_url, '') || coalesce(upd_url, '') "
                           "FROM nastaveni_aspektu"),
                  "10/2/1/1.2.2003/");
        // The person keeps its record; its clock reads as the Czech rule.
        EXPECT_EQ(db.value("SELECT prijmeni || '/' || pasmo FROM jmena"), "Dvořáková/");
    }
    // A third run finds nothing to add and reports the settings as kept.
    const ToolRun again = rerun();
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(contains(again.output, "nastaveni_aspektu: kept")) << again.output;
}

// A data.tdb of random bytes, as a damaged or foreign file would be.
std::string write_random_file(const fs::path& path) {
    // A fixed seed gives the same bytes on every run, so any failure can be repeated.
    std::mt19937 random(20240331);
    std::string content(64 * 1024, '\0');
    // Only the low byte of each 32-bit draw is kept.
    for (char& c : content) c = static_cast<char>(random() & 0xff);
    // The temporary stream is flushed and closed at the end of the statement, before the content
    // is returned.
    std::ofstream(path, std::ios::binary) << content;
    return content;
}

// Reads the whole file as bytes, so the test can compare it with what was written.
std::string file_content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A missing folder, a file of random bytes and an unknown option must each end with status 1 and a
// message.
TEST_F(CopiedData, FailuresExitWithOneAndLeaveFilesAlone) {
    // The parent folder "no" is never created, so the file cannot be opened.
    const ToolRun missingFolder = run_tool("--out '" + (dir_ / "no" / "data.tdb").string() + "'");
    EXPECT_EQ(missingFolder.status, 1);
    EXPECT_TRUE(contains(missingFolder.output, "horalun-data: cannot open"))
        << missingFolder.output;

    const fs::path damagedDir = dir_ / "damaged";
    fs::create_directories(damagedDir);
    const fs::path damaged = damagedDir / "data.tdb";
    const std::string content = write_random_file(damaged);
    const ToolRun notDatabase = run_tool("--out '" + damaged.string() + "'");
    EXPECT_EQ(notDatabase.status, 1);
    EXPECT_TRUE(contains(notDatabase.output, "horalun-data: " + damaged.string() +
                                                 " is not a database horalun-data "
                                                 "can read"))
        << notDatabase.output;
    // The damaged file must keep exactly the bytes that were written.
    EXPECT_EQ(file_content(damaged), content);
    // No journal or other file was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(damagedDir), fs::directory_iterator()), 1);

    // Any unknown option must lead to the usage text.
    const ToolRun badArgument = run_tool("--bogus");
    EXPECT_EQ(badArgument.status, 1);
    EXPECT_TRUE(contains(badArgument.output, "usage:")) << badArgument.output;
}

// Control bytes, invalid bytes and C1 controls are written as \xNN, the quote and the backslash
// get a backslash, and valid UTF-8 letters pass through unchanged.
TEST(GeneratorArguments, UnknownArgumentIsShownWithItsControlBytesEscaped) {
    // An escape sequence, a bell, a line break, a stray byte, a C1 control in UTF-8, a quote and
    // a backslash; the Czech letter stays as it is.
    const std::string argument = "--x\x1b[31m\a\n\xff\xc2\x9b\"\\ý";
    const ToolRun run = run_tool("'" + argument + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.output,
                         "horalun-data: unexpected argument "
                         "\"--x\\x1b[31m\\x07\\x0a\\xff\\xc2\\x9b\\\"\\\\ý\"\n"))
        << run.output;
    // '\n' is not in this list because the output has line breaks of its own. The other raw bytes
    // must not appear at all.
    for (const char raw : {'\x1b', '\a', '\xff', '\x9b'})
        EXPECT_EQ(run.output.find(raw), std::string::npos) << int(raw);
}

// Every open file descriptor of this process.
size_t open_descriptors() {
    // Counts the entries of /proc/self/fd. The iterator's own descriptor is counted both times, so
    // it cancels out when two counts are compared.
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Each of the five failed opens must throw GeneratorError and release its descriptor. Any leak
// would show as a difference in the count taken before the loop.
TEST(GeneratorFile, DamagedFileIsClosedAfterTheError) {
    // The process id in the folder name keeps parallel test runs apart.
    const fs::path dir =
        fs::temp_directory_path() / ("horalun_damaged_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path damaged = dir / "data.tdb";
    const std::string content = write_random_file(damaged);
    const size_t before = open_descriptors();
    for (int i = 0; i < 5; ++i) {
        try {
            SqliteFile file(damaged.string());
            ADD_FAILURE() << "opened a file of random bytes";
        } catch (const GeneratorError& e) {
            EXPECT_TRUE(contains(e.what(), "is not a database")) << e.what();
        }
    }
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(file_content(damaged), content);
    fs::remove_all(dir);
}

// ---- stup_txt ----

TEST_F(GeneratedData, DegreeTextsInSignAndDegreeOrder) {
    // The 360 rows are ordered by sign and then by degree, 30 to a sign: i = 31 gives "Býk 2".
    const auto rows = db.rows("SELECT znameni, text FROM stup_txt ORDER BY rowid");
    ASSERT_EQ(rows.size(), 360u);
    const char* signs[] = {"Beran", "Býk",  "Blíženci", "Rak",     "Lev",    "Panna",
                           "Váhy",  "Štír", "Střelec",  "Kozoroh", "Vodnář", "Ryby"};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].value_or(""),
                  std::string(signs[i / 30]) + " " + std::to_string(i % 30 + 1));
        // The stored text is the one the generator composes now.
        EXPECT_EQ(rows[i][1].value_or(""), degree_meaning_text(int(i / 30), int(i % 30 + 1)))
            << rows[i][0].value_or("");
    }
}

}  // namespace
}  // namespace horalun
