#include "data/names_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/names_export.h"
#include "data/table_layouts.h"
#include "data/table_store.h"
#include "data/text_file.h"
#include "data/utf8.h"

namespace horalun {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary so comparisons see the raw Windows-1250 bytes and CRLF endings; a file
// that cannot be opened reads as an empty string.
std::string read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Binary mode writes "\r\n" exactly as given; the temporary stream flushes and closes at the end
// of the statement.
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Every record gets the same date, time, coordinates, town, e-mail and "True" flag, so records
// differ only by name, note and clock; an empty clock is exported without a tenth field.
NameRecord person(std::string name, std::string surname, std::string note = "",
                  std::string clock = "") {
    return {
        {name, surname, "24.4.1966", "9:03", "14E25", "50N05", "Praha", "jan@example.cz", "True"},
        note,
        clock};
}

// A folder with a data file holding an empty jmena table; the export files go beside it.
class NamesTable : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and separate tests out of each other's
        // folders; remove_all then clears anything left by a run that never reached TearDown.
        dir = fs::temp_directory_path() /
              ("horalun_names_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = make_database("data.tdb");
    }
    void TearDown() override {
        // The database is released first so its file is closed before the folder is deleted.
        db.reset();
        fs::remove_all(dir);
    }
    // Creates the file with the raw SQLite API, registers the Czech collation on that handle
    // before the layout's CREATE statements run, closes it, then reopens it through Database::open
    // for the code under test.
    std::shared_ptr<Database> make_database(const std::string& name) {
        const fs::path path = dir / name;
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        register_czech_collation(raw);
        for (const auto& sql : create_table_sql(*find_table_layout("jmena")))
            EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        return Database::open(path.string());
    }
    static void add(Database& into, const NameRecord& r) {
        // The aliasing shared_ptr constructor with an empty owner gives Cursor a pointer that owns
        // nothing, so the caller keeps ownership of the Database.
        Cursor c(std::shared_ptr<Database>(std::shared_ptr<Database>(), &into), "jmena");
        c.insert();
        for (size_t i = 0; i < kNameFields.size(); ++i) c.setText(kNameFields[i], r.fields[i]);
        c.setText("poznamka", r.note);
        // The clock is written only when the table has that column, so the helper also fills data
        // files that lack it.
        if (c.fieldIndex(kNameClockField) >= 0) c.setText(kNameClockField, r.clock);
        c.post();
    }
    static std::vector<NameRecord> records(Database& of) {
        Cursor c(std::shared_ptr<Database>(std::shared_ptr<Database>(), &of), "jmena", true);
        std::vector<NameRecord> all;
        // isEmpty is checked before eof so an empty table yields an empty vector; rows come back
        // in cursor order.
        for (c.first(); !c.isEmpty() && !c.eof(); c.next()) all.push_back(read_name_record(c));
        return all;
    }
    std::string folder() const { return dir.string(); }
    std::string lines_file() const { return read_bytes(dir / kNamesExportFile); }
    std::string notes_file() const { return read_bytes(dir / kNotesExportFile); }

    fs::path dir;
    std::shared_ptr<Database> db;
};

TEST_F(NamesTable, NotesRoundTripWithTheirLineBreaks) {
    const std::vector<NameRecord> people = {
        person("Jan", "Novák", "první\ndruhý\ntřetí"), person("Eva", "Malá", "nahoře\n\ndole"),
        person("Petr", "Prázdný", ""), person("Ota", "Konec", "řádek\n")};
    for (const auto& p : people) add(*db, p);
    const ExportResult out = export_all_names(*db, folder());
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.records, 4);
    EXPECT_EQ(out.message, kNamesExportedMessage);
    // Each "\n" in a note becomes "\r\n" inside its markers, and an empty note is written as both
    // markers with nothing between them. Every person therefore has a note entry, which is how the
    // two files pair up line by line.
    EXPECT_EQ(windows1250_to_utf8(notes_file()),
              "/*p*první\r\ndruhý\r\ntřetí*p*/\r\n/*p*nahoře\r\n\r\ndole*p*/\r\n/*p**p*/\r\n"
              "/*p*řádek\r\n*p*/\r\n");

    // Importing into a second, empty data file checks the round trip without any record being
    // skipped as equal.
    auto fresh = make_database("fresh.tdb");
    const ImportResult in = import_names(*fresh, folder());
    ASSERT_TRUE(in.ok) << in.message;
    EXPECT_EQ(in.message, "Importováno záznamů: 4, přeskočeno shodných: 0");
    EXPECT_EQ(records(*fresh), people);
    // A completed import empties both files.
    EXPECT_EQ(lines_file(), "");
    EXPECT_EQ(notes_file(), "");
    EXPECT_FALSE(names_export_has_lines(folder()));
}

