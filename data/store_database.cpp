// One open data file (Database): opening it, the Czech collation, the table shapes and orders
// in memory its cursors share, and the transactions that span many reads (ReadSnapshot) or many
// writes (WriteBatch).
#include <filesystem>

#include "data/collation.h"
#include "data/table_store_internal.h"

namespace horalun {

using namespace detail;

namespace {

// All cursors live on the one window thread, so SQLite need not lock around every call.
constexpr int kOpenFlags = SQLITE_OPEN_NOMUTEX;

int compare_czech(void*, int n1, const void* p1, int n2, const void* p2) {
    const std::string a = collation_key(std::string_view(static_cast<const char*>(p1), size_t(n1)));
    const std::string b = collation_key(std::string_view(static_cast<const char*>(p2), size_t(n2)));
    return a.compare(b);
}

}  // namespace

void register_czech_collation(sqlite3* db) {
    sqlite3_create_collation_v2(db, kCzechCollation, SQLITE_UTF8, nullptr, compare_czech, nullptr);
}

std::shared_ptr<Database> Database::open(const std::string& path) {
    const std::string prefix = "Databázový soubor " + in_quotes(path) + " nelze otevřít: ";
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) throw TableError(prefix + "soubor neexistuje.");
    if (std::filesystem::is_directory(status)) throw TableError(prefix + "je to složka.");

    std::shared_ptr<Database> db(new Database());
    db->path_ = path;
    // SQLite opens a write-protected file read-only by itself; the second attempt covers
    // files it cannot open for writing at all.
    int rc = sqlite3_open_v2(path.c_str(), &db->db_, SQLITE_OPEN_READWRITE | kOpenFlags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db->db_);
        db->db_ = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &db->db_, SQLITE_OPEN_READONLY | kOpenFlags, nullptr);
    }
    if (rc != SQLITE_OK)
        throw TableError(prefix + (db->db_ ? sqlite_reason(db->db_) : "nedostatek paměti") + ".");
    sqlite3_extended_result_codes(db->db_, 0);
    sqlite3_busy_timeout(db->db_, 2000);
    // Reading the schema is what tells a database from any other file.
    rc = sqlite3_exec(db->db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB) throw TableError(prefix + "soubor není databáze.");
    if (rc != SQLITE_OK) throw TableError(prefix + sqlite_reason(db->db_) + ".");
    db->writable_ = sqlite3_db_readonly(db->db_, "main") == 0;
    register_czech_collation(db->db_);
    return db;
}

Database::~Database() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

bool Database::hasTable(std::string_view table) const {
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE";
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(stmt, 1, table.data(), int(table.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

std::shared_ptr<const Database::SharedOrder> Database::shared_order(const std::string& key) const {
    const auto it = orders_.find(key);
    if (it == orders_.end() || it->second->generation != generation_) return nullptr;
    return it->second;
}

void Database::store_order(const std::string& key, std::shared_ptr<const SharedOrder> order) {
    orders_[key] = std::move(order);
}

std::shared_ptr<const Database::TableShape> Database::table_shape(const std::string& table) const {
    const auto it = shapes_.find(table);
    return it == shapes_.end() ? nullptr : it->second;
}

void Database::store_table_shape(const std::string& table,
                                 std::shared_ptr<const TableShape> shape) {
    shapes_[table] = std::move(shape);
}

// ---------------------------------------------------------------------------------------------
// Transactions over many reads or many writes

ReadSnapshot::ReadSnapshot(Database& db) : db_(db), own_(sqlite3_get_autocommit(db.handle()) != 0) {
    if (own_ && sqlite3_exec(db.handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        own_ = false;  // without the snapshot every query takes its own lock, as usual
}

ReadSnapshot::~ReadSnapshot() {
    if (own_ && sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

WriteBatch::WriteBatch(Database& db) : db_(db) {
    begin();
}

void WriteBatch::begin() {
    own_ = db_.writable() && sqlite3_get_autocommit(db_.handle()) != 0 &&
           sqlite3_exec(db_.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

WriteBatch::~WriteBatch() {
    if (own_ && sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    db_.bump_generation();
}

void WriteBatch::commit() {
    if (!own_) return;
    sqlite3* h = db_.handle();
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string reason = sqlite_reason(h);
        if (sqlite3_get_autocommit(h) == 0) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        own_ = false;
        db_.bump_generation();
        throw TableError("Databázový soubor " + in_quotes(db_.path()) + " nelze zapsat: " + reason +
                         ".");
    }
    begin();
}

}  // namespace horalun
