// The downloaded GeoNames files (scripts/fetch-places): where they are, their fingerprints, and
// reading their rows: the tab-separated GeoNames table and the JSON lists of flat objects.
#pragma once

#include <fstream>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace horalun {

// The folder holding the downloaded files; horalun-data sets it from --downloads.
void set_places_folder(const std::string& folder);
const std::string& places_folder();

// A downloaded file opened for reading, and its size and checksum for a fingerprint
// ("32405572:0123456789abcdef"). Both throw GeneratorError naming scripts/fetch-places when the
// file is missing.
std::ifstream open_place_file(const char* name);
std::string place_file_print(const char* name);
// The fingerprint of a table built from downloaded files: the builder's format version
// ("obce/1") and each file's name, size and checksum.
std::string place_files_fingerprint(std::string_view formatVersion,
                                    std::span<const char* const> files);

// The 19 tab-separated columns of a row of a GeoNames table.
inline constexpr std::size_t kGeoNamesColumns = 19;
// Splits one line (a trailing CR dropped) into `fields`; false when it has not 19 columns.
bool split_geonames_row(std::string_view line, std::vector<std::string_view>& fields);

// A number that fills the whole text, or nothing.
std::optional<double> parse_number(std::optional<std::string_view> text);
bool valid_position(double latitude, double longitude);

// The string members of one JSON object, in their order.
using JsonMembers = std::vector<std::pair<std::string, std::string>>;
std::optional<std::string_view> member(const JsonMembers& members, std::string_view key);
// Hands each object of a JSON array of flat objects to `take`, without building the document.
// Throws GeneratorError naming `what` for bad JSON or a document that is no list.
void read_json_objects(std::istream& in, const char* what,
                       std::function<void(const JsonMembers&)> take);

}  // namespace horalun