// A person's clock reading travels as a tenth field only when it has one: the lines of the others
// are those the earlier version wrote and read, and its files import with the Czech clock.
TEST_F(NamesTable, ClockReadingsTravelAsAnOptionalTenthField) {
    const std::vector<NameRecord> people = {person("Jan", "Novák"),
                                            person("Ann", "Smith", "", "America/New_York"),
                                            person("Karel", "Starý", "", "LMT")};
    for (const auto& p : people) add(*db, p);
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    // Jan has no clock, so his line ends after the ninth field's "|". Ann and Karel carry the zone
    // as a tenth field followed by its own "|".
    EXPECT_EQ(windows1250_to_utf8(lines_file()),
              "Jan|Novák|24.4.1966|9:03|14E25|50N05|Praha|jan@example.cz|True|\r\n"
              "Ann|Smith|24.4.1966|9:03|14E25|50N05|Praha|jan@example.cz|True|America/New_York|\r\n"
              "Karel|Starý|24.4.1966|9:03|14E25|50N05|Praha|jan@example.cz|True|LMT|\r\n");
    auto fresh = make_database("fresh.tdb");
    ASSERT_TRUE(import_names(*fresh, folder()).ok);
    EXPECT_EQ(records(*fresh), people);
    const auto ann = find_person(*fresh, "Smith Ann");
    ASSERT_TRUE(ann);
    // A zone name comes back as ClockChoice::in_zone, and an empty clock equals a default
    // ClockChoice.
    EXPECT_EQ(ann->clock, ClockChoice::in_zone("America/New_York"));
    EXPECT_EQ(find_person(*fresh, "Novák Jan")->clock, ClockChoice{});

    // A data file from before the clock field imports and exports as before.
    auto older = make_database("older.tdb");
    // Dropping the pasmo column gives a data file without the clock field. Import must then ignore
    // the tenth field instead of failing.
    ASSERT_EQ(sqlite3_exec(older->handle(), "ALTER TABLE jmena DROP COLUMN pasmo", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    ASSERT_TRUE(export_all_names(*fresh, folder()).ok);
    const ImportResult in = import_names(*older, folder());
    ASSERT_TRUE(in.ok) << in.message;
    EXPECT_EQ(in.added, 3);
    // Index 1 is Ann in insertion order; without the column her clock reads empty and the lookup
    // gives the default clock.
    EXPECT_EQ(records(*older)[1].clock, "");
    EXPECT_EQ(find_person(*older, "Smith Ann")->clock, ClockChoice{});
}

// A note holding the markers themselves keeps them and ends where it should, so the notes after
// it stay with their persons.
TEST_F(NamesTable, NoteMarkersInsideANoteRoundTrip) {
    const std::vector<NameRecord> people = {person("Ada", "A", "x*p*/\ny /*p* z"),
                                            person("Bob", "B", "/*p*/"), person("Cyril", "C", "w")};
    for (const auto& p : people) add(*db, p);
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    auto fresh = make_database("fresh.tdb");
    const ImportResult in = import_names(*fresh, folder());
    ASSERT_TRUE(in.ok) << in.message;
    EXPECT_EQ(records(*fresh), people);
}

// Files that do not pair up (a note file from another export) import nothing.
TEST_F(NamesTable, NotesThatDoNotPairUpStopTheImport) {
    // Two field lines but only one note, so the counts differ. The import refuses before storing
    // anything and leaves the files as they are.
    write_bytes(dir / kNamesExportFile,
                "Jan|Novak|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n"
                "Eva|Mala|1.1.1970|10:00|14E25|50N05|Brno||False|\r\n");
    write_bytes(dir / kNotesExportFile, "/*p*a*p*/\r\n");
    const ImportResult in = import_names(*db, folder());
    EXPECT_FALSE(in.ok);
    EXPECT_NE(in.message.find("Import nebyl proveden"), std::string::npos) << in.message;
    EXPECT_TRUE(records(*db).empty());
    EXPECT_TRUE(names_export_has_lines(folder()));
}

TEST_F(NamesTable, FieldLineIsWindows1250WithCrLf) {
    add(*db, person("Jan", "Novák"));
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    // Converting the UTF-8 expectation to Windows-1250 makes "á" compare as its single code-page
    // byte.
    EXPECT_EQ(
        lines_file(),
        utf8_to_windows1250("Jan|Novák|24.4.1966|9:03|14E25|50N05|Praha|jan@example.cz|True|\r\n"));
}

TEST_F(NamesTable, ImportIntoTheSourceTableSkipsEqualRecords) {
    add(*db, person("Jan", "Novák", "a\nb"));
    add(*db, person("Eva", "Malá"));
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    // A third person only in the files, and one differing from a present one only in its note.
    ASSERT_TRUE(export_name_row(*db, person("Ota", "Nový"), folder()).ok);
    ASSERT_TRUE(export_name_row(*db, person("Eva", "Malá", "jiná"), folder()).ok);
    const ImportResult in = import_names(*db, folder());
    ASSERT_TRUE(in.ok) << in.message;
    EXPECT_EQ(in.added, 2);
    EXPECT_EQ(in.skipped, 2);
    EXPECT_EQ(in.message, "Importováno záznamů: 2, přeskočeno shodných: 2");
    EXPECT_EQ(records(*db).size(), 4u);
}

TEST_F(NamesTable, EqualityUsesTheStoredForms) {
    add(*db, person("Jan", "Novák"));
    // The first line's "24.04.1966" and "tr" store in the same form as Jan's record, so it is
    // skipped. The second line's blank date stores as "" and "f" as "False", which the checks
    // below read back.
    write_bytes(dir / kNamesExportFile,
                utf8_to_windows1250("Jan|Novák|24.04.1966|9:03|14E25|50N05|Praha|jan@example.cz|"
                                    "tr|\r\nJan|Novák|  |9:03|14E25|50N05|Praha||f|\r\n"));
    write_bytes(dir / kNotesExportFile, "/*p**p*/\r\n/*p**p*/\r\n");
    const ImportResult in = import_names(*db, folder());
    ASSERT_TRUE(in.ok) << in.message;
    EXPECT_EQ(in.skipped, 1);
    ASSERT_EQ(in.added, 1);
    const NameRecord added = records(*db)[1];
    EXPECT_EQ(added.fields[2], "");
    EXPECT_EQ(added.fields[8], "False");
}

TEST_F(NamesTable, RowExportAppendsToBothFiles) {
    add(*db, person("Jan", "Novák", "x"));
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    const ExportResult row = export_name_row(*db, person("Eva", "Malá", "y\nz"), folder());
    ASSERT_TRUE(row.ok);
    EXPECT_EQ(row.message, kNameRowExportedMessage);
    // The notes file keeps the first export's note and gains the row's note after it; the fields
    // file then has two line ends.
    EXPECT_EQ(windows1250_to_utf8(notes_file()), "/*p*x*p*/\r\n/*p*y\r\nz*p*/\r\n");
    const std::string lines = lines_file();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
}

// A "|" inside a field, or a line cut short, stops the import at that line; the records before
// it stay and both files keep their content.
TEST_F(NamesTable, LineWithOtherThanNineFieldsIsReportedByNumber) {
    struct Case {
        const char* secondLine;
        const char* count;
    };
    for (const Case& c : {Case{"Eva|Malá|1.1.1970|10:00|14E25|50N05|Brno|a|b@c.cz|False|", "10"},
                          Case{"Eva|Malá|1.1.1970|10:00|14E25|", "5"}, Case{"", "0"}}) {
        SCOPED_TRACE(c.secondLine);
        // A separate data file per case, so each case counts only its own single stored record.
        auto target = make_database(std::string("bad") + c.count + ".tdb");
        const std::string lines = "Jan|Novák|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n" +
                                  std::string(c.secondLine) +
                                  "\r\nOta|Nový|2.2.1980|8:00|14E25|50N05|Praha||False|\r\n";
        const std::string notes = "/*p*a*p*/\r\n/*p*b*p*/\r\n/*p*c*p*/\r\n";
        write_bytes(dir / kNamesExportFile, lines);
        write_bytes(dir / kNotesExportFile, notes);
        const ImportResult in = import_names(*target, folder());
        EXPECT_FALSE(in.ok);
        EXPECT_EQ(in.added, 1);
        EXPECT_NE(in.message.find("Řádek 2 souboru \"jmena_export.txt\": " + std::string(c.count) +
                                  " polí"),
                  std::string::npos)
            << in.message;
        ASSERT_EQ(records(*target).size(), 1u);
        EXPECT_EQ(records(*target)[0].note, "a");
        EXPECT_EQ(lines_file(), lines);
        EXPECT_EQ(notes_file(), notes);
    }
}

TEST_F(NamesTable, StoreConversionErrorStopsAtItsLine) {
    write_bytes(dir / kNamesExportFile,
                "Jan|Novak|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n"
                "Eva|Mala|31.2.1970|10:00|14E25|50N05|Brno||False|\r\n");
    write_bytes(dir / kNotesExportFile, "/*p**p*/\r\n/*p**p*/\r\n");
    const ImportResult in = import_names(*db, folder());
    EXPECT_FALSE(in.ok);
    EXPECT_EQ(in.added, 1);
    EXPECT_EQ(in.message.rfind("Řádek 2 souboru \"jmena_export.txt\": ", 0), 0u) << in.message;
    EXPECT_EQ(records(*db).size(), 1u);
    EXPECT_TRUE(names_export_has_lines(folder()));
}

TEST_F(NamesTable, ChangedDateSeparatorStopsBeforeAnyRecord) {
    add(*db, person("Jan", "Novák"));
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    auto target = make_database("other.tdb");
    // set_format changes the target's format so its date separator no longer matches the files.
    // The import refuses before reading any record.
    target->set_format({'/', '.'});
    const ImportResult in = import_names(*target, folder());
    EXPECT_FALSE(in.ok);
    EXPECT_EQ(in.message, kImportSeparatorMessage);
    EXPECT_EQ(in.added, 0);
    EXPECT_TRUE(records(*target).empty());
    EXPECT_TRUE(names_export_has_lines(folder()));
}

TEST_F(NamesTable, FailedWriteIsReportedInsteadOfSuccess) {
    add(*db, person("Jan", "Novák"));
    const fs::path missing = dir / "missing";
    // The folder does not exist, so writing fails. The full, single-row and cursor exports each
    // report failure, and the message names the fields file instead of giving the success text.
    const ExportResult all = export_all_names(*db, missing.string());
    EXPECT_FALSE(all.ok);
    EXPECT_NE(all.message, kNamesExportedMessage);
    EXPECT_NE(all.message.find("jmena_export.txt"), std::string::npos);
    EXPECT_FALSE(export_name_row(*db, person("Eva", "Malá"), missing.string()).ok);
    Cursor names(db, "jmena");
    EXPECT_FALSE(export_names(names, missing.string()).ok);
}

TEST_F(NamesTable, EmptyTableExportsEmptyFilesAndSearchFindsNothing) {
    const ExportResult out = export_all_names(*db, folder());
    EXPECT_TRUE(out.ok);
    // An empty table exports successfully with zero records and an empty fields file, which
    // names_export_has_lines reports as holding no lines.
    EXPECT_EQ(out.records, 0);
    EXPECT_EQ(lines_file(), "");
    EXPECT_FALSE(names_export_has_lines(folder()));
    Cursor names(db, "jmena", true);
    EXPECT_FALSE(find_name_nearest(names, "prijmeni", "nov"));
    EXPECT_FALSE(find_person(*db, "Novák Jan"));
    EXPECT_TRUE(find_unencodable(*db).empty());
}

TEST_F(NamesTable, UnencodableTextsAreNamedAndExportedAsTheNearest) {
    add(*db, person("Jan", "Novák"));
    add(*db, person("José", "Muñoz", "Straße “ok” – ș ☺"));
    add(*db, person("Ærø", "Şahin"));
    // Rows whose text does not fit Windows-1250 are listed in row order, with the row index, a
    // "surname name" description and the affected field names. Jan fits, so the first entry is row
    // 1.
    const auto found = find_unencodable(*db);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].row, 1);
    EXPECT_EQ(found[0].description, "Muñoz José");
    EXPECT_EQ(found[0].fields, (std::vector<std::string>{"prijmeni", "poznamka"}));
    EXPECT_EQ(found[1].description, "Şahin Ærø");
    EXPECT_EQ(found[1].fields, (std::vector<std::string>{"jmeno"}));

    EXPECT_EQ(nearest_windows1250("Muñoz"), "Munoz");
    // Characters already in the code page are kept. Others map to a near letter or sequence (ș to
    // s, Æ to AE, ½ to 1/2), and ☺, which has none, becomes "?".
    EXPECT_EQ(nearest_windows1250("Straße “ok” – ș ☺"), "Straße “ok” – s ?");
    EXPECT_EQ(nearest_windows1250("Ærø ‐ ½"), "AEro - 1/2");
    EXPECT_EQ(nearest_windows1250("ěščřžýáíéúůďťň"), "ěščřžýáíéúůďťň");

    // The export writes these nearest forms, so the imported records hold the mapped texts instead
    // of the originals.
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    auto fresh = make_database("fresh.tdb");
    ASSERT_TRUE(import_names(*fresh, folder()).ok);
    const auto back = records(*fresh);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].fields[1], "Munoz");
    EXPECT_EQ(back[1].note, "Straße “ok” – s ?");
    EXPECT_EQ(back[2].fields[0], "AEro");
}

