// Changing a table through a cursor: the read-only switch, edit and insert (pending values),
// post, cancel, remove, emptying the table, and refresh. Each write runs in its own transaction
// or savepoint, bumps the file's generation, and leaves the cursor on the written record or the
// one that followed.
#include "data/table_store_internal.h"

namespace horalun {

using namespace detail;

// Checks run in a fixed order: the cursor must be open, then its own read-only switch, then the
// database file's writability. The cursor's switch is tested first, so a cursor opened read-only
// on a writable file gets the message that names only the table.
void Cursor::require_writable() const {
    require_open();
    if (readOnly_)
        throw TableError("Tabulka " + in_quotes(table_) +
                         " je otevřena jen pro čtení, nelze ji měnit.");
    if (!db_->writable())
        throw TableError("Databázový soubor " + in_quotes(db_->path()) +
                         " je jen pro čtení, tabulku " + in_quotes(table_) + " nelze měnit.");
}

// Any pending edit or insert is dropped unsaved before the switch changes, in either direction, so
// no pending values outlive a change of mode.
void Cursor::setReadOnly(bool readOnly) {
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    readOnly_ = readOnly;
}

// Calling edit again while editing or inserting does nothing, which keeps the values already
// entered. On a cursor with no current row (cur < 0), edit becomes an insert, so a caller can
// always start writing.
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
    // Pending values start as a copy of the current row, one cell per field. With every modified
    // flag false, post writes only the fields a caller has changed since.
    m.pending.assign(row, row + fields_.size());
    m.modified.assign(fields_.size(), false);
    // The record's rowid is kept here, so post updates this record wherever the window has moved
    // since.
    m.editRowId = current_id();
    state_ = State::Edit;
}

void Cursor::insert() {
    require_writable();
    check_browse_mode();
    Impl& m = *impl_;
    // A new record starts with one empty Cell per field. editRowId 0 means no record exists yet;
    // post reads the real rowid after the INSERT.
    m.pending.assign(fields_.size(), Cell{});
    m.modified.assign(fields_.size(), false);
    m.editRowId = 0;
    state_ = State::Insert;
}

// Only the pending values are discarded. Nothing is written and the cursor's position is
// unchanged.
void Cursor::cancel() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    impl_->pending.clear();
    impl_->modified.clear();
    state_ = State::Browse;
}

// Only the modified fields take part in the statement. For example, with fields 1 and 3 modified,
// the update reads `UPDATE t SET "b" = ?1, "d" = ?2 WHERE rowid = ?3` and the insert reads `INSERT
// INTO t ("b", "d") VALUES (?1, ?2)`.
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
    // oldPos is the absolute position in the order (base + cur), or 0 when the window is empty or
    // its base is unknown. It is the fallback position when the written rowid is not found in the
    // reloaded order.
    const long long oldPos = m.win.cur < 0 || m.win.base < 0 ? 0 : m.win.base + m.win.cur;
    in_transaction(*db_, table_, [&] {
        std::string sql;
        if (inserting) {
            // An insert with no changed field cannot list zero columns, so it uses DEFAULT VALUES
            // instead.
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
            // An edit that changed nothing returns from the transaction without any statement. The
            // cursor is still returned to Browse and reloaded below.
            if (changed.empty()) return;
            sql = "UPDATE " + sql_identifier(table_) + " SET ";
            for (size_t k = 0; k < changed.size(); ++k)
                sql += (k ? ", " : "") + sql_identifier(fields_[size_t(changed[k])].name) + " = ?" +
                       std::to_string(k + 1);
            // The rowid is always the last parameter, numbered after the changed fields
            // (changed.size() + 1).
            sql += " WHERE rowid = ?" + std::to_string(changed.size() + 1);
        }
        Statement st(h, sql, table_);
        for (size_t k = 0; k < changed.size(); ++k)
            bind_cell(st.get(), int(k) + 1, m.pending[size_t(changed[k])]);
        if (!inserting) sqlite3_bind_int64(st.get(), int(changed.size()) + 1, rowid);
        // A failed step throws out of the transaction before the pending values are cleared below.
        // The cursor therefore stays in Edit or Insert with the user's values intact.
        if (sqlite3_step(st.get()) != SQLITE_DONE) throw_sql(h, table_);
        // When an update changes zero rows, the record was deleted after editing began. This is
        // reported as an error, not as a silent success.
        if (inserting)
            rowid = sqlite3_last_insert_rowid(h);
        else if (sqlite3_changes(h) == 0)
            throw TableError("Záznam tabulky " + in_quotes(table_) +
                             " mezitím někdo smazal, změny nelze uložit.");
    });

    m.pending.clear();
    m.modified.clear();
    state_ = State::Browse;
    // The cursor stays on the written record, wherever its key put it.
    RowWindow& w = m.win;
    // The cached row blocks are dropped because the write may have changed which rows they hold
    // and in what order.
    m.reset_blocks();
    // The written rowid is looked up in the freshly loaded order. If it is absent, the old
    // position is clamped into range: for example, oldPos 7 with 5 rows gives position 4.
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
    scrolled(0, true);
    // The hooks run only after a successful write, afterInsert before afterPost.
    if (inserting && afterInsert) afterInsert();
    if (afterPost) afterPost();
}

