// Running SQL for the table store: statements prepared once and kept by the Database, statements
// prepared for one use, Czech messages for SQLite's errors, and the transaction every write of a
// cursor runs in. Also the two reads of a single field that need no cursor.
#include "data/table_store_internal.h"

namespace horalun {

namespace detail {

// Wraps a name in Czech low and high quotation marks; every error message here names files, tables
// and fields through it.
std::string in_quotes(std::string_view s) {
    return "„" + std::string(s) + "“";
}

// Masks the result code to its low byte, the primary code, so an extended code still selects its
// family's case. The Czech phrase comes first and SQLite's own message follows in parentheses.
std::string sqlite_reason(sqlite3* db) {
    const char* reason = nullptr;
    switch (sqlite3_errcode(db) & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            reason = "databázi právě používá jiný program";
            break;
        case SQLITE_READONLY:
            reason = "soubor je jen pro čtení";
            break;
        case SQLITE_FULL:
            reason = "disk je plný";
            break;
        case SQLITE_CORRUPT:
            reason = "soubor je poškozený";
            break;
        case SQLITE_NOTADB:
            reason = "soubor není databáze";
            break;
        case SQLITE_IOERR:
            reason = "chyba při čtení nebo zápisu souboru";
            break;
        case SQLITE_CANTOPEN:
            reason = "soubor nelze otevřít";
            break;
        case SQLITE_PERM:
            reason = "chybí oprávnění";
            break;
        case SQLITE_NOMEM:
            reason = "nedostatek paměti";
            break;
        default:
            reason = "chyba SQLite";
            break;
    }
    return std::string(reason) + " (" + sqlite3_errmsg(db) + ")";
}

// Never returns. The reason is read from the connection's last error, so this must run right after
// the failing call, before another SQLite call replaces that error.
[[noreturn]] void throw_sql(sqlite3* db, const std::string& table) {
    throw TableError("Chyba databáze v tabulce " + in_quotes(table) + ": " + sqlite_reason(db) +
                     ".");
}

// Prepares a statement for a single use. On failure it finalizes whatever handle prepare left and
// clears it before throwing, so the object holds nothing.
Statement::Statement(sqlite3* db, const std::string& sql, const std::string& table) {
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw_sql(db, table);
    }
}

void exec(sqlite3* db, const char* sql, const std::string& table) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw_sql(db, table);
}

// Runs write() in its own BEGIN IMMEDIATE, which takes the write lock before the first change.
// When a transaction is already open (autocommit off), it runs in a savepoint of that transaction
// instead, so a failure undoes only this write. Either way the generation is bumped, and a failure
// rethrows the original exception.
void in_transaction(Database& db, const std::string& table, const std::function<void()>& write) {
    sqlite3* h = db.handle();
    const bool nested = sqlite3_get_autocommit(h) == 0;
    exec(h, nested ? "SAVEPOINT horalun_write" : "BEGIN IMMEDIATE", table);
    try {
        write();
        exec(h, nested ? "RELEASE horalun_write" : "COMMIT", table);
    } catch (...) {
        // ROLLBACK TO undoes the savepoint's changes but leaves it on the stack; RELEASE then pops
        // it, so the outer transaction goes on as before.
        if (nested) {
            sqlite3_exec(h, "ROLLBACK TO horalun_write", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "RELEASE horalun_write", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        db.bump_generation();
        throw;
    }
    db.bump_generation();
}

}  // namespace detail

using detail::ResetOnExit;
using detail::throw_sql;

// Caches prepared statements by their exact SQL text and prepares them as persistent; the Database
// owns each handle and finalizes it in its destructor. Callers with the same text share one
// handle, so each use must reset it (ResetOnExit) before the next.
sqlite3_stmt* Database::statement(const std::string& sql, const std::string& table) {
    const auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw_sql(db_, table);
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

// Doubles every inner double quote and wraps the name: a"b becomes "a""b", so any table or field
// name can be spliced into SQL.
std::string sql_identifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Returns every row's rowid and the field as text, in rowid order; a NULL field comes back as an
// empty string.
std::vector<std::pair<long long, std::string>> read_field_column(Database& db,
                                                                 const std::string& table,
                                                                 const std::string& field) {
    sqlite3_stmt* st = db.statement("SELECT rowid, " + sql_identifier(field) + " FROM " +
                                        sql_identifier(table) + " ORDER BY rowid",
                                    table);
    ResetOnExit reset{st};
    std::vector<std::pair<long long, std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        rows.emplace_back(sqlite3_column_int64(st, 0),
                          text ? std::string(text, size_t(sqlite3_column_bytes(st, 1))) : "");
    }
    if (rc != SQLITE_DONE) throw_sql(db.handle(), table);
    return rows;
}

// An unknown rowid and a NULL field both give an empty string, so callers cannot tell them apart.
std::string read_field_of_row(Database& db, const std::string& table, long long rowId,
                              const std::string& field) {
    sqlite3_stmt* st = db.statement(
        "SELECT " + sql_identifier(field) + " FROM " + sql_identifier(table) + " WHERE rowid = ?1",
        table);
    ResetOnExit reset{st};
    sqlite3_bind_int64(st, 1, rowId);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) throw_sql(db.handle(), table);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    return text ? std::string(text, size_t(sqlite3_column_bytes(st, 0))) : std::string();
}

}  // namespace horalun