TEST_F(NamesTable, ExportFollowsTheIndexOrder) {
    add(*db, person("Jan", "Žák"));
    add(*db, person("Eva", "čermáková"));
    add(*db, person("Ota", "Cibulka"));
    // The third argument chooses the prijmeni index, so lines follow the Czech collation: C before
    // Č regardless of case, and Ž last.
    ASSERT_TRUE(export_all_names(*db, folder(), "prijmeni").ok);
    const std::string text = windows1250_to_utf8(lines_file());
    EXPECT_LT(text.find("Cibulka"), text.find("čermáková"));
    EXPECT_LT(text.find("čermáková"), text.find("Žák"));
}

TEST_F(NamesTable, NearestSearchIgnoresCaseInCzechOrder) {
    for (const char* surname : {"Adam", "Čapek", "Chalupa", "Hora", "Novák", "Řezník", "Šimek"})
        add(*db, person("X", surname));
    Cursor names(db, "jmena", true);
    const struct {
        const char* text;
        const char* found;
    } cases[] = {{"nov", "Novák"}, {"NOV", "Novák"}, {"č", "Čapek"}, {"ch", "Chalupa"},
                 {"i", "Novák"},   {"ř", "Řezník"},  {"s", "Šimek"}, {"", "Adam"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(find_name_nearest(names, "prijmeni", c.text));
        EXPECT_EQ(names.asText("prijmeni"), c.found) << c.text;
    }
}

TEST_F(NamesTable, PersonHandoverAndLookup) {
    add(*db, person("Jan", "Novák"));
    NameRecord eva = person("Eva", "Nováková");
    eva.fields[8] = "False";
    eva.fields[4] = "016E36x12345";
    eva.fields[2] = "1.2.1970";
    add(*db, eva);
    add(*db, person("Adam", "Novák"));

    // Matching ignores case and extra spaces around and between "surname name"; a surname alone
    // also finds a person, as the last check shows.
    const auto found = find_person(*db, "  nováková   EVA ");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->dateText, "1.2.1970");
    EXPECT_EQ(found->timeText, "9:03");
    // The stored longitude "016E36x12345" comes back cut to its first ten characters.
    EXPECT_EQ(found->lonText, "016E36x123");
    EXPECT_EQ(found->latText, "50N05");
    EXPECT_FALSE(found->summer);
    EXPECT_TRUE(find_person(*db, "Novák Jan")->summer);
    EXPECT_FALSE(find_person(*db, "Novák Petr"));
    EXPECT_FALSE(find_person(*db, "Nikdo"));
    EXPECT_TRUE(find_person(*db, "NOVÁK"));
}

