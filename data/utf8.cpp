/*
 * Helpers for UTF-8 text. decode checks one sequence fully and is_valid chains it over a whole
 * text. length and prefix only tell lead bytes from continuation bytes and do not validate. append
 * encodes one code point.
 */
#include "data/utf8.h"

#include <cstdint>

namespace horalun::utf8 {

namespace {
bool continues(char c) {
    // Continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::optional<char32_t> decode(std::string_view text, std::size_t& pos) {
    // The caller must keep pos below text.size(); text[pos] is read unchecked.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t n;
    std::uint32_t cp;
    std::uint32_t smallest;
    // The lead byte gives the sequence length, its payload bits and the smallest code point that
    // length may carry. The smallest value rejects overlong forms: C0 80 decodes to 0, which is
    // below 0x80.
    if ((lead & 0xE0) == 0xC0) {
        n = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
        // Stray continuation bytes and leads of F8 and above are not sequences.
        ++pos;
        return std::nullopt;
    }
    if (text.size() - pos < n) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if (!continues(text[pos + k])) {
            // Each failure moves pos on by only one byte, so a caller scanning on resumes at the
            // next byte.
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    }
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += n;
    return char32_t(cp);
}

bool is_valid(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (!decode(text, pos)) return false;
    return true;
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::size_t length(std::string_view text) {
    std::size_t n = 0;
    // Bytes that cannot start a sequence still count as one character each, so invalid text is not
    // rejected here.
    for (char c : text) n += !continues(c);
    return n;
}

std::string_view prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t seen = 0; i < text.size(); ++i) {
        if (continues(text[i])) continue;
        // The cut falls at the lead byte of character count + 1, so the last kept character keeps
        // its continuation bytes. "Šířka" with count 2 gives "Ší", count 0 gives "", and a shorter
        // text is returned whole.
        if (seen++ == count) break;
    }
    return text.substr(0, i);
}

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
        return;
    }
    if (cp < 0x800) {
        // For example, Š (U+0160) gives C5, and the shared last byte below adds A0.
        out += char(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
    }
    // Every multi-byte form ends with the low six bits.
    out += char(0x80 | (cp & 0x3F));
}

}  // namespace horalun::utf8
