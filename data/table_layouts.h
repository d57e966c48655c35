// The layouts of the tables of data.tdb: fields in their order, named indexes, and the SQL that
// creates them. The generator and the program share these definitions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/table_store.h"

namespace horalun {

struct IndexLayout {
    std::string name;   // the index's own name, unique in the file
    std::string field;  // the key field
    bool caseInsensitive = false;
};

struct TableLayout {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<IndexLayout> indexes;
};

// Our own table beside them: fingerprints keyed by a name (each delivered table as last
// built, the names export files as last written).
inline constexpr const char* kMetaTable = "horalun_meta";
inline constexpr const char* kCreateMetaTableSql =
    "CREATE TABLE IF NOT EXISTS horalun_meta (tabulka TEXT PRIMARY KEY, otisk TEXT)";

// The integer columns of efemeris after its texts, in milliarcseconds at 0 h UT: for each body of
// the texts' order (slunce .. chiron, without pravy_uzel and uzel) its longitude ("_delka") and
// daily speed ("_pohyb"), then the apparent Greenwich sidereal time as an angle and the true
// obliquity of the ecliptic.
inline constexpr std::string_view kExactEphemerisFields[] = {
    "slunce_delka",  "slunce_pohyb",  "mesic_delka",    "mesic_pohyb",  "merkur_delka",
    "merkur_pohyb",  "venuse_delka",  "venuse_pohyb",   "mars_delka",   "mars_pohyb",
    "jupiter_delka", "jupiter_pohyb", "saturn_delka",   "saturn_pohyb", "uran_delka",
    "uran_pohyb",    "neptun_delka",  "neptun_pohyb",   "pluto_delka",  "pluto_pohyb",
    "s_uzel_delka",  "s_uzel_pohyb",  "lilith_delka",   "lilith_pohyb", "chiron_delka",
    "chiron_pohyb",  "sidt_presny",   "sklon_ekliptiky"};
// The text column of efemeris after the exact ones: for the days on which a body's apparent
// place bends within hours (light passing close to the Sun), its hourly values; empty on the
// other days. Written and read by core/ephemeris.
inline constexpr std::string_view kHourlyEphemerisField = "hodinove_hodnoty";
// Milliarcseconds in a degree.
inline constexpr double kMasPerDegree = 3600.0 * 1000.0;

// efemeris, letnicasy, stup_txt, nastaveni_aspektu, jmena, obce, atlas, direkce.
const std::vector<TableLayout>& table_layouts();
// nullptr for a table that is none of these (the name compares exactly).
const TableLayout* find_table_layout(std::string_view table);

// CREATE TABLE followed by one CREATE INDEX per named index; a case-insensitive index collates
// NOCASE. Names are quoted, so the statements run as they are.
std::vector<std::string> create_table_sql(const TableLayout& layout);
// Only the CREATE INDEX statements (a bulk load creates them after its rows).
std::vector<std::string> create_index_sql(const TableLayout& layout);

}  // namespace horalun
