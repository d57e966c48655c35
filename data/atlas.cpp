/*
 * Loads the whole place atlas table from SQLite into memory once and answers name searches from
 * it. The constructor reads the rows in rowid order, and a place's rank is its row position. It
 * packs names and search keys into NUL-separated buffers and interns the country, region and zone
 * texts. It then sorts the country codes alphabetically and the keys into strcmp order, with rank
 * breaking ties. keys_beginning binary-searches the run of keys sharing a folded prefix. find
 * returns up to a limit of the lowest-ranked matching places, and best tries an exact key before
 * falling back to find.
 */
#include "data/atlas.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "data/clock_coordinate_text.h"
#include "data/place_key.h"
#include "data/table_store.h"
#include "data/utf8.h"

namespace horalun {

namespace {

constexpr const char* kNoAtlas =
    "Databáze neobsahuje atlas míst; doplňte ho spuštěním horalun-data.";
constexpr const char* kUnreadableAtlas =
    "Atlas míst v databázi nelze přečíst; obnovte ho spuštěním horalun-data.";

// Packs a key's first eight bytes big-endian into one integer, zero-padded on the right. Comparing
// heads as unsigned integers then orders keys as strcmp does over those bytes. Example: "abc" puts
// 'a', 'b', 'c' in the three top bytes and zeros below; a NUL ends the read early.
std::uint64_t head_of(const char* key) {
    std::uint64_t head = 0;
    int i = 0;
    for (; i < 8 && key[i]; ++i) head = (head << 8) | static_cast<unsigned char>(key[i]);
    return head << (8 * (8 - i));
}

// Numbers strings in the order they first come: each distinct text once.
class Interned {
  public:
    // Each new text gets the next number, starting at 0, and a repeated text returns the number it
    // got first. Example: "CZ", "SK", "CZ" give 0, 1, 0.
    std::uint32_t operator()(std::string_view text) {
        const auto [it, added] = index_.try_emplace(std::string(text), texts_.size());
        if (added) texts_.push_back(it->first);
        return it->second;
    }
    // Moves out the texts, indexed by number; it is called once, after the last row.
    std::vector<std::string> take() { return std::move(texts_); }

  private:
    std::unordered_map<std::string, std::uint32_t> index_;
    std::vector<std::string> texts_;
};

// A NULL column gives an empty view. The view points into the current row, so every caller copies
// it before the next sqlite3_step.
std::string_view column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(stmt, column)))
                : std::string_view();
}

}  // namespace

Atlas::Atlas(Database& db) {
    if (!db.hasTable(kAtlasTable)) throw TableError(kNoAtlas);
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT NAZEV, ZEME, OBLAST, DELKA, SIRKA, OBYVATEL, ZONA, KLICE FROM atlas ORDER BY rowid";
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        // sqlite3_finalize accepts the null statement that a failed prepare leaves.
        sqlite3_finalize(stmt);
        throw TableError(kUnreadableAtlas);
    }
    Interned countries, regions, zones;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // The rank is the place's position in rowid order. Keys refer to places by rank, and find
        // returns places in rank order.
        const auto rank = static_cast<std::uint32_t>(places_.size());
        Place p;
        // Names are stored end to end in one buffer, each NUL-terminated, and p.name is the offset
        // of the first byte.
        p.name = static_cast<std::uint32_t>(names_.size());
        names_.append(column_text(stmt, 0));
        names_ += '\0';
        p.country = static_cast<std::uint16_t>(countries(column_text(stmt, 1)));
        p.region = regions(column_text(stmt, 2));
        p.longitude = sqlite3_column_double(stmt, 3);
        p.latitude = sqlite3_column_double(stmt, 4);
        p.population = sqlite3_column_int64(stmt, 5);
        p.zone = static_cast<std::uint16_t>(zones(column_text(stmt, 6)));
        places_.push_back(p);
        std::string_view keys = column_text(stmt, 7);
        // KLICE holds the place's search keys separated by '|'; empty pieces, as from "a||b" or a
        // trailing bar, are skipped. Heads are filled in only after the loop, because keyText_ may
        // move while it grows.
        while (!keys.empty()) {
            const auto bar = keys.find('|');
            const std::string_view key = keys.substr(0, bar);
            keys.remove_prefix(bar == std::string_view::npos ? keys.size() : bar + 1);
            if (key.empty()) continue;
            keys_.push_back({0, static_cast<std::uint32_t>(keyText_.size()), rank});
            keyText_.append(key);
            keyText_ += '\0';
        }
    }
    sqlite3_finalize(stmt);
    // Any end other than SQLITE_DONE means the table was not read to the end.
    if (rc != SQLITE_DONE) throw TableError(kUnreadableAtlas);

    // The country codes in alphabetical order, the places renumbered to match.
    countries_ = countries.take();
    // order[i] is the old number of the i-th code alphabetically, and renumbered maps old numbers
    // to new. Example: interned "SK", "CZ" give order {1, 0}, renumbered {1, 0} and countries_
    // {"CZ", "SK"}.
    std::vector<std::uint16_t> order(countries_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint16_t>(i);
    std::sort(order.begin(), order.end(),
              [&](auto a, auto b) { return countries_[a] < countries_[b]; });
    std::vector<std::uint16_t> renumbered(order.size());
    std::vector<std::string> sorted(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        renumbered[order[i]] = static_cast<std::uint16_t>(i);
        sorted[i] = std::move(countries_[order[i]]);
    }
    countries_ = std::move(sorted);
    for (Place& p : places_) p.country = renumbered[p.country];
    regions_ = regions.take();
    zones_ = zones.take();

    const char* text = keyText_.data();
    for (Key& k : keys_) k.head = head_of(text + k.text);
    // Keys are ordered as strcmp would order them, then by rank; keys_beginning's binary searches
    // and best's exact-match scan depend on this. A non-zero low byte means both keys have at
    // least eight bytes, so comparing from byte 8 stays inside both.
    std::sort(keys_.begin(), keys_.end(), [text](const Key& a, const Key& b) {
        if (a.head != b.head) return a.head < b.head;
        // Equal heads ending in a NUL are equal keys; longer ones go on after eight bytes.
        if ((a.head & 0xFF) != 0) {
            if (const int c = std::strcmp(text + a.text + 8, text + b.text + 8); c != 0)
                return c < 0;
        }
        return a.rank < b.rank;
    });
}

