// The world atlas of data.tdb (table atlas): every place of the GeoNames data with its country,
// region, position, population and time zone, held in memory and searched by the beginning of
// any of its names in any Latin spelling ("Vídeň", "Viden", "Wien", "Vienna"). No Qt: the towns
// window and the command line share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalun {

class Database;

inline constexpr const char* kAtlasTable = "atlas";

struct AtlasPlace {
    std::string name, country, region, zone;  // zone: the IANA name ("Europe/Vienna")
    double longitude = 0, latitude = 0;       // decimal degrees, east and north positive
    long long population = 0;
};

class Atlas {
  public:
    // Reads every row of the atlas table once. Throws TableError with a Czech message when the
    // file has no atlas (a data.tdb of an older version) or it cannot be read.
    explicit Atlas(Database& db);

    std::size_t size() const { return places_.size(); }
    // The country codes of the atlas in alphabetical order.
    const std::vector<std::string>& countries() const { return countries_; }

    // The places with a search key that begins with the folded text (fold_place_key), largest
    // population first, each place once, at most `limit`; with `country` (a code in any case)
    // only that country's. An empty text lists the largest places.
    std::vector<AtlasPlace> find(std::string_view text, std::string_view country = {},
                                 std::size_t limit = 100) const;
    // The largest place with a key equal to the folded text, else the largest with a key that
    // begins with it; nullopt when there is none or the text folds to nothing.
    std::optional<AtlasPlace> best(std::string_view text, std::string_view country = {}) const;

  private:
    struct Place {
        std::uint32_t name = 0;  // offset into names_, the text ends with a NUL
        std::uint16_t country = 0;
        std::uint16_t zone = 0;
        std::uint32_t region = 0;
        double longitude = 0, latitude = 0;
        long long population = 0;
    };
    // One search key of one place: the key's first eight bytes as a big-endian number (which
    // orders most keys without looking further), its text in keyText_ and the place's rank.
    struct Key {
        std::uint64_t head = 0;
        std::uint32_t text = 0;
        std::uint32_t rank = 0;
    };
    using KeyRange = std::pair<std::vector<Key>::const_iterator, std::vector<Key>::const_iterator>;

    KeyRange keys_beginning(const std::string& folded) const;
    // The index of a country code in countries_ + 1, 0 for any country, -1 for an unknown code.
    int country_filter(std::string_view country) const;
    AtlasPlace place(std::uint32_t rank) const;

    std::vector<Place> places_;  // by rank: the table's row order, largest population first
    std::string names_;
    std::string keyText_;
    std::vector<Key> keys_;  // by key text, then by rank
    std::vector<std::string> countries_, regions_, zones_;
};

// A place handed to a chart: the name cut to 35 characters as a town's, the coordinates as the
// inputs take them, rounded to the nearest minute ("16E22", "74W00", "40N43", "33S52"), and the
// zone for the chart's clock.
struct AtlasHandover {
    std::string placeText, lonText, latText, zone;
};
AtlasHandover atlas_handover(const AtlasPlace& place);

}  // namespace horalun
