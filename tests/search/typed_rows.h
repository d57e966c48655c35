// Rows written as the combination list shows them, read into typed rows the way the list reads
// its lines: the search tests keep their rows readable as "Slunce", "Měsíc", "0:0".
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "search/combination_row.h"

namespace horalun::testing {

inline SearchRow typed_row(const CombinationRow& line) {
    const RowInput in = read_combination_row(line);
    EXPECT_TRUE(in.row) << in.refusal;
    return in.row.value_or(SearchRow{});
}

inline std::vector<SearchRow> typed(const std::vector<CombinationRow>& lines) {
    std::vector<SearchRow> rows;
    for (const CombinationRow& line : lines) rows.push_back(typed_row(line));
    return rows;
}

}  // namespace horalun::testing
