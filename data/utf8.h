// UTF-8 text: decoding one code point at a time, counting characters, cutting after a number of
// characters. Every part of the program that looks inside UTF-8 uses these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace horalun::utf8 {

// The well-formed code point at `pos`, moving `pos` past it; nullopt (and `pos` one byte on)
// when the bytes there are no well-formed sequence (overlong forms, surrogates and values
// above U+10FFFF included).
std::optional<char32_t> decode(std::string_view text, std::size_t& pos);

// Whether the whole text is well-formed UTF-8.
bool is_valid(std::string_view text);
// Whether every byte is below 0x80.
bool is_ascii(std::string_view text);

// Characters in the text: every byte that does not continue a sequence starts one.
std::size_t length(std::string_view text);
// The first `count` characters.
std::string_view prefix(std::string_view text, std::size_t count);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void append(std::string& out, char32_t cp);

}  // namespace horalun::utf8
