// What the table store's own files share and nothing else includes: the stored cell and its
// conversions (store_cells.cpp), the SQLite helpers (store_statements.cpp), the shapes and
// orders a Database keeps, and the cursor's window of rows and state (cursor_*.cpp).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/table_store.h"

namespace horalun {

namespace detail {

// Rows read by a seek (the record and the one after it), the block a walk from either end of
// the order starts with, and the most a walk reads at once.
inline constexpr int kSeekRows = 2;
inline constexpr int kWalkBlock = 64;
inline constexpr int kMaxBlock = 256;
// The window keeps the block being read and the one before it.
inline constexpr int kMaxWindow = 2 * kMaxBlock + 2;
// Date and time keys closer than this (about 9 ms) are the same key.
inline constexpr double kTimeKeyTolerance = 1e-7;
inline constexpr double kNullKey = -std::numeric_limits<double>::infinity();

// One value as SQLite stores it.
struct StoreCell {
    enum Kind : unsigned char { Null, Int, Real, Text };
    Kind kind = Null;
    long long i = 0;
    double d = 0;  // also of an Int, so that any number reads as d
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
    void set_text(std::string_view v) {
        kind = Text;
        s.assign(v.data(), v.size());
    }
};

using Cell = StoreCell;

// ---------------------------------------------------------------------------------------------
// Texts and field types

inline bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

inline std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

inline bool is_time_type(FieldType t) {
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}
inline bool is_text_type(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo;
}
inline bool is_integer_type(FieldType t) {
    return t == FieldType::Word || t == FieldType::Integer || t == FieldType::Boolean;
}

// ---------------------------------------------------------------------------------------------
// Conversions between stored cells and the cursor's values (store_cells.cpp)

// What a text says in a field of `type`, as a key compares it: a date with an optional time in
// date fields, a clock time in time fields, True/False (1/0) in boolean fields, a decimal
// number in the others. nullopt when it says nothing of the kind.
std::optional<double> key_number(std::string_view text, FieldType type, const TextFormat& format);

// The text form of a stored value ("" for null): dates "24.4.1966", times "9:03:00", date-times
// "24.4.1966 9:03:00", booleans "True"/"False", numbers with the format's decimal separator; a
// stored text as it is.
std::string cell_text(const Cell& c, FieldType type, const TextFormat& format);
// The value's place in a number, date or boolean order: kNullKey for null and for a text that
// says nothing of the field's type, so that they come first.
double cell_key(const Cell& c, FieldType type);

// The cursor's typed reads. Null and an empty text read as 0 / false; nullopt where a stored
// text or number does not convert.
std::optional<long long> cell_integer(const Cell& c, FieldType type);
std::optional<double> cell_float(const Cell& c, FieldType type, const TextFormat& format);
bool cell_boolean(const Cell& c);
std::optional<double> cell_date_time(const Cell& c, FieldType type, const TextFormat& format);

// A text to store in a field of `type`: kept as it is in text fields, null when blank, else
// read as the field's type (a date field takes no time of day, a word 0 to 65535). nullopt
// when it does not convert.
std::optional<Cell> cell_from_text(std::string_view text, FieldType type, const TextFormat& format);
// A number to store in a field of `type`: `text` in text fields, 0 or 1 in boolean fields,
// `whole` in word and integer fields, `number` in the others.
Cell cell_from_number(FieldType type, long long whole, double number, std::string_view text);
// What a text for a field of `type` should look like, for the message when it does not convert.
const char* type_description(FieldType type);
// A serial date-time the calendar functions can take.
bool plausible_serial(double v);
// The part of a moment a field of `type` keeps: the day in a date field, the time of day in a
// time field (both to the nearest second), the moment itself in the others.
double moment_part(FieldType type, double serial);

// ---------------------------------------------------------------------------------------------
// SQLite (store_statements.cpp)

// A statement prepared for one use, finalized with it.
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

// „s“: how the messages quote a table, field or file name.
std::string in_quotes(std::string_view s);
// Czech reason for the last SQLite error, with SQLite's own words for the details.
std::string sqlite_reason(sqlite3* db);
// Throws TableError naming the table and the reason for the last SQLite error.
[[noreturn]] void throw_sql(sqlite3* db, const std::string& table);
void exec(sqlite3* db, const char* sql, const std::string& table);

// Runs a write in one transaction, or in a savepoint of the transaction already open (a
// WriteBatch); undoes just this write and rethrows on failure. Either way the file's
// generation moves on.
void in_transaction(Database& db, const std::string& table, const std::function<void()>& write);

// Resets a statement whatever way the scope is left.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

inline void read_column(sqlite3_stmt* stmt, int col, Cell& c) {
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

inline void bind_cell(sqlite3_stmt* stmt, int param, const Cell& c) {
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

// Binds a key for a query that may read it again while stepping, so SQLite keeps its own copy.
inline void bind_key(sqlite3_stmt* stmt, int param, const Cell& c) {
    if (c.kind == Cell::Text)
        sqlite3_bind_text(stmt, param, c.s.data(), int(c.s.size()), SQLITE_TRANSIENT);
    else
        bind_cell(stmt, param, c);
}

struct IndexInfo {
    std::string name;
    int field = -1;
    std::string collation;  // of the key field
    // One ascending key field over every row: SQLite walks it in (key, rowid) order.
    bool seekable = false;
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// What a Database keeps for its cursors (store_database.cpp)

struct Database::SharedOrder {
    unsigned long long generation = 0;
    bool textKeys = false;
    std::vector<long long> order;
    std::vector<double> numKeys;
    std::vector<std::string> strKeys;
};

struct Database::TableShape {
    std::vector<FieldInfo> fields;
    std::vector<detail::IndexInfo> indexes;
};

// ---------------------------------------------------------------------------------------------
// The cursor's state (cursor_*.cpp)

// A run of consecutive records of the cursor's order, kept in a ring so that a walk appends at
// one end and drops at the other without moving rows. Row slots keep their cells between uses,
// so reading into them allocates nothing for short texts.
class Cursor::RowWindow {
  public:
    using Cell = detail::Cell;

    void setup(size_t fieldCount) {
        nf_ = fieldCount;
        cap_ = 0;
        cells_.clear();
        ids_.clear();
        clear();
    }
    void clear() {
        head_ = size_ = 0;
        cur = -1;
        base = -1;
        atStart = atEnd = false;
    }
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    long long id(int i) const { return ids_[slot(i)]; }
    Cell* row(int i) { return &cells_[slot(i) * nf_]; }
    const Cell* row(int i) const { return &cells_[slot(i) * nf_]; }

    // A slot for a row after the last one (before the first one); a full window drops the row at
    // the other end.
    Cell* push_back(long long rowid) {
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
        const int overflow = size_ + count - detail::kMaxWindow;
        return overflow <= 0 || cur < 0 || (back ? cur >= overflow : cur < size_ - overflow);
    }

    int cur = -1;                       // the current record, -1 when there is none
    long long base = -1;                // position of row 0 in the order, -1 when not known
    bool atStart = false;               // row 0 is the first record of the order
    bool atEnd = false;                 // the last row is the last record of the order
    unsigned long long generation = 0;  // of the file when the rows were read

  private:
    size_t slot(int i) const { return (head_ + size_t(i)) % cap_; }
    bool grow() {
        if (cap_ >= size_t(detail::kMaxWindow)) return false;
        const size_t cap = std::min(size_t(detail::kMaxWindow), std::max<size_t>(4, cap_ * 2));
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

struct Cursor::SearchKey {
    bool ok = false;
    std::string_view text;  // as given, bound for an SQL search on a text key
    std::string collated;   // collation key, for text keys
    double number = 0;      // for number, date and boolean keys
    double tolerance = 0;
};

struct Cursor::Impl {
    using Cell = detail::Cell;

    std::vector<detail::IndexInfo> indexes;
    int keyField = -1;
    bool textKeys = false;
    // The order is a vector of row ids read and sorted here, not a walk through an index.
    bool inMemory = false;
    std::string keyExpr;       // the key field with the index's collation, as the queries use it
    std::string keyCollation;  // " COLLATE x" of the index
    sqlite3_stmt* queries[int(Query::Keys) + 1] = {};

    RowWindow win;
    RowWindow spare;  // a seek reads into it and swaps it in when the cursor moves
    int forwardBlock = 2 * detail::kSeekRows;  // rows the next read on in either direction asks for
    int backwardBlock = 2 * detail::kSeekRows;
    long long count = 0;
    unsigned long long countGeneration = 0;
    bool countKnown = false;

    // Order in memory: row ids with their keys beside them for binary search.
    std::vector<long long> order;
    std::vector<double> numKeys;                    // number, date and boolean keys
    std::vector<std::string> strKeys;               // collation keys of text keys
    long long orderGeneration = -1;                 // of the file when the order was read
    std::vector<std::pair<long long, int>> slotOf;  // row id -> window row while filling

    // Pending values in Edit and Insert state.
    std::vector<Cell> pending;
    std::vector<bool> modified;
    long long editRowId = 0;

    std::vector<Cell> nullRow;

    void reset_blocks() { forwardBlock = backwardBlock = 2 * detail::kSeekRows; }
    // Forgets the order in memory and every row read.
    void forget_rows() {
        order.clear();
        numKeys.clear();
        strKeys.clear();
        win.clear();
        spare.clear();
    }
};

}  // namespace horalun
