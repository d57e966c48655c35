// The towns table (obce): its index names and column captions, the incremental search and the
// hand-over of a town's name and coordinates. No Qt: the towns window and the command line share
// it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace horalun {

class Cursor;

inline constexpr const char* kTownsTable = "obce";
// The six fields in column order, their indexes (same order) and the grid's column titles.
inline constexpr std::array<const char*, 6> kTownFields = {"OBEC", "OKRES", "KRAJ",
                                                           "PSC",  "DELKA", "SIRKA"};
inline constexpr std::array<const char*, 6> kTownIndexes = {"obec", "okres", "kraj",
                                                            "psc",  "delka", "sirka"};
inline constexpr std::array<const char*, 6> kTownCaptions = {"Název obce", "Okres", "Kraj",
                                                             "PSČ",        "Délka", "Šířka"};
inline constexpr const char* kTownsCaption = "Zeměpisné souřadnice obcí ČR";

// Moves the cursor to the first town whose key in the active index is not less than `text`
// without regard to case (in natural order the index "obec" is selected first). False on an
// empty table.
bool find_town_nearest(Cursor& towns, std::string_view text);

// A town handed to a chart or to a person: the name cut to 35 characters, the coordinates to 10.
struct TownHandover {
    std::string townText, lonText, latText;
};
TownHandover town_handover(const Cursor& towns);

}  // namespace horalun
