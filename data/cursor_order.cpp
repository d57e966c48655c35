// Opening a cursor and choosing its order: the table's fields and indexes (read once per file),
// the SQL each order runs (keyset queries through an index SQLite can walk), and the order held
// in memory for a text index SQLite cannot search in Czech order or a number index holding texts.
#include "data/collation.h"
#include "data/table_store_internal.h"

namespace horalun {

using namespace detail;

// Opening happens in the constructor, so a constructed cursor is either open on its first record
// or has thrown; a null database is refused before anything is read.
Cursor::Cursor(std::shared_ptr<Database> db, std::string table, bool readOnly)
    : impl_(std::make_unique<Impl>()),
      db_(std::move(db)),
      table_(std::move(table)),
      readOnly_(readOnly) {
    if (!db_) throw TableError("Tabulku " + in_quotes(table_) + " nelze otevřít: chybí databáze.");
    open();
}

Cursor::~Cursor() = default;

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text, so the view only has to live for this call.
void bind_text(sqlite3_stmt* stmt, int param, std::string_view text) {
    sqlite3_bind_text(stmt, param, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// Returns null for an SQL NULL value, which is why every caller checks before use.
const char* column_text(sqlite3_stmt* stmt, int col) {
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
}

// The fields come in the table's column order, and their positions index each row's cells. A
// missing name or type becomes empty text. An empty result covers both a missing table and one
// without columns, and open() tells these apart.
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
    // The join gives one row per key column. Ordering by index sequence and column number keeps
    // each index's rows together with its first key column first.
    sqlite3_stmt* st = db.statement(
        "SELECT il.name, il.partial, x.name, x.desc, x.coll FROM pragma_index_list(?1) AS il "
        "JOIN pragma_index_xinfo(il.name) AS x WHERE x.key ORDER BY il.seq, x.seqno",
        table);
    ResetOnExit reset{st};
    bind_text(st, 1, table);
    // Gathers one index across its rows; `keys` counts its key columns, and `usable` drops
    // expression indexes.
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
        // A new name starts an index, and only its first key column sets the field, collation and
        // seekability. Seekability needs the index to be non-partial and ascending.
        if (listed.empty() || listed.back().name != name) {
            Listed ix;
            ix.name = name;
            const char* column = column_text(st, 2);
            const char* collation = column_text(st, 4);
            ix.info.name = name;
            ix.info.collation = collation ? collation : "";
            ix.info.seekable = sqlite3_column_int(st, 1) == 0 && sqlite3_column_int(st, 3) == 0;
            ix.usable = column != nullptr;  // an expression index has no key field
            // Field names match without regard to case, and the first matching field wins.
            for (size_t f = 0; column && f < fields.size(); ++f)
                if (ix.info.field < 0 && equal_ignoring_case(fields[f].name, column))
                    ix.info.field = int(f);
            listed.push_back(std::move(ix));
        }
        // Counts every key column of the current index, the first included, so a single-column
        // index ends with 1.
        ++listed.back().keys;
    }
    if (rc != SQLITE_DONE) throw_sql(db.handle(), table);
    std::vector<IndexInfo> indexes;
    for (auto& ix : listed) {
        // An index whose key names no field of the table cannot order the cursor and is left out.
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
    // Begins a transaction only when the connection is in autocommit mode. Inside an outer
    // transaction the burst joins it and leaves its end to the owner.
    ReadBurst(Database& db, const std::string& table)
        : db_(db), table_(table), own_(sqlite3_get_autocommit(db.handle()) != 0) {
        if (own_) run("BEGIN");
    }
    // A failed COMMIT falls back to ROLLBACK with its error ignored, since the destructor must not
    // throw.
    ~ReadBurst() {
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
    // A reference, so the burst must not outlive the table name it was given.
    const std::string& table_;
    bool own_;
};

}  // namespace

// Opening twice does nothing. Fields and indexes come from the database's per-table cache, or are
// read once and stored there. The cursor starts with no active index, in row id order, and its
// first block is read inside the read burst.
void Cursor::open() {
    if (isOpen()) return;
    Impl& m = *impl_;
    {
        ReadBurst burst(*db_, table_);
        auto shape = db_->table_shape(table_);
        if (!shape) {
            auto read = std::make_shared<Database::TableShape>();
            read->fields = read_fields(*db_, table_);
            // A table without fields cannot be shown, so both cases throw, with different
            // messages.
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
        // Any earlier index choice is dropped, so configure_order() sets up the row id order.
        activeIndex_.clear();
        indexField_.clear();
        m.keyField = -1;
        configure_order();
        fetch_edge(m.win, false, 0, kSeekRows);
    }
    state_ = State::Browse;
    // The burst has ended here. The window was just read from offset 0, so first() finds it at the
    // start and reads nothing again unless it is empty.
    first();
}

// Pending and modified values are dropped, not posted. A closed cursor reports both bof and eof.
void Cursor::close() {
    if (!isOpen()) return;
    Impl& m = *impl_;
    m.pending.clear();
    m.modified.clear();
    m.forget_rows();
    eof_ = bof_ = true;
    state_ = State::Inactive;
}

void Cursor::require_open() const {
    if (!isOpen()) throw TableError("Tabulka " + in_quotes(table_) + " není otevřená.");
}

// ---------------------------------------------------------------------------------------------
// Order and index selection

void Cursor::configure_order() {
    // The SQL depends on the key expression, so every cached statement is forgotten and rows and
    // the count are read afresh. Without a key field the order stays by row id.
    Impl& m = *impl_;
    std::fill(std::begin(m.queries), std::end(m.queries), nullptr);
    m.forget_rows();
    m.countKnown = false;
    m.inMemory = false;
    m.textKeys = false;
    m.keyExpr.clear();
    m.keyCollation.clear();
    if (m.keyField < 0) return;

    const IndexInfo* ix = nullptr;
    // Matches the exact stored name, which selectIndex() copies from the index list.
    for (const auto& i : m.indexes)
        if (i.name == activeIndex_) ix = &i;
    m.textKeys = is_text_type(fields_[size_t(m.keyField)].type);
    // SQLite's order of a text index is Czech only under our collation; numbers compare alike
    // under any collation, as long as the field holds no text (texts sort after all numbers).
    if (!ix || !ix->seekable ||
        (m.textKeys && !equal_ignoring_case(ix->collation, kCzechCollation)))
        m.inMemory = true;
    else {
        // The key carries the index's collation, so comparisons and ORDER BY match the index, and
        // SQLite can seek through it.
        if (!ix->collation.empty()) m.keyCollation = " COLLATE " + sql_identifier(ix->collation);
        m.keyExpr = sql_identifier(fields_[size_t(m.keyField)].name) + m.keyCollation;
        if (!m.textKeys) {
            try {
                // Texts and blobs compare above every number, and '' is the smallest text. A row
                // therefore means the number field holds some text or blob, and SQLite's order
                // would not match numeric keys.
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
    // The key expression is cleared so every statement falls back to row id. The statements are
    // forgotten again because HasText was prepared with the keyed SQL.
    if (m.inMemory) {
        m.keyExpr.clear();
        m.keyCollation.clear();
        std::fill(std::begin(m.queries), std::end(m.queries), nullptr);
        load_order();
    }
}

// Each statement is prepared on first use and cached in its slot until configure_order() clears
// the slots.
sqlite3_stmt* Cursor::query(Query q) const {
    sqlite3_stmt*& st = impl_->queries[int(q)];
    if (!st) st = db_->statement(query_sql(q), table_);
    return st;
}

// Column 1 is the row id and field i is column i + 2. Parameters keep fixed slots in every query:
// ?1 limit, ?2 offset, ?3 key, ?4 row id. Callers can therefore bind by slot whatever query runs.
std::string Cursor::query_sql(Query q) const {
    const Impl& m = *impl_;
    std::string cols = "rowid";
    for (const auto& f : fields_) cols += ", " + sql_identifier(f.name);
    const std::string from = " FROM " + sql_identifier(table_);
    const std::string select = "SELECT " + cols + from;
    const std::string& k = m.keyExpr;
    const bool keyed = !k.empty();
    // Row id breaks ties, so the order is total and every keyset query can resume exactly after a
    // given (key, rowid).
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
            // The compound result is ordered by column number, with the key's collation. Example:
            // for After from key 5 and row id 10, rows with key 5 and row id above 10 come first,
            // then keys above 5.
            return select + " WHERE " + k + " = ?3 AND rowid " + (after ? ">" : "<") +
                   " ?4 UNION ALL " + select + " WHERE " + k + (after ? " > ?3" : " < ?3") +
                   " ORDER BY " + column + m.keyCollation + dir + ", 1" + dir + limit;
        }
        // In ascending SQLite order NULL keys come first. Walking forward through them continues
        // by row id, and FirstKeyed then starts the keyed rows.
        case Query::AfterNull:
            return select + " WHERE " + k + " IS NULL AND rowid > ?4" + asc + limit;
        case Query::FirstKeyed:
            return select + " WHERE " + k + " IS NOT NULL" + asc + limit;
        case Query::BeforeNull:
            return select + " WHERE " + k + " IS NULL AND rowid < ?4" + desc + limit;
        case Query::LastNull:
            return select + " WHERE " + k + " IS NULL" + desc + limit;
        case Query::Seek:
            return select + " WHERE " + k + " >= ?3" + asc + limit;
        case Query::Row:
            return select + " WHERE rowid = ?4";
        case Query::Count:
            return "SELECT count(*)" + from;
        // The position from 0 counts NULL keys, smaller keys and equal keys with a smaller row id.
        // Example: 2 + 5 + 1 gives position 8.
        case Query::Rank:
            return keyed ? "SELECT (SELECT count(*)" + from + " WHERE " + k +
                               " IS NULL) + (SELECT count(*)" + from + " WHERE " + k +
                               " < ?3) + (SELECT count(*)" + from + " WHERE " + k +
                               " = ?3 AND rowid < ?4)"
                         : "SELECT count(*)" + from + " WHERE rowid < ?4";
        // NULL keys lead the order, so only the NULL keys with smaller row ids come before.
        case Query::RankNull:
            return "SELECT count(*)" + from + " WHERE " + k + " IS NULL AND rowid < ?4";
        case Query::HasText:
            return "SELECT 1" + from + " WHERE " + k + " >= '' LIMIT 1";
        // There are always kMaxBlock placeholders, so one statement serves every block size.
        // Unused slots are bound NULL, and no row id equals NULL.
        case Query::ByIds: {
            std::string ids = " WHERE rowid IN (";
            for (int i = 1; i <= kMaxBlock; ++i) ids += (i > 1 ? ",?" : "?") + std::to_string(i);
            return select + ids + ")";
        }
        // Serves a block whose row ids are consecutive, with no list to bind.
        case Query::ByRange:
            return select + " WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid";
        case Query::Keys:
            // Without ORDER BY SQLite may read a covering index, much smaller than the table.
            return "SELECT rowid, " + sql_identifier(fields_[size_t(m.keyField)].name) + from;
    }
    return {};
}

// The order in memory: every row id with its key, sorted by key and then row id.
void Cursor::load_order() {
    // The generation lets selectIndex() see when the order in memory is out of date.
    Impl& m = *impl_;
    sqlite3* h = db_->handle();
    m.orderGeneration = static_cast<long long>(db_->generation());
    m.forget_rows();
    const FieldInfo& key = fields_[size_t(m.keyField)];
    // The cache key joins table and key field name with a separator character. Two indexes on the
    // same field therefore share one order.
    const std::string sharedKey = table_ + '\x1f' + key.name;
    if (const auto shared = db_->shared_order(sharedKey)) {
        m.order = shared->order;
        m.numKeys = shared->numKeys;
        m.strKeys = shared->strKeys;
        return;
    }
    sqlite3_stmt* st = query(Query::Keys);
    ResetOnExit reset{st};
    std::vector<std::pair<double, long long>> nums;
    std::vector<std::pair<std::string, long long>> strs;
    Cell c;
    int rc;
    // Text keys become collation keys, so ordinary string comparison sorts them in the collated
    // order, and searches compare them the same way.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const long long id = sqlite3_column_int64(st, 0);
        read_column(st, 1, c);
        if (m.textKeys)
            strs.emplace_back(collation_key(cell_text(c, key.type, TextFormat{})), id);
        else
            nums.emplace_back(cell_key(c, key.type), id);
    }
    if (rc != SQLITE_DONE) throw_sql(h, table_);

    // Equal keys keep row id order.
    if (m.textKeys) {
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
    // Copies go to the database so that other cursors on this table and field can reuse the order.
    auto shared = std::make_shared<Database::SharedOrder>();
    shared->generation = db_->generation();
    shared->textKeys = m.textKeys;
    shared->order = m.order;
    shared->numKeys = m.numKeys;
    shared->strKeys = m.strKeys;
    db_->store_order(sharedKey, std::move(shared));
}

// An empty name returns to row id order. Names match without regard to case, the last match wins,
// and an unknown name throws.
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
        // An order in memory from an older generation is out of date, so selecting its index again
        // rebuilds it.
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
        // The order is rebuilt and its first block read under one read lock; first() runs after
        // the lock ends.
        ReadBurst burst(*db_, table_);
        configure_order();
        fetch_edge(m.win, false, 0, kSeekRows);
    }
    first();
}

}  // namespace horalun
