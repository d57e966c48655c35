#include "data/place_key.h"

#include <gtest/gtest.h>

#include <string>

namespace horalun {
namespace {

TEST(PlaceKey, FoldsCaseDiacriticsLigaturesAndTypography) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"Vídeň", "viden"},
        {"Wien", "wien"},
        {"ŽĎÁR NAD SÁZAVOU", "zdar nad sazavou"},
        {"Łódź", "lodz"},
        {"Straße", "strasse"},
        {"Ærøskøbing", "aeroskobing"},
        {"İstanbul", "istanbul"},  // capital I with a dot
        {"Bakı", "baki"},          // dotless i
        {"Hà Nội", "ha noi"},      // Latin Extended Additional
        {"Bucureşti", "bucuresti"},
        {"Bucure\xC8\x99ti", "bucuresti"},  // s with a comma below
        {"Vi\xCC\x81"
         "den\xCC\x8C",
         "viden"},  // combining marks after the letters
        {"  Frýdek\xC2\xA0\xC2\xA0 Místek ", "frydek mistek"},
        {"Hawai\xCA\xBB"
         "i",
         "hawai'i"},  // the okina as an apostrophe
        {"L\xE2\x80\x99"
         "Aquila",
         "l'aquila"},
        {"Saint\xE2\x80\x90"
         "Denis",
         "saint-denis"},
        {"Əhmədli", "əhmədli"},  // a letter without a plain form keeps it, in lower case
        {"Москва", "москва"},
        {"東京", "東京"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},  // a stray byte
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fold_place_key(c.text), c.key) << c.text;
        EXPECT_EQ(fold_place_key(c.key), fold_place_key(c.text)) << "twice: " << c.text;
    }
}

TEST(PlaceKey, OnlyKeysInLatinLettersAreSearched) {
    for (const char* key : {"viden", "new york", "l'aquila", "ha noi", "əhmədli", "10th of ramadan",
                            "saint-denis", "a.b."})
        EXPECT_TRUE(is_latin_place_key(key)) << key;
    for (const char* key :
         {"", " ", "--", "москва", "東京", "wien (вена)", "a\tb", "a\xEF\xBF\xBD"})
        EXPECT_FALSE(is_latin_place_key(key)) << key;
}

}  // namespace
}  // namespace horalun
