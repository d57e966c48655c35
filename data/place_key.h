// Search keys of place names: a name folded to lower case without diacritics, so that "Vídeň",
// "VIDEN" and "viden" give one key, and the test whether a key is written in Latin letters.
#pragma once

#include <string>
#include <string_view>

namespace horalun {

// Lower case, Latin letters in their plain form ("Vídeň" gives "viden", "Straße" "strasse",
// "Łódź" "lodz"), combining marks dropped, typographic apostrophes and dashes as "'" and "-",
// blanks trimmed and runs of them made one " ". Letters of other scripts stay (in lower case where
// data/collation knows it); a byte that is no UTF-8 becomes U+FFFD.
std::string fold_place_key(std::string_view utf8);

// Whether a folded key is worth searching by: at least one letter or digit, and nothing but
// Latin letters, digits, blanks and punctuation.
bool is_latin_place_key(std::string_view folded);

}  // namespace horalun
