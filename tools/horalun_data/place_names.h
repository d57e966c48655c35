// The texts of an obce row made from GeoNames values: the Czech spelling of a place name and the
// district and region names in Czech (the coordinate texts: data/clock_coordinate_text.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace horalun {

// The Czech name of a GeoNames place: exonyms and misspellings from a fixed table ("Prague"
// gives "Praha"), a bracketed qualifier dropped, and a name written without diacritics taken
// from the comma-separated alternate names when one of them is the same name in Czech letters.
std::string czech_place_name(std::string_view name, std::string_view alternateNames = {});

// The district of an admin2 name: "Okres Kladno" gives "Kladno", "Město Brno" gives
// "Brno-město"; every place of Praha (admin1 "52") lies in "Hlavní město Praha".
std::string district_name(std::string_view admin1, std::string_view admin2Name);

// The Czech name of a region by its GeoNames admin1 code ("88" is "Středočeský kraj").
std::optional<std::string> region_name(std::string_view admin1);

}  // namespace horalun
