#include "data/names_export.h"

#include "data/names_table.h"
#include "data/table_store.h"

namespace horalun {

bool export_names(Cursor& names, const std::string& folder) {
    // An empty table (a fresh data.tdb) does not overwrite files that still hold persons: they
    // are what a user imports into it.
    if (names.isEmpty() && names_export_has_lines(folder)) return true;
    return export_all_names(names.database(), folder).ok;
}

}  // namespace horalun
