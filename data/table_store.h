// The table store: cursors over the tables of data.tdb, an SQLite 3 file.
// A cursor seeks through SQLite's own index and reads a small window of rows around its current
// record, so neither opening a cursor nor stepping through a table costs a pass over the table.
// Implemented by store_*.cpp (the file, its SQL, the conversion of stored values) and
// cursor_*.cpp (the cursor), which share table_store_internal.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/field_type.h"
#include "data/text_format.h"

struct sqlite3;
struct sqlite3_stmt;

namespace horalun {

namespace detail {
struct StoreCell;  // one stored value, defined in table_store_internal.h
}

// Any failure of the store: a missing file or table, an unknown field or index, a write to a
// read-only cursor, an SQLite error. The message is Czech and names the file or table.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A table, field or index name quoted for SQL ("a""b" for a"b).
std::string sql_identifier(std::string_view name);

// The SQLite collation of Czech alphabetical order without regard to case (collation_key order).
// Every file opened through Database has it; a text index declared with it ("CREATE INDEX x ON
// t(f COLLATE CZECH)") is searched directly, other text indexes are ordered in memory.
inline constexpr const char* kCzechCollation = "CZECH";
// Registers the collation on a connection opened elsewhere (to create or write such an index).
void register_czech_collation(sqlite3* db);

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;  // characters, for String fields
};

// One open database file, shared by the cursors opened on it. Used from one thread at a time.
class Database {
  public:
    // Opens an existing file (never creates one); a file that cannot be written is opened
    // read-only. Throws TableError naming the path when it is missing or not a database.
    static std::shared_ptr<Database> open(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }
    bool writable() const { return writable_; }
    // The text forms of dates and decimal numbers that the cursors on this file read and write
    // (asText, setText, key texts); the windows set the locale's decimal separator.
    const TextFormat& format() const { return format_; }
    void set_format(const TextFormat& format) { format_ = format; }
    sqlite3* handle() const { return db_; }
    bool hasTable(std::string_view table) const;

    // Incremented by every write through any cursor on this file, so that other cursors can
    // notice that their cached rows are stale.
    unsigned long long generation() const { return generation_; }
    void bump_generation() { ++generation_; }

    // A table's order by an index field held in memory (text indexes SQLite cannot search in
    // Czech order), shared by the cursors on this file until the next write.
    struct SharedOrder;
    std::shared_ptr<const SharedOrder> shared_order(const std::string& key) const;
    void store_order(const std::string& key, std::shared_ptr<const SharedOrder> order);

    // A table's fields and indexes, read once per file and shared by the cursors on the table.
    struct TableShape;
    std::shared_ptr<const TableShape> table_shape(const std::string& table) const;
    void store_table_shape(const std::string& table, std::shared_ptr<const TableShape> shape);

    // A prepared statement kept for the life of the file and shared by its cursors; whoever
    // steps it resets it before anything else can use it. Throws TableError naming `table`.
    sqlite3_stmt* statement(const std::string& sql, const std::string& table);

  private:
    Database() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool writable_ = true;
    unsigned long long generation_ = 0;
    TextFormat format_;
    std::map<std::string, std::shared_ptr<const SharedOrder>> orders_;
    std::map<std::string, std::shared_ptr<const TableShape>> shapes_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// One field of every row of a table in natural (row id) order, as stored text, with the row
// ids: for a large text table whose keys are needed but whose texts are read one at a time.
// Throws TableError for a missing table or field.
std::vector<std::pair<long long, std::string>> read_field_column(Database& db,
                                                                 const std::string& table,
                                                                 const std::string& field);
// One field of the row with this row id as stored text; "" when there is no such row.
std::string read_field_of_row(Database& db, const std::string& table, long long rowId,
                              const std::string& field);

// Holds one read lock on the file over a series of reads (a whole calculation of the command
// line), so that SQLite checks the file once instead of at every query. Nothing may write
// through the file while it is held. Inside an open transaction it does nothing.
class ReadSnapshot {
  public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  private:
    Database& db_;
    bool own_;
};

// Groups the writes of a long run into few transactions: while it is held the file stays in one
// transaction, each post, delete or emptying is a savepoint of its own inside it (a failed write
// undoes only itself), and commit() makes the writes so far durable. A kill loses at most the
// writes since the last commit, never part of one. The destructor commits what is there. Inside
// a transaction held elsewhere, or on a file that cannot take one, it does nothing of its own.
class WriteBatch {
  public:
    explicit WriteBatch(Database& db);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Commits and opens the next transaction. Throws TableError when the commit fails (the
    // uncommitted writes are then undone).
    void commit();

  private:
    void begin();
    Database& db_;
    bool own_ = false;
};

class Cursor {
  public:
    enum class State { Inactive, Browse, Edit, Insert };