// A few hundred persons with multi-line notes and every Czech letter survive export and import
// field by field.
TEST_F(NamesTable, GeneratedPersonsRoundTrip) {
    const std::string letters = "ěščřžýáíéúůďťňĚŠČŘŽÝÁÍÉÚŮĎŤŇ";
    std::vector<std::string> chars;
    // utf8::decode advances pos past one whole character, so each entry is a complete Czech letter
    // and not a single byte.
    for (size_t pos = 0; pos < letters.size();) {
        const size_t start = pos;
        utf8::decode(letters, pos);
        chars.push_back(letters.substr(start, pos - start));
    }
    std::vector<NameRecord> people;
    for (int i = 0; i < 300; ++i) {
        const std::string& a = chars[size_t(i) % chars.size()];
        const std::string& b = chars[size_t(i * 7 + 3) % chars.size()];
        NameRecord r;
        // Fields vary with i. Day i%28+1 is valid in every month, the minute is padded to two
        // digits, and every fifth person has no e-mail. For i=7 this gives 8.8.1907, time 7:07,
        // longitude 7W05 and latitude 7N30.
        r.fields = {
            a + "jméno" + std::to_string(i),
            "Příjmení" + b + std::to_string(i),
            std::to_string(i % 28 + 1) + "." + std::to_string(i % 12 + 1) + "." +
                std::to_string(1900 + i),
            std::to_string(i % 24) + ":" + (i % 60 < 10 ? "0" : "") + std::to_string(i % 60),
            std::to_string(i % 100) + (i % 2 ? "E" : "W") + "05",
            std::to_string(i % 90) + (i % 3 ? "N" : "S") + "30",
            "Město " + a + b,
            i % 5 ? "osoba" + std::to_string(i) + "@example.cz" : "",
            i % 2 ? "True" : "False"};
        // i%4 gives zero to three note lines. When i%7==0 each line also ends in "\n", so i=7 has
        // doubled and trailing breaks, and i=0 has an empty note.
        for (int line = 0; line < i % 4; ++line)
            r.note += (line ? "\n" : "") + letters + " " + std::to_string(line) +
                      (i % 7 == 0 ? "\n" : "");
        people.push_back(r);
        add(*db, r);
    }
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    auto fresh = make_database("fresh.tdb");
    const ImportResult in = import_names(*fresh, folder());
    ASSERT_TRUE(in.ok) << in.message;
    EXPECT_EQ(in.added, 300);
    const auto back = records(*fresh);
    ASSERT_EQ(back.size(), people.size());
    for (size_t i = 0; i < people.size(); ++i) {
        for (size_t f = 0; f < kNameFields.size(); ++f)
            EXPECT_EQ(back[i].fields[f], people[i].fields[f]) << i << " " << kNameFields[f];
        EXPECT_EQ(back[i].note, people[i].note) << i;
    }
}

