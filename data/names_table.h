// The names table (jmena): its export to and import from "jmena_export.txt" (one line of fields
// per person) and "jmena_export1.txt" (the notes), the incremental search, and the hand-over of
// a person to a chart. No Qt: the names window and the command line share all of it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/clock_choice.h"

namespace horalun {

class Cursor;
class Database;

inline constexpr const char* kNamesTable = "jmena";
inline constexpr const char* kNamesExportFile = "jmena_export.txt";
inline constexpr const char* kNotesExportFile = "jmena_export1.txt";

// The exported fields in file order (poznamka goes to the notes file).
inline constexpr std::array<const char*, 9> kNameFields = {
    "jmeno", "prijmeni", "datum", "cas", "delka", "sirka", "mesto", "email", "letni_cas"};
// The field of the birth clock's reading, after the note; older data files lack it.
inline constexpr const char* kNameClockField = "pasmo";
// The four search fields in the order of the radio buttons and of nast_jmena 1..4.
inline constexpr std::array<const char*, 4> kNameSearchFields = {"jmeno", "prijmeni", "mesto",
                                                                 "email"};

inline constexpr std::string_view kNamesExportedMessage =
    "Databáze jmen byla kompletně vyexportována do souboru \"jmena_export.txt\"";
inline constexpr std::string_view kNameRowExportedMessage =
    "Vybraný řádek byl vyexportován do souboru \"jmena_export.txt\"";
inline constexpr std::string_view kImportSeparatorMessage =
    "Nesprávný oddělovač v datumu, změňte jej plošně v souboru, nebo v ovládacích panelech !";
inline constexpr std::string_view kDeleteRecordQuestion = "Vymazat tento záznam z databáze?";

// One person as the files carry it: the nine field texts (the table store's text forms: the
// date in the data file's short date format, the mark "True"/"False") and the note ("\n"
// between its lines).
struct NameRecord {
    std::array<std::string, 9> fields;
    std::string note;
    // How the birth clock is read (clock_choice_text: "" Czech, "SEC", "LMT" or a zone's name).
    // A line of the fields file carries it as a tenth field only when it is not empty, so that
    // files of persons without one stay as the earlier version wrote and reads them.
    std::string clock;
    bool operator==(const NameRecord&) const = default;
};

// The Czech caption of a field of jmena in messages ("mesto" gives "město").
std::string_view name_field_caption(std::string_view field);

// The current record of a cursor on jmena.
NameRecord read_name_record(const Cursor& names);
// "|"-terminated line of the fields file, and the marked note ("/*p*" note "*p*/").
std::string name_line(const NameRecord& r);
std::string note_block(const NameRecord& r);

// A person whose texts Windows-1250 cannot hold (the export files' code page).
struct UnencodableRecord {
    int row = 0;                      // position in the order exported
    std::string description;          // "Novák Jan" (surname and name)
    std::vector<std::string> fields;  // the names of the fields concerned ("poznamka" included)
};
// The records whose texts would change on export, in table order.
std::vector<UnencodableRecord> find_unencodable(Database& db);
// The nearest text Windows-1250 holds: letters lose the marks it lacks ("ñ" → "n", "ș" → "s"),
// typographic signs become their plain forms, anything else "?".
std::string nearest_windows1250(std::string_view utf8);

struct ExportResult {
    bool ok = false;
    bool kept = false;  // refused: the files hold persons the table lacks
    int records = 0;
    std::string message;  // the success message, why the files were kept, or which file could
                          // not be written
};
// "E&xport dat": both files rewritten from every record in the order of `indexName` ("" table
// order). Texts Windows-1250 lacks are written as nearest_windows1250 gives them. Refused, the
// files untouched, when the table is empty while the files hold persons, or when the files hold
// persons the table lacks (names_files_kept).
ExportResult export_all_names(Database& db, const std::string& folder,
                              const std::string& indexName = "");
// "Export řádk&u": the record appended to both files of `folder`; refused when a file cannot be
// read back whole (unreadable, or lines in two encodings).
ExportResult export_name_row(Database& db, const NameRecord& record, const std::string& folder);

struct ImportResult {
    bool ok = false;  // false: stopped; `message` says why (records before the stop stay)
    int added = 0;
    int skipped = 0;      // records equal in every field to one already in the table
    std::string message;  // the separator message, the bad line, the store's error, or the
                          // summary of a completed import
};
// Whether "jmena_export.txt" in `folder` holds at least one line ("&Import dat" enabled); a file
// that is there but cannot be read counts, so that the import says what is wrong with it.
bool names_export_has_lines(const std::string& folder);

// The two export files read and checked, each person in the store's text forms.
struct ExportFiles {
    std::string refusal;              // a fault of a whole file: nothing may be imported
    std::vector<NameRecord> records;  // the persons of the lines before the first bad one
    size_t badLine = 0;               // that line of "jmena_export.txt" (from 1); 0: none
    std::string badLineMessage;       // what is wrong with it, naming the line
};
// Every line must hold nine fields, each within its declared size and free of control
// characters, with a valid date, clock time, longitude, latitude and mark (or none); every
// note must be closed and alone on its lines. Reads only; needs a writable `db` only for texts
// that the store alone can convert.
ExportFiles read_export_files(Database& db, const std::string& folder);

// "&Import dat" into the table of `db` (must be writable). A fault of a whole file imports
// nothing; a bad line stops the import there, the records before it stay. A completed import
// empties both files; a stopped one keeps them. Records are written whole, in transactions of up
// to 500 records.
ImportResult import_names(Database& db, const std::string& folder);

// Incremental search: moves the cursor (ordered by the index `field`) to the first record whose
// key is not less than `text` without regard to case; false on an empty table.
bool find_name_nearest(Cursor& names, std::string_view field, std::string_view text);

// A person handed to a chart: the texts the chart inputs take and the summer-time mark.
struct PersonHandover {
    std::string dateText, timeText, lonText, latText;  // coordinates cut to 10 characters
    std::string name;                                  // "prijmeni jmeno"
    std::string town;                                  // mesto
    bool summer = false;
    ClockChoice clock;  // how the birth clock is read
};
PersonHandover person_handover(const Cursor& names);
// The person "SURNAME NAME" (or "SURNAME" alone; the first in surname order when several
// match); nullopt when nobody matches. Case is ignored.
std::optional<PersonHandover> find_person(Database& db, std::string_view surnameAndName);

}  // namespace horalun
