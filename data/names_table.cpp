/*
 * Reads and writes the names table's text export pair: a fields file with one "|"-separated line
 * per person, and a notes file with one marker-delimited note per person in the same order.
 * Exports first ask names_files_kept whether the files may be replaced, write each record in its
 * nearest Windows-1250 text, and record the files' fingerprint after a successful flush. Import
 * goes through read_export_files, which checks encoding, the date separator, note pairing and
 * every field. import_names then skips records equal to existing ones, drops the fingerprint, and
 * writes the rest in batches through ImportWriter. Lookup helpers read the cursor's current
 * person.
 */
#include "data/names_table.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <sqlite3.h>

#include "data/clock_coordinate_text.h"
#include "data/collation.h"
#include "data/latin_letters.h"
#include "data/names_export.h"
#include "data/table_layouts.h"
#include "data/table_store.h"
#include "data/text_file.h"
#include "data/text_format.h"
#include "data/utf8.h"

namespace horalun {

namespace {

constexpr std::string_view kNoteOpen = "/*p*";
constexpr std::string_view kNoteClose = "*p*/";
// A marker inside a note is written with a backslash in it, so that it cannot end the note.
constexpr std::string_view kEscapedOpen = "/\\*p*";
constexpr std::string_view kEscapedClose = "*p*\\/";

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// replaced again.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
// The escaped forms contain a backslash, so read_notes' search for the plain markers never matches
// them. unescape_markers restores the note after reading, in the reverse order.
std::string escape_markers(const std::string& note) {
    return replaced(replaced(note, kNoteOpen, kEscapedOpen), kNoteClose, kEscapedClose);
}
std::string unescape_markers(const std::string& note) {
    return replaced(replaced(note, kEscapedOpen, kNoteOpen), kEscapedClose, kNoteClose);
}
// person_handover cuts the longitude and latitude texts to at most this many code points.
constexpr size_t kCoordinateChars = 10;

const std::string kFinishImport =
    "Import dokončíte tím, že chybu opravíte a import spustíte znovu; osoby, které už v "
    "databázi jsou, se přeskočí. Do té doby program soubory exportu nepřepíše.";

std::string file_in(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

// A cursor on a Database the caller owns: the cursor lives only inside the call, so a pointer
// that does not own the file is enough.
std::shared_ptr<Database> borrowed(Database& db) {
    return std::shared_ptr<Database>(std::shared_ptr<Database>(), &db);
}

// A text counts as encodable only when the round trip through Windows-1250 gives back the same
// bytes.
bool encodable(std::string_view utf8) {
    return windows1250_to_utf8(utf8_to_windows1250(utf8)) == utf8;
}

struct Replacement {
    char32_t cp;
    const char* text;
};
// Typographic signs with their plain forms (letters: plain_latin_letter).
constexpr Replacement kReplacements[] = {
    {0x00AA, "a"},   {0x00BA, "o"},   {0x00B9, "1"},   {0x00B2, "2"},  {0x00B3, "3"},
    {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"}, {0x00A1, "!"},  {0x00BF, "?"},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2015, "-"},  {0x2212, "-"},
    {0x2032, "'"},   {0x2033, "\""},  {0x201B, "'"},   {0x201F, "\""}, {0x2024, "."},
    {0x2025, ".."},  {0x2190, "<-"},  {0x2192, "->"},  {0x2264, "<="}, {0x2265, ">="},
    {0x2260, "!="},  {0xFB01, "fi"},  {0xFB02, "fl"},  {0x200B, ""},   {0x200C, ""},
    {0x200D, ""},    {0xFEFF, ""},
};

// The fallbacks are tried in order: the character itself if encodable, a listed typographic
// replacement (U+2192 gives "->"), a space for the listed space characters, nothing for a
// combining mark, the plain Latin letter, and finally "?".
std::string nearest_char(char32_t cp) {
    std::string own;
    utf8::append(own, cp);
    if (encodable(own)) return own;
    for (const Replacement& r : kReplacements)
        if (r.cp == cp) return r.text;
    if ((cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000) return " ";
    if (cp >= 0x0300 && cp <= 0x036F) return "";  // a combining mark: the letter loses it
    return std::string(plain_latin_letter(cp).value_or("?"));
}

// Only spaces and tabs are stripped; an all-blank text gives "".
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

NameRecord nearest_record(const NameRecord& r) {
    NameRecord out;
    for (size_t i = 0; i < r.fields.size(); ++i) out.fields[i] = nearest_windows1250(r.fields[i]);
    out.note = nearest_windows1250(r.note);
    out.clock = r.clock;  // ASCII
    return out;
}

// Each record adds one line and one note block, so line i and note i of the files always belong to
// the same person.
void append_record(TextFileWriter& lines, TextFileWriter& notes, const NameRecord& r) {
    const NameRecord plain = nearest_record(r);
    lines.append_line(name_line(plain));
    notes.append_line(note_block(plain));
}

// Writes both files; false, with the message naming the file, when one could not be written.
bool flushed(const TextFileWriter& lines, const TextFileWriter& notes, ExportResult& result) {
    // The fields file is flushed first. If it fails, the notes file is not written at all; if the
    // notes file fails, the fields file has already been written.
    for (const TextFileWriter* f : {&lines, &notes})
        if (!f->flush()) {
            result.message = "Soubor \"" + f->path() + "\" nelze zapsat; export se nepodařil.";
            return false;
        }
    return true;
}

// The file's text cut into lines; the line end after the last line starts no further line.
std::vector<std::string> lines_of(const std::string& text) {
    // "a\nb\n" gives {"a", "b"}, "a\n\nb" gives {"a", "", "b"}, and "" gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string in_file(size_t line, const char* file) {
    return "Řádek " + std::to_string(line) + " souboru \"" + std::string(file) + "\"";
}

// The first control character of a text (tab allowed where `tab`), as its code.
std::optional<char32_t> control_character(std::string_view text, bool tab) {
    // utf8::decode advances pos. An undecodable sequence is passed over rather than reported. C0
    // codes (except tab when allowed), DEL and the C1 range 0x80..0x9F count as control
    // characters.
    for (size_t pos = 0; pos < text.size();) {
        const auto cp = utf8::decode(text, pos);
        if (!cp) continue;
        if ((*cp < 0x20 && !(tab && *cp == '\t')) || (*cp >= 0x7F && *cp < 0xA0)) return *cp;
    }
    return std::nullopt;
}

std::string control_message(char32_t code) {
    return "obsahuje řídicí znak (kód " + std::to_string(unsigned(code)) + ")";
}

// Every note of the notes file: the text between "/*p*" and "*p*/", line ends included. Blank
// lines between notes are passed over; text outside the markers, a note that is not closed
// before the next one begins or the file ends, and a control character are faults, described in
// `fault`.
std::vector<std::string> read_notes(const std::vector<std::string>& lines, std::string& fault) {
    std::vector<std::string> notes;
    std::string note;
    size_t opened = 0;  // the line the open note began on, 0 outside a note
    const auto unclosed = [&] {
        return in_file(opened, kNotesExportFile) + ": poznámka nemá značku konce \"" +
               std::string(kNoteClose) + "\"";
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = in_file(i + 1, kNotesExportFile);
        if (const auto code = control_character(line, true)) {
            fault = where + " " + control_message(*code) + ".";
            return {};
        }
        std::string_view rest = line;
        const size_t open = rest.find(kNoteOpen);
        if (opened == 0) {
            if (open == std::string_view::npos || !trimmed(rest.substr(0, open)).empty()) {
                if (trimmed(rest).empty()) continue;
                fault = where + " má text mimo značky poznámky \"" + std::string(kNoteOpen) +
                        "\" a \"" + std::string(kNoteClose) + "\".";
                return {};
            }
            opened = i + 1;
            note.clear();
            rest.remove_prefix(open + kNoteOpen.size());
        } else {
            note += '\n';
        }
        const size_t close = rest.find(kNoteClose);
        // An open marker before the close marker, or anywhere in the rest when there is no close,
        // means a new note began while one was still open.
        if (rest.substr(0, close).find(kNoteOpen) != std::string_view::npos) {
            fault = unclosed() + " (na řádku " + std::to_string(i + 1) + " začíná další).";
            return {};
        }
        if (close == std::string_view::npos) {
            note += rest;
            continue;
        }
        if (!trimmed(rest.substr(close + kNoteClose.size())).empty()) {
            fault = where + " má za značkou konce poznámky \"" + std::string(kNoteClose) +
                    "\" další text.";
            return {};
        }
        note += rest.substr(0, close);
        notes.push_back(unescape_markers(note));
        opened = 0;
    }
    // The file ended while a note was still open.
    if (opened != 0) {
        fault = unclosed() + ".";
        return {};
    }
    return notes;
}

// The Czech reason of a failed read.
std::string unreadable_reason(int error) {
    if (error == EACCES || error == EPERM) return "chybí oprávnění ke čtení";
    return "chyba čtení " + std::to_string(error);
}

// Splits a line of the fields file into `r` and checks each field; the fault, or "".
std::string line_fields(const std::string& line, NameRecord& r) {
    const size_t bars = size_t(std::count(line.begin(), line.end(), '|'));
    if (bars != kNameFields.size() && bars != kNameFields.size() + 1)
        return std::to_string(bars) + " polí místo devíti (znak \"|\" v některém poli?)";
    size_t start = 0;
    for (std::string& field : r.fields) {
        const size_t bar = line.find('|', start);
        field = line.substr(start, bar - start);
        start = bar + 1;
    }
    if (bars > kNameFields.size()) {
        // A tenth field after a summer-time mark is the clock; otherwise a "|" inside a field
        // shifted the fields.
        const std::string& mark = trimmed(r.fields[8]);
        if (!mark.empty() && mark != "True" && mark != "False")
            return std::to_string(bars) + " polí místo devíti (znak \"|\" v některém poli?)";
        r.clock = line.substr(start, line.find('|', start) - start);
        if (r.clock.empty() || !parse_clock_choice(r.clock))
            return "časové pásmo „" + r.clock + "“ není platné (například Europe/Vienna)";
    }
    // The layout is looked up once. A size of 0 or less means no limit, and lengths are counted in
    // code points, not bytes.
    static const TableLayout& layout = *find_table_layout(kNamesTable);
    for (size_t i = 0; i < r.fields.size(); ++i) {
        const std::string& f = r.fields[i];
        const std::string field = "pole „" + std::string(name_field_caption(kNameFields[i])) + "“";
        if (const auto code = control_character(f, false))
            return field + " " + control_message(*code);
        const int size = layout.fields[i].size;
        if (size > 0 && utf8::length(f) > size_t(size))
            return field + " má " + std::to_string(utf8::length(f)) + " znaků, smí mít nejvýše " +
                   std::to_string(size);
    }
    // Time, longitude and latitude are checked only when they are not empty.
    const std::string& time = r.fields[3];
    if (!time.empty() && !clock_time_valid(time))
        return "čas „" + time + "“ není platný (hodiny 0 až 23, minuty 0 až 59)";
    if (!r.fields[4].empty() && !coordinate_text_valid(r.fields[4], false))
        return "délka „" + r.fields[4] + "“ není platná (například 14E25)";
    if (!r.fields[5].empty() && !coordinate_text_valid(r.fields[5], true))
        return "šířka „" + r.fields[5] + "“ není platná (například 50N05)";
    return {};
}

// The line holding the file's third "|" must contain the date separator.
bool date_separator_matches(const std::vector<std::string>& lines, char separator) {
    size_t bars = 0;
    for (const std::string& line : lines) {
        const size_t before = bars;
        bars += size_t(std::count(line.begin(), line.end(), '|'));
        if (before < 3 && bars >= 3) return line.find(separator) != std::string::npos;
    }
    return true;
}

// The record in the store's text forms, without the store: the date as the store writes it back,
// the mark "True", "False" or empty. False when a text needs the store's own conversion.
bool canonical(NameRecord& r, const TextFormat& format) {
    std::string& date = r.fields[2];
    if (!trimmed(date).empty()) {
        const auto serial = parse_date_time_text(date, format);
        if (!serial) return false;
        date = format_date_time_text(*serial, format);
    } else {
        date.clear();
    }
    std::string& mark = r.fields[8];
    if (trimmed(mark).empty()) mark.clear();
    return mark.empty() || mark == "True" || mark == "False";
}

// The record as the store converts it; throws the store's TableError for a text it refuses.
NameRecord converted(Cursor& names, const NameRecord& r) {
    // The values go into an unposted insert and are read back from it. cancel runs on both paths,
    // so nothing is written and the cursor never stays in Insert.
    names.insert();
    try {
        for (size_t i = 0; i < kNameFields.size(); ++i) names.setText(kNameFields[i], r.fields[i]);
        names.setText("poznamka", r.note);
        if (names.fieldIndex(kNameClockField) >= 0) names.setText(kNameClockField, r.clock);
    } catch (...) {
        names.cancel();
        throw;
    }
    NameRecord out = read_name_record(names);
    names.cancel();
    return out;
}

// Appends canonical records to jmena in transactions of whole records.
class ImportWriter {
  public:
    // Whether the table has the clock column is decided once, through a read-only cursor, and
    // chooses the INSERT form used for every record.
    explicit ImportWriter(Database& db)
        : db_(db),
          withClock_(Cursor(borrowed(db), kNamesTable, true).fieldIndex(kNameClockField) >= 0) {}
    // The destructor commits any open batch. A TableError is swallowed because a destructor must
    // not throw; after fail(), pending_ is already 0, so the commit does nothing.
    ~ImportWriter() {
        try {
            commit();
        } catch (const TableError&) {
        }
    }

    // A batch opens with BEGIN IMMEDIATE on its first record. The date is bound as the number
    // parse_date_time_text returns, with the result dereferenced unchecked. The summer-time mark
    // is bound as 1 for "True" and 0 otherwise. An empty date or mark becomes NULL, while other
    // fields, even empty ones, are bound as text.
    void add(const NameRecord& r) {
        if (pending_ == 0) run("BEGIN IMMEDIATE");
        // A data file from before the clock field keeps the persons without it.
        sqlite3_stmt* st = db_.statement(
            withClock_
                ? "INSERT INTO jmena (jmeno, prijmeni, datum, cas, delka, sirka, mesto, "
                  "email, letni_cas, poznamka, pasmo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                : "INSERT INTO jmena (jmeno, prijmeni, datum, cas, delka, sirka, mesto, "
                  "email, letni_cas, poznamka) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            kNamesTable);
        for (size_t i = 0; i < r.fields.size(); ++i) {
            const std::string& f = r.fields[i];
            const int column = int(i) + 1;
            if (i == 2 && !f.empty())
                sqlite3_bind_double(st, column, *parse_date_time_text(f, db_.format()));
            else if (i == 8 && !f.empty())
                sqlite3_bind_int(st, column, f == "True" ? 1 : 0);
            else if (i == 2 || i == 8)
                sqlite3_bind_null(st, column);
            else
                sqlite3_bind_text(st, column, f.data(), int(f.size()), SQLITE_TRANSIENT);
        }
        // Parameters 10 and 11 follow the column list: the note, then the clock only in the clock
        // form.
        sqlite3_bind_text(st, 10, r.note.data(), int(r.note.size()), SQLITE_TRANSIENT);
        if (withClock_)
            sqlite3_bind_text(st, 11, r.clock.data(), int(r.clock.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        // The statement is reset and its bindings cleared before rc is checked, so it can be
        // reused even when fail() throws.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) fail();
        // For example, 1200 records commit at 500 and 1000, and import_names commits the last 200.
        if (++pending_ == kBatch) commit();
    }
    // committed_ grows only after COMMIT succeeds. The generation bump lets cursors see the new
    // rows.
    void commit() {
        if (pending_ == 0) return;
        if (sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail();
        committed_ += pending_;
        pending_ = 0;
        db_.bump_generation();
    }
    // Records written for good so far.
    int committed() const { return committed_; }

  private:
    static constexpr int kBatch = 500;
    // The open batch is undone (the connection leaves its transaction) and the error thrown.
    [[noreturn]] void fail() {
        // The error text is read before ROLLBACK, which would otherwise replace it. The records of
        // the open batch are neither kept nor counted.
        const std::string reason = sqlite3_errmsg(db_.handle());
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        pending_ = 0;
        db_.bump_generation();
        throw TableError("Chyba databáze v tabulce \"jmena\": " + reason);
    }
    void run(const char* sql) {
        if (sqlite3_exec(db_.handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw TableError("Chyba databáze v tabulce \"jmena\": " +
                             std::string(sqlite3_errmsg(db_.handle())));
    }
    Database& db_;
    bool withClock_;
    int pending_ = 0;
    int committed_ = 0;
};

}  // namespace

std::string_view name_field_caption(std::string_view field) {
    static const std::map<std::string_view, std::string_view> kCaptions = {
        {"jmeno", "jméno"},      {"prijmeni", "příjmení"}, {"datum", "datum"},
        {"cas", "čas"},          {"delka", "délka"},       {"sirka", "šířka"},
        {"mesto", "město"},      {"email", "e-mail"},      {"letni_cas", "letní čas"},
        {"poznamka", "poznámka"}};
    const auto it = kCaptions.find(field);
    // An unknown field name is returned as it stands.
    return it != kCaptions.end() ? it->second : field;
}

NameRecord read_name_record(const Cursor& names) {
    NameRecord r;
    for (size_t i = 0; i < kNameFields.size(); ++i) r.fields[i] = names.asText(kNameFields[i]);
    r.note = names.asText("poznamka");
    // The clock is read only when the column exists; otherwise it stays empty.
    if (names.fieldIndex(kNameClockField) >= 0) r.clock = names.asText(kNameClockField);
    return r;
}

std::string name_line(const NameRecord& r) {
    std::string line;
    for (const std::string& f : r.fields) line += f + "|";
    // The clock gets its own bar only when it is not empty, giving the 9 or 10 bars line_fields
    // accepts.
    if (!r.clock.empty()) line += r.clock + "|";
    return line;
}

std::string note_block(const NameRecord& r) {
    return std::string(kNoteOpen) + escape_markers(r.note) + std::string(kNoteClose);
}

// row is the 0-based position in the cursor's order, the same value moveTo takes. A record is
// listed only when at least one field or its note cannot be encoded.
std::vector<UnencodableRecord> find_unencodable(Database& db) {
    std::vector<UnencodableRecord> found;
    Cursor names(borrowed(db), kNamesTable, true);
    for (int row = 0; !names.isEmpty() && row < names.recordCount(); ++row) {
        names.moveTo(row);
        const NameRecord r = read_name_record(names);
        UnencodableRecord u;
        for (size_t i = 0; i < r.fields.size(); ++i)
            if (!encodable(r.fields[i])) u.fields.push_back(kNameFields[i]);
        if (!encodable(r.note)) u.fields.push_back("poznamka");
        if (u.fields.empty()) continue;
        u.row = row;
        // The description is "surname name", trimmed, so a missing part leaves no stray blank.
        u.description = trimmed(r.fields[1] + " " + r.fields[0]);
        found.push_back(std::move(u));
    }
    return found;
}

// Text that is already encodable is returned whole. Otherwise each code point is replaced on its
// own, and an undecodable byte becomes "?".
std::string nearest_windows1250(std::string_view text) {
    if (encodable(text)) return std::string(text);
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const auto cp = utf8::decode(text, pos);
        out += cp ? nearest_char(*cp) : std::string("?");
    }
    return out;
}

// When names_files_kept objects, no file is touched and the result carries its message. Rows
// follow indexName's order when one is given. The fingerprint is stored only after both files have
// been flushed.
ExportResult export_all_names(Database& db, const std::string& folder,
                              const std::string& indexName) {
    ExportResult result;
    if (auto kept = names_files_kept(db, folder)) {
        result.kept = true;
        result.message = std::move(*kept);
        return result;
    }
    TextFileWriter lines(file_in(folder, kNamesExportFile));
    TextFileWriter notes(file_in(folder, kNotesExportFile));
    Cursor names(borrowed(db), kNamesTable, true);
    if (!indexName.empty()) names.selectIndex(indexName);
    for (names.first(); !names.isEmpty() && !names.eof(); names.next()) {
        append_record(lines, notes, read_name_record(names));
        ++result.records;
    }
    if (!flushed(lines, notes, result)) return result;
    remember_names_files(db, folder);
    result.ok = true;
    result.message = std::string(kNamesExportedMessage);
    return result;
}

ExportResult export_name_row(Database& db, const NameRecord& record, const std::string& folder) {
    ExportResult result;
    TextFileWriter lines(file_in(folder, kNamesExportFile));
    TextFileWriter notes(file_in(folder, kNotesExportFile));
    // Files this table wrote stay its own after the row is appended.
    const bool own = !names_files_kept(db, folder);
    // Appending: the files' present text goes first (read back as UTF-8, written out again).
    for (TextFileWriter* f : {&lines, &notes}) {
        const CheckedTextFile present = read_text_file_checked(f->path());
        if (present.status == CheckedTextFile::Status::Unreadable ||
            present.status == CheckedTextFile::Status::MixedEncoding) {
            result.message = "Soubor \"" + f->path() +
                             "\" nelze celý přečíst (chyba čtení nebo dvě kódování), řádek k "
                             "němu proto nebyl připojen.";
            return result;
        }
        f->append(present.text);
        // When the old text does not end in a line end, one is added so the new record starts its
        // own line.
        if (!present.text.empty() && present.text.back() != '\n') f->append_line();
    }
    append_record(lines, notes, record);
    if (!flushed(lines, notes, result)) return result;
    if (own) remember_names_files(db, folder);
    result.ok = true;
    result.records = 1;
    result.message = std::string(kNameRowExportedMessage);
    return result;
}

// When the fields file's bytes cannot be read, it still counts as holding lines; only a readable
// empty file gives false.
bool names_export_has_lines(const std::string& folder) {
    const auto bytes = read_file_bytes(file_in(folder, kNamesExportFile));
    return !bytes || !bytes->empty();
}

// A missing file leaves its text empty, meaning no lines. The checks run in order: reading, the
// date separator, the notes, pairing, then each line. A refusal returns with no records.
ExportFiles read_export_files(Database& db, const std::string& folder) {
    ExportFiles files;
    std::string text[2];
    const char* fileNames[2] = {kNamesExportFile, kNotesExportFile};
    for (int f = 0; f < 2; ++f) {
        const CheckedTextFile read = read_text_file_checked(file_in(folder, fileNames[f]));
        const std::string file = "Soubor \"" + std::string(fileNames[f]) + "\"";
        switch (read.status) {
            case CheckedTextFile::Status::Read:
                text[f] = read.text;
                break;
            case CheckedTextFile::Status::Missing:
                break;
            case CheckedTextFile::Status::Unreadable:
                files.refusal =
                    file + (read.error == EISDIR
                                ? " je složka, ne soubor."
                                : " nelze přečíst (" + unreadable_reason(read.error) + ").");
                return files;
            case CheckedTextFile::Status::MixedEncoding:
                files.refusal = file + " nemá jednotné kódování: řádek " +
                                std::to_string(read.line) +
                                " nelze přečíst stejně jako ostatní řádky (UTF-8, nebo "
                                "Windows-1250). Uložte soubor celý v jednom kódování.";
                return files;
        }
    }
    const std::vector<std::string> lines = lines_of(text[0]);
    if (!date_separator_matches(lines, db.format().dateSeparator)) {
        files.refusal = std::string(kImportSeparatorMessage);
        return files;
    }
    std::string fault;
    const std::vector<std::string> notes = read_notes(lines_of(text[1]), fault);
    if (!fault.empty()) {
        files.refusal = fault;
        return files;
    }
    // Each line has its note: files that do not pair up would give notes to other persons.
    if (!notes.empty() && notes.size() != lines.size()) {
        files.refusal = "Soubor \"" + std::string(kNotesExportFile) + "\" má " +
                        std::to_string(notes.size()) + " poznámek, ale soubor \"" +
                        std::string(kNamesExportFile) + "\" " + std::to_string(lines.size()) +
                        " řádků.";
        return files;
    }

    // This cursor is not read-only because converted() uses insert. It is opened only once some
    // line needs the store's conversion.
    std::unique_ptr<Cursor> names;  // opened for the first text only the store can convert
    for (size_t i = 0; i < lines.size(); ++i) {
        NameRecord r;
        std::string problem = line_fields(lines[i], r);
        if (problem.empty() && !notes.empty()) r.note = notes[i];
        try {
            // Compared in the store's own text forms ("24.04.1966" reads as "24.4.1966").
            if (problem.empty() && !canonical(r, db.format())) {
                if (!names) names = std::make_unique<Cursor>(borrowed(db), kNamesTable);
                r = converted(*names, r);
            }
        } catch (const TableError& e) {
            problem = e.what();
        }
        // The first faulty line stops reading. The records before it are kept, and badLine is
        // 1-based.
        if (!problem.empty()) {
            files.badLine = i + 1;
            files.badLineMessage = in_file(i + 1, kNamesExportFile) + ": " + problem;
            break;
        }
        files.records.push_back(std::move(r));
    }
    return files;
}

ImportResult import_names(Database& db, const std::string& folder) {
    ImportResult result;
    const ExportFiles files = read_export_files(db, folder);
    if (!files.refusal.empty()) {
        result.message = files.refusal;
        // The separator message is complete as it stands, so it gets no suffix.
        if (files.refusal != kImportSeparatorMessage) result.message += " Import nebyl proveden.";
        return result;
    }

    // The records present before the import: an equal one in the files is skipped.
    std::set<NameRecord, bool (*)(const NameRecord&, const NameRecord&)> present(
        [](const NameRecord& a, const NameRecord& b) {
            return std::tie(a.fields, a.note, a.clock) < std::tie(b.fields, b.note, b.clock);
        });
    {
        Cursor names(borrowed(db), kNamesTable, true);
        for (names.first(); !names.isEmpty() && !names.eof(); names.next())
            present.insert(read_name_record(names));
    }
    // present is not extended as records are queued, so equal lines within the files are each
    // added.
    std::vector<const NameRecord*> records;
    for (const NameRecord& r : files.records) {
        if (present.count(r))
            ++result.skipped;
        else
            records.push_back(&r);
    }

    // The files stop counting as this table's export before the first record is written, so
    // that an import stopped or killed part way never lets an export replace them.
    ImportWriter writer(db);
    try {
        // The fingerprint is dropped only when something will be written.
        if (!records.empty()) forget_names_files(db);
        for (const NameRecord* r : records) writer.add(*r);
        writer.commit();
    } catch (const TableError& e) {
        result.added = writer.committed();
        result.message = std::string(e.what()) +
                         "\nImport byl zastaven; uloženo záznamů: " + std::to_string(result.added) +
                         ". " + kFinishImport;
        return result;
    }
    result.added = writer.committed();
    // The records before the bad line were imported, and the files are left as they are for a
    // second run.
    if (files.badLine != 0) {
        result.message = files.badLineMessage +
                         "\nImport byl zastaven, záznamy před tímto řádkem "
                         "zůstaly (uloženo " +
                         std::to_string(result.added) + "). " + kFinishImport;
        return result;
    }
    result.ok = true;
    result.message = "Importováno záznamů: " + std::to_string(result.added) +
                     ", přeskočeno shodných: " + std::to_string(result.skipped);
    // Only after a complete import is each file emptied, by flushing a writer with nothing
    // appended.
    for (const char* name : {kNamesExportFile, kNotesExportFile})
        if (!TextFileWriter(file_in(folder, name)).flush())
            result.message += "\nSoubor \"" + file_in(folder, name) + "\" nelze vyprázdnit.";
    return result;
}

bool find_name_nearest(Cursor& names, std::string_view field, std::string_view text) {
    if (names.isEmpty()) return false;
    // The index is switched only when a different one is active. An empty table returns false
    // without switching.
    if (names.activeIndex() != field) names.selectIndex(field);
    names.findNearest(text);
    return true;
}

PersonHandover person_handover(const Cursor& names) {
    PersonHandover h;
    h.dateText = names.asText("datum");
    // The date is cut at its first blank, keeping the date part of a date-and-time text.
    if (const size_t blank = h.dateText.find(' '); blank != std::string::npos)
        h.dateText.resize(blank);
    h.timeText = names.asText("cas");
    h.lonText = std::string(utf8::prefix(names.asText("delka"), kCoordinateChars));
    h.latText = std::string(utf8::prefix(names.asText("sirka"), kCoordinateChars));
    h.summer = names.asBoolean("letni_cas");
    h.name = names.asText("prijmeni");
    if (const std::string first = names.asText("jmeno"); !first.empty())
        h.name += (h.name.empty() ? "" : " ") + first;
    h.town = names.asText("mesto");
    if (names.fieldIndex(kNameClockField) >= 0)
        h.clock = parse_clock_choice(names.asText(kNameClockField)).value_or(ClockChoice{});
    return h;
}

std::optional<PersonHandover> find_person(Database& db, std::string_view surnameAndName) {
    // Blanks collapsed, so that "Novák  Jan" finds "Novák Jan".
    std::string wanted;
    // A run of blanks keeps only its first blank, so "Novák   Jan" becomes "Novák Jan"; trimming
    // beforehand leaves no blank at either end.
    for (char c : trimmed(surnameAndName))
        if (c != ' ' || (!wanted.empty() && wanted.back() != ' ')) wanted += c;
    if (wanted.empty()) return std::nullopt;
    Cursor names(borrowed(db), kNamesTable, true);
    if (names.isEmpty()) return std::nullopt;
    names.selectIndex("prijmeni");
    // Records are walked in surname order. The first one whose "surname name" or surname alone
    // matches, ignoring case, is returned.
    for (names.first(); !names.eof(); names.next()) {
        const std::string surname = trimmed(names.asText("prijmeni"));
        const std::string full = trimmed(surname + " " + trimmed(names.asText("jmeno")));
        if (equal_ignoring_case(full, wanted) || equal_ignoring_case(surname, wanted))
            return person_handover(names);
    }
    return std::nullopt;
}

}  // namespace horalun
