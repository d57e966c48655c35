/*
 * Counts, for each day of one year, how many pairs of thirteen bodies stand within 5° of one kind
 * of aspect, then lists the days whose count passes a threshold. run_counting builds the rows and
 * installs its own candidate test and visitor on the AspectSearch. It then runs the ordinary day
 * loop of run_search, which records one line per pair, angle and day in orb. Afterwards it removes
 * both hooks, tallies those lines per day and replaces the results with one line per listed day.
 * Because the hooks are cleared after each run, a later run_search tracks passages again.
 */
#include "search/aspect_counts.h"

#include <set>
#include <tuple>

#include "data/text_format.h"

namespace horalun {

namespace {

// The angles of the chosen kind in both directions: harmonious gives 120, 240, 60 and 300,
// otherwise 90, 270 and 180. Conjunctions add 0, so there are four or five angles, or three or
// four.
std::vector<double> counting_angles(const CountSettings& s) {
    std::vector<double> angles =
        s.harmonious ? std::vector<double>{120, 240, 60, 300} : std::vector<double>{90, 270, 180};
    if (s.conjunctions) angles.push_back(0);
    return angles;
}

// The aspect texts the counting pass accepts; a record whose aspect text is none of these adds
// nothing to its day.
std::vector<std::string> counted_names(const CountSettings& s) {
    std::vector<std::string> names = s.harmonious
                                         ? std::vector<std::string>{"trigon", "sextil"}
                                         : std::vector<std::string>{"kvadratura", "opozice"};
    if (s.conjunctions) names.push_back("konjunkce");
    return names;
}

}  // namespace

const std::vector<SearchPoint>& counting_bodies() {
    using P = SearchPoint;
    // Built once. Its order decides the pairs of counting_rows, with the earlier body first in
    // natal mode.
    static const std::vector<SearchPoint> bodies = {
        P::slunce, P::mesic,  P::merkur, P::venuse, P::mars,   P::jupiter, P::saturn,
        P::uran,   P::neptun, P::pluto,  P::lilith, P::chiron, P::s_uzel};
    return bodies;
}

// Natal mode starts b after a, so each unordered pair comes once. Transit mode starts b at 0, so
// every ordered pair comes, a body with itself included. Example: harmonious without conjunctions
// in natal mode gives 78 pairs × 4 angles = 312 rows.
std::vector<SearchRow> counting_rows(const CountSettings& settings, bool transitMode) {
    const auto& bodies = counting_bodies();
    const auto angles = counting_angles(settings);
    std::vector<SearchRow> rows;
    for (size_t a = 0; a < bodies.size(); ++a)
        for (size_t b = transitMode ? 0 : a + 1; b < bodies.size(); ++b)
            for (const double angle : angles) rows.push_back({bodies[a], bodies[b], angle});
    return rows;
}

bool is_counting_candidate_day(const PreparedRow& row, const SearchDay& today) {
    const double l1 = row.first.at(today), l2 = row.second.at(today);
    // a0 is the angle from the first body to the second, brought into 0..360 with 360 itself read
    // as 0.
    double a0 = 360.0 - l1 + l2;
    if (a0 > 360.0) a0 -= 360.0;
    if (a0 == 360.0) a0 = 0;
    const double w = row.bound, t = row.target, v = kCountingOrb;
    // e steps back one hour of the pair's bound (w degrees a day, w/24 an hour), so the window
    // e..e+w starts an hour before the day's 0 h.
    const double e = a0 - w * 60.0 / 1440.0;
    // The day is a candidate when that window touches the band target ± V, directly or one turn
    // up. Example: target 120, a0 = 118 and w = 2 give e ≈ 117.92 and e + w ≈ 119.92, which
    // reaches 115 and lies below 125, so the day is taken.
    return t == e || t + v == e || t - v == e || (e <= t + v && e + w >= t - v) ||
           (t - v <= e && e <= t + w) || (e <= t + v + 360.0 && e + w >= t - v + 360.0);
}

int spocti_aspekty(const SearchResultList& list, size_t index, std::string_view date,
                   std::string_view first, std::string_view second, std::string_view aspect) {
    // An index past the end counts 0.
    if (index >= list.size()) return 0;
    const SearchResultRow& r = list.rows()[index];
    return r.date == date && r.first == first && r.second == second && r.aspect == aspect ? 1 : 0;
}

void set_counting_mode(AspectSearch& search, bool on) {
    // clear already fires changed; it is fired again below once the headers hold their new texts.
    search.results.clear();
    search.state.counting = on;
    auto& h = search.results.headers;
    h[1] = on ? "Popis" : "1.planeta";
    h[2] = on ? "Počet aspektů" : "2.planeta";
    h[5] = on ? "" : "znamení";
    if (search.results.changed) search.results.changed();
}

void list_counted_days(SearchResultList& list, const std::vector<int>& dayCounts, int firstDay,
                       const CountSettings& settings, int threshold, const TextFormat& format) {
    for (size_t k = 0; k < dayCounts.size(); ++k) {
        const int count = dayCounts[k];
        // Min. keeps counts at or above the threshold, Max. keeps counts at or below it.
        if (settings.atLeast ? count < threshold : count > threshold) continue;
        SearchResultRow r;
        // k is the offset from firstDay, so line k belongs to that serial day; lines come in day
        // order and append keeps them so.
        r.serialDay = firstDay + int(k);
        r.date = format_date_text(r.serialDay, format);
        r.first = "Počet aspektů:";
        r.second = std::to_string(count);
        r.aspect = settings.harmonious ? "Harmonické" : "Negativní";
        r.time = "12:0";
        list.append(std::move(r));
    }
}

SearchOutcome run_counting(AspectSearch& search, CountSettings& settings, SearchInputs& inputs,
                           const ProgressCallback& progress) {
    if (search.state.running) {
        SearchOutcome busy;
        busy.status = SearchOutcome::Status::Busy;
        return busy;
    }
    // A threshold of "0" is raised to "1".
    if (settings.threshold == "0") settings.threshold = "1";
    int threshold = 0;
    // Non-digits are skipped, so "1a3" reads as 13. Growth stops once the value reaches a million,
    // and an empty field reads as 0.
    for (char c : settings.threshold)
        if (c >= '0' && c <= '9' && threshold < 1000000) threshold = threshold * 10 + (c - '0');
    search.state.stop = false;
    const std::vector<SearchRow> rows = counting_rows(settings, search.chart().transitMode);
    set_counting_mode(search, true);

    // Records: the day's date, the two keys and the aspect text, for each pair in orb.
    const SummerTimeTable* summer = nullptr;
    // These hooks replace is_candidate_day and the passage tracking of scan_days while
    // countingVisitor is set and state.counting is on.
    search.countingCandidate = [](const PreparedRow& row, const SearchDay& today,
                                  const SearchDay&) {
        return is_counting_candidate_day(row, today);
    };
    search.countingVisitor = [&](const PreparedRow& row, const SearchDay& today,
                                 const SearchDay& tomorrow) {
        // A Moon pair counts on the days its angle passes the target or 5° either side of it;
        // the window below 0° is read round the circle (-5 as 355), so it is the same on both
        // sides of a conjunction.
        const bool moon =
            row.firstPoint == SearchPoint::mesic || row.secondPoint == SearchPoint::mesic;
        // Only whether the deviation reaches zero between today's and tomorrow's 0 h matters here;
        // the null table leaves the clock unshifted.
        if (moon && !find_aspect_moment(row, today, tomorrow, row.target, summer) &&
            !find_aspect_moment(row, today, tomorrow, row.target + kCountingOrb, summer) &&
            !find_aspect_moment(row, today, tomorrow, row.target - kCountingOrb, summer))
            return;
        SearchResultRow r;
        r.serialDay = today.serialDay;
        r.date = format_date_text(today.serialDay, search.format());
        // Keys rather than captions, so the counting pass can match them against search_point_key
        // of the rows.
        r.first = search_point_key(row.firstPoint);
        r.second = search_point_key(row.secondPoint);
        r.aspect = row.aspect;
        ++search.state.hits;
        search.results.append(std::move(r));
    };

    // The year field is fixed at one year in counting mode.
    inputs.years = "1";
    // run_search clears the results and the hit count before its day loop; the years field of "1"
    // limits the span to one year.
    SearchOutcome out = search.run_search(rows, inputs, progress);
    // Both hooks are removed before any return, so a later run_search tracks passages again.
    search.countingVisitor = nullptr;
    search.countingCandidate = nullptr;
    if (out.status == SearchOutcome::Status::Stopped || search.state.stop) {
        search.results.clear();
        out.status = SearchOutcome::Status::Stopped;
        return out;
    }
    // With no record in orb the run returns with an empty list and no listed days.
    if (!out.ok() || search.results.empty()) return out;

    // The counting pass: each record of a counted pair and name adds one to its day.
    const int start = *parse_date_text(inputs.startDate, search.format());
    // firstDay is the day before the start date, the first day the search loop reads when the
    // start lies inside the table.
    const int firstDay = start - 1;
    // The day counts cover 365 days from the day before the start date.
    std::vector<int> dayCounts(kCountedDays, 0);
    // Every pair of the rows with every counted name; a pair repeated by several angles enters
    // once.
    std::set<std::tuple<std::string, std::string, std::string>> counted;
    for (const SearchRow& r : rows)
        for (const std::string& name : counted_names(settings))
            counted.emplace(search_point_key(r.first), search_point_key(r.second), name);
    // Each record adds one to its day; records outside the 365 counted days are skipped.
    for (const SearchResultRow& r : search.results.rows()) {
        const long long k = r.serialDay - firstDay;
        if (k < 0 || k >= (long long)dayCounts.size()) continue;
        if (counted.count({r.first, r.second, r.aspect})) ++dayCounts[size_t(k)];
    }
    // The per-pair records are replaced by the listed days.
    search.results.clear();
    list_counted_days(search.results, dayCounts, firstDay, settings, threshold, search.format());
    return out;
}

}  // namespace horalun
