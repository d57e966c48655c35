/*
 * Builds the rows of the atlas table from two GeoNames downloads and writes them out through a
 * RowInserter. fill_atlas first reads admin1.json into a map from "country.admin1" codes to region
 * names. read_atlas_rows then parses cities500.txt line by line, counts rows it skips as malformed
 * or zoneless, and sorts the rest. Every place gets a "|"-joined list of folded Latin search keys
 * from place_search_keys, and the two skip counts are reported once at the end.
 */
#include "tools/horalun_data/atlas_table.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "data/place_key.h"
#include "tools/horalun_data/geonames_files.h"
#include "tools/horalun_data/place_names.h"

namespace horalun {

namespace {

// Bump when the rows written change for the same inputs.
constexpr const char* kFormatVersion = "atlas/1";

// Reads a whole decimal number and yields 0 for empty text, trailing characters, overflow, zero or
// negative values, so "12a" and "-5" both give 0.
long long whole_number(std::string_view text) {
    long long value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The stop check rejects a partial parse, since from_chars alone accepts "12" out of "12a".
    return error == std::errc() && stop == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

// Maps each region code to its name, reading the objects in order; a code seen twice keeps the
// later name, and an object without both members is skipped.
std::map<std::string, std::string> read_region_names(std::istream& json) {
    std::map<std::string, std::string> names;
    read_json_objects(json, "admin1.json", [&](const JsonMembers& region) {
        const auto code = member(region, "code"), name = member(region, "name");
        if (code && name) names[std::string(*code)] = *name;
    });
    return names;
}

std::string place_search_keys(std::initializer_list<std::string_view> names,
                              std::string_view alternateNames) {
    std::vector<std::string> keys;
    const auto add = [&keys](std::string_view text) {
        // Folding happens before the checks, so two spellings that fold to the same key are kept
        // only once.
        std::string key = fold_place_key(text);
        // "|" separates the keys in the table.
        if (key.find('|') != std::string::npos || !is_latin_place_key(key)) return;
        // A linear search is enough because a place has only a handful of keys, and it keeps
        // first-seen order.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    };
    for (const std::string_view name : names) add(name);
    // Splits on commas; after the last piece npos removes the rest, so "a,b" adds "a" then "b" and
    // the loop stops.
    while (!alternateNames.empty()) {
        const auto comma = alternateNames.find(',');
        add(alternateNames.substr(0, comma));
        alternateNames.remove_prefix(comma == std::string_view::npos ? alternateNames.size()
                                                                     : comma + 1);
    }
    std::string joined;
    for (const auto& key : keys) {
        if (!joined.empty()) joined += '|';
        joined += key;
    }
    return joined;
}

AtlasRows read_atlas_rows(std::istream& tsv,
                          const std::map<std::string, std::string>& regionNames) {
    AtlasRows result;
    std::string line;
    std::vector<std::string_view> fields;
    while (std::getline(tsv, line)) {
        // Skips blank lines, including the lone "\r" that a CRLF file leaves after getline.
        if (line.empty() || line == "\r") continue;
        if (!split_geonames_row(line, fields)) {
            ++result.malformed;
            continue;
        }
        const auto latitude = parse_number(fields[4]), longitude = parse_number(fields[5]);
        const std::string_view country = fields[8], admin1 = fields[10];
        // Only Czech places take their name from czech_place_name, which also gets the alternate
        // names; the GeoNames name still goes into the search keys on the next step.
        std::string name =
            country == "CZ" ? czech_place_name(fields[1], fields[3]) : std::string(fields[1]);
        if (!latitude || !longitude || !valid_position(*latitude, *longitude) || name.empty() ||
            country.size() != 2) {
            ++result.malformed;
            continue;
        }
        // A place with a valid position but no time zone is counted apart from the malformed rows.
        if (fields[17].empty()) {
            ++result.withoutZone;
            continue;
        }
        AtlasRow row;
        row.keys = place_search_keys({name, fields[1], fields[2]}, fields[3]);
        row.name = std::move(name);
        row.country = country;
        if (country == "CZ") {
            row.region = region_name(admin1).value_or("");
        } else {
            // The key matches admin1.json's codes, as in "AT" + "." + "09"; an unknown code leaves
            // the region empty.
            const auto region = regionNames.find(std::string(country) + "." + std::string(admin1));
            if (region != regionNames.end()) row.region = region->second;
        }
        row.zone = fields[17];
        row.longitude = *longitude;
        row.latitude = *latitude;
        row.population = whole_number(fields[14]);
        row.geonameId = whole_number(fields[0]);
        result.rows.push_back(std::move(row));
    }
    // Swapping a and b only for population sorts it downwards while name and id stay ascending:
    // populations 2000 and 500 give 2000 first, and equal populations fall back to name and then
    // id.
    std::sort(result.rows.begin(), result.rows.end(), [](const AtlasRow& a, const AtlasRow& b) {
        return std::tie(b.population, a.name, a.geonameId) <
               std::tie(a.population, b.name, b.geonameId);
    });
    return result;
}

std::string atlas_fingerprint() {
    return place_files_fingerprint(kFormatVersion, kAtlasFiles);
}

void fill_atlas(RowInserter& rows, std::ostream& notes) {
    auto admin1Json = open_place_file("admin1.json");
    const auto regionNames = read_region_names(admin1Json);
    auto tsv = open_place_file("cities500.txt");
    const AtlasRows atlas = read_atlas_rows(tsv, regionNames);

    // Column indexes are looked up once, before the loop, and reused for every row.
    const int nazev = rows.field("NAZEV"), zeme = rows.field("ZEME"), oblast = rows.field("OBLAST"),
              delka = rows.field("DELKA"), sirka = rows.field("SIRKA"),
              obyvatel = rows.field("OBYVATEL"), zona = rows.field("ZONA"),
              klice = rows.field("KLICE");
    for (const auto& row : atlas.rows) {
        rows.set_text(nazev, row.name);
        rows.set_text(zeme, row.country);
        rows.set_text(oblast, row.region);
        rows.set_real(delka, row.longitude);
        rows.set_real(sirka, row.latitude);
        rows.set_integer(obyvatel, row.population);
        rows.set_text(zona, row.zone);
        rows.set_text(klice, row.keys);
        // The geonameId read for each row serves only the sort order and is never written to the
        // table.
        rows.insert_row();
    }
    // The note is printed only when at least one row was left out.
    if (atlas.malformed + atlas.withoutZone > 0)
        notes << "  note: left out " << atlas.malformed << " malformed rows and "
              << atlas.withoutZone << " places without a time zone\n";
}

}  // namespace horalun
