// Cursors over SQLite tables. A cursor holds a window of rows of its order around the current
// record; it fills the window by keyset queries through the table's index (or its row ids), in
// blocks that grow while a walk goes on, so a point lookup reads two rows and a long walk reads
// 256 at a time. Text indexes that SQLite cannot search in Czech order are ordered in memory.
// Writes run in transactions and bump the file's generation, which tells the other cursors to
// read their rows again.
#include "data/table_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "data/collation.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// Rows read by a seek (the record and the one after it), the block a walk from either end of
// the order starts with, and the most a walk reads at once.
constexpr int kSeekRows = 2;
// A walk started by first() or last() asks for this many rows at once; read_on then quadruples it
// to kMaxBlock, so a long walk reads 64 rows and then 256 at a time.
constexpr int kWalkBlock = 64;
// extend caps each read at this many rows, and the ByIds query has exactly this many row id
// parameters.
constexpr int kMaxBlock = 256;
// The window keeps the block being read and the one before it.
constexpr int kMaxWindow = 2 * kMaxBlock + 2;
// Date and time keys closer than this (about 9 ms) are the same key.
constexpr double kTimeKeyTolerance = 1e-7;
// Minus infinity sorts below every real key. Nulls and unconvertible values therefore come first
// in a numeric order in memory, as NULLs do in SQLite's ascending order.
constexpr double kNullKey = -std::numeric_limits<double>::infinity();
// All cursors live on the one window thread, so SQLite need not lock around every call.
constexpr int kOpenFlags = SQLITE_OPEN_NOMUTEX;

// The collation SQLite calls for Czech order. Both texts become collation keys and are compared
// bytewise, so every comparison builds two strings.
int compare_czech(void*, int n1, const void* p1, int n2, const void* p2) {
    const std::string a = collation_key(std::string_view(static_cast<const char*>(p1), size_t(n1)));
    const std::string b = collation_key(std::string_view(static_cast<const char*>(p2), size_t(n2)));
    return a.compare(b);
}

// Czech low and high quotation marks around the names in error messages.
std::string in_quotes(std::string_view s) {
    return "„" + std::string(s) + "“";
}

