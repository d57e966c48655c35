/*
 * Keeps the stup_txt keys in memory, answers a point's degree meaning from them, and writes
 * entries to the meanings file. load indexes every row by its znameni key. text() reads a row's
 * text on first use and caches it. lookup turns a position text into a key, picks the matching
 * rows and fetches their texts.
 */
#include "core/degree_meanings.h"

#include <charconv>
#include <limits>
#include <optional>

#include "data/utf8.h"

namespace horalun {
namespace {

constexpr std::string_view kDegreeMark = "°";

// Only a full run of decimal digits counts: empty text, trailing characters, a negative value or
// one beyond long long give nothing.
std::optional<long long> whole_number(std::string_view digits) {
    long long value = 0;
    if (digits.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

struct DegreeAndMinutes {
    std::optional<long long> degrees;
    long long minutes = 0;  // 0 when the minutes cannot be read
};

// Degrees from what precedes "°"; minutes from what follows it without "'", "R" and blanks.
DegreeAndMinutes read_position(std::string_view position) {
    // "14° 05'" gives 14 and 5; "3° 41' R " gives 3 and 41. Text without "°" gives no degrees, and
    // minutes that are not a whole number read as 0.
    DegreeAndMinutes result;
    const size_t mark = position.find(kDegreeMark);
    if (mark == std::string_view::npos) return result;
    result.degrees = whole_number(trim_blanks(position.substr(0, mark)));
    std::string minuteDigits;
    for (char c : position.substr(mark + kDegreeMark.size()))
        if (c != '\'' && c != 'R' && c != ' ') minuteDigits += c;
    result.minutes = whole_number(minuteDigits).value_or(0);
    return result;
}

}  // namespace

void DegreeMeaningTable::load(Cursor& stupTxt) {
    // Both fields are checked and the keys read before any member changes, so a throw leaves the
    // table as it was.
    if (stupTxt.fieldIndex("znameni") < 0 || stupTxt.fieldIndex("text") < 0)
        throw TableError("Tabulka " + stupTxt.tableName() + " nemá pole znameni a text");
    const auto keys = read_field_column(stupTxt.database(), stupTxt.tableName(), "znameni");
    std::vector<long long> rowIds;
    std::unordered_map<std::string, std::vector<int>> rowsOf;
    rowIds.reserve(keys.size());
    for (const auto& [rowId, key] : keys) {
        // Row indexes are pushed in table order, so each key's list is ascending.
        rowsOf[key].push_back(int(rowIds.size()));
        rowIds.push_back(rowId);
    }
    db_ = stupTxt.sharedDatabase();
    table_ = stupTxt.tableName();
    rowIds_ = std::move(rowIds);
    rowsOf_ = std::move(rowsOf);
    // Cached texts belong to the previous rows and are dropped.
    texts_.clear();
}

const std::string& DegreeMeaningTable::text(int row) const {
    // row must lie in 0..size()-1. Its text is read from the database once, then served from the
    // cache.
    auto it = texts_.find(row);
    if (it == texts_.end())
        it = texts_.emplace(row, read_field_of_row(*db_, table_, rowIds_[size_t(row)], "text"))
                 .first;
    return it->second;
}

DegreeMeaning DegreeMeaningTable::lookup(std::string_view name, std::string_view position,
                                         std::string_view sign) const {
    DegreeMeaning entry;
    entry.name = utf8::prefix(name, 20);
    entry.position = position;
    entry.sign = sign;

    const DegreeAndMinutes read = read_position(position);
    // A degree equal to the largest long long is refused so that adding one below cannot overflow.
    if (!read.degrees || *read.degrees == std::numeric_limits<long long>::max()) return entry;
    // E.g. "14° 05'" in "Beran" gives the key "Beran 15".
    const std::string key = std::string(sign) + " " + std::to_string(*read.degrees + 1);
    const auto found = rowsOf_.find(key);
    if (found == rowsOf_.end()) return entry;
    const std::vector<int>& rows = found->second;

    // The scan takes the next degree after the first match and passes over that row, so a
    // later match still replaces the meaning unless it is that very row.
    int skipped = -1;
    // The next degree's text comes from the row after the first match in table order, not from a
    // key lookup.
    if (read.minutes > 54 && rows.front() + 1 < size()) {
        skipped = rows.front() + 1;
        entry.next = text(skipped);
        entry.hasNext = true;
    }
    // E.g. rows {40, 41} with more than 54 minutes: 41 was taken as next, so the meaning comes
    // from 40. A single-row list never equals skipped, since skipped is its row plus one.
    const int last = rows.back() != skipped ? rows.back() : rows[rows.size() - 2];
    entry.meaning = text(last);
    return entry;
}

void append_degree_meaning(TextFileWriter& file, const DegreeMeaning& meaning) {
    file.append_line(meaning.name + ": " + meaning.position + " " + meaning.sign);
    file.append("Význam: ");
    file.append(meaning.meaning);
    if (meaning.hasNext) {
        file.append("Další stupeň:");
        file.append_line(meaning.next);
    }
    file.append_line();
}

void append_transit_meanings_heading(TextFileWriter& file) {
    file.append_line("Významy stupňů tranzitních planet");
    file.append_line();
}

}  // namespace horalun
