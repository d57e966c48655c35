#include "data/names_export.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>

#include "data/table_layouts.h"
#include "data/table_store.h"
#include "data/text_file.h"

namespace horalun {

namespace {

constexpr const char* kFilesKey = "jmena_export";

// A cursor on a Database the caller owns, for the length of a call.
std::shared_ptr<Database> borrowed(Database& db) {
    return std::shared_ptr<Database>(std::shared_ptr<Database>(), &db);
}

const std::string kBothFiles =
    "Soubory \"" + std::string(kNamesExportFile) + "\" a \"" + std::string(kNotesExportFile) + "\"";
const std::string kHowToFinish =
    "Import dokončíte v okně databáze jmen tlačítky „Odemknout pro změnu“ a „Import dat“ "
    "nebo příkazem „horalun-cli names import“; osoby, které už v databázi jsou, se "
    "přeskočí. Nejsou-li osoby ze souborů potřeba, přesuňte soubory jinam.";

// Both files' bytes as one text: their sizes and an FNV-1a hash; "" when one cannot be read.
std::string fingerprint(const std::string& folder) {
    std::string text;
    std::uint64_t hash = 14695981039346656037ull;
    for (const char* name : {kNamesExportFile, kNotesExportFile}) {
        const auto bytes = read_file_bytes((std::filesystem::path(folder) / name).string());
        if (!bytes) return {};
        for (const char c : *bytes)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        text += std::to_string(bytes->size()) + " ";
    }
    return text + std::to_string(hash);
}

std::string stored_fingerprint(Database& db) {
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        std::string("SELECT otisk FROM ") + kMetaTable + " WHERE tabulka = '" + kFilesKey + "'";
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {};  // no table of fingerprints yet
    }
    std::string stored;
    if (sqlite3_step(st) == SQLITE_ROW)
        if (const auto* text = sqlite3_column_text(st, 0))
            stored = reinterpret_cast<const char*>(text);
    sqlite3_finalize(st);
    return stored;
}

// Writes or (with an empty `value`) drops the fingerprint; false when the file refused.
bool store_fingerprint(Database& db, const std::string& value) {
    if (!db.writable()) return false;
    if (sqlite3_exec(db.handle(), kCreateMetaTableSql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* st = nullptr;
    const std::string sql = value.empty()
                                ? std::string("DELETE FROM ") + kMetaTable + " WHERE tabulka = ?1"
                                : std::string("INSERT OR REPLACE INTO ") + kMetaTable +
                                      " (tabulka, otisk) VALUES (?1, ?2)";
    bool ok = sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(st, 1, kFilesKey, -1, SQLITE_STATIC);
        if (!value.empty()) sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    return ok;
}

// Why the files may hold persons the table lacks, or "" when every person in them is in it.
// The table's records count in their own texts and in the texts its export writes.
std::string first_missing(Database& db, const std::string& folder) {
    const ExportFiles files = read_export_files(db, folder);
    if (!files.refusal.empty()) return "nelze je porovnat s databází: " + files.refusal;
    std::set<NameRecord, bool (*)(const NameRecord&, const NameRecord&)> present(
        [](const NameRecord& a, const NameRecord& b) {
            return std::tie(a.fields, a.note) < std::tie(b.fields, b.note);
        });
    Cursor names(borrowed(db), kNamesTable, true);
    for (names.first(); !names.isEmpty() && !names.eof(); names.next()) {
        NameRecord r = read_name_record(names);
        NameRecord exported;
        for (size_t i = 0; i < r.fields.size(); ++i)
            exported.fields[i] = nearest_windows1250(r.fields[i]);
        exported.note = nearest_windows1250(r.note);
        present.insert(std::move(r));
        present.insert(std::move(exported));
    }
    // A line that does not read as a person may well be one.
    size_t line = files.badLine;
    for (size_t i = 0; i < files.records.size(); ++i)
        if (!present.count(files.records[i])) {
            line = i + 1;
            break;
        }
    if (line == 0) return {};
    return "poprvé na řádku " + std::to_string(line) + " souboru \"" +
           std::string(kNamesExportFile) + "\"";
}

}  // namespace

std::optional<std::string> names_files_kept(Database& db, const std::string& folder) {
    if (!names_export_has_lines(folder)) return std::nullopt;
    // An empty table (a fresh data.tdb) does not overwrite files that still hold persons: they
    // are what a user imports into it.
    if (Cursor(borrowed(db), kNamesTable, true).isEmpty())
        return "Tabulka jmen je prázdná. " + kBothFiles +
               " obsahují osoby, a proto nebyly přepsány. " + kHowToFinish;
    const std::string stored = stored_fingerprint(db);
    if (!stored.empty() && stored == fingerprint(folder)) return std::nullopt;
    const std::string missing = first_missing(db, folder);
    if (missing.empty()) return std::nullopt;
    return kBothFiles + " obsahují osoby, které v databázi jmen nejsou (" + missing +
           "), a proto nebyly přepsány. Nejspíš nebyl dokončen jejich import. " + kHowToFinish;
}

void remember_names_files(Database& db, const std::string& folder) {
    if (const std::string now = fingerprint(folder); !now.empty()) store_fingerprint(db, now);
}

void forget_names_files(Database& db) {
    if (!stored_fingerprint(db).empty() && !store_fingerprint(db, {}))
        throw TableError("Chyba databáze v tabulce \"" + std::string(kMetaTable) +
                         "\": " + sqlite3_errmsg(db.handle()));
}

void adopt_names_files(Database& db, const std::string& folder) {
    try {
        if (!db.writable() || !names_export_has_lines(folder)) return;
        const std::string now = fingerprint(folder);
        if (now.empty() || stored_fingerprint(db) == now) return;
        if (first_missing(db, folder).empty()) store_fingerprint(db, now);
    } catch (const std::exception&) {
        // An unreadable table adopts nothing: the exit export compares again.
    }
}

ExportResult export_names(Cursor& names, const std::string& folder) {
    return export_all_names(names.database(), folder);
}

}  // namespace horalun