void Cursor::remove() {
    require_writable();
    // Removing an unsaved new record only discards it; nothing is deleted from the file.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    sync();
    Impl& m = *impl_;
    if (m.win.cur < 0)
        throw TableError("Tabulka " + in_quotes(table_) + " je prázdná, není co smazat.");
    // beforeDelete can veto the deletion. The cursor is synced again after the hook, and cur is
    // rechecked, because the hook may have changed the table or the position.
    if (beforeDelete && !beforeDelete()) return;
    sync();
    RowWindow& w = m.win;
    if (w.cur < 0) return;
    const long long rowid = w.id(w.cur);
    // The rowid, the key cell and the in-memory position are all read before the DELETE, because
    // the row is gone once it runs. The key lets move_past place the cursor on the row that
    // followed.
    const Cell key = m.keyField >= 0 ? w.row(w.cur)[m.keyField] : Cell{};
    const long long at = m.inMemory ? w.base + w.cur : -1;
    sqlite3* h = db_->handle();
    in_transaction(*db_, table_, [&] {
        sqlite3_stmt* st =
            db_->statement("DELETE FROM " + sql_identifier(table_) + " WHERE rowid = ?1", table_);
        // ResetOnExit resets the cached statement even when the step throws.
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
        // After the erase, `at` equal to n means the last row was deleted. For example, in 5 rows:
        // deleting at 4 leaves n = 4, so the cursor goes to 3 with eof set; deleting at 2 goes to
        // index 2, the row that followed.
        const bool wasLast = at >= n;
        if (n > 0) go_to(wasLast ? n - 1 : at);
        bof_ = n == 0;
        eof_ = wasLast;
    } else {
        move_past(rowid, m.keyField >= 0 ? &key : nullptr);
    }
    scrolled(0, true);
    if (afterDelete) afterDelete();
}

void Cursor::refresh() {
    require_open();
    check_browse_mode();
    Impl& m = *impl_;
    RowWindow& w = m.win;
    const long long rowid = current_id();
    // In memory, the cursor returns to the same rowid and keeps its bof and eof flags. If the row
    // has gone, the clamped old position is used with both flags cleared. An empty table sets both
    // flags.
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
        // The stored row count is marked unknown so it is counted again before reanchor
        // repositions the window.
        m.countKnown = false;
        reanchor();
    }
    scrolled(rowid, true);
}

void Cursor::emptyTable() {
    require_writable();
    cancel();
    sqlite3* h = db_->handle();
    // Every row is deleted in a single transaction. The cursor's cached rows are then forgotten
    // and the window is stamped with the file's new generation.
    in_transaction(*db_, table_,
                   [&] { exec(h, ("DELETE FROM " + sql_identifier(table_)).c_str(), table_); });
    Impl& m = *impl_;
    m.forget_rows();
    m.win.generation = db_->generation();
    bof_ = eof_ = true;
    scrolled(0, true);
}

}  // namespace horalun
