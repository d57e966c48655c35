// Moving a cursor: first, last, next and prior through the window (reading on in growing
// blocks), positions in the order, and the keyed search (findKey, findNearest) on the active
// index, in the window when the key is there, else by one seek.
#include <cmath>

#include "data/collation.h"
#include "data/table_store_internal.h"

namespace horalun {

using namespace detail;

void Cursor::scrolled(long long oldRow, bool recordChanged) {
    if ((recordChanged || current_id() != oldRow) && afterScroll) afterScroll();
}

void Cursor::check_browse_mode() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    const auto& mod = impl_->modified;
    if (std::find(mod.begin(), mod.end(), true) != mod.end())
        post();
    else
        cancel();
}

// The first (last) record; the window is read afresh unless it already holds that end.
void Cursor::to_end(bool last) {
    require_open();
    check_browse_mode();
    sync();
    Impl& m = *impl_;
    RowWindow& w = m.win;
    const long long oldRow = current_id();
    if (!(last ? w.atEnd : w.atStart) || w.empty()) {
        m.reset_blocks();
        fetch_edge(w, last, 0, kSeekRows);
        // Going to an end mostly starts a walk through the table.
        (last ? m.backwardBlock : m.forwardBlock) = kWalkBlock;
    }
    w.cur = last ? w.size() - 1 : (w.empty() ? -1 : 0);
    bof_ = !last || w.empty();
    eof_ = last || w.empty();
    scrolled(oldRow);
}

// One record on (back); at the end (beginning) of the order the cursor stays on its record and
// sets eof (bof).
void Cursor::step(bool forward) {
    require_open();
    check_browse_mode();
    sync();
    RowWindow& w = impl_->win;
    if (w.cur < 0) return;
    const long long oldRow = current_id();
    // Reading back puts rows in front of the current one, so the test follows the window.
    auto at_edge = [&] { return forward ? w.cur + 1 >= w.size() : w.cur == 0; };
    if (at_edge()) read_on(forward);
    const bool edge = at_edge();
    if (!edge) w.cur += forward ? 1 : -1;
    bof_ = edge && !forward;
    eof_ = edge && forward;
    scrolled(oldRow);
}

void Cursor::first() {
    to_end(false);
}

void Cursor::last() {
    to_end(true);
}

void Cursor::next() {
    step(true);
}

void Cursor::prior() {
    step(false);
}

// Moves to a position of the order (within range): inside the window, one block beyond it, or
// by counting from the nearer end of the order.
void Cursor::go_to(long long position) {
    Impl& m = *impl_;
    RowWindow& w = m.win;
    if (w.base >= 0 && !w.empty()) {
        if (position == w.base + w.size()) read_on(true);
        if (position == w.base - 1) read_on(false);
        if (position >= w.base && position < w.base + w.size()) {
            w.cur = int(position - w.base);
            return;
        }
    }
    const long long n = recordCount();
    m.reset_blocks();
    if (position <= n / 2) {
        fetch_edge(w, false, position, kSeekRows);
        w.cur = w.empty() ? -1 : 0;
    } else {
        fetch_edge(w, true, n - 1 - position, kSeekRows);
        w.cur = w.size() - 1;
        if (w.base < 0 && w.cur >= 0) w.base = position - w.cur;
    }
}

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
    if (impl_->inMemory) return impl_->order.empty();
    sync();
    return impl_->win.cur < 0;
}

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
    const Impl& m = *impl_;
    if (m.keyField < 0)
        throw TableError("Tabulka " + in_quotes(table_) +
                         " nemá vybraný index, podle kterého by se dalo hledat.");
    SearchKey k;
    k.text = keyText;
    if (m.textKeys) {
        k.collated = collation_key(keyText);
        k.ok = true;
        return k;
    }
    const FieldType type = fields_[size_t(m.keyField)].type;
    const std::optional<double> v = key_number(keyText, type, db_->format());
    if (v && std::isfinite(*v)) {
        k.ok = true;
        k.number = *v;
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
        if (!w.empty() && (long long)p >= w.base && (long long)p < w.base + w.size()) {
            where = &m.win;
            index = int((long long)p - w.base);
            return true;
        }
        fetch_edge(m.spare, false, (long long)p, kSeekRows);
        where = &m.spare;
        index = 0;
        return !m.spare.empty();
    }

    const FieldType type = fields_[size_t(m.keyField)].type;
    auto below = [&](const Cell& c) {
        if (!m.textKeys) return cell_key(c, type) < k.number - k.tolerance;
        return c.kind == Cell::Null || collation_key(cell_text(c, type, TextFormat{})) < k.collated;
    };
    auto matches = [&](const Cell& c) {
        if (!m.textKeys) return cell_key(c, type) <= k.number + k.tolerance;
        return c.kind != Cell::Null &&
               collation_key(cell_text(c, type, TextFormat{})) == k.collated;
    };
    RowWindow& w = m.win;
    // A search just beyond the window reads on as a walk would: the date searches look up one
    // day after another.
    for (bool readOn = true; !w.empty(); readOn = false) {
        int lo = 0, hi = w.size();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (below(w.row(mid)[m.keyField]))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < w.size() && (lo > 0 || w.atStart)) {
            where = &m.win;
            index = lo;
            exact = matches(w.row(lo)[m.keyField]);
            return true;
        }
        if (lo == w.size() && w.atEnd) return false;
        const bool forward = lo == w.size();
        if (!readOn || m.textKeys || w.size() < 2) break;
        // Rows the key lies beyond the window, from the window's mean key step.
        const double firstKey = cell_key(w.row(0)[m.keyField], type);
        const double lastKey = cell_key(w.row(w.size() - 1)[m.keyField], type);
        const double step = (lastKey - firstKey) / (w.size() - 1);
        const double target = k.number - k.tolerance;
        const double rows = forward ? (target - lastKey) / step : (firstKey - target) / step;
        if (!(step > 0) || !(rows <= (forward ? m.forwardBlock : m.backwardBlock))) break;
        read_on(forward);
    }
    RowWindow& s = m.spare;
    s.clear();
    s.generation = db_->generation();
    sqlite3_stmt* st = query(Query::Seek);
    sqlite3_bind_int(st, 1, kSeekRows);
    if (m.textKeys)
        sqlite3_bind_text(st, 3, k.text.data(), int(k.text.size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_double(st, 3, k.number - k.tolerance);
    const int got = read_rows(st, s, false);
    if (got == 0) return false;
    s.atEnd = got < kSeekRows;
    where = &s;
    index = 0;
    exact = matches(s.row(0)[m.keyField]);
    return true;
}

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
    return seek(keyText, false);
}

bool Cursor::findNearest(std::string_view keyText) {
    return seek(keyText, true);
}

// findKey and findNearest: they differ only where no key equals the text.
bool Cursor::seek(std::string_view keyText, bool nearest) {
    require_open();
    check_browse_mode();
    const SearchKey k = search_key(keyText);
    if (!k.ok) return false;
    sync();
    Impl& m = *impl_;
    if (nearest && m.win.cur < 0) return false;
    const long long oldRow = current_id();
    RowWindow* where = nullptr;
    int index = -1;
    bool exact = false;
    if (locate(k, where, index, exact) && (exact || nearest)) {
        adopt(where, index);
        scrolled(oldRow);
        return true;
    }
    if (!nearest) return false;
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

}  // namespace horalun