    // Opens a cursor on `table`; throws TableError naming the table and the file when the table
    // is missing. The cursor starts in natural (row id) order on the first record.
    Cursor(std::shared_ptr<Database> db, std::string table, bool readOnly = false);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    // Reopens a closed cursor, natural order, first record.
    void open();
    const std::string& tableName() const { return table_; }
    Database& database() const { return *db_; }
    const std::shared_ptr<Database>& sharedDatabase() const { return db_; }

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);  // allowed while open; cancels a pending edit

    const std::vector<FieldInfo>& fields() const { return fields_; }
    int fieldIndex(std::string_view name) const;  // -1 when absent (case-insensitive name)

    // Orders the cursor by the named index of the table ("" = natural order) and moves to the
    // first record. Throws TableError for an index the table does not have. Index keys of
    // text fields compare without regard to case, Czech letters included, and in the Czech
    // alphabetical order (c < č < d, h < ch < i, r < ř < s, s < š < t, z < ž).
    void selectIndex(std::string_view indexName);
    const std::string& activeIndex() const { return activeIndex_; }
    // Field name of the active index's key ("" in natural order).
    const std::string& indexField() const { return indexField_; }

    // Keyed search on the active index with the key given as text (converted to the key
    // field's type: "24.4.1966" for a date field, "1" for a number). findKey moves to the first
    // record whose key equals the text and returns true, or returns false and stays put.
    // findNearest moves to the first record whose key is equal or greater; when every key is
    // smaller it moves to the last record, sets eof and returns false.
    bool findKey(std::string_view keyText);
    bool findNearest(std::string_view keyText);

    void first();
    void last();
    void next();   // past the last record: stays on it and sets eof
    void prior();  // before the first record: stays on it and sets bof
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // The count and the position may cost a counting query on a large table.
    int recordCount() const;
    bool isEmpty() const;
    int recNo() const;          // 0-based position in the current order, -1 if empty
    void moveTo(int position);  // clamps to the valid range
    long long rowId() const;    // SQLite row id of the current record, 0 if none

    // Field access on the current record (or the pending values while editing/inserting).
    // By name (throws TableError for an unknown field) or by 0-based position. Null reads as
    // "" / 0 / false. Text forms: dates "24.4.1966", times "9:03:00", date-times "24.4.1966"
    // or "24.4.1966 9:03:00", booleans "True"/"False", floats with the decimal separator.
    std::string asText(std::string_view field) const;
    std::string asText(int position) const;
    long long asInteger(std::string_view field) const;
    long long asInteger(int position) const;
    double asFloat(std::string_view field) const;
    double asFloat(int position) const;
    bool asBoolean(std::string_view field) const;
    bool asBoolean(int position) const;
    double asDateTime(std::string_view field) const;  // serial days
    double asDateTime(int position) const;
    bool isNull(std::string_view field) const;
    bool isNull(int position) const;

