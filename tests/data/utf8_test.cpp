/*
 * Tests the utf8 helpers. decode reads one code point at pos and advances pos past it; on an
 * overlong form, a surrogate, a value above U+10FFFF, a cut sequence or a stray continuation byte
 * it gives nullopt and steps one byte. length and prefix count code points, not bytes.
 */
#include "data/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace horalun {
namespace {

TEST(Utf8, DecodesWellFormedSequencesAndStepsOverOthersByOneByte) {
    struct Case {
        std::string text;
        std::optional<char32_t> cp;
        size_t next;
    } cases[] = {
        {"a", U'a', 1},
        {"ř", U'ř', 2},
        {"€", U'€', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xC0\xAF", std::nullopt, 1},          // overlong "/"
        {"\xED\xA0\x80", std::nullopt, 1},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt, 1},  // above U+10FFFF
        {"\xC5", std::nullopt, 1},              // cut short
        {"\x80", std::nullopt, 1},              // a lone continuation byte
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(utf8::decode(c.text, pos), c.cp) << c.text;
        EXPECT_EQ(pos, c.next) << c.text;
    }
    EXPECT_TRUE(utf8::is_valid("Žluťoučký kůň"));
    EXPECT_FALSE(utf8::is_valid("Žlu\xFF"));
}

// "14° 05'" is 8 bytes but 7 characters. A prefix longer than the text returns the whole text.
TEST(Utf8, CountsAndCutsCharactersNotBytes) {
    EXPECT_EQ(utf8::length("14° 05'"), 7u);
    EXPECT_EQ(utf8::length("Střelec"), 7u);
    EXPECT_EQ(utf8::prefix("Střelec", 3), "Stř");
    EXPECT_EQ(utf8::prefix("ab", 5), "ab");
    EXPECT_EQ(utf8::prefix("°x", 0), "");
}

}  // namespace
}  // namespace horalun
