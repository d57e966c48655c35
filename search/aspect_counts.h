// Aspect counts: on which days of one year many (or few) aspects of one kind stand within 5°
// at once. The counting run reuses the search's day loop with its own candidate test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/aspect_search.h"

namespace horalun {

// The counting orb V, in degrees.
inline constexpr double kCountingOrb = 5.0;
// The days a counting run counts, from the day before its start date.
inline constexpr int kCountedDays = 365;

struct CountSettings {
    bool harmonious = true;        // "+": trine and sextile; otherwise " -": square, opposition
    bool conjunctions = false;     // "CJN započítávat"
    bool atLeast = true;           // "Min." (at least N); otherwise "Max." (at most N)
    std::string threshold = "13";  // the field of N, at most two digits
};

// The thirteen bodies in the counting order.
const std::vector<SearchPoint>& counting_bodies();

// Every pair of the pair set (natal: the 78 unordered pairs, the earlier body first; transit:
// the 169 ordered pairs) with every angle of the kind: 312, 390 or 676 rows and so on.
std::vector<SearchRow> counting_rows(const CountSettings& settings, bool transitMode);

// The candidate test of counting mode: the day's angle comes within V of the target.
bool is_counting_candidate_day(const PreparedRow& row, const SearchDay& today);

// 1 when the result line `index` holds exactly this date, first key, second key and aspect.
int spocti_aspekty(const SearchResultList& list, size_t index, std::string_view date,
                   std::string_view first, std::string_view second, std::string_view aspect);

// Switches the counting mode on or off: clears the results and sets the result headers.
void set_counting_mode(AspectSearch& search, bool on);

// Writes one listed-day line for every day whose count passes the threshold.
void list_counted_days(SearchResultList& list, const std::vector<int>& dayCounts, int firstDay,
                       const CountSettings& settings, int threshold, const TextFormat& format);

// "Vypočítat množství asp.": the counting rows, the search over one year from the day before
// the start date, the counting pass and the listed days. Stopped: the results are cleared.
SearchOutcome run_counting(AspectSearch& search, CountSettings& settings, SearchInputs& inputs,
                           const ProgressCallback& progress = {});

}  // namespace horalun
