/*
 * Folds place names into search keys and checks whether a folded key is Latin. fold_place_key
 * walks the UTF-8 text one code point at a time. Blanks collapse, combining marks vanish and ASCII
 * is lowered. Apostrophe and dash variants become ASCII, and other letters go through
 * plain_latin_letter or case folding. is_latin_place_key rereads a folded key using the same kind
 * of fixed code-point range tests.
 */
#include "data/place_key.h"

#include "data/collation.h"
#include "data/latin_letters.h"
#include "data/utf8.h"

namespace horalun {

namespace {

bool is_blank(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

bool is_combining_mark(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE20 && cp <= 0xFE2F);
}

bool is_apostrophe(char32_t cp) {
    return cp == '`' || cp == 0xB4 || cp == 0x2BB || cp == 0x2BC || cp == 0x2018 || cp == 0x2019 ||
           cp == 0x201B || cp == 0x2032;
}

bool is_dash(char32_t cp) {
    return (cp >= 0x2010 && cp <= 0x2015) || cp == 0x2212;
}

bool is_latin_letter(char32_t cp) {
    return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) ||
           (cp >= 0x250 && cp <= 0x2AF) || (cp >= 0x1D00 && cp <= 0x1DBF) ||
           (cp >= 0x1E00 && cp <= 0x1EFF) || (cp >= 0x2C60 && cp <= 0x2C7F) ||
           (cp >= 0xA720 && cp <= 0xA7FF) || (cp >= 0xAB30 && cp <= 0xAB6F);
}

bool is_punctuation(char32_t cp) {
    return (cp > ' ' && cp < 0x7F) || (cp >= 0xA1 && cp <= 0xBF) || (cp >= 0x2016 && cp <= 0x206F);
}

}  // namespace

std::string fold_place_key(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    bool blank = false;  // a blank waits for the next character
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = utf8::decode(utf8, i).value_or(U'\uFFFD');
        if (is_blank(cp)) {
            // A blank only sets the flag, and only once output exists. So leading blanks vanish, a
            // run of blanks yields one space when the next visible character arrives, and trailing
            // blanks never reach the output.
            blank = !out.empty();
            continue;
        }
        // Marks are skipped before the pending blank is written, so a mark after a blank neither
        // emits the space nor clears the flag.
        if (is_combining_mark(cp)) continue;
        if (blank) out += ' ';
        blank = false;
        if (cp < 0x80) {
            out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp);
        } else if (is_apostrophe(cp)) {
            out += '\'';
        } else if (is_dash(cp)) {
            out += '-';
        } else if (const auto plain = plain_latin_letter(cp)) {
            // A plain form may hold several characters ("ß" gives "ss"); ASCII capitals among them
            // are lowered by adding 32.
            for (char c : *plain) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        } else {
            utf8::append(out, lower_latin_letter(fold_case(cp)));
        }
    }
    return out;
}

bool is_latin_place_key(std::string_view folded) {
    bool alphanumeric = false;
    for (std::size_t i = 0; i < folded.size();) {
        const auto cp = utf8::decode(folded, i);
        // Bytes that do not decode as UTF-8 reject the key outright.
        if (!cp) return false;
        if ((*cp >= '0' && *cp <= '9') || (*cp >= 'a' && *cp <= 'z') || is_latin_letter(*cp))
            alphanumeric = true;
        else if (*cp != ' ' && !is_punctuation(*cp))
            return false;
    }
    // An empty key, or one of only blanks and punctuation, gives false.
    return alphanumeric;
}

}  // namespace horalun
