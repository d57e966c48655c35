/*
 * Lists the delivered tables in a fixed order. Each entry pairs a table name with the fingerprint
 * and fill functions from that table's own builder header.
 */
#include "tools/horalun_data/delivered_tables.h"

#include "tools/horalun_data/atlas_table.h"
#include "tools/horalun_data/degree_table.h"
#include "tools/horalun_data/ephemeris_table.h"
#include "tools/horalun_data/places_table.h"
#include "tools/horalun_data/summer_time_table.h"

namespace horalun {

const std::vector<DeliveredTable>& delivered_tables() {
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<DeliveredTable> tables{
        {"efemeris", ephemeris_fingerprint, fill_ephemeris},
        {"letnicasy", summer_time_fingerprint, fill_summer_time},
        {"stup_txt", degree_texts_fingerprint, fill_degree_texts},
        {"obce", places_fingerprint, fill_places},
        {"atlas", atlas_fingerprint, fill_atlas},
    };
    return tables;
}

}  // namespace horalun