// Ten persons as another data file's export writes them.
class NamesFiles : public NamesTable {
  protected:
    void SetUp() override {
        NamesTable::SetUp();
        for (int i = 1; i <= 10; ++i)
            people.push_back(person("Osoba" + std::to_string(i), "Šťastný" + std::to_string(i),
                                    "poznámka " + std::to_string(i)));
        // The ten persons are exported from source.tdb, so no data file the tests use later wrote
        // these files. lines and notes keep those texts; current_lines and current_notes track
        // what the folder should hold.
        auto source = make_database("source.tdb");
        for (const auto& p : people) add(*source, p);
        ASSERT_TRUE(export_all_names(*source, folder()).ok);
        current_lines = lines = lines_file();
        current_notes = notes = notes_file();
    }
    // The fields file with line `n` (from 1) replaced, in the file's Windows-1250.
    std::string with_line(size_t n, const std::string& line) const {
        std::string text = lines;
        size_t start = 0;
        // Skips n-1 line ends to reach line n; the replacement stops at its '\r', so the CRLF
        // stays. For n=6, five '\n' are passed.
        for (size_t i = 1; i < n; ++i) start = text.find('\n', start) + 1;
        return text.replace(start, text.find('\r', start) - start, utf8_to_windows1250(line));
    }
    // Exports the whole table through a cursor, as a run does when it ends.
    ExportResult exit_export(const std::shared_ptr<Database>& of) {
        Cursor names(of, "jmena", true);
        return export_names(names, folder());
    }
    void expect_files_kept() const {
        EXPECT_EQ(lines_file(), current_lines);
        EXPECT_EQ(notes_file(), current_notes);
    }

    std::vector<NameRecord> people;
    std::string lines, notes, current_lines, current_notes;
};