// Folds only ASCII letters; every byte outside A–Z, including each byte of a multibyte UTF-8
// letter, must match exactly. "Datum" equals "DATUM", but accented letters that differ in case do
// not.
bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Strips spaces and tabs only; other whitespace stays.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be an integer. A leading '+' is dropped first because from_chars
// does not accept one. " +7 " gives 7, while "7x", "" and values outside long long give nullopt.
std::optional<long long> parse_integer_text(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

// "True"/"False" and their case-insensitive beginnings ("t", "FAL").
std::optional<bool> parse_boolean_text(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    // A match must be no longer than the word and must equal its start, ignoring ASCII case. "t"
    // and "TRUE" give true, "fa" gives false, and "truest" gives nullopt.
    auto prefix_of = [&](std::string_view word) {
        return text.size() <= word.size() && ascii_iequal(text, word.substr(0, text.size()));
    };
    if (prefix_of("true")) return true;
    if (prefix_of("false")) return false;
    return std::nullopt;
}

// The types whose values are serial date-times: the whole days count the date and the fraction the
// time of day.
bool is_time_type(FieldType t) {
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}
bool is_text_type(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo;
}
// Boolean counts as an integer type and is stored as 0 or 1.
bool is_integer_type(FieldType t) {
    return t == FieldType::Word || t == FieldType::Integer || t == FieldType::Boolean;
}

// The hint setText puts in parentheses after a rejected value. Text types accept any value there,
// so their hint is never used.
const char* type_description(FieldType t) {
    switch (t) {
        case FieldType::Date:
            return "očekává se datum, např. 24.4.1966";
        case FieldType::Time:
            return "očekává se čas, např. 9:03";
        case FieldType::DateTime:
            return "očekává se datum, případně s časem, např. 24.4.1966 9:03";
        case FieldType::Float:
            return "očekává se číslo";
        case FieldType::Word:
            return "očekává se celé číslo od 0 do 65535";
        case FieldType::Integer:
            return "očekává se celé číslo";
        case FieldType::Boolean:
            return "očekává se True nebo False";
        case FieldType::String:
        case FieldType::Memo:
            break;
    }
    return "očekává se text";
}

// Seconds of a serial date-time rounded, so that 23:59:59.7 belongs to the next day.
long long rounded_seconds(double serial) {
    // Turns a day fraction into whole seconds: 0.5 gives 43200, and 0.999997 (86399.74 s) rounds
    // up to 86400, the next day.
    return std::llround(serial * 86400.0);
}

// Keeps only the time of day, wrapped into 0..86399. Serial -0.25 gives -21600 % 86400 = -21600;
// adding 86400 gives 64800, which is 18:00.
std::string time_text(double serial) {
    long long secs = rounded_seconds(serial) % 86400;
    if (secs < 0) secs += 86400;
    return format_time_text(double(secs) / 86400.0);
}

std::string date_text(double serial, const TextFormat& format) {
    const long long secs = rounded_seconds(serial);
    // Floor division, so a moment before day 0 belongs to day -1. Serial -0.5 gives secs -43200
    // and day -((43200 + 86399) / 86400) = -1, where plain division would give 0.
    const long long day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    return format_date_text(int(day), format);
}

// A serial number far outside the calendar would overflow the date functions.
bool plausible_serial(double v) {
    // Keeps the serial under three million days either way before it reaches the date formatting.
    return std::isfinite(v) && std::fabs(v) < 3.0e6;
}

// Owns one statement prepared for a single use and finalizes it on destruction. Moving hands the
// handle over; move assignment swaps, so the handle held before is finalized when the moved-from
// object dies.
class Statement {
  public:
    Statement() = default;
    Statement(sqlite3* db, const std::string& sql, const std::string& table);
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept {
        std::swap(stmt_, o.stmt_);
        return *this;
    }
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Czech reason for the last SQLite error, with SQLite's own words for the details.
std::string sqlite_reason(sqlite3* db) {
    const char* reason = nullptr;
    // Only the primary code matters. Database::open switches extended codes off, and the mask
    // keeps this true even if they were on.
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

// Must run right after the failing call, because the reason comes from the connection's last
// error.
[[noreturn]] void throw_sql(sqlite3* db, const std::string& table) {
    throw TableError("Chyba databáze v tabulce " + in_quotes(table) + ": " + sqlite_reason(db) +
                     ".");
}

// On failure the partial handle is finalized and cleared before throwing.
Statement::Statement(sqlite3* db, const std::string& sql, const std::string& table) {
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw_sql(db, table);
    }
}

// Resets a statement whatever way the scope is left.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    // Leaves a cached statement ready for its next user. The reset ends the step, and clearing the
    // bindings drops pointers bound with SQLITE_STATIC to cells that may be gone.
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// For SQL that returns no rows; any failure throws for the table.
void exec(sqlite3* db, const char* sql, const std::string& table) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw_sql(db, table);
}

// Runs a write in one transaction, or in a savepoint of the transaction already open (a
// WriteBatch); undoes just this write and rethrows on failure.
template <class F>
void in_transaction(Database& db, const std::string& table, F&& write) {
    sqlite3* h = db.handle();
    // If any transaction is already open, this write must nest as a savepoint. Otherwise BEGIN
    // IMMEDIATE takes the write lock before the first change.
    const bool nested = sqlite3_get_autocommit(h) == 0;
    exec(h, nested ? "SAVEPOINT horalun_write" : "BEGIN IMMEDIATE", table);
    try {
        write();
        exec(h, nested ? "RELEASE horalun_write" : "COMMIT", table);
    } catch (...) {
        // ROLLBACK TO undoes the savepoint's changes and leaves it open; RELEASE then removes it,
        // so the outer transaction goes on.
        if (nested) {
            sqlite3_exec(h, "ROLLBACK TO horalun_write", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "RELEASE horalun_write", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // The generation moves on failure too, so every cursor reads its rows again at its next
        // sync.
        db.bump_generation();
        throw;
    }
    db.bump_generation();
}

}  // namespace

// Returns every row's rowid and field value as text, in rowid order; NULL reads as an empty
// string.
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

std::string read_field_of_row(Database& db, const std::string& table, long long rowId,
                              const std::string& field) {
    // Uses a statement cached by the Database, one per table and field. A missing row and a NULL
    // field both give an empty string.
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

// Takes a transaction only when none is open. The deferred BEGIN takes its read at the first
// query, and every read until the destructor then sees one state of the file. If some other
// transaction is already open, the snapshot does nothing.
ReadSnapshot::ReadSnapshot(Database& db) : db_(db), own_(sqlite3_get_autocommit(db.handle()) != 0) {
    if (own_ && sqlite3_exec(db.handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        own_ = false;  // without the snapshot every query takes its own lock, as usual
}

// A failed COMMIT is followed by ROLLBACK, so the connection is never left inside the snapshot's
// transaction.
ReadSnapshot::~ReadSnapshot() {
    if (own_ && sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// begin() runs again after each commit(), so one WriteBatch can group several stretches of writes.
WriteBatch::WriteBatch(Database& db) : db_(db) {
    begin();
}

// own_ stays false on a read-only file, inside another transaction, or when BEGIN IMMEDIATE fails
// (for instance, still busy after the timeout). Cursor writes then each run their own transaction
// through in_transaction.
void WriteBatch::begin() {
    own_ = db_.writable() && sqlite3_get_autocommit(db_.handle()) != 0 &&
           sqlite3_exec(db_.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Commits what is left. The generation is bumped even when this batch owned no transaction, so
// cursors read again after it.
WriteBatch::~WriteBatch() {
    if (own_ && sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    db_.bump_generation();
}

void WriteBatch::commit() {
    if (!own_) return;
    sqlite3* h = db_.handle();
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The reason is taken before ROLLBACK, which would replace the connection's last error.
        const std::string reason = sqlite_reason(h);
        // A failed COMMIT may leave the transaction open (for instance when busy), so ROLLBACK
        // runs only in that case. own_ is cleared so the destructor does not commit again.
        if (sqlite3_get_autocommit(h) == 0) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        own_ = false;
        db_.bump_generation();
        throw TableError("Databázový soubor " + in_quotes(db_.path()) + " nelze zapsat: " + reason +
                         ".");
    }
    // Opens a new transaction for the writes that follow.
    begin();
}

// ---------------------------------------------------------------------------------------------
// Database

std::string sql_identifier(std::string_view name) {
    // Doubles inner double quotes and wraps the whole name: a"b becomes "a""b", so any name can be
    // spliced into SQL.
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void register_czech_collation(sqlite3* db) {
    // A collation belongs to one connection, so open() registers it on each new handle. Statements
    // naming kCzechCollation fail to prepare without it.
    sqlite3_create_collation_v2(db, kCzechCollation, SQLITE_UTF8, nullptr, compare_czech, nullptr);
}

// A sorted order of one table and key field, cached by the Database for every cursor. It is valid
// only while its generation equals the file's; shared_order returns null otherwise, so any write
// retires every stored order. Only one of numKeys and strKeys is filled, as textKeys says.
struct Database::SharedOrder {
    unsigned long long generation = 0;
    bool textKeys = false;
    std::vector<long long> order;
    std::vector<double> numKeys;
    std::vector<std::string> strKeys;
};

std::shared_ptr<const Database::SharedOrder> Database::shared_order(const std::string& key) const {
    const auto it = orders_.find(key);
    if (it == orders_.end() || it->second->generation != generation_) return nullptr;
    return it->second;
}

// Replaces any order stored under the same key.
void Database::store_order(const std::string& key, std::shared_ptr<const SharedOrder> order) {
    orders_[key] = std::move(order);
}

// Checks the path on the file system first, for clear messages, then opens read-write and falls
// back to read-only. SQLite opens lazily, so the schema query is what first reads the file and
// proves it is a database.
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
        // sqlite3_open_v2 returns a handle even on failure, unless it cannot allocate one, and
        // that handle must be closed. A null handle after the second attempt therefore means out
        // of memory.
        sqlite3_close_v2(db->db_);
        db->db_ = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &db->db_, SQLITE_OPEN_READONLY | kOpenFlags, nullptr);
    }
    if (rc != SQLITE_OK)
        throw TableError(prefix + (db->db_ ? sqlite_reason(db->db_) : "nedostatek paměti") + ".");
    // Keeps result codes primary, which is all sqlite_reason switches on.
    sqlite3_extended_result_codes(db->db_, 0);
    // Waits up to 2000 ms for another program's lock before a statement fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db->db_, 2000);
    // Reading the schema is what tells a database from any other file.
    rc = sqlite3_exec(db->db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB) throw TableError(prefix + "soubor není databáze.");
    if (rc != SQLITE_OK) throw TableError(prefix + sqlite_reason(db->db_) + ".");
    // However the handle ended up read-only, writable_ records it here.
    db->writable_ = sqlite3_db_readonly(db->db_, "main") == 0;
    register_czech_collation(db->db_);
    return db;
}

Database::~Database() {
    // Cached statements are finalized before the close; otherwise sqlite3_close_v2 would keep the
    // connection alive until they were.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

// Caches statements by exact SQL text and prepares them as persistent. The Database owns each
// handle, and callers that share a text share the handle, so every use resets it before the next.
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

// Matches tables and views whose names differ only in ASCII case; a failed prepare counts as not
// found. The statement is prepared for this one use, not cached.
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

// ---------------------------------------------------------------------------------------------
// Cursor internals

// One value as SQLite stores it.
struct detail::StoreCell {
    // set_int fills d as well as i, so readers that want a double (asFloat, asDateTime, text_of)
    // read d for Int and Real alike. The other setters touch only what their own kind reads.
    enum Kind : unsigned char { Null, Int, Real, Text };
    Kind kind = Null;
    long long i = 0;
    double d = 0;
    std::string s;

    void set_null() {
        kind = Null;
        s.clear();
    }
    void set_int(long long v) {
        kind = Int;
        i = v;
        d = double(v);
    }
    void set_real(double v) {
        kind = Real;
        d = v;
    }
    // Copies the text into s, whose buffer is reused, so short texts cause no allocation once a
    // slot has grown.
    void set_text(std::string_view v) {
        kind = Text;
        s.assign(v.data(), v.size());
    }
};

using Cell = detail::StoreCell;

using Cell = detail::StoreCell;

struct IndexInfo {
    std::string name;
    // -1 when the key column matches no field; read_indexes drops such indexes.
    int field = -1;
    std::string collation;  // of the key field
    // One ascending key field over every row: SQLite walks it in (key, rowid) order.
    bool seekable = false;
};

// The fields and usable indexes of one table, read once per Database and shared by every cursor
// opened on that table name.
struct Database::TableShape {
    std::vector<FieldInfo> fields;
    std::vector<IndexInfo> indexes;
};

std::shared_ptr<const Database::TableShape> Database::table_shape(const std::string& table) const {
    const auto it = shapes_.find(table);
    return it == shapes_.end() ? nullptr : it->second;
}

void Database::store_table_shape(const std::string& table,
                                 std::shared_ptr<const TableShape> shape) {
    shapes_[table] = std::move(shape);
}

// A run of consecutive records of the cursor's order, kept in a ring so that a walk appends at
// one end and drops at the other without moving rows. Row slots keep their cells between uses,
// so reading into them allocates nothing for short texts.
class Cursor::RowWindow {
  public:
    // Sets the row width and drops all storage; the first push then grows the ring to 4 slots.
    void setup(size_t fieldCount) {
        nf_ = fieldCount;
        cap_ = 0;
        cells_.clear();
        ids_.clear();
        clear();
    }
    // Empties the window but keeps its storage and cells for reuse.
    void clear() {
        head_ = size_ = 0;
        cur = -1;
        base = -1;
        atStart = atEnd = false;
    }
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    long long id(int i) const { return ids_[slot(i)]; }
    // Points at the row's nf_ cells. The pointer stays valid only until the ring grows or the slot
    // is reused.
    Cell* row(int i) { return &cells_[slot(i) * nf_]; }
    const Cell* row(int i) const { return &cells_[slot(i) * nf_]; }

    // A slot for a row after the last one (before the first one); a full window drops the row at
    // the other end.
    Cell* push_back(long long rowid) {
        // A ring full at its maximum drops row 0: the head moves on, the current index and base
        // shift by one, and the window no longer starts the order. Example: base 100 and cur 3
        // become base 101 and cur 2.
        if (size_t(size_) == cap_ && !grow()) {
            head_ = (head_ + 1) % cap_;
            --size_;
            if (cur >= 0) --cur;
            atStart = false;
            if (base >= 0) ++base;
        }
        const size_t s = slot(size_++);
        ids_[s] = rowid;
        return &cells_[s * nf_];
    }
    Cell* push_front(long long rowid) {
        // A full ring drops its last row by shrinking before the head moves back, and the window
        // then no longer reaches the end.
        if (size_t(size_) == cap_ && !grow()) {
            --size_;
            atEnd = false;
        }
        head_ = (head_ + cap_ - 1) % cap_;
        ++size_;
        if (cur >= 0) ++cur;
        if (base > 0) --base;
        ids_[head_] = rowid;
        return &cells_[head_ * nf_];
    }

    // Whether `count` more rows at the back (front) leave the current row in the window.
    bool keeps_current(int count, bool back) const {
        // overflow is the number of rows that would drop off the other end. Example: size 500 plus
        // 64 more rows gives overflow 50, so a read at the back keeps the current row only when
        // cur is 50 or more.
        const int overflow = size_ + count - kMaxWindow;
        return overflow <= 0 || cur < 0 || (back ? cur >= overflow : cur < size_ - overflow);
    }

    int cur = -1;                       // the current record, -1 when there is none
    long long base = -1;                // position of row 0 in the order, -1 when not known
    bool atStart = false;               // row 0 is the first record of the order
    bool atEnd = false;                 // the last row is the last record of the order
    unsigned long long generation = 0;  // of the file when the rows were read

  private:
    // Ring index: logical row i sits head_ + i slots on, modulo the capacity.
    size_t slot(int i) const { return (head_ + size_t(i)) % cap_; }
    // Doubles the capacity from 4 up to kMaxWindow (4, 8, ..., 512, 514) and moves the rows to the
    // start of the new storage, in order. Every pointer from row() is stale afterwards. Returns
    // false at the maximum, where the callers drop a row instead.
    bool grow() {
        if (cap_ >= size_t(kMaxWindow)) return false;
        const size_t cap = std::min(size_t(kMaxWindow), std::max<size_t>(4, cap_ * 2));
        std::vector<Cell> cells(cap * nf_);
        std::vector<long long> ids(cap);
        for (int i = 0; i < size_; ++i) {
            ids[size_t(i)] = ids_[slot(i)];
            std::move(row(i), row(i) + nf_, cells.begin() + ptrdiff_t(size_t(i) * nf_));
        }
        cells_.swap(cells);
        ids_.swap(ids);
        cap_ = cap;
        head_ = 0;
        return true;
    }

    size_t nf_ = 0;
    size_t cap_ = 0;
    size_t head_ = 0;
    int size_ = 0;
    std::vector<Cell> cells_;
    std::vector<long long> ids_;
};

// The statements a cursor runs; ?1 is the row limit, ?2 the offset, ?3 the key, ?4 the row id.
enum class Cursor::Query : int {
    First,       // from the first record on
    Last,        // from the last record back
    After,       // the records after (key, rowid)
    Before,      // the records before (key, rowid), nearest first
    AfterNull,   // after a record without a key, among those without a key
    FirstKeyed,  // the first records with a key
    BeforeNull,  // before a record without a key
    LastNull,    // the last records without a key, nearest first
    Seek,        // from the first key not below ?3
    Row,         // one record by row id
    Count,       // the number of records
    Rank,        // the number of records before (key, rowid)
    RankNull,    // the number of records before a record without a key
    HasText,     // whether a number key field holds any text
    ByIds,       // rows by up to kMaxBlock row ids (order in memory)
    ByRange,     // rows by a range of row ids (order in memory)
    Keys,        // every row id with its key (order in memory)
};

// A search text converted to the active key's kind. For date and time keys, tolerance widens the
// match to ±kTimeKeyTolerance.
struct Cursor::SearchKey {
    bool ok = false;
    std::string_view text;  // as given, bound for an SQL search on a text key
    std::string collated;   // collation key, for text keys
    double number = 0;      // for number, date and boolean keys
    double tolerance = 0;
};

// The cursor's private state. The queries array caches statement pointers owned by the Database;
// configure_order clears it whenever the order changes, because the SQL text depends on the key
// expression.
struct Cursor::Impl {
    std::vector<IndexInfo> indexes;
    int keyField = -1;
    bool textKeys = false;
    // The order is a vector of row ids read and sorted here, not a walk through an index.
    bool inMemory = false;
    std::string keyExpr;       // the key field with the index's collation, as the queries use it
    std::string keyCollation;  // " COLLATE x" of the index
    sqlite3_stmt* queries[int(Query::Keys) + 1] = {};

    RowWindow win;
    RowWindow spare;                   // a seek reads into it and swaps it in when the cursor moves
    // Starts at 4; read_on grows the block of its own direction and resets the other.
    int forwardBlock = 2 * kSeekRows;  // rows the next read on in either direction asks for
    int backwardBlock = 2 * kSeekRows;
    long long count = 0;
    // count is trusted only while countKnown holds and countGeneration equals the file's
    // generation.
    unsigned long long countGeneration = 0;
    bool countKnown = false;

    // Order in memory: row ids with their keys beside them for binary search.
    std::vector<long long> order;
    std::vector<double> numKeys;                    // number, date and boolean keys
    std::vector<std::string> strKeys;               // collation keys of text keys
    // Signed, so that -1, never a real generation, marks an order not read yet; selectIndex
    // compares it with the file's generation.
    long long orderGeneration = -1;                 // of the file when the order was read
    // Sorted (row id, window row) pairs, so rows that come back from an IN query in any order find
    // their slot by binary search.
    std::vector<std::pair<long long, int>> slotOf;  // row id -> window row while filling

    // Pending values in Edit and Insert state.
    std::vector<Cell> pending;
    // post() writes only the fields set since edit() or insert(), and check_browse_mode posts when
    // any of them is set.
    std::vector<bool> modified;
    long long editRowId = 0;

    // The all-NULL row current_row returns when there is no record, so reads give 0, empty text or
    // false instead of failing.
    std::vector<Cell> nullRow;

    void reset_blocks() { forwardBlock = backwardBlock = 2 * kSeekRows; }
};

namespace {

// Numeric key of a stored value for ordering and search; nulls and texts that do not convert
// sort first.
double numeric_key(const Cell& c, FieldType type) {
    // Int and Real give their own value, and NaN counts as no key; text is parsed as the field's
    // type. Example: a Boolean field holding "t" gives 1.0, while "xyz" in a Float field gives
    // minus infinity, which sorts before every number.
    switch (c.kind) {
        case Cell::Null:
            return kNullKey;
        case Cell::Int:
            return double(c.i);
        case Cell::Real:
            return std::isnan(c.d) ? kNullKey : c.d;
        case Cell::Text:
            break;
    }
    std::optional<double> v;
    if (type == FieldType::Date || type == FieldType::DateTime)
        v = parse_date_time_text(c.s);
    else if (type == FieldType::Time)
        v = parse_time_text(c.s);
    else if (type == FieldType::Boolean) {
        if (auto b = parse_boolean_text(c.s)) v = *b ? 1.0 : 0.0;
    } else
        v = parse_float_text(c.s);
    return v && !std::isnan(*v) ? *v : kNullKey;
}

// Reads the column's storage class as it is; any other class, BLOB included, is read as text.
void read_column(sqlite3_stmt* stmt, int col, Cell& c) {
    // Through the value: one call per column less than sqlite3_column_text and its checks.
    sqlite3_value* v = sqlite3_column_value(stmt, col);
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            c.set_int(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            c.set_real(sqlite3_value_double(v));
            break;
        case SQLITE_NULL:
            c.set_null();
            break;
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            c.set_text(std::string_view(p ? p : "", size_t(sqlite3_value_bytes(v))));
        }
    }
}

// Text is bound SQLITE_STATIC, so the cell must stay unchanged until the statement is reset.
// bind_key copies instead where that does not hold.
void bind_cell(sqlite3_stmt* stmt, int param, const Cell& c) {
    switch (c.kind) {
        case Cell::Null:
            sqlite3_bind_null(stmt, param);
            break;
        case Cell::Int:
            sqlite3_bind_int64(stmt, param, c.i);
            break;
        case Cell::Real:
            sqlite3_bind_double(stmt, param, c.d);
            break;
        case Cell::Text:
            sqlite3_bind_text(stmt, param, c.s.data(), int(c.s.size()), SQLITE_STATIC);
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cursor: opening and metadata

Cursor::Cursor(std::shared_ptr<Database> db, std::string table, bool readOnly)
    : impl_(std::make_unique<Impl>()),
      db_(std::move(db)),
      table_(std::move(table)),
      readOnly_(readOnly) {
    // Fails before open() when no Database is given; open() then reads the table's shape and
    // positions the cursor on the first record.
    if (!db_) throw TableError("Tabulku " + in_quotes(table_) + " nelze otevřít: chybí databáze.");
    open();
}

Cursor::~Cursor() = default;

namespace {

void bind_text(sqlite3_stmt* stmt, int param, std::string_view text) {
    // SQLITE_TRANSIENT copies the text, so the string may change or go away before the step.
    sqlite3_bind_text(stmt, param, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

const char* column_text(sqlite3_stmt* stmt, int col) {
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
}

// Returns the columns in declaration order, with their declared types mapped back to FieldType and
// size. The statement is cached per Database and takes the table name as a parameter.
std::vector<FieldInfo> read_fields(Database& db, const std::string& table) {
    sqlite3_stmt* st = db.statement("SELECT name, type FROM pragma_table_info(?1)", table);
    ResetOnExit reset{st};
    bind_text(st, 1, table);
    std::vector<FieldInfo> fields;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        FieldInfo f;
        const char* name = column_text(st, 0);
        const char* type = column_text(st, 1);
        f.name = name ? name : "";
        f.type = field_type_from_declared(type ? type : "", &f.size);
        fields.push_back(std::move(f));
    }
    if (rc != SQLITE_DONE) throw_sql(db.handle(), table);
    return fields;
}

// The table's named indexes with their key field and collation.
std::vector<IndexInfo> read_indexes(Database& db, const std::string& table,
                                    const std::vector<FieldInfo>& fields) {
    // Returns one row per key column of each index, grouped by index and in column order; x.key
    // leaves out the row id column an index carries besides its keys. A partial or descending
    // index is not seekable.
    sqlite3_stmt* st = db.statement(
        "SELECT il.name, il.partial, x.name, x.desc, x.coll FROM pragma_index_list(?1) AS il "
        "JOIN pragma_index_xinfo(il.name) AS x WHERE x.key ORDER BY il.seq, x.seqno",
        table);
    ResetOnExit reset{st};
    bind_text(st, 1, table);
    struct Listed {
        std::string name;
        IndexInfo info;
        int keys = 0;
        bool usable = true;
    };
    std::vector<Listed> listed;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* name = column_text(st, 0);
        if (!name) continue;
        // The first row of each index supplies its first key column and collation; further rows
        // only count keys.
        if (listed.empty() || listed.back().name != name) {
            Listed ix;
            ix.name = name;
            const char* column = column_text(st, 2);
            const char* collation = column_text(st, 4);
            ix.info.name = name;
            ix.info.collation = collation ? collation : "";
            ix.info.seekable = sqlite3_column_int(st, 1) == 0 && sqlite3_column_int(st, 3) == 0;
            ix.usable = column != nullptr;  // an expression index has no key field
            // The first field whose name matches, ignoring case, becomes the key field.
            for (size_t f = 0; column && f < fields.size(); ++f)
                if (ix.info.field < 0 && equal_ignoring_case(fields[f].name, column))
                    ix.info.field = int(f);
            listed.push_back(std::move(ix));
        }
        ++listed.back().keys;
    }
    if (rc != SQLITE_DONE) throw_sql(db.handle(), table);
    std::vector<IndexInfo> indexes;
    for (auto& ix : listed) {
        // Indexes over expressions or unknown columns are left out of the shape entirely.
        if (!ix.usable || ix.info.field < 0) continue;
        // Only one ascending key over every row lets SQLite walk it in (key, rowid) order.
        ix.info.seekable = ix.info.seekable && ix.keys == 1;
        indexes.push_back(std::move(ix.info));
    }
    return indexes;
}

// Holds one read lock over several queries, so that SQLite checks the file once, not per query.
// Nothing that may write runs inside it.
class ReadBurst {
  public:
    // Opens a transaction only when none is open, so an outer ReadSnapshot or WriteBatch keeps
    // holding the lock. BEGIN and COMMIT run as cached statements.
    ReadBurst(Database& db, const std::string& table)
        : db_(db), table_(table), own_(sqlite3_get_autocommit(db.handle()) != 0) {
        if (own_) run("BEGIN");
    }
    ~ReadBurst() {
        // A failed COMMIT is rolled back instead of thrown, because an exception leaving a
        // destructor would end the program.
        if (!own_) return;
        try {
            run("COMMIT");
        } catch (const TableError&) {
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    ReadBurst(const ReadBurst&) = delete;
    ReadBurst& operator=(const ReadBurst&) = delete;

  private:
    void run(const char* sql) {
        sqlite3_stmt* st = db_.statement(sql, table_);
        ResetOnExit reset{st};
        if (sqlite3_step(st) != SQLITE_DONE) throw_sql(db_.handle(), table_);
    }
    Database& db_;
    // Held by reference, so the string must outlive the burst, as the cursor's table name does.
    const std::string& table_;
    bool own_;
};

}  // namespace

// Opening a cursor that is already open does nothing. The shape comes from the Database's cache or
// is read once and stored. With no index selected, the order is by row id; the first rows are read
// inside one read lock before first() positions the cursor and may call afterScroll.
void Cursor::open() {
    if (isOpen()) return;
    Impl& m = *impl_;
    {
        ReadBurst burst(*db_, table_);
        auto shape = db_->table_shape(table_);
        if (!shape) {
            auto read = std::make_shared<Database::TableShape>();
            read->fields = read_fields(*db_, table_);
            // An empty column list means either no such table or a table without fields; hasTable
            // tells which message applies.
            if (read->fields.empty()) {
                if (!db_->hasTable(table_))
                    throw TableError("Tabulka " + in_quotes(table_) + " v databázovém souboru " +
                                     in_quotes(db_->path()) + " neexistuje.");
                throw TableError("Tabulka " + in_quotes(table_) + " v databázovém souboru " +
                                 in_quotes(db_->path()) + " nemá žádná pole.");
            }
            read->indexes = read_indexes(*db_, table_, read->fields);
            db_->store_table_shape(table_, read);
            shape = read;
        }
        m.indexes = shape->indexes;
        fields_ = shape->fields;
        m.win.setup(fields_.size());
        m.spare.setup(fields_.size());
        m.nullRow.assign(fields_.size(), Cell{});
        activeIndex_.clear();
        indexField_.clear();
        m.keyField = -1;
        configure_order();
        // The window starts with the first kSeekRows rows, so first() finds the start of the order
        // already read and runs no query of its own.
        fetch_edge(m.win, false, 0, kSeekRows);
    }
    state_ = State::Browse;
    first();
}

// Drops rows, orders and pending values, which are discarded, not posted. Keeps the fields and
// index list and fires no callbacks.
void Cursor::close() {
    if (!isOpen()) return;
    Impl& m = *impl_;
    m.pending.clear();
    m.modified.clear();
    m.order.clear();
    m.numKeys.clear();
    m.strKeys.clear();
    m.win.clear();
    m.spare.clear();
    eof_ = bof_ = true;
    state_ = State::Inactive;
}

// ---------------------------------------------------------------------------------------------
// Order and index selection

void Cursor::configure_order() {
    // Resets everything tied to the previous order. With no key field, the order is the table's
    // row ids, read by SQL.
    Impl& m = *impl_;
    std::fill(std::begin(m.queries), std::end(m.queries), nullptr);
    m.win.clear();
    m.spare.clear();
    m.countKnown = false;
    m.order.clear();
    m.numKeys.clear();
    m.strKeys.clear();
    m.inMemory = false;
    m.textKeys = false;
    m.keyExpr.clear();
    m.keyCollation.clear();
    if (m.keyField < 0) return;

    const IndexInfo* ix = nullptr;
    for (const auto& i : m.indexes)
        if (i.name == activeIndex_) ix = &i;
    m.textKeys = is_text_type(fields_[size_t(m.keyField)].type);
    // SQLite's order of a text index is Czech only under our collation; numbers compare alike
    // under any collation, as long as the field holds no text (texts sort after all numbers).
    if (!ix || !ix->seekable ||
        (m.textKeys && !equal_ignoring_case(ix->collation, kCzechCollation)))
        m.inMemory = true;
    else {
        // Every query repeats the index's collation, so SQLite compares and sorts exactly as the
        // index does and can walk it.
        if (!ix->collation.empty()) m.keyCollation = " COLLATE " + sql_identifier(ix->collation);
        m.keyExpr = sql_identifier(fields_[size_t(m.keyField)].name) + m.keyCollation;
        if (!m.textKeys) {
            try {
                // SQLite sorts any text after all numbers, while numeric_key puts unparseable text
                // first. A number field holding any text is therefore ordered in memory.
                sqlite3_stmt* st = query(Query::HasText);
                ResetOnExit reset{st};
                const int rc = sqlite3_step(st);
                if (rc == SQLITE_ROW) m.inMemory = true;
                if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw_sql(db_->handle(), table_);
            } catch (const TableError&) {
                m.inMemory = true;  // a collation this program does not know
            }
        }
    }
    // Discarding keyExpr and the cached statements makes every later query use its in-memory form.
    if (m.inMemory) {
        m.keyExpr.clear();
        m.keyCollation.clear();
        std::fill(std::begin(m.queries), std::end(m.queries), nullptr);
        load_order();
    }
}

// Prepared on first use for each query kind; the pointer is cached here and the statement itself
// in the Database.
sqlite3_stmt* Cursor::query(Query q) const {
    sqlite3_stmt*& st = impl_->queries[int(q)];
    if (!st) st = db_->statement(query_sql(q), table_);
    return st;
}

std::string Cursor::query_sql(Query q) const {
    const Impl& m = *impl_;
    // Column 1 is rowid and field f is column f + 2, which read_rows and the UNION ordering rely
    // on.
    std::string cols = "rowid";
    for (const auto& f : fields_) cols += ", " + sql_identifier(f.name);
    const std::string from = " FROM " + sql_identifier(table_);
    const std::string select = "SELECT " + cols + from;
    const std::string& k = m.keyExpr;
    const bool keyed = !k.empty();
    // Row id breaks ties between equal keys, so the order is total and a (key, rowid) pair names
    // exactly one position in it.
    const std::string asc = keyed ? " ORDER BY " + k + ", rowid" : " ORDER BY rowid";
    const std::string desc =
        keyed ? " ORDER BY " + k + " DESC, rowid DESC" : " ORDER BY rowid DESC";
    const std::string limit = " LIMIT ?1";
    switch (q) {
        case Query::First:
            return select + asc + limit + " OFFSET ?2";
        case Query::Last:
            return select + desc + limit + " OFFSET ?2";
        case Query::After:
        case Query::Before: {
            const bool after = q == Query::After;
            if (!keyed)
                return select + " WHERE rowid " + (after ? ">" : "<") + " ?4" +
                       (after ? asc : desc) + limit;
            // Two seeks merged in index order: the rest of the equal keys, then the keys beyond.
            // (A row value (key, rowid) > (?, ?) would make SQLite scan from the start, and
            // key >= ? AND (key > ? OR rowid > ?) would step through every equal key.)
            const std::string column = std::to_string(m.keyField + 2);
            const std::string dir = after ? "" : " DESC";
            return select + " WHERE " + k + " = ?3 AND rowid " + (after ? ">" : "<") +
                   " ?4 UNION ALL " + select + " WHERE " + k + (after ? " > ?3" : " < ?3") +
                   " ORDER BY " + column + m.keyCollation + dir + ", 1" + dir + limit;
        }
        // NULL sorts first in SQLite's ascending order, so the order holds the keyless records by
        // row id and then the keyed ones; these four queries cross that boundary.
        case Query::AfterNull:
            return select + " WHERE " + k + " IS NULL AND rowid > ?4" + asc + limit;
        case Query::FirstKeyed:
            return select + " WHERE " + k + " IS NOT NULL" + asc + limit;
        case Query::BeforeNull:
            return select + " WHERE " + k + " IS NULL AND rowid < ?4" + desc + limit;
        case Query::LastNull:
            return select + " WHERE " + k + " IS NULL" + desc + limit;
        // Takes the search key minus its tolerance; the first row returned is the smallest key not
        // below it.
        case Query::Seek:
            return select + " WHERE " + k + " >= ?3" + asc + limit;
        case Query::Row:
            return select + " WHERE rowid = ?4";
        case Query::Count:
            return "SELECT count(*)" + from;
        // Counts the records before (key, rowid): every keyless record, every smaller key, and the
        // equal keys with smaller row ids. Example: 3 keyless rows, 10 smaller keys and 2 equal
        // keys with lower row ids give rank 15.
        case Query::Rank:
            return keyed ? "SELECT (SELECT count(*)" + from + " WHERE " + k +
                               " IS NULL) + (SELECT count(*)" + from + " WHERE " + k +
                               " < ?3) + (SELECT count(*)" + from + " WHERE " + k +
                               " = ?3 AND rowid < ?4)"
                         : "SELECT count(*)" + from + " WHERE rowid < ?4";
        // A keyless record is preceded only by keyless records with smaller row ids.
        case Query::RankNull:
            return "SELECT count(*)" + from + " WHERE " + k + " IS NULL AND rowid < ?4";
        // In SQLite, numbers and NULL sort below any text, so only a text (or blob) value
        // satisfies >= ''.
        case Query::HasText:
            return "SELECT 1" + from + " WHERE " + k + " >= '' LIMIT 1";
        // Here parameters ?1 to ?256 are the row ids, not the limit and offset the other queries
        // put there.
        case Query::ByIds: {
            std::string ids = " WHERE rowid IN (";
            for (int i = 1; i <= kMaxBlock; ++i) ids += (i > 1 ? ",?" : "?") + std::to_string(i);
            return select + ids + ")";
        }
        // For consecutive row ids, one range reads them all in a single walk.
        case Query::ByRange:
            return select + " WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid";
        case Query::Keys:
            // Without ORDER BY SQLite may read a covering index, much smaller than the table.
            return "SELECT rowid, " + sql_identifier(fields_[size_t(m.keyField)].name) + from;
    }
    return {};
}
// An exact match ignoring ASCII case is tried before equal_ignoring_case, so when both would match
// different fields, the ASCII match wins.
int Cursor::fieldIndex(std::string_view name) const {
    for (size_t f = 0; f < fields_.size(); ++f)
        if (ascii_iequal(fields_[f].name, name)) return int(f);
    for (size_t f = 0; f < fields_.size(); ++f)
        if (equal_ignoring_case(fields_[f].name, name)) return int(f);
    return -1;
}

void Cursor::require_open() const {
    if (!isOpen()) throw TableError("Tabulka " + in_quotes(table_) + " není otevřená.");
}

int Cursor::field_of(std::string_view name) const {
    const int f = fieldIndex(name);
    if (f < 0)
        throw TableError("Pole " + in_quotes(name) + " v tabulce " + in_quotes(table_) +
                         " neexistuje.");
    return f;
}

// Positions count from 0, in the order of the fields.
void Cursor::check_position(int position) const {
    if (position < 0 || position >= int(fields_.size()))
        throw TableError("Pole číslo " + std::to_string(position) + " v tabulce " +
                         in_quotes(table_) + " neexistuje (tabulka má " +
                         std::to_string(fields_.size()) + " polí).");
}

// Pending values are discarded, not posted, when the mode changes during an edit.
void Cursor::setReadOnly(bool readOnly) {
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    readOnly_ = readOnly;
}

namespace {

// A stored key of a text field as text (a number in a text field reads as its text form).
std::string key_text(const Cell& c) {
    // A number in a text field reads as its decimal text and NULL reads as empty, so NULL text
    // keys sort with the empty text in an order in memory.
    switch (c.kind) {
        case Cell::Text:
            return c.s;
        case Cell::Int:
            return std::to_string(c.i);
        case Cell::Real:
            return format_float_text(c.d);
        case Cell::Null:
            break;
    }
    return {};
}

// Binds a key for a query that may read it again while stepping, so SQLite keeps its own copy.
void bind_key(sqlite3_stmt* stmt, int param, const Cell& c) {
    if (c.kind == Cell::Text)
        sqlite3_bind_text(stmt, param, c.s.data(), int(c.s.size()), SQLITE_TRANSIENT);
    else
        bind_cell(stmt, param, c);
}

}  // namespace

// The order in memory: every row id with its key, sorted by key and then row id.
void Cursor::load_order() {
    Impl& m = *impl_;
    sqlite3* h = db_->handle();
    // selectIndex compares this stamp with the file's generation to decide whether the order must
    // be read again.
    m.orderGeneration = static_cast<long long>(db_->generation());
    m.order.clear();
    m.numKeys.clear();
    m.strKeys.clear();
    m.win.clear();
    m.spare.clear();
    const FieldInfo& key = fields_[size_t(m.keyField)];
    // Cursors on the same table and key field share one order, whichever index selected it; the
    // separator character keeps the two names from running together.
    const std::string sharedKey = table_ + '\x1f' + key.name;
    if (const auto shared = db_->shared_order(sharedKey)) {
        // The shared order is copied, so this cursor can erase rows from its own copy (remove)
        // without touching the cache.
        m.order = shared->order;
        m.numKeys = shared->numKeys;
        m.strKeys = shared->strKeys;
        return;
    }
    // Reads every row id with its key in one pass, over the table or over a covering index.
    sqlite3_stmt* st = query(Query::Keys);
    ResetOnExit reset{st};
    std::vector<std::pair<double, long long>> nums;
    std::vector<std::pair<std::string, long long>> strs;
    Cell c;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const long long id = sqlite3_column_int64(st, 0);
        read_column(st, 1, c);
        // Text keys become collation keys and all others numeric keys, so the sort and locate's
        // binary search compare the same kind of value.
        if (m.textKeys)
            strs.emplace_back(collation_key(key_text(c)), id);
        else
            nums.emplace_back(numeric_key(c, key.type), id);
    }
    if (rc != SQLITE_DONE) throw_sql(h, table_);

    // Equal keys keep row id order.
    if (m.textKeys) {
        // Pairs sort by key and then by row id, the same tie rule as the SQL orders.
        std::sort(strs.begin(), strs.end());
        m.order.reserve(strs.size());
        m.strKeys.reserve(strs.size());
        for (auto& [k, id] : strs) {
            m.order.push_back(id);
            m.strKeys.push_back(std::move(k));
        }
    } else {
        std::sort(nums.begin(), nums.end());
        m.order.reserve(nums.size());
        m.numKeys.reserve(nums.size());
        for (const auto& [k, id] : nums) {
            m.order.push_back(id);
            m.numKeys.push_back(k);
        }
    }
    // Stored under the current generation; the next write retires it.
    auto shared = std::make_shared<Database::SharedOrder>();
    shared->generation = db_->generation();
    shared->textKeys = m.textKeys;
    shared->order = m.order;
    shared->numKeys = m.numKeys;
    shared->strKeys = m.strKeys;
    db_->store_order(sharedKey, std::move(shared));
}

// Posts or cancels pending values first. An empty name returns to row id order; other names match
// ignoring case, and an unknown name throws.
void Cursor::selectIndex(std::string_view indexName) {
    require_open();
    check_browse_mode();
    Impl& m = *impl_;
    if (indexName.empty()) {
        m.keyField = -1;
        activeIndex_.clear();
        indexField_.clear();
    } else {
        const IndexInfo* found = nullptr;
        for (const auto& ix : m.indexes)
            if (equal_ignoring_case(ix.name, indexName)) found = &ix;
        if (!found)
            throw TableError("Index " + in_quotes(indexName) + " v tabulce " + in_quotes(table_) +
                             " neexistuje.");
        // Reselecting the active index only goes to the first record, unless its in-memory order
        // is out of date, in which case the order is read again.
        if (m.keyField == found->field && activeIndex_ == found->name &&
            (!m.inMemory || m.orderGeneration == static_cast<long long>(db_->generation()))) {
            // Selecting the active index again only goes to the first record.
            first();
            return;
        }
        m.keyField = found->field;
        activeIndex_ = found->name;
        indexField_ = fields_[size_t(found->field)].name;
    }
    {
        // Holds one read lock over rebuilding the order and reading the first rows.
        ReadBurst burst(*db_, table_);
        configure_order();
        fetch_edge(m.win, false, 0, kSeekRows);
    }
    first();
}

// ---------------------------------------------------------------------------------------------
// Reading rows into the window

int Cursor::read_rows(sqlite3_stmt* stmt, RowWindow& w, bool front) const {
    // Pushes each row at the back, or at the front for a backward query, whose rows come nearest
    // first; pushing them in front one by one leaves the window ascending. Returns the number of
    // rows read.
    ResetOnExit reset{stmt};
    const int nf = int(fields_.size());
    int got = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const long long id = sqlite3_column_int64(stmt, 0);
        Cell* row = front ? w.push_front(id) : w.push_back(id);
        for (int f = 0; f < nf; ++f) read_column(stmt, f + 1, row[f]);
        ++got;
    }
    if (rc != SQLITE_DONE) throw_sql(db_->handle(), table_);
    return got;
}

// Fills the window afresh with `count` records from position `offset` on, or with the `count`
// records that end `offset` records before the last one.
void Cursor::fetch_edge(RowWindow& w, bool fromEnd, long long offset, int count) const {
    // Example in memory with 10 records: fromEnd, offset 0 and count 2 give start 8 and end 10, so
    // rows 8 and 9, with atStart false and atEnd true.
    const Impl& m = *impl_;
    w.clear();
    w.generation = db_->generation();
    if (m.inMemory) {
        const long long n = static_cast<long long>(m.order.size());
        const long long start = std::max(0LL, fromEnd ? n - offset - count : offset);
        const long long end = std::min(n, fromEnd ? n - offset : offset + count);
        w.base = start;
        if (end > start) load_positions(w, start, int(end - start), false);
        w.atStart = start == 0;
        w.atEnd = end >= n;
        return;
    }
    // From the end, the Last query reads in descending order and read_rows pushes each row in
    // front. The window's base then stays unknown (-1) unless the read reached the start.
    sqlite3_stmt* st = query(fromEnd ? Query::Last : Query::First);
    sqlite3_bind_int(st, 1, count);
    sqlite3_bind_int64(st, 2, offset);
    if (!fromEnd) w.base = offset;
    const int got = read_rows(st, w, fromEnd);
    (fromEnd ? w.atEnd : w.atStart) = offset == 0;
    (fromEnd ? w.atStart : w.atEnd) = got < count;
    // A read that reached the start of the order fixes the base at 0, whichever direction it came
    // from.
    if (w.atStart) w.base = 0;
}

// Reads up to `count` records after (before) the record (key, rowid) into the back (front) of
// the window; the order puts records without a key first, by row id.
int Cursor::fetch_adjacent(RowWindow& w, bool forward, long long rowid, const Cell* key,
                           int count) const {
    const Impl& m = *impl_;
    const Cell anchor = key ? *key : Cell{};  // the window may move its cells while reading
    auto run = [&](Query q, int limit, bool withKey) {
        sqlite3_stmt* st = query(q);
        sqlite3_bind_int(st, 1, limit);
        if (withKey) bind_key(st, 3, anchor);
        // The queries that use no row id (FirstKeyed, LastNull) have fewer than four parameters.
        if (sqlite3_bind_parameter_count(st) >= 4) sqlite3_bind_int64(st, 4, rowid);
        return read_rows(st, w, !forward);
    };
    // In row id order, the anchor's row id alone is the boundary.
    if (m.keyExpr.empty()) return run(forward ? Query::After : Query::Before, count, false);
    // Keyless records come first. Reading backward from one stays among them; reading forward runs
    // out of them into the first keyed records.
    if (anchor.kind == Cell::Null) {
        if (!forward) return run(Query::BeforeNull, count, false);
        int got = run(Query::AfterNull, count, false);
        if (got < count) got += run(Query::FirstKeyed, count - got, false);
        return got;
    }
    if (forward) return run(Query::After, count, true);
    // Reading backward from a keyed record, once the smaller keys end, the last keyless records
    // come next.
    int got = run(Query::Before, count, true);
    if (got < count) got += run(Query::LastNull, count - got, false);
    return got;
}

// Reads up to `count` records beyond the window's last (first) row into the window.
int Cursor::extend(RowWindow& w, bool forward, int count) const {
    const Impl& m = *impl_;
    // There is nothing to read past an end already known, or from an empty window.
    if (w.empty() || (forward ? w.atEnd : w.atStart)) return 0;
    count = std::min(count, kMaxBlock);
    if (m.inMemory) {
        const long long n = static_cast<long long>(m.order.size());
        // Positions follow the window: with base 100, 10 rows and count 64, a forward read covers
        // positions 110 to 173 (fewer at the end of the order) and a backward read 36 to 99.
        const long long start = forward ? w.base + w.size() : std::max(0LL, w.base - count);
        const long long end = forward ? std::min(n, start + count) : w.base;
        if (end > start) load_positions(w, start, int(end - start), !forward);
        (forward ? w.atEnd : w.atStart) = forward ? end >= n : start == 0;
        return int(std::max(0LL, end - start));
    }
    const int edge = forward ? w.size() - 1 : 0;
    // The window's edge row supplies the (key, rowid) to continue from.
    const Cell* key = m.keyField >= 0 ? &w.row(edge)[m.keyField] : nullptr;
    const int got = fetch_adjacent(w, forward, w.id(edge), key, count);
    // Fewer rows than asked for means the order ended in that direction.
    if (got < count) (forward ? w.atEnd : w.atStart) = true;
    if (w.atStart) w.base = 0;
    return got;
}

// Reads on beyond the window in the direction of a walk, in blocks that grow while it goes on.
int Cursor::read_on(bool forward) {
    Impl& m = *impl_;
    // Example: forward blocks run 4, 16, 64, 256, 256. Each read resets the other direction to 4,
    // so turning round starts small again.
    int& block = forward ? m.forwardBlock : m.backwardBlock;
    // A read that would push the current record out of the window is skipped; the caller then
    // finds no further row.
    if (!m.win.keeps_current(std::min(block, kMaxBlock), forward)) return 0;
    const int got = extend(m.win, forward, block);
    block = std::min(4 * block, kMaxBlock);
    (forward ? m.backwardBlock : m.forwardBlock) = 2 * kSeekRows;
    return got;
}

// Fills the window with the one record `rowid`; false when it does not exist (any more).
bool Cursor::fetch_row(RowWindow& w, long long rowid) const {
    const Impl& m = *impl_;
    w.clear();
    w.generation = db_->generation();
    if (m.inMemory) {
        // Searches the order linearly; the record's position becomes the offset of a one-row
        // window.
        const auto it = std::find(m.order.begin(), m.order.end(), rowid);
        if (it == m.order.end()) return false;
        fetch_edge(w, false, it - m.order.begin(), 1);
        return true;
    }
    sqlite3_stmt* st = query(Query::Row);
    sqlite3_bind_int64(st, 4, rowid);
    // In an SQL order the window then holds only this record, with its base and both ends unknown.
    return read_rows(st, w, false) > 0;
}

// Rows of the order in memory by position: slots first, then one query by row ids fills them;
// a row deleted since the order was read stays empty.
void Cursor::load_positions(RowWindow& w, long long start, int count, bool front) const {
    // Pushes the slots first and sets them to NULL, then fills them with a single query. A row
    // missing from the result, because it was deleted after the order was read, keeps its NULL
    // cells.
    Impl& m = *impl_;
    const size_t nf = fields_.size();
    const long long* ids = m.order.data() + start;
    if (front)
        for (int r = count - 1; r >= 0; --r) {
            Cell* row = w.push_front(ids[r]);
            for (size_t f = 0; f < nf; ++f) row[f].set_null();
        }
    else
        for (int r = 0; r < count; ++r) {
            Cell* row = w.push_back(ids[r]);
            for (size_t f = 0; f < nf; ++f) row[f].set_null();
        }
    // The window index of the first new row: 0 after pushes in front, size - count after pushes at
    // the back.
    const int first = front ? 0 : w.size() - count;

    bool consecutive = true;
    // Example: ids 5, 6, 7 are consecutive and read as BETWEEN 5 AND 7, while 5, 9, 7 need the IN
    // list.
    for (int r = 1; r < count && consecutive; ++r) consecutive = ids[r] == ids[0] + r;
    sqlite3_stmt* st = nullptr;
    if (consecutive) {
        st = query(Query::ByRange);
        sqlite3_bind_int64(st, 1, ids[0]);
        sqlite3_bind_int64(st, 2, ids[0] + count - 1);
    } else {
        st = query(Query::ByIds);
        m.slotOf.clear();
        for (int r = 0; r < count; ++r) {
            m.slotOf.emplace_back(ids[r], first + r);
            sqlite3_bind_int64(st, r + 1, ids[r]);
        }
        // rowid IN (NULL) matches nothing, so the unused parameters read no rows.
        for (int r = count; r < kMaxBlock; ++r) sqlite3_bind_null(st, r + 1);
        std::sort(m.slotOf.begin(), m.slotOf.end());
    }
    ResetOnExit reset{st};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const long long id = sqlite3_column_int64(st, 0);
        int slot = -1;
        if (consecutive) {
            slot = first + int(id - ids[0]);
        } else {
            const auto it =
                std::lower_bound(m.slotOf.begin(), m.slotOf.end(), std::make_pair(id, -1));
            if (it != m.slotOf.end() && it->first == id) slot = it->second;
        }
        // Skips any row outside the block just pushed.
        if (slot < first || slot >= first + count) continue;
        Cell* row = w.row(slot);
        for (size_t f = 0; f < nf; ++f) read_column(st, int(f) + 1, row[f]);
    }
    if (rc != SQLITE_DONE) throw_sql(db_->handle(), table_);
}

// Position of the current record in an SQL order: the records before it, counted.
long long Cursor::rank_of_current() const {
    // Binds the current key and row id into Rank, or into RankNull for a keyless record, and
    // counts in SQL; used only when the window's base is unknown.
    const Impl& m = *impl_;
    const RowWindow& w = m.win;
    sqlite3_stmt* st = nullptr;
    if (m.keyExpr.empty()) {
        st = query(Query::Rank);
    } else {
        const Cell& key = w.row(w.cur)[m.keyField];
        st = query(key.kind == Cell::Null ? Query::RankNull : Query::Rank);
        if (key.kind != Cell::Null) bind_key(st, 3, key);
    }
    sqlite3_bind_int64(st, 4, w.id(w.cur));
    ResetOnExit reset{st};
    if (sqlite3_step(st) != SQLITE_ROW) throw_sql(db_->handle(), table_);
    return sqlite3_column_int64(st, 0);
}

// ---------------------------------------------------------------------------------------------
// Following writes

long long Cursor::current_id() const {
    // 0 when there is no current record; callers compare this id with the old one to decide on
    // afterScroll.
    const RowWindow& w = impl_->win;
    return w.cur >= 0 ? w.id(w.cur) : 0;
}

// Runs before reads and moves. A window read under an older generation means some write has
// happened since.
void Cursor::sync() const {
    if (state_ == State::Inactive) return;
    if (impl_->win.generation != db_->generation()) reanchor();
}

// Reads the current record again after a write. An order in memory keeps its records until
// refreshed; an SQL order finds the record by row id (it may have a new key now), or takes the
// record that followed it when it was deleted.
void Cursor::reanchor() const {
    Impl& m = *impl_;
    RowWindow& w = m.win;
    m.reset_blocks();
    m.spare.clear();
    if (m.inMemory) {
        // The order in memory is not read again here; only the rows at the same positions are
        // reread, so a record deleted meanwhile shows as NULL cells.
        if (w.cur < 0) {
            w.generation = db_->generation();
            return;
        }
        fetch_edge(w, false, w.base + w.cur, kSeekRows);
        w.cur = w.empty() ? -1 : 0;
        return;
    }
    // With no current record, the first record becomes current once the table has one.
    if (w.cur < 0) {
        fetch_edge(w, false, 0, kSeekRows);
        if (!w.empty()) {
            w.cur = 0;
            bof_ = true;
            eof_ = false;
        }
        return;
    }
    const long long id = w.id(w.cur);
    // Copied before fetch_row clears the window.
    const Cell key = m.keyField >= 0 ? w.row(w.cur)[m.keyField] : Cell{};
    if (fetch_row(w, id)) {
        w.cur = 0;
        return;
    }
    w.clear();
    w.generation = db_->generation();
    // The record was deleted, so the cursor takes the one that followed it in the order.
    if (fetch_adjacent(w, true, id, m.keyField >= 0 ? &key : nullptr, kSeekRows) > 0) {
        w.cur = 0;
        w.atEnd = w.size() < kSeekRows;
        bof_ = eof_ = false;
        return;
    }
    // Nothing followed, so the cursor goes to the last record, at the end.
    fetch_edge(w, true, 0, kSeekRows);
    w.cur = w.size() - 1;
    bof_ = w.empty();
    eof_ = true;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void Cursor::scrolled(long long oldRow, bool recordChanged) {
    // afterScroll fires when the current record changed or when the caller forces it, as writes
    // do.
    if ((recordChanged || current_id() != oldRow) && afterScroll) afterScroll();
}

// Moving ends edit or insert mode: if any field was set, the pending values are posted; otherwise
// they are dropped.
void Cursor::check_browse_mode() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    const auto& mod = impl_->modified;
    if (std::find(mod.begin(), mod.end(), true) != mod.end())
        post();
    else
        cancel();
}

void Cursor::first() {
    require_open();
    check_browse_mode();
    sync();
    Impl& m = *impl_;
    RowWindow& w = m.win;
    const long long oldRow = current_id();
    // A window that already starts the order is reused; otherwise the first rows are read and the
    // forward block is set to kWalkBlock.
    if (!w.atStart || w.empty()) {
        m.reset_blocks();
        fetch_edge(w, false, 0, kSeekRows);
        m.forwardBlock = kWalkBlock;  // first() mostly starts a walk through the table
    }
    w.cur = w.empty() ? -1 : 0;
    bof_ = true;
    eof_ = w.empty();
    scrolled(oldRow);
}

// Mirrors first(): reads the last rows unless the window already ends the order, and sets the
// backward block to kWalkBlock.
void Cursor::last() {
    require_open();
    check_browse_mode();
    sync();
    Impl& m = *impl_;
    RowWindow& w = m.win;
    const long long oldRow = current_id();
    if (!w.atEnd || w.empty()) {
        m.reset_blocks();
        fetch_edge(w, true, 0, kSeekRows);
        m.backwardBlock = kWalkBlock;
    }
    w.cur = w.size() - 1;
    bof_ = w.empty();
    eof_ = true;
    scrolled(oldRow);
}

void Cursor::next() {
    require_open();
    check_browse_mode();
    sync();
    RowWindow& w = impl_->win;
    // In an empty table there is nothing to move to.
    if (w.cur < 0) return;
    const long long oldRow = current_id();
    // At the window's last row the next block is read first; if none comes, the cursor stays and
    // only eof_ is set.
    if (w.cur + 1 >= w.size()) read_on(true);
    if (w.cur + 1 < w.size()) {
        ++w.cur;
        bof_ = eof_ = false;
    } else {
        bof_ = false;
        eof_ = true;
    }
    scrolled(oldRow);
}

void Cursor::prior() {
    require_open();
    check_browse_mode();
    sync();
    RowWindow& w = impl_->win;
    if (w.cur < 0) return;
    const long long oldRow = current_id();
    // At the window's first row the previous block is read first; at the start of the order the
    // cursor stays and bof_ is set.
    if (w.cur == 0) read_on(false);
    if (w.cur > 0) {
        --w.cur;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
        eof_ = false;
    }
    scrolled(oldRow);
}

// Moves to a position of the order (within range): inside the window, one block beyond it, or
// by counting from the nearer end of the order.
void Cursor::go_to(long long position) {
    // Positions count from 0, and go_to expects 0 <= position < recordCount().
    Impl& m = *impl_;
    RowWindow& w = m.win;
    if (w.base >= 0 && !w.empty()) {
        // A step just past either end of the window reads one block on, as a walk would.
        if (position == w.base + w.size()) read_on(true);
        if (position == w.base - 1) read_on(false);
        if (position >= w.base && position < w.base + w.size()) {
            w.cur = int(position - w.base);
            return;
        }
    }
    const long long n = recordCount();
    m.reset_blocks();
    // Example with 1000 records: position 900 reads from the end with offset 99, giving positions
    // 899 and 900. cur ends on 900, and base is set to 899 when the SQL read left it unknown.
    if (position <= n / 2) {
        fetch_edge(w, false, position, kSeekRows);
        w.cur = w.empty() ? -1 : 0;
    } else {
        fetch_edge(w, true, n - 1 - position, kSeekRows);
        w.cur = w.size() - 1;
        if (w.base < 0 && w.cur >= 0) w.base = position - w.cur;
    }
}

// Clamps out-of-range targets: with 10 records, moveTo(15) goes to position 9 and sets eof_, and
// moveTo(-1) goes to 0 and sets bof_. Moving to the current position does nothing and fires no
// afterScroll.
void Cursor::moveTo(int position) {
    require_open();
    check_browse_mode();
    sync();
    if (impl_->win.cur < 0) return;
    const long long n = recordCount();
    const long long pos = recNo();
    const long long oldRow = current_id();
    if (position > pos) {
        go_to(std::min<long long>(position, n - 1));
        bof_ = false;
        eof_ = position >= n;
    } else if (position < pos) {
        go_to(std::max(position, 0));
        bof_ = position < 0;
        eof_ = false;
    } else {
        return;
    }
    scrolled(oldRow);
}

// In memory this is the order's length; otherwise SELECT count(*), cached until the next write.
// The count is narrowed to int.
int Cursor::recordCount() const {
    if (!isOpen()) return 0;
    Impl& m = *impl_;
    if (m.inMemory) return int(m.order.size());
    if (!m.countKnown || m.countGeneration != db_->generation()) {
        sqlite3_stmt* st = query(Query::Count);
        ResetOnExit reset{st};
        if (sqlite3_step(st) != SQLITE_ROW) throw_sql(db_->handle(), table_);
        m.count = sqlite3_column_int64(st, 0);
        m.countKnown = true;
        m.countGeneration = db_->generation();
    }
    return int(m.count);
}

bool Cursor::isEmpty() const {
    if (!isOpen()) return true;
    // In memory the order decides, and it changes only when this cursor reloads or trims it.
    if (impl_->inMemory) return impl_->order.empty();
    sync();
    return impl_->win.cur < 0;
}

// Positions count from 0, and -1 means no record. An unknown base is derived from a still-valid
// count when the window ends the order, otherwise by counting in SQL with rank_of_current.
int Cursor::recNo() const {
    if (!isOpen()) return -1;
    sync();
    Impl& m = *impl_;
    RowWindow& w = m.win;
    if (w.cur < 0) return -1;
    if (w.base < 0) {
        if (w.atEnd && m.countKnown && m.countGeneration == db_->generation())
            w.base = m.count - w.size();
        else
            w.base = rank_of_current() - w.cur;
    }
    return int(w.base + w.cur);
}

// In edit mode this is the edited record's id and in insert mode 0; otherwise it is the current
// record's id, after sync.
long long Cursor::rowId() const {
    if (state_ == State::Insert) return 0;
    if (state_ == State::Edit) return impl_->editRowId;
    if (!isOpen()) return 0;
    sync();
    return current_id();
}

// ---------------------------------------------------------------------------------------------
// Keyed search

// Converts a key text to the active index's key; ok = false when it does not convert.
Cursor::SearchKey Cursor::search_key(std::string_view keyText) const {
    // Throws when no index is selected.
    const Impl& m = *impl_;
    if (m.keyField < 0)
        throw TableError("Tabulka " + in_quotes(table_) +
                         " nemá vybraný index, podle kterého by se dalo hledat.");
    SearchKey k;
    k.text = keyText;
    // Text keys always convert. Both forms are kept: the raw text for SQL and its collation key
    // for comparing in memory.
    if (m.textKeys) {
        k.collated = collation_key(keyText);
        k.ok = true;
        return k;
    }
    const FieldType type = fields_[size_t(m.keyField)].type;
    std::optional<double> v;
    switch (type) {
        case FieldType::Date:
        case FieldType::DateTime:
            v = parse_date_time_text(keyText, db_->format());
            break;
        case FieldType::Time:
            v = parse_time_text(keyText);
            break;
        case FieldType::Boolean:
            if (auto b = parse_boolean_text(keyText)) v = *b ? 1.0 : 0.0;
            break;
        default:
            v = parse_float_text(keyText, db_->format());
    }
    if (v && std::isfinite(*v)) {
        k.ok = true;
        k.number = *v;
        // Date and time keys within kTimeKeyTolerance count as equal; other numbers must match
        // exactly.
        k.tolerance = is_time_type(type) ? kTimeKeyTolerance : 0.0;
    }
    return k;
}

// Finds the first record whose key is not below `k`: in the window when the window shows it is
// there, else by a query into the spare window. False when every key is smaller.
bool Cursor::locate(const SearchKey& k, RowWindow*& where, int& index, bool& exact) {
    Impl& m = *impl_;
    if (m.inMemory) {
        size_t p = 0;
        // Binary search in the order in memory. Example: a search for 100 with tolerance 1e-7
        // starts at 99.9999999, and a stored 100.00000005 counts as exact.
        if (m.textKeys) {
            const auto it = std::lower_bound(m.strKeys.begin(), m.strKeys.end(), k.collated);
            p = size_t(it - m.strKeys.begin());
            exact = it != m.strKeys.end() && *it == k.collated;
        } else {
            const auto it =
                std::lower_bound(m.numKeys.begin(), m.numKeys.end(), k.number - k.tolerance);
            p = size_t(it - m.numKeys.begin());
            exact = it != m.numKeys.end() && *it <= k.number + k.tolerance;
        }
        if (p >= m.order.size()) return false;
        const RowWindow& w = m.win;
        // A position inside the current window needs no query.
        if (!w.empty() && (long long)p >= w.base && (long long)p < w.base + w.size()) {
            where = &m.win;
            index = int((long long)p - w.base);
            return true;
        }
        // Otherwise the position is read into the spare window, which adopt() swaps in only when
        // the cursor moves.
        fetch_edge(m.spare, false, (long long)p, kSeekRows);
        where = &m.spare;
        index = 0;
        return !m.spare.empty();
    }

    const FieldType type = fields_[size_t(m.keyField)].type;
    // below means the cell comes before the search key in the order: a keyless text cell always
    // does, and so does a number under key minus tolerance.
    auto below = [&](const Cell& c) {
        if (!m.textKeys) return numeric_key(c, type) < k.number - k.tolerance;
        return c.kind == Cell::Null || collation_key(key_text(c)) < k.collated;
    };
    auto matches = [&](const Cell& c) {
        if (!m.textKeys) return numeric_key(c, type) <= k.number + k.tolerance;
        return c.kind != Cell::Null && collation_key(key_text(c)) == k.collated;
    };
    RowWindow& w = m.win;
    // A search just beyond the window reads on as a walk would: the date searches look up one
    // day after another.
    for (bool readOn = true; !w.empty(); readOn = false) {
        // Binary search over the window's key cells for the first one not below the key.
        int lo = 0, hi = w.size();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (below(w.row(mid)[m.keyField]))
                lo = mid + 1;
            else
                hi = mid;
        }
        // The hit counts only if a smaller key precedes it in the window or the window starts the
        // order. At index 0 otherwise, an equal key may lie just before the window.
        if (lo < w.size() && (lo > 0 || w.atStart)) {
            where = &m.win;
            index = lo;
            exact = matches(w.row(lo)[m.keyField]);
            return true;
        }
        if (lo == w.size() && w.atEnd) return false;
        const bool forward = lo == w.size();
        // The step estimate is made only for number keys, in windows of two or more rows, and only
        // on the first pass.
        if (!readOn || m.textKeys || w.size() < 2) break;
        // Rows the key lies beyond the window, from the window's mean key step.
        const double firstKey = numeric_key(w.row(0)[m.keyField], type);
        const double lastKey = numeric_key(w.row(w.size() - 1)[m.keyField], type);
        // Example: keys 100 to 103 over 4 rows give step 1. A forward search for 110 lies 7 rows
        // beyond, within a forward block of 16, so one block is read and the window is searched
        // once more.
        const double step = (lastKey - firstKey) / (w.size() - 1);
        const double target = k.number - k.tolerance;
        const double rows = forward ? (target - lastKey) / step : (firstKey - target) / step;
        // A step that is not positive (equal or unconvertible keys), or a target beyond the next
        // block, ends in a query instead.
        if (!(step > 0) || !(rows <= (forward ? m.forwardBlock : m.backwardBlock))) break;
        read_on(forward);
    }
    RowWindow& s = m.spare;
    s.clear();
    s.generation = db_->generation();
    sqlite3_stmt* st = query(Query::Seek);
    sqlite3_bind_int(st, 1, kSeekRows);
    // A text key is bound as given, for SQLite to compare under the index's collation; a number
    // key is bound as key minus tolerance.
    if (m.textKeys)
        sqlite3_bind_text(st, 3, k.text.data(), int(k.text.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_double(st, 3, k.number - k.tolerance);
    const int got = read_rows(st, s, false);
    if (got == 0) return false;
    // The spare window's base stays unknown; recNo() counts it when asked.
    s.atEnd = got < kSeekRows;
    where = &s;
    index = 0;
    exact = matches(s.row(0)[m.keyField]);
    return true;
}

// A hit in the spare window becomes the window by a swap, the old window becoming the spare, and
// the walk blocks start small again.
void Cursor::adopt(RowWindow* where, int index) {
    Impl& m = *impl_;
    if (where == &m.spare) {
        std::swap(m.win, m.spare);
        m.reset_blocks();
    }
    m.win.cur = index;
    bof_ = eof_ = false;
}

bool Cursor::findKey(std::string_view keyText) {
    require_open();
    check_browse_mode();
    // The key is converted before sync, so an unconvertible text fails without reading anything.
    const SearchKey k = search_key(keyText);
    if (!k.ok) return false;
    sync();
    RowWindow* where = nullptr;
    int index = -1;
    bool exact = false;
    // Only an exact match moves the cursor; otherwise it stays and nothing fires.
    if (!locate(k, where, index, exact) || !exact) return false;
    const long long oldRow = current_id();
    adopt(where, index);
    scrolled(oldRow);
    return true;
}

bool Cursor::findNearest(std::string_view keyText) {
    require_open();
    check_browse_mode();
    const SearchKey k = search_key(keyText);
    if (!k.ok) return false;
    sync();
    Impl& m = *impl_;
    // An empty table returns false without moving.
    if (m.win.cur < 0) return false;
    const long long oldRow = current_id();
    RowWindow* where = nullptr;
    int index = -1;
    bool exact = false;
    // The first key not below the search key becomes current, whether or not it matches exactly.
    if (locate(k, where, index, exact)) {
        adopt(where, index);
        scrolled(oldRow);
        return true;
    }
    // Every key is smaller: the last record, at the end.
    RowWindow& w = m.win;
    if (!w.atEnd) {
        m.reset_blocks();
        fetch_edge(w, true, 0, kSeekRows);
    }
    w.cur = w.size() - 1;
    bof_ = w.empty();
    eof_ = true;
    scrolled(oldRow);
    return false;
}

const Cell* Cursor::current_row() const {
    Impl& m = *impl_;
    // In edit and insert mode, reads see the pending values, not the stored row.
    if (state_ == State::Edit || state_ == State::Insert) return m.pending.data();
    require_open();
    sync();
    if (m.win.cur < 0) return m.nullRow.data();
    return m.win.row(m.win.cur);
}
namespace {

const Cell& cell_at(const Cell* row, int f) {
    return row[f];
}

// Int values of Float, date and time fields fall through to the double path, which works because
// set_int fills d. Integral Real values of Word and Integer fields print as integers: 3.0 gives
// "3".
std::string text_of(const Cell& c, FieldType type, const TextFormat& format) {
    switch (c.kind) {
        case Cell::Null:
            return {};
        case Cell::Text:
            return c.s;
        case Cell::Int:
            // A Boolean stored as an integer reads as True or False.
            if (type == FieldType::Boolean) return c.i ? "True" : "False";
            if (!is_time_type(type) && type != FieldType::Float) return std::to_string(c.i);
            break;
        case Cell::Real:
            break;
    }
    const double v = c.d;
    switch (type) {
        case FieldType::Date:
            if (plausible_serial(v)) return date_text(v, format);
            break;
        case FieldType::Time:
            if (std::isfinite(v)) return time_text(v);
            break;
        case FieldType::DateTime:
            // An implausible date serial falls through and prints as a plain number.
            if (plausible_serial(v)) return format_date_time_text(v, format);
            break;
        case FieldType::Boolean:
            return v != 0 ? "True" : "False";
        case FieldType::Word:
        case FieldType::Integer:
            if (v == std::trunc(v) && std::fabs(v) < 9e18) return std::to_string((long long)v);
            break;
        default:
            break;
    }
    return format_float_text(v, format);
}

}  // namespace

std::string Cursor::asText(int position) const {
    check_position(position);
    return text_of(cell_at(current_row(), position), fields_[size_t(position)].type, db_->format());
}

std::string Cursor::asText(std::string_view field) const {
    return asText(field_of(field));
}

// Real values round half away from zero (2.5 gives 3), and a non-finite Real throws. Integer texts
// parse after trimming, and a Boolean field also accepts its words. NULL and empty text give 0;
// anything else throws.
long long Cursor::asInteger(int position) const {
    check_position(position);
    const Cell& c = cell_at(current_row(), position);
    switch (c.kind) {
        case Cell::Null:
            return 0;
        case Cell::Int:
            return c.i;
        case Cell::Real:
            if (std::isfinite(c.d) && std::fabs(c.d) < 9e18) return std::llround(c.d);
            break;
        case Cell::Text: {
            if (c.s.empty()) return 0;
            if (auto v = parse_integer_text(c.s)) return *v;
            if (fields_[size_t(position)].type == FieldType::Boolean)
                if (auto b = parse_boolean_text(c.s)) return *b;
            break;
        }
    }
    throw TableError("Hodnota " +
                     in_quotes(text_of(c, fields_[size_t(position)].type, db_->format())) +
                     " pole " + in_quotes(fields_[size_t(position)].name) + " v tabulce " +
                     in_quotes(table_) + " není celé číslo.");
}

long long Cursor::asInteger(std::string_view field) const {
    return asInteger(field_of(field));
}

// Text parses as a number in the file's format; failing that, date, time and Boolean fields read
// it as their own type. NULL and empty text give 0; anything else throws.
double Cursor::asFloat(int position) const {
    check_position(position);
    const Cell& c = cell_at(current_row(), position);
    switch (c.kind) {
        case Cell::Null:
            return 0;
        case Cell::Int:
        case Cell::Real:
            return c.d;
        case Cell::Text: {
            if (c.s.empty()) return 0;
            if (auto v = parse_float_text(c.s, db_->format()); v && std::isfinite(*v)) return *v;
            const FieldType type = fields_[size_t(position)].type;
            if (is_time_type(type) || type == FieldType::Boolean) {
                const double k = numeric_key(c, type);
                if (k != kNullKey) return k;
            }
            break;
        }
    }
    throw TableError("Hodnota " + in_quotes(c.s) + " pole " +
                     in_quotes(fields_[size_t(position)].name) + " v tabulce " + in_quotes(table_) +
                     " není číslo.");
}

double Cursor::asFloat(std::string_view field) const {
    return asFloat(field_of(field));
}

// Never throws. A text counts as true when it is a nonzero integer or starts with T, t, Y or y, so
// "yes" and "True" are true while "0", "no" and blank are false.
bool Cursor::asBoolean(int position) const {
    check_position(position);
    const Cell& c = cell_at(current_row(), position);
    switch (c.kind) {
        case Cell::Null:
            return false;
        case Cell::Int:
            return c.i != 0;
        case Cell::Real:
            return c.d != 0;
        case Cell::Text: {
            const auto t = trimmed(c.s);
            if (t.empty()) return false;
            if (auto v = parse_integer_text(t)) return *v != 0;
            const char ch = t.front();
            return ch == 'T' || ch == 't' || ch == 'Y' || ch == 'y';
        }
    }
    return false;
}

bool Cursor::asBoolean(std::string_view field) const {
    return asBoolean(field_of(field));
}

// A Time field parses text as a time; other fields try date-time first and time second. NULL and
// blank text give 0.
double Cursor::asDateTime(int position) const {
    check_position(position);
    const Cell& c = cell_at(current_row(), position);
    switch (c.kind) {
        case Cell::Null:
            return 0;
        case Cell::Int:
        case Cell::Real:
            return c.d;
        case Cell::Text: {
            if (trimmed(c.s).empty()) return 0;
            const FieldType type = fields_[size_t(position)].type;
            std::optional<double> v = type == FieldType::Time
                                          ? parse_time_text(c.s)
                                          : parse_date_time_text(c.s, db_->format());
            if (!v) v = parse_time_text(c.s);
            if (v) return *v;
            break;
        }
    }
    throw TableError("Hodnota " + in_quotes(c.s) + " pole " +
                     in_quotes(fields_[size_t(position)].name) + " v tabulce " + in_quotes(table_) +
                     " není datum ani čas.");
}

double Cursor::asDateTime(std::string_view field) const {
    return asDateTime(field_of(field));
}

bool Cursor::isNull(std::string_view field) const {
    const int f = field_of(field);
    return cell_at(current_row(), f).kind == Cell::Null;
}

bool Cursor::isNull(int position) const {
    check_position(position);
    return cell_at(current_row(), position).kind == Cell::Null;
}

// ---------------------------------------------------------------------------------------------
// Editing

void Cursor::require_writable() const {
    // Refuses both a cursor opened read-only and a file that SQLite opened read-only.
    require_open();
    if (readOnly_)
        throw TableError("Tabulka " + in_quotes(table_) +
                         " je otevřena jen pro čtení, nelze ji měnit.");
    if (!db_->writable())
        throw TableError("Databázový soubor " + in_quotes(db_->path()) +
                         " je jen pro čtení, tabulku " + in_quotes(table_) + " nelze měnit.");
}

// Does nothing when already editing or inserting, and starts an insert instead on an empty table.
// The pending row is a copy of the current one, so unmodified fields keep their values.
void Cursor::edit() {
    require_writable();
    if (state_ == State::Edit || state_ == State::Insert) return;
    sync();
    if (impl_->win.cur < 0) {
        insert();
        return;
    }
    const Cell* row = current_row();
    Impl& m = *impl_;
    m.pending.assign(row, row + fields_.size());
    m.modified.assign(fields_.size(), false);
    m.editRowId = current_id();
    state_ = State::Edit;
}

// Posts or drops any earlier edit first; every pending field then starts as NULL.
void Cursor::insert() {
    require_writable();
    check_browse_mode();
    Impl& m = *impl_;
    m.pending.assign(fields_.size(), Cell{});
    m.modified.assign(fields_.size(), false);
    m.editRowId = 0;
    state_ = State::Insert;
}

// Marks the field modified even when the new value equals the old one, so post() writes it.
Cell& Cursor::pending_cell(int position) {
    check_position(position);
    if (state_ != State::Edit && state_ != State::Insert)
        throw TableError("Tabulka " + in_quotes(table_) + " není v režimu úprav, hodnotu pole " +
                         in_quotes(fields_[size_t(position)].name) + " nelze přiřadit.");
    impl_->modified[size_t(position)] = true;
    return impl_->pending[size_t(position)];
}

void Cursor::setText(int position, std::string_view text) {
    check_position(position);
    const FieldInfo& f = fields_[size_t(position)];
    Cell value;
    // Text fields take the text unchanged, blanks included; in any other field, blank text means
    // NULL.
    if (is_text_type(f.type)) {
        value.set_text(text);
    } else if (trimmed(text).empty()) {
        value.set_null();
    } else {
        bool ok = false;
        switch (f.type) {
            case FieldType::Date:
                if (auto v = parse_date_text(trimmed(text), db_->format()))
                    value.set_real(*v), ok = true;
                break;
            case FieldType::Time:
                if (auto v = parse_time_text(trimmed(text))) value.set_real(*v), ok = true;
                break;
            case FieldType::DateTime:
                // Date-time text is passed untrimmed, unlike date and time text.
                if (auto v = parse_date_time_text(text, db_->format()))
                    value.set_real(*v), ok = true;
                break;
            case FieldType::Float:
                if (auto v = parse_float_text(text, db_->format()); v && std::isfinite(*v))
                    value.set_real(*v), ok = true;
                break;
            case FieldType::Word:
                // Word accepts only 0 to 65535: "70000" and "-1" are rejected with the type's
                // hint.
                if (auto v = parse_integer_text(text); v && *v >= 0 && *v <= 65535)
                    value.set_int(*v), ok = true;
                break;
            case FieldType::Integer:
                if (auto v = parse_integer_text(text)) value.set_int(*v), ok = true;
                break;
            case FieldType::Boolean:
                if (auto v = parse_boolean_text(text)) value.set_int(*v ? 1 : 0), ok = true;
                break;
            case FieldType::String:
            case FieldType::Memo:
                break;
        }
        if (!ok)
            throw TableError(in_quotes(text) + " není platná hodnota pole " + in_quotes(f.name) +
                             " v tabulce " + in_quotes(table_) + " (" + type_description(f.type) +
                             ").");
    }
    pending_cell(position) = std::move(value);
}

void Cursor::setText(std::string_view field, std::string_view text) {
    setText(field_of(field), text);
}

void Cursor::setInteger(std::string_view field, long long value) {
    const int f = field_of(field);
    // The Word range is checked here for every caller, setFloat and setDateTime included. Text
    // fields get the decimal text, Boolean 0 or 1, and Float and date types a real.
    const FieldType type = fields_[size_t(f)].type;
    if (type == FieldType::Word && (value < 0 || value > 65535))
        throw TableError("Hodnota " + std::to_string(value) + " pole " +
                         in_quotes(fields_[size_t(f)].name) + " v tabulce " + in_quotes(table_) +
                         " je mimo rozsah 0 až 65535.");
    Cell value_cell;
    if (is_text_type(type))
        value_cell.set_text(std::to_string(value));
    else if (type == FieldType::Boolean)
        value_cell.set_int(value != 0);
    else if (is_integer_type(type))
        value_cell.set_int(value);
    else
        value_cell.set_real(double(value));
    pending_cell(f) = std::move(value_cell);
}

void Cursor::setFloat(std::string_view field, double value) {
    const int f = field_of(field);
    const FieldType type = fields_[size_t(f)].type;
    // Below 9e18, rounding to long long cannot overflow; a Boolean field accepts any finite value
    // as zero or nonzero.
    if (!std::isfinite(value) ||
        (is_integer_type(type) && type != FieldType::Boolean && std::fabs(value) >= 9e18))
        throw TableError("Hodnotu " + format_float_text(value, db_->format()) +
                         " nelze uložit do pole " + in_quotes(fields_[size_t(f)].name) +
                         " v tabulce " + in_quotes(table_) + ".");
    // Word and Integer round half away from zero through setInteger, so 2.5 is stored as 3.
    if (type == FieldType::Word || type == FieldType::Integer) {
        setInteger(field, std::llround(value));
        return;
    }
    Cell c;
    if (is_text_type(type))
        c.set_text(format_float_text(value, db_->format()));
    else if (type == FieldType::Boolean)
        c.set_int(value != 0);
    else
        c.set_real(value);
    pending_cell(f) = std::move(c);
}

void Cursor::setBoolean(std::string_view field, bool value) {
    const int f = field_of(field);
    const FieldType type = fields_[size_t(f)].type;
    Cell c;
    // Text fields get True or False, integer types 1 or 0, and the rest 1.0 or 0.0.
    if (is_text_type(type))
        c.set_text(value ? "True" : "False");
    else if (is_integer_type(type))
        c.set_int(value ? 1 : 0);
    else
        c.set_real(value ? 1.0 : 0.0);
    pending_cell(f) = std::move(c);
}

void Cursor::setDateTime(std::string_view field, double serial) {
    const int f = field_of(field);
    const FieldType type = fields_[size_t(f)].type;
    if (!plausible_serial(serial))
        throw TableError("Hodnotu " + format_float_text(serial, db_->format()) +
                         " nelze uložit do pole " + in_quotes(fields_[size_t(f)].name) +
                         " v tabulce " + in_quotes(table_) + ".");
    Cell c;
    // The serial is rounded to whole seconds before it is split.
    const double secs = double(rounded_seconds(serial));
    switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            c.set_text(format_date_time_text(serial, db_->format()));
            break;
        case FieldType::Date:
            // Date keeps the whole day: serial 1.75 is 151200 s, which is day 1.
            c.set_real(std::floor(secs / 86400.0));
            break;
        case FieldType::Time: {
            // Time keeps the fraction within its day: serial -0.25 gives day -1 and (-21600 +
            // 86400) / 86400 = 0.75.
            const double day = std::floor(secs / 86400.0);
            c.set_real((secs - day * 86400.0) / 86400.0);
            break;
        }
        case FieldType::Word:
        case FieldType::Integer:
            setInteger(field, std::llround(serial));
            return;
        case FieldType::Boolean:
            c.set_int(serial != 0);
            break;
        default:
            c.set_real(serial);
    }
    pending_cell(f) = std::move(c);
}

// Marks the field modified, so NULL is written on post.
void Cursor::setNull(std::string_view field) {
    pending_cell(field_of(field)).set_null();
}

// Drops the pending values; no callback runs.
void Cursor::cancel() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    impl_->pending.clear();
    impl_->modified.clear();
    state_ = State::Browse;
}

// Writes only the modified fields: an INSERT with those columns (DEFAULT VALUES when there are
// none), or an UPDATE by row id, which is skipped when none changed. The SQL depends on which
// fields changed, so it is prepared for this one use.
void Cursor::post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    require_writable();
    Impl& m = *impl_;
    sqlite3* h = db_->handle();
    const bool inserting = state_ == State::Insert;
    std::vector<int> changed;
    for (size_t f = 0; f < fields_.size(); ++f)
        if (m.modified[f]) changed.push_back(int(f));

    long long rowid = m.editRowId;
    // The position before the write, used when the written record cannot be found in the reloaded
    // order.
    const long long oldPos = m.win.cur < 0 || m.win.base < 0 ? 0 : m.win.base + m.win.cur;
    in_transaction(*db_, table_, [&] {
        std::string sql;
        if (inserting) {
            if (changed.empty()) {
                sql = "INSERT INTO " + sql_identifier(table_) + " DEFAULT VALUES";
            } else {
                std::string cols, params;
                for (size_t k = 0; k < changed.size(); ++k) {
                    cols += (k ? ", " : "") + sql_identifier(fields_[size_t(changed[k])].name);
                    params += (k ? ", ?" : "?") + std::to_string(k + 1);
                }
                sql = "INSERT INTO " + sql_identifier(table_) + " (" + cols + ") VALUES (" +
                      params + ")";
            }
        } else {
            // When nothing changed, the transaction still commits empty and the generation still
            // moves.
            if (changed.empty()) return;
            sql = "UPDATE " + sql_identifier(table_) + " SET ";
            for (size_t k = 0; k < changed.size(); ++k)
                sql += (k ? ", " : "") + sql_identifier(fields_[size_t(changed[k])].name) + " = ?" +
                       std::to_string(k + 1);
            sql += " WHERE rowid = ?" + std::to_string(changed.size() + 1);
        }
        Statement st(h, sql, table_);
        for (size_t k = 0; k < changed.size(); ++k)
            bind_cell(st.get(), int(k) + 1, m.pending[size_t(changed[k])]);
        if (!inserting) sqlite3_bind_int64(st.get(), int(changed.size()) + 1, rowid);
        if (sqlite3_step(st.get()) != SQLITE_DONE) throw_sql(h, table_);
        // An UPDATE that touched no row throws, which rolls the transaction back.
        if (inserting)
            rowid = sqlite3_last_insert_rowid(h);
        else if (sqlite3_changes(h) == 0)
            throw TableError("Záznam tabulky " + in_quotes(table_) +
                             " mezitím někdo smazal, změny nelze uložit.");
    });

    // Returns to browse mode only after the transaction succeeds; a failure leaves the pending
    // values for another post() or cancel().
    m.pending.clear();
    m.modified.clear();
    state_ = State::Browse;
    // The cursor stays on the written record, wherever its key put it.
    RowWindow& w = m.win;
    m.reset_blocks();
    // The write retired the shared order, so it is read again and the cursor goes to the record's
    // new position, or, if the record is gone, to the old position clamped into range.
    if (m.inMemory) {
        load_order();
        w.generation = db_->generation();
        const auto it = std::find(m.order.begin(), m.order.end(), rowid);
        const long long n = static_cast<long long>(m.order.size());
        if (n > 0)
            go_to(it != m.order.end() ? it - m.order.begin() : std::clamp(oldPos, 0LL, n - 1));
    } else if (fetch_row(w, rowid)) {
        w.cur = 0;
    } else {
        fetch_edge(w, false, 0, kSeekRows);
        w.cur = w.empty() ? -1 : 0;
    }
    bof_ = eof_ = w.cur < 0;
    // Forces afterScroll, then calls afterInsert for an insert, then afterPost.
    scrolled(0, true);
    if (inserting && afterInsert) afterInsert();
    if (afterPost) afterPost();
}

// In insert mode, deleting just drops the new record. Otherwise pending edit values are discarded,
// not posted, before the delete.
void Cursor::remove() {
    require_writable();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    sync();
    Impl& m = *impl_;
    if (m.win.cur < 0)
        throw TableError("Tabulka " + in_quotes(table_) + " je prázdná, není co smazat.");
    // beforeDelete may refuse. It may also have written, so the window is synced again before the
    // row id is taken.
    if (beforeDelete && !beforeDelete()) return;
    sync();
    RowWindow& w = m.win;
    if (w.cur < 0) return;
    const long long rowid = w.id(w.cur);
    const Cell key = m.keyField >= 0 ? w.row(w.cur)[m.keyField] : Cell{};
    // The record's position in the order in memory, taken before the delete.
    const long long at = m.inMemory ? w.base + w.cur : -1;
    sqlite3* h = db_->handle();
    in_transaction(*db_, table_, [&] {
        sqlite3_stmt* st =
            db_->statement("DELETE FROM " + sql_identifier(table_) + " WHERE rowid = ?1", table_);
        ResetOnExit reset{st};
        sqlite3_bind_int64(st, 1, rowid);
        if (sqlite3_step(st) != SQLITE_DONE) throw_sql(h, table_);
    });
    m.reset_blocks();
    if (m.inMemory) {
        // The rest of the order is unchanged: drop the row and its key.
        m.order.erase(m.order.begin() + at);
        if (m.textKeys && !m.strKeys.empty()) m.strKeys.erase(m.strKeys.begin() + at);
        if (!m.textKeys && !m.numKeys.empty()) m.numKeys.erase(m.numKeys.begin() + at);
        w.clear();
        w.generation = db_->generation();
        const long long n = static_cast<long long>(m.order.size());
        // Example with 5 records: deleting position 4 leaves 4, so at equals n and the cursor goes
        // to position 3 with eof_ set.
        const bool wasLast = at >= n;
        if (n > 0) go_to(wasLast ? n - 1 : at);
        bof_ = n == 0;
        eof_ = wasLast;
    } else {
        // The record that followed the deleted one, or the new last one.
        w.clear();
        w.generation = db_->generation();
        // Finds the record that followed the deleted (key, rowid), using the same keyset query as
        // a walk.
        if (fetch_adjacent(w, true, rowid, m.keyField >= 0 ? &key : nullptr, kSeekRows) > 0) {
            w.cur = 0;
            w.atEnd = w.size() < kSeekRows;
            bof_ = eof_ = false;
        } else {
            fetch_edge(w, true, 0, kSeekRows);
            w.cur = w.size() - 1;
            bof_ = w.empty();
            eof_ = true;
        }
    }
    scrolled(0, true);
    if (afterDelete) afterDelete();
}

// Posts or cancels pending values first. An order in memory is read again: if the record survives,
// the cursor keeps it along with bof_ and eof_; otherwise it goes to the old position, clamped. An
// SQL order forgets its count and re-anchors on the record.
void Cursor::refresh() {
    require_open();
    check_browse_mode();
    Impl& m = *impl_;
    RowWindow& w = m.win;
    const long long rowid = current_id();
    if (m.inMemory) {
        const long long oldPos = w.cur < 0 ? 0 : w.base + w.cur;
        const bool oldBof = bof_, oldEof = eof_;
        load_order();
        w.generation = db_->generation();
        const long long n = static_cast<long long>(m.order.size());
        const auto it = std::find(m.order.begin(), m.order.end(), rowid);
        if (n == 0) {
            bof_ = eof_ = true;
        } else if (it != m.order.end()) {
            go_to(it - m.order.begin());
            bof_ = oldBof;
            eof_ = oldEof;
        } else {
            go_to(std::clamp(oldPos, 0LL, n - 1));
            bof_ = eof_ = false;
        }
    } else {
        m.countKnown = false;
        reanchor();
    }
    scrolled(rowid, true);
}

// Drops pending values, deletes every row in one statement, and leaves the cursor empty, at both
// ends.
void Cursor::emptyTable() {
    require_writable();
    cancel();
    sqlite3* h = db_->handle();
    in_transaction(*db_, table_,
                   [&] { exec(h, ("DELETE FROM " + sql_identifier(table_)).c_str(), table_); });
    Impl& m = *impl_;
    m.order.clear();
    m.numKeys.clear();
    m.strKeys.clear();
    m.win.clear();
    m.spare.clear();
    m.win.generation = db_->generation();
    bof_ = eof_ = true;
    scrolled(0, true);
}

}  // namespace horalun
