// The atlas table: every place of the GeoNames table cities500.txt (all countries), with its
// region from admin1.json, its time zone and its search keys, largest population first.
#pragma once

#include <initializer_list>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/horalun_data/sqlite_file.h"

namespace horalun {

// The two files read from the downloads folder.
inline constexpr const char* kAtlasFiles[] = {"cities500.txt", "admin1.json"};

// admin1.json's region names by code ("AT.09" -> "Vienna").
std::map<std::string, std::string> read_region_names(std::istream& json);

// The search keys of a place: its names (the name shown, the GeoNames name and ASCII name) and
// every comma-separated alternate name, each folded (fold_place_key), only those in Latin
// letters, each once, in that order, joined with "|".
std::string place_search_keys(std::initializer_list<std::string_view> names,
                              std::string_view alternateNames);

struct AtlasRow {
    std::string name;  // Czech places in their Czech spelling
    std::string country, region, zone, keys;
    double longitude = 0, latitude = 0;
    long long population = 0;
    long long geonameId = 0;
};

struct AtlasRows {
    std::vector<AtlasRow> rows;
    long long malformed = 0;    // rows without 19 columns, a name or a valid position
    long long withoutZone = 0;  // left out: a chart needs the place's clock
};

// The rows of a GeoNames table in the table's order: population downwards, then by name and by
// GeoNames id. The region is the Czech region name for CZ places, otherwise the name of
// `regionNames` ("" when unknown).
AtlasRows read_atlas_rows(std::istream& tsv, const std::map<std::string, std::string>& regionNames);

// Generator format version and the size and checksum of each downloaded file.
std::string atlas_fingerprint();
void fill_atlas(RowInserter& rows, std::ostream& notes);

}  // namespace horalun