    // Editing. edit() and insert() throw TableError on a read-only cursor. Assignments are
    // allowed only in Edit or Insert state; text is converted to the field's type and a text
    // that does not convert throws TableError naming the field. post() writes in one
    // transaction and leaves the cursor on the written record in the current order; cancel()
    // drops the pending values. remove() deletes the current record unless beforeDelete returns
    // false (then nothing happens, silently), and moves to the record that followed it, or to
    // the new last record.
    State state() const { return state_; }
    void edit();
    void insert();
    void setText(std::string_view field, std::string_view text);
    void setText(int position, std::string_view text);
    void setInteger(std::string_view field, long long value);
    void setFloat(std::string_view field, double value);
    void setBoolean(std::string_view field, bool value);
    void setDateTime(std::string_view field, double serial);
    void setNull(std::string_view field);
    void post();
    void cancel();
    void remove();

    // Re-reads the order and the rows, staying on the same record when it still exists. Writes
    // through other cursors on the same Database are seen without it, except by an order held in
    // memory (see kCzechCollation), which keeps its records until refreshed.
    void refresh();
    // Deletes every row of the table (throws on a read-only cursor).
    void emptyTable();

    std::function<bool()> beforeDelete;  // return false to cancel the delete silently
    std::function<void()> afterInsert;   // after a posted insert
    std::function<void()> afterDelete;
    std::function<void()> afterPost;    // after any post (edit or insert)
    std::function<void()> afterScroll;  // after the current record changed (for bound views)

  private:
    struct Impl;
    class RowWindow;
    struct SearchKey;
    enum class Query : int;
    void require_open() const;
    void require_writable() const;
    int field_of(std::string_view name) const;  // throws for an unknown field
    void check_position(int position) const;
    void check_browse_mode();  // posts or cancels a pending edit before moving
    void configure_order();    // after the key field changed: SQL seeks or an order in memory
    void load_order();         // the order in memory
    sqlite3_stmt* query(Query q) const;
    std::string query_sql(Query q) const;
    // Row fetches into a window; see cursor_rows.cpp.
    int read_rows(sqlite3_stmt* stmt, RowWindow& w, bool front) const;
    void fetch_edge(RowWindow& w, bool fromEnd, long long offset, int count) const;
    int fetch_adjacent(RowWindow& w, bool forward, long long rowid, const detail::StoreCell* key,
                       int count) const;
    int extend(RowWindow& w, bool forward, int count) const;
    int read_on(bool forward);
    bool fetch_row(RowWindow& w, long long rowid) const;
    void load_positions(RowWindow& w, long long start, int count, bool front) const;
    long long rank_of_current() const;
    SearchKey search_key(std::string_view keyText) const;
    bool locate(const SearchKey& k, RowWindow*& where, int& index, bool& exact);
    bool seek(std::string_view keyText, bool nearest);  // findKey and findNearest
    void adopt(RowWindow* where, int index);
    void to_end(bool last);   // first() and last()
    void step(bool forward);  // next() and prior()
    void go_to(long long position);
    void sync() const;  // catches up with writes made since the rows were read
    void reanchor() const;
    void move_past(long long rowid, const detail::StoreCell* key) const;
    long long current_id() const;
    void scrolled(long long oldRow, bool recordChanged = false);
    const detail::StoreCell* current_row() const;
    const detail::StoreCell& value_at(int position) const;  // checks the position
    // Refuses a value its typed read cannot convert, naming it, the field and the table.
    [[noreturn]] void refuse_value(int position, const char* notWhat) const;
    detail::StoreCell& pending_cell(int position);
    // Assigns a number as the field's type takes it; a word field refuses a whole beyond 0..65535.
    void store_number(int position, long long whole, double number, std::string_view text);

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Database> db_;
    std::string table_;
    std::vector<FieldInfo> fields_;
    std::string activeIndex_;
    std::string indexField_;
    mutable bool eof_ = true;  // a write elsewhere may move the cursor when it next reads
    mutable bool bof_ = true;
    bool readOnly_ = false;
    State state_ = State::Inactive;
};

}  // namespace horalun
