/*
 * Brings an SQLite data file up to date, table by table, and writes one report line for each
 * table. It first makes sure the meta table exists, since the fingerprints of the delivered tables
 * are stored there. The user tables in kUserTables are created once and afterwards only gain
 * missing columns, plus a default row when the settings table is empty. Each delivered table is
 * rebuilt from scratch inside a transaction only when its stored fingerprint differs from the
 * current one. A rebuild drops the table, creates it, fills it, adds its indexes and stores the
 * new fingerprint.
 */
#include "tools/horalun_data/data_file_update.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "data/table_layouts.h"
#include "tools/horalun_data/delivered_tables.h"
#include "tools/horalun_data/generator_error.h"
#include "tools/horalun_data/settings_defaults.h"
#include "tools/horalun_data/sqlite_file.h"

namespace horalun {

namespace {

// The user's tables: created once, never rebuilt.
constexpr const char* kUserTables[] = {"nastaveni_aspektu", "jmena", "direkce"};

// Throws GeneratorError for a table name with no layout, so callers never handle a null layout.
const TableLayout& layout_of(const char* table) {
    const TableLayout* layout = find_table_layout(table);
    if (!layout) throw GeneratorError(std::string("no layout for table ") + table);
    return *layout;
}

// Returns nullopt when the meta table has no entry for the table, which then compares unequal to
// any fingerprint.
std::optional<std::string> stored_fingerprint(SqliteFile& file, const char* table) {
    Statement q(file, std::string("SELECT otisk FROM ") + kMetaTable + " WHERE tabulka = ?");
    q.bind(0, std::string_view(table));
    if (!q.step()) return std::nullopt;
    return q.column_text(0);
}

// Formats a duration with two decimals, as in 1.234 seconds becoming "1.23 s".
std::string seconds_text(std::chrono::steady_clock::duration d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(d).count());
    return text;
}

// Compares byte by byte, ignoring ASCII case, because SQLite treats column names without regard to
// case.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The layout's fields that an older file's table lacks.
std::vector<const FieldInfo*> missing_columns(SqliteFile& file, const TableLayout& layout) {
    std::vector<std::string> present;
    Statement columns(file, "PRAGMA table_info(" + sql_identifier(layout.name) + ")");
    while (columns.step()) present.push_back(columns.column_text(1).value_or(""));
    std::vector<const FieldInfo*> missing;
    for (const auto& field : layout.fields) {
        bool found = false;
        for (const auto& name : present) found = found || same_name(name, field.name);
        if (!found) missing.push_back(&field);
    }
    return missing;
}

void update_user_table(SqliteFile& file, const char* table, std::ostream& report) {
    const TableLayout& layout = layout_of(table);
    const bool settings = layout.name == "nastaveni_aspektu";
    if (file.has_table(table)) {
        const std::vector<const FieldInfo*> missing = missing_columns(file, layout);
        // An existing but empty settings table is treated like a missing column and gets its
        // default row back.
        const bool rowMissing = settings && file.row_count(table) == 0;
        if (missing.empty() && !rowMissing) {
            report << table << ": kept\n";
            return;
        }
        // New fields go to the end of the table; the rows keep their values and read the new
        // fields as empty.
        Transaction tx(file);
        std::string what;
        for (const FieldInfo* field : missing) {
            // Text columns start empty in the rows already there, as in a new file.
            const bool text = field->type == FieldType::String || field->type == FieldType::Memo;
            file.exec("ALTER TABLE " + sql_identifier(layout.name) + " ADD COLUMN " +
                      sql_identifier(field->name) + " " + declared_type(field->type, field->size) +
                      (text ? " DEFAULT ''" : ""));
            // Builds the report text, such as "columns added (A, B), default row added".
            what += (what.empty() ? "columns added (" : ", ") + field->name;
        }
        if (!what.empty()) what += ")";
        if (rowMissing) {
            RowInserter row(file, layout);
            insert_default_settings(row);
            what += std::string(what.empty() ? "" : ", ") + "default row added";
        }
        tx.commit();
        report << table << ": " << what << "\n";
        return;
    }
    Transaction tx(file);
    // A new user table gets its table and all index statements at once, because it starts with no
    // rows.
    for (const auto& sql : create_table_sql(layout)) file.exec(sql);
    if (settings) {
        RowInserter row(file, layout);
        insert_default_settings(row);
    }
    tx.commit();
    report << table << ": created\n";
}

void update_delivered_table(SqliteFile& file, const DeliveredTable& table, std::ostream& report) {
    const auto began = std::chrono::steady_clock::now();
    const std::string fingerprint = table.fingerprint();
    // The has_table check forces a rebuild when the table was dropped but its fingerprint row is
    // still in the meta table.
    if (file.has_table(table.name) && stored_fingerprint(file, table.name) == fingerprint) {
        report << table.name << ": up to date\n";
        return;
    }
    const TableLayout& layout = layout_of(table.name);
    // Dropping and creating inside the transaction also brings a changed layout in.
    Transaction tx(file);
    file.exec("DROP TABLE IF EXISTS \"" + layout.name + "\"");
    // Only the first statement, which creates the table, runs here; the index statements come
    // after the fill.
    file.exec(create_table_sql(layout).front());
    long long rows = 0;
    if (table.fill) {
        RowInserter inserter(file, layout);
        table.fill(inserter, report);
        // The row count is taken from the inserter, and a table without a fill function reports 0
        // rows.
        rows = inserter.rows();
    }
    // Indexes after the rows: one sort instead of an update per row.
    for (const auto& sql : create_index_sql(layout)) file.exec(sql);
    // The new fingerprint is written in the same transaction as the rows, so it is stored only
    // together with a finished rebuild.
    Statement store(file, std::string("INSERT OR REPLACE INTO ") + kMetaTable +
                              " (tabulka, otisk) VALUES (?, ?)");
    store.bind(0, std::string_view(table.name));
    store.bind(1, fingerprint);
    store.step();
    tx.commit();
    report << table.name << ": built, " << rows << " rows in "
           << seconds_text(std::chrono::steady_clock::now() - began) << "\n";
}

}  // namespace

void update_data_file(const std::string& path, std::ostream& report) {
    SqliteFile file(path);
    // The meta table must exist before update_delivered_table reads or writes fingerprints.
    file.exec(kCreateMetaTableSql);
    // User tables are handled before the delivered ones, in the order listed in kUserTables.
    for (const char* table : kUserTables) update_user_table(file, table, report);
    for (const auto& table : delivered_tables()) update_delivered_table(file, table, report);
}

}  // namespace horalun