// An import that stops at line 6 keeps persons 6 to 10 only in the files: no later run's exit
// export replaces them, the user is told how to finish, and finishing it stores all ten.
TEST_F(NamesFiles, AStoppedImportKeepsItsFilesAcrossRuns) {
    current_lines = with_line(6, "Osoba6|Šťastný6|24.4.1966|25:03|14E25|50N05|Praha|x|True|");
    write_bytes(dir / kNamesExportFile, current_lines);
    auto fresh = make_database("fresh.tdb");
    const ImportResult in = import_names(*fresh, folder());
    EXPECT_FALSE(in.ok);
    EXPECT_EQ(in.added, 5);
    EXPECT_NE(in.message.find("Řádek 6 souboru \"jmena_export.txt\": čas „25:03“"),
              std::string::npos)
        << in.message;
    EXPECT_NE(in.message.find("import spustíte znovu"), std::string::npos) << in.message;

    for (int run = 0; run < 2; ++run) {  // the next runs start and end
        adopt_names_files(*fresh, folder());
        const ExportResult out = exit_export(fresh);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.kept);
        EXPECT_NE(out.message.find("poprvé na řádku 6"), std::string::npos) << out.message;
        EXPECT_NE(out.message.find("„Import dat“"), std::string::npos) << out.message;
        expect_files_kept();
    }
    EXPECT_TRUE(export_all_names(*fresh, folder(), "prijmeni").kept);
    expect_files_kept();

    write_bytes(dir / kNamesExportFile, lines);
    const ImportResult again = import_names(*fresh, folder());
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_EQ(again.added, 5);
    EXPECT_EQ(again.skipped, 5);
    EXPECT_EQ(records(*fresh), people);
    ASSERT_TRUE(exit_export(fresh).ok);
    EXPECT_EQ(lines_file(), lines);
}

