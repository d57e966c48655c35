// Latin letters with diacritics, ligatures and letters with strokes or hooks in their plain ASCII
// form, for texts that must do without them (the names export, the place search keys).
#pragma once

#include <optional>
#include <string_view>

namespace horalun {

// The plain form of a letter of U+00C0..U+024F or U+1E00..U+1EFF, keeping its case: "Á" gives
// "A", "ł" "l", "ß" "ss", "Æ" "AE", "ǅ" "Dz". nullopt for a letter without one (the schwa "ə")
// and for every other code point.
std::optional<std::string_view> plain_latin_letter(char32_t cp);

// The lower-case form of a Latin letter that has no plain form ("Ə" gives "ə"); other code
// points are returned unchanged.
char32_t lower_latin_letter(char32_t cp);

}  // namespace horalun
