// Reading rows into a cursor's window: a block from either end of the order or beside a record
// (keyset queries in SQL, positions of an order in memory), one record by row id, and the
// catching up after a write through any cursor on the file.
#include "data/table_store_internal.h"

namespace horalun {

using namespace detail;

int Cursor::read_rows(sqlite3_stmt* stmt, RowWindow& w, bool front) const {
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
    sqlite3_stmt* st = query(fromEnd ? Query::Last : Query::First);
    sqlite3_bind_int(st, 1, count);
    sqlite3_bind_int64(st, 2, offset);
    if (!fromEnd) w.base = offset;
    const int got = read_rows(st, w, fromEnd);
    (fromEnd ? w.atEnd : w.atStart) = offset == 0;
    (fromEnd ? w.atStart : w.atEnd) = got < count;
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
        if (sqlite3_bind_parameter_count(st) >= 4) sqlite3_bind_int64(st, 4, rowid);
        return read_rows(st, w, !forward);
    };
    if (m.keyExpr.empty()) return run(forward ? Query::After : Query::Before, count, false);
    if (anchor.kind == Cell::Null) {
        if (!forward) return run(Query::BeforeNull, count, false);
        int got = run(Query::AfterNull, count, false);
        if (got < count) got += run(Query::FirstKeyed, count - got, false);
        return got;
    }
    if (forward) return run(Query::After, count, true);
    int got = run(Query::Before, count, true);
    if (got < count) got += run(Query::LastNull, count - got, false);
    return got;
}

// Reads up to `count` records beyond the window's last (first) row into the window.
int Cursor::extend(RowWindow& w, bool forward, int count) const {
    const Impl& m = *impl_;
    if (w.empty() || (forward ? w.atEnd : w.atStart)) return 0;
    count = std::min(count, kMaxBlock);
    if (m.inMemory) {
        const long long n = static_cast<long long>(m.order.size());
        const long long start = forward ? w.base + w.size() : std::max(0LL, w.base - count);
        const long long end = forward ? std::min(n, start + count) : w.base;
        if (end > start) load_positions(w, start, int(end - start), !forward);
        (forward ? w.atEnd : w.atStart) = forward ? end >= n : start == 0;
        return int(std::max(0LL, end - start));
    }
    const int edge = forward ? w.size() - 1 : 0;
    const Cell* key = m.keyField >= 0 ? &w.row(edge)[m.keyField] : nullptr;
    const int got = fetch_adjacent(w, forward, w.id(edge), key, count);
    if (got < count) (forward ? w.atEnd : w.atStart) = true;
    if (w.atStart) w.base = 0;
    return got;
}

// Reads on beyond the window in the direction of a walk, in blocks that grow while it goes on.
int Cursor::read_on(bool forward) {
    Impl& m = *impl_;
    int& block = forward ? m.forwardBlock : m.backwardBlock;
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
        const auto it = std::find(m.order.begin(), m.order.end(), rowid);
        if (it == m.order.end()) return false;
        fetch_edge(w, false, it - m.order.begin(), 1);
        return true;
    }
    sqlite3_stmt* st = query(Query::Row);
    sqlite3_bind_int64(st, 4, rowid);
    return read_rows(st, w, false) > 0;
}

// Rows of the order in memory by position: slots first, then one query by row ids fills them;
// a row deleted since the order was read stays empty.
void Cursor::load_positions(RowWindow& w, long long start, int count, bool front) const {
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
    const int first = front ? 0 : w.size() - count;

    bool consecutive = true;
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
        if (slot < first || slot >= first + count) continue;
        Cell* row = w.row(slot);
        for (size_t f = 0; f < nf; ++f) read_column(st, int(f) + 1, row[f]);
    }
    if (rc != SQLITE_DONE) throw_sql(db_->handle(), table_);
}

// Position of the current record in an SQL order: the records before it, counted.
long long Cursor::rank_of_current() const {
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
    const RowWindow& w = impl_->win;
    return w.cur >= 0 ? w.id(w.cur) : 0;
}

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
        if (w.cur < 0) {
            w.generation = db_->generation();
            return;
        }
        fetch_edge(w, false, w.base + w.cur, kSeekRows);
        w.cur = w.empty() ? -1 : 0;
        return;
    }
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
    const Cell key = m.keyField >= 0 ? w.row(w.cur)[m.keyField] : Cell{};
    if (fetch_row(w, id)) {
        w.cur = 0;
        return;
    }
    move_past(id, m.keyField >= 0 ? &key : nullptr);
}

// Moves to the record that follows (key, rowid) in the order, or to the last record when none
// does: where the cursor goes when its record was deleted.
void Cursor::move_past(long long rowid, const Cell* key) const {
    RowWindow& w = impl_->win;
    w.clear();
    w.generation = db_->generation();
    if (fetch_adjacent(w, true, rowid, key, kSeekRows) > 0) {
        w.cur = 0;
        w.atEnd = w.size() < kSeekRows;
        bof_ = eof_ = false;
        return;
    }
    fetch_edge(w, true, 0, kSeekRows);
    w.cur = w.size() - 1;
    bof_ = w.empty();
    eof_ = true;
}

}  // namespace horalun
