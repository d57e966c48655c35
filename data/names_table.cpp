#include "data/names_table.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include <sqlite3.h>

#include "data/collation.h"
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

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
std::string escape_markers(const std::string& note) {
    return replaced(replaced(note, kNoteOpen, kEscapedOpen), kNoteClose, kEscapedClose);
}
std::string unescape_markers(const std::string& note) {
    return replaced(replaced(note, kEscapedOpen, kNoteOpen), kEscapedClose, kNoteClose);
}
constexpr size_t kCoordinateChars = 10;

std::string file_in(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

// A cursor on a Database the caller owns: the cursor lives only inside the call, so a pointer
// that does not own the file is enough.
std::shared_ptr<Database> borrowed(Database& db) {
    return std::shared_ptr<Database>(std::shared_ptr<Database>(), &db);
}

std::string utf8_of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

bool encodable(std::string_view utf8) {
    return windows1250_to_utf8(utf8_to_windows1250(utf8)) == utf8;
}

// Base letters of U+00C0..U+024F and U+1E00..U+1EFF ("?" where there is none).
constexpr std::string_view kLatinBase =
    "AAAAAA?CEEEEIIII?NOOOOO??UUUUY??aaaaaa?ceeeeiiii?nooooo??uuuuy?y"
    "AaAaAaCcCcCcCcDd??EeEeEeEeEeGgGgGgGgHh??IiIiIiIiI???JjKk?LlLlLl?"
    "???NnNnNn???OoOoOo??RrRrRrSsSsSsSsTtTt??UuUuUuUuUuUuWwYyYZzZzZz?"
    "????????????????????????????????Oo?????????????Uu???????????????"
    "?????????????AaIiOoUuUuUuUuUu?AaAa????GgKkOoOo??j???Gg??NnAa????"
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??Hh??????AaEeOoOoOoOoYy????????????"
    "????????????????";
constexpr std::string_view kLatinAdditionalBase =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
    "WwWwWwWwWwXxXxYyZzZzZzhtwy??????AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy??????";

struct Replacement {
    char32_t cp;
    const char* text;
};
// Letters without a decomposition and typographic signs, with their plain forms.
constexpr Replacement kReplacements[] = {
    {0x00C6, "AE"},  {0x00E6, "ae"},  {0x0152, "OE"},  {0x0153, "oe"}, {0x00D8, "O"},
    {0x00F8, "o"},   {0x00D0, "D"},   {0x00F0, "d"},   {0x00DE, "Th"}, {0x00FE, "th"},
    {0x0126, "H"},   {0x0127, "h"},   {0x0131, "i"},   {0x0132, "IJ"}, {0x0133, "ij"},
    {0x0138, "k"},   {0x013F, "L"},   {0x0140, "l"},   {0x0149, "n"},  {0x014A, "N"},
    {0x014B, "n"},   {0x0166, "T"},   {0x0167, "t"},   {0x017F, "s"},  {0x0180, "b"},
    {0x00AA, "a"},   {0x00BA, "o"},   {0x00B9, "1"},   {0x00B2, "2"},  {0x00B3, "3"},
    {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"}, {0x00A1, "!"},  {0x00BF, "?"},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2015, "-"},  {0x2212, "-"},
    {0x2032, "'"},   {0x2033, "\""},  {0x201B, "'"},   {0x201F, "\""}, {0x2024, "."},
    {0x2025, ".."},  {0x2190, "<-"},  {0x2192, "->"},  {0x2264, "<="}, {0x2265, ">="},
    {0x2260, "!="},  {0xFB01, "fi"},  {0xFB02, "fl"},  {0x200B, ""},   {0x200C, ""},
    {0x200D, ""},    {0xFEFF, ""},
};

std::string nearest_char(char32_t cp) {
    const std::string own = utf8_of(cp);
    if (encodable(own)) return own;
    for (const Replacement& r : kReplacements)
        if (r.cp == cp) return r.text;
    if ((cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000) return " ";
    if (cp >= 0x0300 && cp <= 0x036F) return "";  // a combining mark: the letter loses it
    char base = '?';
    if (cp >= 0xC0 && cp < 0xC0 + kLatinBase.size()) base = kLatinBase[cp - 0xC0];
    if (cp >= 0x1E00 && cp < 0x1E00 + kLatinAdditionalBase.size())
        base = kLatinAdditionalBase[cp - 0x1E00];
    return std::string(1, base);
}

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
    return out;
}

void append_record(TextFileWriter& lines, TextFileWriter& notes, const NameRecord& r) {
    const NameRecord plain = nearest_record(r);
    lines.append_line(name_line(plain));
    notes.append_line(note_block(plain));
}

std::string unwritten_message(const std::string& path) {
    return "Soubor \"" + path + "\" nelze zapsat; export se nepodařil.";
}

// The file's text cut into lines; the line end after the last line starts no further line.
std::vector<std::string> lines_of(const std::string& text) {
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

// Reads the next note of the notes file from line `at` on, moving `at` past it: everything
// between "/*p*" and "*p*/", line ends included. A missing block gives an empty note.
std::string read_note(const std::vector<std::string>& lines, size_t& at) {
    if (at >= lines.size()) return {};
    std::string line = lines[at++];
    const size_t open = line.find(kNoteOpen);
    if (open == std::string::npos) {
        const size_t close = line.find(kNoteClose);
        return close == std::string::npos ? std::string() : unescape_markers(line.substr(0, close));
    }
    std::string rest = line.substr(open + kNoteOpen.size());
    std::string note;
    for (;;) {
        const size_t close = rest.find(kNoteClose);
        if (close != std::string::npos) return unescape_markers(note + rest.substr(0, close));
        note += rest;
        if (at >= lines.size()) return unescape_markers(note);  // the closing marker is missing
        note += '\n';
        rest = lines[at++];
    }
}

size_t count_bars(std::string_view s) {
    return size_t(std::count(s.begin(), s.end(), '|'));
}

// The line holding the file's third "|" must contain the date separator.
bool date_separator_matches(const std::vector<std::string>& lines, char separator) {
    size_t bars = 0;
    for (const std::string& line : lines) {
        const size_t before = bars;
        bars += count_bars(line);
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
    names.insert();
    try {
        for (size_t i = 0; i < kNameFields.size(); ++i) names.setText(kNameFields[i], r.fields[i]);
        names.setText("poznamka", r.note);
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
    explicit ImportWriter(Database& db) : db_(db) {}
    ~ImportWriter() {
        try {
            commit();
        } catch (const TableError&) {
        }
    }

    void add(const NameRecord& r) {
        if (pending_ == 0) run("BEGIN IMMEDIATE");
        sqlite3_stmt* st = db_.statement(
            "INSERT INTO jmena (jmeno, prijmeni, datum, cas, delka, sirka, mesto, email, "
            "letni_cas, poznamka) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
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
        sqlite3_bind_text(st, 10, r.note.data(), int(r.note.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) fail();
        if (++pending_ == kBatch) commit();
    }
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
    int pending_ = 0;
    int committed_ = 0;
};

}  // namespace

NameRecord read_name_record(const Cursor& names) {
    NameRecord r;
    for (size_t i = 0; i < kNameFields.size(); ++i) r.fields[i] = names.asText(kNameFields[i]);
    r.note = names.asText("poznamka");
    return r;
}

std::string name_line(const NameRecord& r) {
    std::string line;
    for (const std::string& f : r.fields) line += f + "|";
    return line;
}

std::string note_block(const NameRecord& r) {
    return std::string(kNoteOpen) + escape_markers(r.note) + std::string(kNoteClose);
}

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
        u.description = trimmed(r.fields[1] + " " + r.fields[0]);
        found.push_back(std::move(u));
    }
    return found;
}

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

ExportResult export_all_names(Database& db, const std::string& folder,
                              const std::string& indexName) {
    ExportResult result;
    TextFileWriter lines(file_in(folder, kNamesExportFile));
    TextFileWriter notes(file_in(folder, kNotesExportFile));
    Cursor names(borrowed(db), kNamesTable, true);
    if (!indexName.empty()) names.selectIndex(indexName);
    for (names.first(); !names.isEmpty() && !names.eof(); names.next()) {
        append_record(lines, notes, read_name_record(names));
        ++result.records;
    }
    for (const TextFileWriter* f : {&lines, &notes})
        if (!f->flush()) {
            result.message = unwritten_message(f->path());
            return result;
        }
    result.ok = true;
    result.message = std::string(kNamesExportedMessage);
    return result;
}

ExportResult export_name_row(const NameRecord& record, const std::string& folder) {
    ExportResult result;
    TextFileWriter lines(file_in(folder, kNamesExportFile));
    TextFileWriter notes(file_in(folder, kNotesExportFile));
    // Appending: the files' present text goes first (read back as UTF-8, written out again).
    for (TextFileWriter* f : {&lines, &notes}) {
        const std::string present = read_text_file(f->path());
        f->append(present);
        if (!present.empty() && present.back() != '\n') f->append_line();
    }
    append_record(lines, notes, record);
    for (const TextFileWriter* f : {&lines, &notes})
        if (!f->flush()) {
            result.message = unwritten_message(f->path());
            return result;
        }
    result.ok = true;
    result.records = 1;
    result.message = std::string(kNameRowExportedMessage);
    return result;
}

bool names_export_has_lines(const std::string& folder) {
    return !read_text_file(file_in(folder, kNamesExportFile)).empty();
}

ImportResult import_names(Database& db, const std::string& folder) {
    ImportResult result;
    const std::string linesPath = file_in(folder, kNamesExportFile);
    const std::string notesPath = file_in(folder, kNotesExportFile);
    const std::vector<std::string> lines = lines_of(read_text_file(linesPath));
    if (!date_separator_matches(lines, db.format().dateSeparator)) {
        result.message = std::string(kImportSeparatorMessage);
        return result;
    }
    const std::vector<std::string> noteLines = lines_of(read_text_file(notesPath));
    // Each line has its note: files that do not pair up would give notes to other persons.
    const size_t notes = size_t(std::count_if(noteLines.begin(), noteLines.end(), [](auto& l) {
        return l.find(kNoteOpen) != std::string::npos;
    }));
    if (notes != 0 && notes != lines.size()) {
        result.message = "Soubor \"" + std::string(kNotesExportFile) + "\" má " +
                         std::to_string(notes) + " poznámek, ale soubor \"" +
                         std::string(kNamesExportFile) + "\" " + std::to_string(lines.size()) +
                         " řádků. Import nebyl proveden.";
        return result;
    }

    Cursor names(borrowed(db), kNamesTable);
    // The records present before the import: an equal one in the files is skipped.
    std::set<NameRecord, bool (*)(const NameRecord&, const NameRecord&)> present(
        [](const NameRecord& a, const NameRecord& b) {
            return std::tie(a.fields, a.note) < std::tie(b.fields, b.note);
        });
    for (names.first(); !names.isEmpty() && !names.eof(); names.next())
        present.insert(read_name_record(names));

    // Every line is read and converted first; the records before a bad line are then written
    // in transactions of whole records, so a kill never leaves part of a record.
    std::vector<NameRecord> records;
    std::string stop;
    size_t noteAt = 0;
    for (size_t i = 0; i < lines.size() && stop.empty(); ++i) {
        const std::string& line = lines[i];
        const std::string where =
            "Řádek " + std::to_string(i + 1) + " souboru \"" + std::string(kNamesExportFile) + "\"";
        const size_t bars = count_bars(line);
        if (bars != kNameFields.size()) {
            stop = where + " má " + std::to_string(bars) +
                   " polí místo devíti (znak \"|\" v některém poli?). Import byl zastaven, "
                   "záznamy před tímto řádkem zůstaly.";
            break;
        }
        NameRecord r;
        size_t start = 0;
        for (std::string& field : r.fields) {
            const size_t bar = line.find('|', start);
            field = line.substr(start, bar - start);
            start = bar + 1;
        }
        r.note = read_note(noteLines, noteAt);
        try {
            // Compared in the store's own text forms ("24.04.1966" reads as "24.4.1966").
            if (!canonical(r, db.format())) r = converted(names, r);
        } catch (const TableError& e) {
            stop = where + ": " + e.what();
            break;
        }
        if (present.count(r)) {
            ++result.skipped;
            continue;
        }
        records.push_back(std::move(r));
    }

    ImportWriter writer(db);
    try {
        for (const NameRecord& r : records) writer.add(r);
        writer.commit();
    } catch (const TableError& e) {
        result.added = writer.committed();
        result.message = std::string(e.what()) +
                         "\nImport byl zastaven; uloženo záznamů: " + std::to_string(result.added) +
                         ".";
        return result;
    }
    result.added = writer.committed();
    if (!stop.empty()) {
        result.message = stop;
        return result;
    }
    result.ok = true;
    result.message = "Importováno záznamů: " + std::to_string(result.added) +
                     ", přeskočeno shodných: " + std::to_string(result.skipped);
    for (const std::string& path : {linesPath, notesPath})
        if (!TextFileWriter(path).flush())
            result.message += "\nSoubor \"" + path + "\" nelze vyprázdnit.";
    return result;
}

bool find_name_nearest(Cursor& names, std::string_view field, std::string_view text) {
    if (names.isEmpty()) return false;
    if (names.activeIndex() != field) names.selectIndex(field);
    names.findNearest(text);
    return true;
}

PersonHandover person_handover(const Cursor& names) {
    PersonHandover h;
    h.dateText = names.asText("datum");
    if (const size_t blank = h.dateText.find(' '); blank != std::string::npos)
        h.dateText.resize(blank);
    h.timeText = names.asText("cas");
    h.lonText = std::string(utf8::prefix(names.asText("delka"), kCoordinateChars));
    h.latText = std::string(utf8::prefix(names.asText("sirka"), kCoordinateChars));
    h.summer = names.asBoolean("letni_cas");
    return h;
}

std::optional<PersonHandover> find_person(Database& db, std::string_view surnameAndName) {
    // Blanks collapsed, so that "Novák  Jan" finds "Novák Jan".
    std::string wanted;
    for (char c : trimmed(surnameAndName))
        if (c != ' ' || (!wanted.empty() && wanted.back() != ' ')) wanted += c;
    if (wanted.empty()) return std::nullopt;
    Cursor names(borrowed(db), kNamesTable, true);
    if (names.isEmpty()) return std::nullopt;
    names.selectIndex("prijmeni");
    for (names.first(); !names.eof(); names.next()) {
        const std::string surname = trimmed(names.asText("prijmeni"));
        const std::string full = trimmed(surname + " " + trimmed(names.asText("jmeno")));
        if (equal_ignoring_case(full, wanted) || equal_ignoring_case(surname, wanted))
            return person_handover(names);
    }
    return std::nullopt;
}

}  // namespace horalun
