/*
 * Moves a towns cursor to the entry nearest a typed text, first selecting the "obec" index when no
 * index is active, and copies a town's name and coordinates as texts cut by UTF-8 characters
 * rather than bytes.
 */
#include "data/towns_table.h"

#include "data/table_store.h"
#include "data/utf8.h"

namespace horalun {

bool find_town_nearest(Cursor& towns, std::string_view text) {
    if (towns.isEmpty()) return false;
    if (towns.activeIndex().empty()) towns.selectIndex(kTownIndexes[0]);
    towns.findNearest(text);
    return true;
}

TownHandover town_handover(const Cursor& towns) {
    auto cut = [&](const char* field, size_t chars) {
        return std::string(utf8::prefix(towns.asText(field), chars));
    };
    return {cut("OBEC", 35), cut("DELKA", 10), cut("SIRKA", 10)};
}

}  // namespace horalun
