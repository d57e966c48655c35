/*
 * Maps Latin letters from two code-point ranges to plain ASCII by indexing a string that has one
 * character per code point. In that string, "*" redirects to a table of two-letter forms and "?"
 * means no plain form. A separate pair table gives the lower-case form of the letters that have no
 * plain form. All data is constexpr, and the lookups are linear searches over small arrays.
 */
#include "data/latin_letters.h"

#include <utility>

namespace horalun {

namespace {

// One character per code point of U+00C0..U+024F and of U+1E00..U+1EFF: the plain letter, "*"
// for a plain form of two letters (kTwoLetters), "?" for none. Made from the compatibility
// decompositions of the Unicode data without the combining marks, strokes and hooks dropped.
constexpr char32_t kLatinFirst = 0xC0;
constexpr std::string_view kLatinPlain =
    "AAAAAA*CEEEEIIIIDNOOOOO?OUUUUY**aaaaaa*ceeeeiiiidnooooo?ouuuuy*y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"
    "bBBb???CcDDDd????FfG???IKkl??Nn?Oo??Pp?????tTtTUu?VYyZz?????????"
    "????*********AaIiOoUuUuUuUuUu?AaAa**GgGgKkOoOo??j***Gg??NnAa**Oo"
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??HhNd??ZzAaEeOoOoOoOoYylntj??ACcLTs"
    "z??BU?EeJjQqRrYy";
constexpr char32_t kAdditionalFirst = 0x1E00;
constexpr std::string_view kAdditionalPlain =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
    "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
    "WwWwWwWwWwXxXxYyZzZzZzhtwy?s??*?AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
    "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy??????";
// The asserts tie each string's length to its range. The first range, U+00C0..U+024F, needs 0x250
// - 0xC0 = 400 characters. A character added or dropped stops the build instead of shifting every
// later letter by one.
static_assert(kLatinPlain.size() == 0x250 - kLatinFirst);
static_assert(kAdditionalPlain.size() == 0x100);

// These entries are consulted only for code points whose table character is "*". A code point
// marked "*" but missing here yields nullopt.
constexpr std::pair<char32_t, std::string_view> kTwoLetters[] = {
    {0x00C6, "AE"}, {0x00DE, "Th"}, {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00FE, "th"}, {0x0132, "IJ"},
    {0x0133, "ij"}, {0x0152, "OE"}, {0x0153, "oe"}, {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"},
    {0x01C7, "LJ"}, {0x01C8, "Lj"}, {0x01C9, "lj"}, {0x01CA, "NJ"}, {0x01CB, "Nj"}, {0x01CC, "nj"},
    {0x01E2, "AE"}, {0x01E3, "ae"}, {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"}, {0x01FC, "AE"},
    {0x01FD, "ae"}, {0x1E9E, "SS"},
};

// Upper- and lower-case pairs of the letters without a plain form.
constexpr std::pair<char32_t, char32_t> kCasePairs[] = {
    {0x0184, 0x0185}, {0x0186, 0x0254}, {0x018E, 0x01DD}, {0x018F, 0x0259}, {0x0190, 0x025B},
    {0x0194, 0x0263}, {0x0196, 0x0269}, {0x019C, 0x026F}, {0x019F, 0x0275}, {0x01A2, 0x01A3},
    {0x01A6, 0x0280}, {0x01A7, 0x01A8}, {0x01A9, 0x0283}, {0x01B1, 0x028A}, {0x01B7, 0x0292},
    {0x01B8, 0x01B9}, {0x01BC, 0x01BD}, {0x01EE, 0x01EF}, {0x01F6, 0x0195}, {0x01F7, 0x01BF},
    {0x021C, 0x021D}, {0x0222, 0x0223}, {0x0241, 0x0242}, {0x0245, 0x028C}, {0x1EFA, 0x1EFB},
    {0x1EFC, 0x1EFD}, {0x1EFE, 0x1EFF},
};

}  // namespace

// The index is the code point minus the range start, so U+00C0 reads index 0 of kLatinPlain and
// U+1E05 reads index 5 of kAdditionalPlain. Outside both ranges plain stays empty and the result
// is nullopt. The returned view points into static data, so it stays valid.
std::optional<std::string_view> plain_latin_letter(char32_t cp) {
    std::string_view plain;
    if (cp >= kLatinFirst && cp < kLatinFirst + kLatinPlain.size())
        plain = kLatinPlain.substr(cp - kLatinFirst, 1);
    else if (cp >= kAdditionalFirst && cp < kAdditionalFirst + kAdditionalPlain.size())
        plain = kAdditionalPlain.substr(cp - kAdditionalFirst, 1);
    if (plain.empty() || plain == "?") return std::nullopt;
    if (plain != "*") return plain;
    for (const auto& [letter, text] : kTwoLetters)
        if (letter == cp) return text;
    return std::nullopt;
}

// Only the upper-case side of each pair is searched. A lower-case letter or an unlisted code point
// comes back unchanged.
char32_t lower_latin_letter(char32_t cp) {
    for (const auto& [upper, lower] : kCasePairs)
        if (upper == cp) return lower;
    return cp;
}

}  // namespace horalun