// A run killed while it imports: the table holds part of the files, and the files had been
// written by this very table's export (the persons in them deleted since, to be restored). The
// import dropped that mark before writing, so the files are still kept.
TEST_F(NamesFiles, AnImportKilledPartWayKeepsTheFiles) {
    // The table exports its ten persons, then nine are removed. With one row left, the first
    // insert passes the trigger's count of 1, and the second sees 2 and aborts.
    for (const auto& p : people) add(*db, p);
    ASSERT_TRUE(export_all_names(*db, folder()).ok);
    {
        Cursor c(db, "jmena");
        for (int i = 0; i < 9; ++i) c.remove();
    }
    ASSERT_EQ(records(*db).size(), 1u);
    // The "kill": the store fails at the second record written.
    ASSERT_EQ(
        sqlite3_exec(db->handle(),
                     "CREATE TEMP TRIGGER killed BEFORE INSERT ON jmena WHEN (SELECT count(*) "
                     "FROM jmena) >= 2 BEGIN SELECT RAISE(ABORT, 'killed'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_FALSE(import_names(*db, folder()).ok);
    ASSERT_EQ(sqlite3_exec(db->handle(), "DROP TRIGGER killed", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Although this table wrote the files, the failed import gave up that claim, so the exit
    // export keeps them rather than replacing them with the partial table.
    adopt_names_files(*db, folder());
    EXPECT_TRUE(exit_export(db).kept);
    expect_files_kept();
}

// The exit export keeps its own files up to date (added and deleted persons alike), but an empty
// table never empties files that hold persons.
TEST_F(NamesTable, ExitExportRefreshesItsOwnFiles) {
    const auto exit_export = [&] {
        Cursor names(db, "jmena", true);
        return export_names(names, folder());
    };
    add(*db, person("Jan", "Novák"));
    // Files this table wrote are rewritten on every exit export: the added Eva appears and the
    // removed Jan disappears.
    ASSERT_TRUE(exit_export().ok);
    add(*db, person("Eva", "Malá"));
    ASSERT_TRUE(exit_export().ok);
    EXPECT_NE(lines_file().find("Eva|Mal"), std::string::npos);
    {
        Cursor c(db, "jmena");
        c.remove();  // Jan
    }
    ASSERT_TRUE(exit_export().ok);
    EXPECT_EQ(lines_file().find("Jan|"), std::string::npos);
    EXPECT_NE(lines_file().find("Eva|Mal"), std::string::npos);

    const std::string before = lines_file();
    // After emptying the table, the exit export keeps the files holding Eva and gives a message
    // starting with the empty-table text.
    Cursor(db, "jmena").emptyTable();
    const ExportResult out = exit_export();
    EXPECT_TRUE(out.kept);
    EXPECT_EQ(out.message.rfind("Tabulka jmen je prázdná.", 0), 0u) << out.message;
    EXPECT_EQ(lines_file(), before);
}

// Files this table did not write are replaced only when every person in them is in the table,
// compared in the texts the export writes; a run adopts such files at its start, so that what it
// deletes later does not hold them back.
TEST_F(NamesFiles, OtherFilesAreReplacedOnlyWhenTheTableHoldsTheirPersons) {
    for (size_t i = 0; i < 9; ++i) add(*db, people[i]);
    // Ștefan exports as "Stefan", so the comparison must use exported texts to count him as
    // present.
    add(*db, person("Ștefan", "Popescu"));  // exported as "Stefan"
    ASSERT_TRUE(export_name_row(*db, person("Ștefan", "Popescu"), folder()).ok);
    current_lines = lines_file();
    current_notes = notes_file();
    const ExportResult out = exit_export(db);
    EXPECT_TRUE(out.kept);
    EXPECT_NE(out.message.find("poprvé na řádku 10"), std::string::npos) << out.message;
    expect_files_kept();

    add(*db, people[9]);
    // With all ten present, adopting makes the files the table's own, so removing Osoba1
    // afterwards no longer holds them back.
    adopt_names_files(*db, folder());
    {
        Cursor c(db, "jmena");
        c.remove();  // Osoba1
    }
    ASSERT_TRUE(exit_export(db).ok);
    EXPECT_EQ(lines_file().find("Osoba1|"), std::string::npos);
    EXPECT_NE(lines_file().find("Stefan|Popescu|"), std::string::npos);
}

// A notes file (or a fields file) that is there but cannot be read imports nothing and keeps
// both files; it is never taken for an empty one.
TEST_F(NamesFiles, AFileThatCannotBeReadImportsNothing) {
    struct Case {
        const char* file;
        bool folder;  // a folder in the file's place, or a file without read permission
        const char* says;
    };
    const Case cases[] = {{kNotesExportFile, true, "\"jmena_export1.txt\" je složka"},
                          {kNamesExportFile, true, "\"jmena_export.txt\" je složka"},
                          {kNotesExportFile, false, "\"jmena_export1.txt\" nelze přečíst"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Skipped for root, because permissions do not stop it from reading the file.
        if (!c.folder && ::geteuid() == 0) continue;  // root reads any file
        const fs::path path = dir / c.file;
        fs::remove(path);
        if (c.folder) {
            fs::create_directory(path);
        } else {
            write_bytes(path, notes);
            fs::permissions(path, fs::perms::none);
        }
        EXPECT_TRUE(names_export_has_lines(folder()));
        const ImportResult in = import_names(*db, folder());
        EXPECT_FALSE(in.ok);
        EXPECT_NE(in.message.find(c.says), std::string::npos) << in.message;
        EXPECT_NE(in.message.find("Import nebyl proveden."), std::string::npos);
        EXPECT_TRUE(records(*db).empty());
        // Permissions are restored before removal, and both files are rewritten so the next case
        // starts from the original pair.
        fs::permissions(path, fs::perms::owner_all);
        fs::remove_all(path);
        write_bytes(dir / kNamesExportFile, lines);
        write_bytes(dir / kNotesExportFile, notes);
    }
}

// Each field is checked as the window would take it; a bad one stops the import at its line
// and names it, the persons before it stay and both files keep their content.
TEST_F(NamesTable, FieldsAreCheckedLineByLine) {
    struct Case {
        std::string line;
        const char* says;  // nullptr: taken
    };
    const auto line = [](std::string name, std::string time, std::string lon, std::string lat,
                         std::string town, std::string email = "") {
        return name + "|Malá|1.1.1970|" + time + "|" + lon + "|" + lat + "|" + town + "|" + email +
               "|False|";
    };
    // Limits shown here: the town takes 35 characters and the name 18, counted as letters so 18
    // Czech letters in 36 bytes pass. Control characters, including codes 0 and 127, are refused.
    // Time runs to 23:59 and needs its colon. Longitude goes to 180 with E and latitude to 90 with
    // S, minutes below 60, and the longitude field takes at most five characters. An optional
    // tenth field must be a valid zone name. Empty time and coordinates are accepted.
    const std::vector<Case> cases = {
        {line("Eva", "10:00", "14E25", "50N05", std::string(35, 'x')), nullptr},
        {line("Eva", "10:00", "14E25", "50N05", std::string(36, 'x')),
         "pole „město“ má 36 znaků, smí mít nejvýše 35"},
        {line("Ěščřžýáíéúůďťňěščř", "", "", "", ""), nullptr},  // 18 letters, 36 bytes
        {line("Ěščřžýáíéúůďťňěščřž", "9:03", "14E25", "50N05", ""),
         "pole „jméno“ má 19 znaků, smí mít nejvýše 18"},
        {line("Eva\tx", "10:00", "14E25", "50N05", ""),
         "pole „jméno“ obsahuje řídicí znak (kód 9)"},
        {line("Eva", "10:00", "14E25", "50N05", "", std::string("a\0b", 3)),
         "pole „e-mail“ obsahuje řídicí znak (kód 0)"},
        {line("Eva", "10:00", "14E25", "50N05", "a\x7F"),
         "pole „město“ obsahuje řídicí znak (kód 127)"},
        {line("Eva", "24:00", "14E25", "50N05", ""), "čas „24:00“ není platný"},
        {line("Eva", "9:60", "14E25", "50N05", ""), "čas „9:60“ není platný"},
        {line("Eva", "930", "14E25", "50N05", ""), "čas „930“ není platný"},
        {line("Eva", "23:59", "180E0", "90S00", ""), nullptr},
        {line("Eva", "9:03", "14X25", "50N05", ""), "délka „14X25“ není platná"},
        {line("Eva", "9:03", "E1425", "50N05", ""), "délka „E1425“ není platná"},
        {line("Eva", "9:03", "181E0", "50N05", ""), "délka „181E0“ není platná"},
        {line("Eva", "9:03", "14E60", "50N05", ""), "délka „14E60“ není platná"},
        {line("Eva", "9:03", "14E25", "91N00", ""), "šířka „91N00“ není platná"},
        {line("Eva", "9:03", "14E25", "50E05", ""), "šířka „50E05“ není platná"},
        {line("Eva", "9:03", "114E25", "50N05", ""), "pole „délka“ má 6 znaků"},
        {line("Eva", "9:03", "14E25", "50N05", "") + "Europe/Vienna|", nullptr},
        {line("Eva", "9:03", "14E25", "50N05", "") + "../Vienna|",
         "časové pásmo „../Vienna“ není platné"},
        {line("Eva", "9:03", "14E25", "50N05", "") + "|", "časové pásmo „“ není platné"},
        // The town of 20 MB that once took the names window 40 s to open.
        {line("Eva", "9:03", "14E25", "50N05", std::string(20'000'000, 'P')),
         "pole „město“ má 20000000 znaků"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 60));
        auto& target = db;
        // The table is emptied for each case so the added count starts at zero, and without a
        // notes file the import still takes the fields.
        Cursor(db, "jmena").emptyTable();
        const std::string lines = "Jan|Novák|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n" + c.line +
                                  "\r\nOta|Nový|2.2.1980|8:00|14E25|50N05|Praha||False|\r\n";
        write_bytes(dir / kNamesExportFile, lines);
        fs::remove(dir / kNotesExportFile);
        const ImportResult in = import_names(*target, folder());
        if (!c.says) {
            EXPECT_TRUE(in.ok) << in.message;
            EXPECT_EQ(in.added, 3);
            continue;
        }
        EXPECT_FALSE(in.ok);
        EXPECT_EQ(in.added, 1);
        EXPECT_EQ(
            in.message.rfind("Řádek 2 souboru \"jmena_export.txt\": " + std::string(c.says), 0), 0u)
            << in.message.substr(0, 200);
        EXPECT_EQ(records(*target).size(), 1u);
        EXPECT_EQ(lines_file(), lines);
    }
}

// A UTF-8 file with one byte of another code page is refused by its line instead of being read
// as Windows-1250 throughout.
TEST_F(NamesTable, AFileInTwoEncodingsImportsNothing) {
    // The third line has one byte that is not valid UTF-8, while the other lines decode as UTF-8.
    // The whole file is refused by that line number and nothing is stored.
    const std::string lines =
        "Jan|Novák|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n"
        "Eva|Malá|1.1.1970|10:00|14E25|50N05|Brno||False|\r\n"
        "Ota|Nov\xE1k|2.2.1980|8:00|14E25|50N05|Praha||False|\r\n";
    write_bytes(dir / kNamesExportFile, lines);
    const ImportResult in = import_names(*db, folder());
    EXPECT_FALSE(in.ok);
    EXPECT_EQ(in.message,
              "Soubor \"jmena_export.txt\" nemá jednotné kódování: řádek 3 nelze přečíst stejně "
              "jako ostatní řádky (UTF-8, nebo Windows-1250). Uložte soubor celý v jednom "
              "kódování. Import nebyl proveden.");
    EXPECT_TRUE(records(*db).empty());
    EXPECT_EQ(lines_file(), lines);
}

// Text beside the note markers and notes left open are named by their line; nothing is imported.
TEST_F(NamesTable, NotesOutsideTheirMarkersImportNothing) {
    const std::string lines =
        "Jan|Novák|24.4.1966|9:03|14E25|50N05|Praha||True|\r\n"
        "Eva|Malá|1.1.1970|10:00|14E25|50N05|Brno||False|\r\n";
    const struct {
        const char* notes;
        const char* says;  // nullptr: taken
    } cases[] = {
        {"/*p*a*p*/ b\r\n/*p*c*p*/\r\n",
         "Řádek 1 souboru \"jmena_export1.txt\" má za značkou konce poznámky \"*p*/\" další text."},
        {"/*p*a\r\n/*p*c*p*/\r\n",
         "Řádek 1 souboru \"jmena_export1.txt\": poznámka nemá značku konce \"*p*/\" (na řádku 2 "
         "začíná další)."},
        {"/*p*a*p*/\r\n/*p*c\r\nd\r\n",
         "Řádek 2 souboru \"jmena_export1.txt\": poznámka nemá značku konce \"*p*/\"."},
        {"x /*p*a*p*/\r\n/*p*c*p*/\r\n",
         "Řádek 1 souboru \"jmena_export1.txt\" má text mimo značky poznámky \"/*p*\" a \"*p*/\"."},
        {"/*p*a*p*/\r\nvolný text\r\n/*p*c*p*/\r\n",
         "Řádek 2 souboru \"jmena_export1.txt\" má text mimo značky poznámky \"/*p*\" a \"*p*/\"."},
        {"/*p*a\x01*p*/\r\n/*p*c*p*/\r\n",
         "Řádek 1 souboru \"jmena_export1.txt\" obsahuje řídicí znak (kód 1)."},
        {"/*p*a\tb*p*/\r\n\r\n  \r\n/*p*c\r\n\r\nd *p*/ \r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notes);
        auto& target = db;
        Cursor(db, "jmena").emptyTable();
        write_bytes(dir / kNamesExportFile, lines);
        write_bytes(dir / kNotesExportFile, c.notes);
        const ImportResult in = import_names(*target, folder());
        if (!c.says) {
            ASSERT_TRUE(in.ok) << in.message;
            EXPECT_EQ(records(*target)[0].note, "a\tb");
            EXPECT_EQ(records(*target)[1].note, "c\n\nd ");
        } else {
            EXPECT_FALSE(in.ok);
            EXPECT_EQ(in.message, std::string(c.says) + " Import nebyl proveden.");
            EXPECT_TRUE(records(*target).empty());
            EXPECT_EQ(notes_file(), c.notes);
        }
    }
}

}  // namespace
}  // namespace horalun
