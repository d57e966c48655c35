// The atlas that horalun-data generated, searched as the towns window and the command line search
// it: every spelling of a city finds it, the largest places first, and a village by its country.
#include "data/atlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "data/table_store.h"

namespace horalun {
namespace {

class GeneratedAtlas : public ::testing::Test {
  protected:
    // The atlas is built once for the whole suite from the opened database and deleted again in
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        auto db = Database::open(HORALUN_DATA_FILE);
        atlas_ = new Atlas(*db);
    }
    static void TearDownTestSuite() {
        delete atlas_;
        atlas_ = nullptr;
    }
    static const Atlas* atlas_;
};

const Atlas* GeneratedAtlas::atlas_ = nullptr;

TEST_F(GeneratedAtlas, EverySpellingOfACityFindsItFirst) {
    const struct {
        const char* text;
        const char* name;
        const char* country;
        const char* zone;
    } cases[] = {
        {"Vídeň", "Vienna", "AT", "Europe/Vienna"},
        {"Viden", "Vienna", "AT", "Europe/Vienna"},
        {"Wien", "Vienna", "AT", "Europe/Vienna"},
        {"Vienna", "Vienna", "AT", "Europe/Vienna"},
        {"vienna", "Vienna", "AT", "Europe/Vienna"},
        {"New York", "New York City", "US", "America/New_York"},
        {"Bratislava", "Bratislava", "SK", "Europe/Bratislava"},
        {"Prešpurk", "Bratislava", "SK", "Europe/Bratislava"},
        {"Londýn", "London", "GB", "Europe/London"},
        {"Mnichov", "Munich", "DE", "Europe/Berlin"},
        {"Praha", "Praha", "CZ", "Europe/Prague"},
        {"Prague", "Praha", "CZ", "Europe/Prague"},
        {"Brno", "Brno", "CZ", "Europe/Prague"},
        {"São Paulo", "São Paulo", "BR", "America/Sao_Paulo"},
    };
    for (const auto& c : cases) {
        // The search runs with an empty second argument and 5 as the third. The first result must
        // be the expected city, whatever the accents, case or language of the spelling.
        const auto found = atlas_->find(c.text, {}, 5);
        ASSERT_FALSE(found.empty()) << c.text;
        EXPECT_EQ(found[0].name, c.name) << c.text;
        EXPECT_EQ(found[0].country, c.country) << c.text;
        EXPECT_EQ(found[0].zone, c.zone) << c.text;
        // best must agree with the first match of find for the same text.
        const auto best = atlas_->best(c.text);
        ASSERT_TRUE(best) << c.text;
        EXPECT_EQ(best->name, c.name) << c.text;
    }
}

TEST_F(GeneratedAtlas, AVillageByItsCountryWithItsRegionAndClock) {
    // The lower-case "sk" still limits every result to SK, as the loop below checks.
    const auto found = atlas_->find("zdiar", "sk");
    ASSERT_FALSE(found.empty());
    const AtlasPlace& zdiar = found[0];
    EXPECT_EQ(zdiar.name, "Ždiar");
    EXPECT_EQ(zdiar.country, "SK");
    EXPECT_EQ(zdiar.region, "Prešov Region");
    EXPECT_EQ(zdiar.zone, "Europe/Bratislava");
    const AtlasHandover h = atlas_handover(zdiar);
    // The handover texts are whole degrees, a hemisphere letter, then minutes: 20E16 and 49N16.
    EXPECT_EQ(h.lonText, "20E16");
    EXPECT_EQ(h.latText, "49N16");
    for (const auto& place : found) EXPECT_EQ(place.country, "SK");
    // Czech places carry their Czech region.
    EXPECT_EQ(atlas_->find("Adamov", "CZ")[0].region, "Jihomoravský kraj");
}

TEST_F(GeneratedAtlas, EveryRowLoadedAndResultsLargestFirstEachOnce) {
    // More than 199000 rows and more than 200 countries must be loaded.
    EXPECT_GT(atlas_->size(), 199000u);
    EXPECT_GT(atlas_->countries().size(), 200u);
    // Each of these short texts, the empty one included, must fill all 1000 requested places.
    for (const char* text : {"a", "s", "san", "ma", ""}) {
        const auto found = atlas_->find(text, {}, 1000);
        ASSERT_EQ(found.size(), 1000u) << text;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (i > 0) {
                // The population never rises from one result to the next.
                EXPECT_LE(found[i].population, found[i - 1].population) << text;
            }
            EXPECT_FALSE(found[i].zone.empty());
            // Name, country, region and coordinates identify a place, so a set of the same size as
            // the results shows that no place appears twice.
            seen.insert(found[i].name + "|" + found[i].country + "|" + found[i].region + "|" +
                        std::to_string(found[i].longitude) + "|" +
                        std::to_string(found[i].latitude));
        }
        EXPECT_EQ(seen.size(), found.size()) << text;
    }
    // The empty text matches every place, so its first result is the most populous place in the
    // atlas.
    EXPECT_EQ(atlas_->find("", {}, 1)[0].name, "Shanghai");
}

}  // namespace
}  // namespace horalun