Atlas::KeyRange Atlas::keys_beginning(const std::string& folded) const {
    const char* text = keyText_.data();
    const char* prefix = folded.c_str();
    // first is the first key not less than the prefix, and last ends the run of keys that start
    // with it. Because of the strcmp order, a key equal to the prefix comes first.
    const auto first = std::partition_point(keys_.begin(), keys_.end(), [&](const Key& k) {
        return std::strcmp(text + k.text, prefix) < 0;
    });
    const auto last = std::partition_point(first, keys_.end(), [&](const Key& k) {
        return std::strncmp(text + k.text, prefix, folded.size()) == 0;
    });
    return {first, last};
}

int Atlas::country_filter(std::string_view country) const {
    // 0 means every country, -1 an unknown code, and any other value the code's index plus one.
    // Only ASCII letters are upper-cased before the lookup.
    if (country.empty()) return 0;
    std::string code(country);
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto it = std::lower_bound(countries_.begin(), countries_.end(), code);
    if (it == countries_.end() || *it != code) return -1;
    return static_cast<int>(it - countries_.begin()) + 1;
}

AtlasPlace Atlas::place(std::uint32_t rank) const {
    const Place& p = places_[rank];
    return {std::string(names_.c_str() + p.name),
            countries_[p.country],
            regions_[p.region],
            zones_[p.zone],
            p.longitude,
            p.latitude,
            p.population};
}

std::vector<AtlasPlace> Atlas::find(std::string_view text, std::string_view country,
                                    std::size_t limit) const {
    const int filter = country_filter(country);
    // An unknown country or a zero limit finds nothing.
    if (filter < 0 || limit == 0) return {};
    const auto wanted = [&](std::uint32_t rank) {
        return filter == 0 || places_[rank].country == filter - 1;
    };
    const std::string folded = fold_place_key(text);
    std::vector<std::uint32_t> ranks;
    // Without a text, the first places in rank order are listed, up to limit.
    if (folded.empty()) {
        for (std::uint32_t r = 0; r < places_.size() && ranks.size() < limit; ++r)
            if (wanted(r)) ranks.push_back(r);
    } else {
        // The `limit` smallest ranks of the range, each once: a heap whose top is the largest
        // rank kept, so that most keys are passed over with one comparison.
        const auto [first, last] = keys_beginning(folded);
        std::vector<bool> kept(places_.size());
        for (auto it = first; it != last; ++it) {
            const std::uint32_t r = it->rank;
            // A place with several keys in the range is counted only once. A rank pushed out of
            // the heap exceeds the new top, so it could not come back anyway. Example with limit
            // 2: ranks 7, 3, 9, 1 keep {7, 3}, skip 9, then push 1 and pop 7, leaving [1, 3].
            if ((ranks.size() == limit && r >= ranks.front()) || kept[r] || !wanted(r)) continue;
            kept[r] = true;
            ranks.push_back(r);
            std::push_heap(ranks.begin(), ranks.end());
            if (ranks.size() > limit) {
                std::pop_heap(ranks.begin(), ranks.end());
                ranks.pop_back();
            }
        }
        // sort_heap leaves the kept ranks in ascending order.
        std::sort_heap(ranks.begin(), ranks.end());
    }
    std::vector<AtlasPlace> found;
    found.reserve(ranks.size());
    for (const std::uint32_t r : ranks) found.push_back(place(r));
    return found;
}

std::optional<AtlasPlace> Atlas::best(std::string_view text, std::string_view country) const {
    const int filter = country_filter(country);
    const std::string folded = fold_place_key(text);
    if (filter < 0 || folded.empty()) return std::nullopt;
    const auto [first, last] = keys_beginning(folded);
    // Equal keys come first in the range, each run by rank.
    for (auto it = first; it != last && keyText_.c_str() + it->text == folded; ++it)
        if (filter == 0 || places_[it->rank].country == filter - 1) return place(it->rank);
    // With no exact key in the country, the result is the lowest-ranked place with a key that
    // starts with the text.
    auto found = find(folded, country, 1);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

AtlasHandover atlas_handover(const AtlasPlace& place) {
    // The name is cut to 35 characters, and the coordinates are turned into their text forms.
    return {std::string(utf8::prefix(place.name, 35)), longitude_text(place.longitude),
            latitude_text(place.latitude), place.zone};
}

}  // namespace horalun
