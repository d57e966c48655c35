#include "data/names_export.h"

#include "data/names_table.h"
#include "data/table_store.h"

namespace horalun {

bool export_names(Cursor& names, const std::string& folder) {
    return export_all_names(names.database(), folder).ok;
}

}  // namespace horalun
