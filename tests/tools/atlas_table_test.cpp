// The atlas builder on small inputs: search keys, rows of every country in population order,
// Czech names and regions, and the rows it leaves out.
#include "tools/horalun_data/atlas_table.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/horalun_data/generator_error.h"

namespace horalun {
namespace {

// Names come first and comma-separated alternates after them. Each spelling is trimmed and folded
// to lower-case unaccented Latin, and kept once in first-seen order, so "Viden" and " Wien " add
// nothing new. Cyrillic and Japanese spellings give no key.
TEST(AtlasKeys, EveryLatinSpellingFoldedOnceInItsOrder) {
    EXPECT_EQ(place_search_keys({"Vienna", "Vienna"},
                                "Bécs,Vídeň,Viden,WIEN,Вена,ウィーン, Wien ,,Vienna"),
              "vienna|becs|viden|wien");
    EXPECT_EQ(place_search_keys({"Praha", "Prague", "Prague"}, ""), "praha|prague");
    // "Tōkyō" folds to "tokyo", which the name already gave, so one key remains.
    EXPECT_EQ(place_search_keys({"東京", "Tokyo"}, "Tōkyō"), "tokyo");
    EXPECT_EQ(place_search_keys({"a|b", ""}, "Ab"), "ab");  // "|" separates the keys
    // With no Latin spelling at all, the key text is empty.
    EXPECT_EQ(place_search_keys({"Москва"}, ""), "");
}

// One GeoNames line with the columns the atlas reads.
std::string line(const std::string& id, const std::string& name, const std::string& alternates,
                 const std::string& latitude, const std::string& longitude,
                 const std::string& country, const std::string& admin1,
                 const std::string& population, const std::string& zone) {
    // The name fills both name columns, with feature class P and code PPL. The empty fields in
    // between keep the country, admin1, population and zone in the columns the reader takes them
    // from.
    return id + "\t" + name + "\t" + name + "\t" + alternates + "\t" + latitude + "\t" + longitude +
           "\tP\tPPL\t" + country + "\t\t" + admin1 + "\t\t\t\t" + population + "\t\t300\t" + zone +
           "\t2024-01-01\n";
}

TEST(AtlasRows, EveryCountryByPopulationThenNameThenId) {
    // Region names are keyed by country and admin1 joined with a dot, as in "AT.09".
    const std::map<std::string, std::string> regions{{"AT.09", "Vienna"}, {"SK.02", "Bratislava"}};
    std::istringstream tsv(
        line("7", "Petržalka", "", "48.1", "17.1", "SK", "02", "100000", "Europe/Bratislava") +
        line("2", "Vienna", "Wien", "48.20849", "16.37208", "AT", "09", "1691468",
             "Europe/Vienna") +
        line("9", "Adamov", "", "49.3", "16.66", "CZ", "78", "4500", "Europe/Prague") +
        line("5", "Adamov", "", "49.0", "14.5", "CZ", "79", "", "Europe/Prague") +
        line("4", "Lhota", "", "49.0", "14.5", "CZ", "79", "", "Europe/Prague") +
        line("3", "Prague", "Praha,Prag", "50.08804", "14.42076", "CZ", "52", "1165581",
             "Europe/Prague") +
        line("6", "Nowhere", "", "10", "10", "XX", "01", "5", "") +     // no time zone
        line("8", "Bad", "", "91", "10", "XX", "01", "5", "Etc/UTC") +  // off the globe
        "1\tShort\n" + line("1", "Adamov", "", "49.0", "14.5", "CZ", "79", "", "Europe/Prague"));
    const AtlasRows read = read_atlas_rows(tsv, regions);
    // The two malformed lines are "1\tShort", which has too few columns, and Bad at latitude 91.
    // Nowhere, which lacks a zone, is counted apart. All three are left out, so seven rows remain.
    EXPECT_EQ(read.malformed, 2);
    EXPECT_EQ(read.withoutZone, 1);
    std::vector<std::string> order;
    for (const auto& row : read.rows)
        order.push_back(row.name + " " + row.country + " " + std::to_string(row.geonameId));
    // Rows sort by population, largest first, and then by name and id. The three rows without a
    // population read as 0 and follow Adamov 9, which has 4500. Adamov 1 comes before Adamov 5 by
    // id, and Lhota comes after both Adamovs by name.
    EXPECT_EQ(order, (std::vector<std::string>{"Vienna AT 2", "Praha CZ 3", "Petržalka SK 7",
                                               "Adamov CZ 9", "Adamov CZ 1", "Adamov CZ 5",
                                               "Lhota CZ 4"}));
    const AtlasRow& vienna = read.rows[0];
    EXPECT_EQ(vienna.region, "Vienna");
    EXPECT_EQ(vienna.zone, "Europe/Vienna");
    EXPECT_EQ(vienna.keys, "vienna|wien");
    EXPECT_DOUBLE_EQ(vienna.longitude, 16.37208);
    EXPECT_DOUBLE_EQ(vienna.latitude, 48.20849);
    EXPECT_EQ(vienna.population, 1691468);
    // The Prague and Adamov rows get Czech region names, although the regions map has no CZ
    // entries.
    EXPECT_EQ(read.rows[1].region, "Hlavní město Praha");  // Czech regions in Czech
    EXPECT_EQ(read.rows[1].keys, "praha|prague|prag");
    EXPECT_EQ(read.rows[2].region, "Bratislava");
    EXPECT_EQ(read.rows[3].region, "Jihomoravský kraj");
    // An empty population column reads as 0.
    EXPECT_EQ(read.rows[6].population, 0);
}

TEST(AtlasRows, RegionNamesOfEveryCountry) {
    std::istringstream json(
        R"([{"code":"AT.09","name":"Vienna"},{"code":"SK.02","name":"Bratislava"},{"code":"X"}])");
    const std::map<std::string, std::string> expected{{"AT.09", "Vienna"}, {"SK.02", "Bratislava"}};
    // The entry without a name is skipped, and the other two are kept by code.
    EXPECT_EQ(read_region_names(json), expected);
    std::istringstream bad(R"({"code":"AT.09"})");
    // A top-level object instead of an array makes the reader throw GeneratorError.
    EXPECT_THROW(read_region_names(bad), GeneratorError);
}

}  // namespace
}  // namespace horalun
