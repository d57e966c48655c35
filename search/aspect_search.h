// The aspect date search: over a span of years, the days and local clock times at which the
// angle between two points reaches a given value, read day by day from the ephemeris.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_state.h"
#include "core/ephemeris.h"
#include "core/progress.h"
#include "data/table_store.h"
#include "search/search_points.h"

namespace horalun {

// The last day a search may examine: 31.12.2199.
inline constexpr int kSearchEndDate = 109574;

inline constexpr std::string_view kSearchBadDateMessage = "Nesprávný formát datumu !";
inline constexpr std::string_view kSearchBadYearsMessage = "Nesprávně zadaný počet let !";
inline constexpr std::string_view kSearchSamePointsMessage =
    "Dvě zadané planety nesmí být stejné, nejedná se o tranzity!";
inline constexpr std::string_view kSearchBothNodesMessage =
    "Mezi oběma uzly je vždy stejný úhel, vymažte tuto kombinaci z výpočtu!";
// The last year a search may reach, as the messages about the span name it.
inline constexpr int kSearchLastYear = 2199;

// "Počáteční datum 1.1.2200 leží za koncem tabulky efemerid; hledat lze nejdéle do konce roku
// 2199." for a start after the last day.
std::string search_start_after_table_message(std::string_view startText);
// The span from the start runs past the last day: names the last year and the most years allowed.
std::string search_span_after_table_message(int allowedYears);
// A row names the South Node or the Part of Fortune while the chart does not show it.
std::string search_hidden_point_message(std::string_view caption);

// One line of the result list: six texts, plus the date as a serial day.
struct SearchResultRow {
    std::string date, first, second, aspect, time, signs;
    int serialDay = 0;
    int clockMinutes = 0;  // the local clock of the time column, hour * 60 + minute
    std::string ut;        // the exact moment, "1980-12-31T21:24:17Z"
    std::array<std::string, 6> cells() const { return {date, first, second, aspect, time, signs}; }
};

// The result list as the window shows it.
class SearchResultList {
  public:
    static constexpr std::array<std::string_view, 6> kHeaders = {
        "datum", "1. planeta", "2. planeta", "úhel / aspekt", "čas aspektu", "znamení"};
    std::array<std::string, 6> headers{std::string(kHeaders[0]), std::string(kHeaders[1]),
                                       std::string(kHeaders[2]), std::string(kHeaders[3]),
                                       std::string(kHeaders[4]), std::string(kHeaders[5])};

    const std::vector<SearchResultRow>& rows() const { return rows_; }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // "Vymazat všechno" of the results and "Prohlížet horoskop" are enabled while this holds.
    bool has_results() const { return !rows_.empty(); }
    void clear();
    // Inserts the row after every row of the same or an earlier local date and clock, so that
    // the list stays in date order whatever order the rows are found in.
    void append(SearchResultRow row);
    // Where the last append put its row.
    size_t last_inserted() const { return lastInserted_; }
    // Reorders the rows (stable), as a click on a column title of the window's grid does.
    void sort(const std::function<bool(const SearchResultRow&, const SearchResultRow&)>& less);
    // Called after every change, for a view bound to the list.
    std::function<void()> changed;

  private:
    std::vector<SearchResultRow> rows_;
    size_t lastInserted_ = 0;
};

// The result list as text: the header line and one line per row, the six columns separated by
// tabs, each line ended by "\n".
std::string results_as_text(const SearchResultList& list);

// The window's own state, without its widgets.
struct SearchWindowState {
    int combinationIndex = 0;  // last used line of the combination list
    int resultIndex = 0;       // last used line of the result list
    bool stop = false;
    bool browse = false;
    bool counting = false;
    bool fixedPosition = false;  // the row being evaluated has the second point "Pozice"
    bool firstTick = true;
    int hits = 0;          // events found in the current run, duplicates included
    bool running = false;  // a run is going on: no second run, no change of the lists
};

// What the search needs of the chart last computed and of the settings record.
struct SearchChart {
    bool transitMode = false;
    PointMap<double> natalLon;
    std::array<double, 13> cusp{};
    SearchOrbs orbs{};
    bool summerTime = true;  // nast_letni_cas is not "1"
    // Whether the main window shows the South Node and the Part of Fortune: a row may name them
    // only then.
    bool southNodeShown = true;
    bool fortuneShown = true;
    static SearchChart from(const ChartState& state);
};

// The periods of letnicasy as intervals of Central European standard time: a summer period
// puts the clock one hour ahead, a winter period one hour behind.
class SummerTimeTable {
  public:
    struct Period {
        long long from = 0, to = 0;  // minutes from serial day 0, standard time, [from, to)
        int shiftHours = 0;          // +1 summer, -1 winter
    };
    SummerTimeTable() = default;
    // Reads every row of letnicasy; rows split at a year end are joined again.
    explicit SummerTimeTable(Cursor& letnicasy);
    const std::vector<Period>& periods() const { return periods_; }

  private:
    std::vector<Period> periods_;
};

// +1 when the standard-time moment lies in a summer period, -1 in a winter period, else 0.
int summer_time_applies(const SummerTimeTable& table, int serialDay, int hour, int minute);

// The bodies of one ephemeris row at 0 h UT, in kEphemerisBodies order.
using SearchDay = StreamDay;

// Where a point's longitude comes from: an ephemeris column, or a fixed value.
struct PointSource {
    int slot = -1;  // kEphemerisBodies index, -1 for a fixed point
    bool southNode = false;
    double fixed = 0;
    double at(const SearchDay& day) const;
    double speed(const SearchDay& day) const { return slot < 0 ? 0 : day.speed[size_t(slot)]; }
};

// A search row ready for the day loop.
struct PreparedRow {
    SearchPoint firstPoint = SearchPoint::slunce, secondPoint = SearchPoint::mesic;
    std::string_view firstCaption, secondCaption;  // as the results write them
    std::string aspect;                            // the aspect column of its results
    PointSource first, second;
    double bound = 0;   // W, degrees per day
    double target = 0;  // T, reduced into 0..360
    bool fixedPosition = false;
};

// nullopt for a row whose first point is "Pozice".
std::optional<PreparedRow> prepare_row(const SearchRow& row, const SearchChart& chart);

// Whether the event may fall on this day, from the day's own positions.
bool is_candidate_day(const PreparedRow& row, const SearchDay& today, const SearchDay& tomorrow);

// The sign index (0 Beran .. 11 Ryby) of a point moving from l0 to l1 during the day, m minutes
// after 0 h UT.
int sign_at_minute(double l0, double l1, double m);

// The signed deviation of the row's angle from `target` (from 0 for a fixed-position row) at 0 h
// UT of `day`, in (-180, 180]; a deviation within a hair of 0 is exactly 0. Computed from the
// day's own positions only, so that a day boundary gives the same value from either side.
double row_deviation(const PreparedRow& row, const SearchDay& day, double target);

// The minute (0 <= m < 1440) at which the deviation changes its sign between two day boundaries,
// nullopt when it keeps its sign or passes through the opposite point (±180) instead of 0.
std::optional<double> sign_change_minute(double d0, double d1);

// 0 when the angle at minute m misses the target, 1 when it meets it, 2 when a fixed-position
// row meets 0 only.
int check_moment(double a0, double dailyChange, bool decreasing, double m, double target,
                 bool fixedPosition);

struct FoundMoment {
    int serialDay = 0;  // local date, after the carries and the summer-time shift
    int hour = 0, minute = 0;
    std::string signs;
    double minuteUt = 0;  // minutes after 0 h UT of the examined day
    double utSerial = 0;  // the moment itself, serial days of Universal Time
};

// The times (fractions of the day after 0 h UT) at which the row's angle passes its target
// during a day whose both ends carry exact values: the changes of sign of the deviation on the
// cubic motion of both points.
std::vector<double> exact_passages(const PreparedRow& row, const SearchDay& today,
                                   const SearchDay& tomorrow);
// The local clock of the moment f (0..1) of a day after its 0 h UT: rounded to the nearest
// minute, then the Central European clock with its summer time (none when `summer` is null).
// The signs are left empty.
FoundMoment clock_moment(int serialDay, double f, const SummerTimeTable* summer);
// The local moment and signs of such a passage: the exact time rounded to the nearest minute,
// then the Central European clock with its summer time. `summer` may be null.
FoundMoment exact_moment_at(const PreparedRow& row, const SearchDay& today,
                            const SearchDay& tomorrow, double f, const SummerTimeTable* summer);

// The local moment, signs and clock of minute m after 0 h UT of `today`. `summer` may be null
// (no summer-time shift).
FoundMoment moment_at(const PreparedRow& row, const SearchDay& today, const SearchDay& tomorrow,
                      double m, const SummerTimeTable* summer);

// The local moment within the examined day at which the row's angle reaches `target`, looking at
// this day alone: a change of sign of the deviation during the day, or a deviation of 0 at its
// start. The date search itself follows each row across days (passages, not touches).
std::optional<FoundMoment> find_aspect_moment(const PreparedRow& row, const SearchDay& today,
                                              const SearchDay& tomorrow, double target,
                                              const SummerTimeTable* summer);

// "13:0", "13:07", "7:5" is never written: minutes 1..9 get a leading zero, 0 stays single.
std::string format_result_time(int hour, int minute);

// The inputs of a run, as the window's edit fields hold them; a run may rewrite them.
struct SearchInputs {
    std::string startDate;   // Edit1
    std::string years;       // Edit3
    bool filter = false;     // "Filtrovat duplicitní výsledky"
    std::string filterDays;  // Edit4
};

struct SearchOutcome {
    enum class Status {
        Done,
        Stopped,
        BadDate,
        BadYears,
        SamePoints,
        BothNodes,
        Busy,
        OutsideTable,
        HiddenPoint
    };
    Status status = Status::Done;
    std::string message;  // the Czech message to show, empty when none
    int row = -1;         // the combination row to select
    int hits = 0;
    bool ok() const { return status == Status::Done || status == Status::Stopped; }
};

// The largest year count a search from this start date may run.
int year_bound(int startSerial);

// The natal-mode checks of the rows; nullopt when every row passes.
std::optional<SearchOutcome> check_combination_rows(const std::vector<SearchRow>& rows);
// A row naming the South Node or the Part of Fortune that the chart does not show; nullopt
// when every row passes.
std::optional<SearchOutcome> check_shown_points(const std::vector<SearchRow>& rows,
                                                const SearchChart& chart);
// The start date and year count against the table: nullopt when the span lies in it.
std::optional<SearchOutcome> check_search_span(int startSerial, long long years,
                                               std::string_view startText);

class AspectSearch {
  public:
    // Opens the window's cursors on efemeris and letnicasy of `db`.
    AspectSearch(std::shared_ptr<Database> db, SearchChart chart);
    ~AspectSearch();

    SearchWindowState state;
    SearchResultList results;
    const SearchChart& chart() const { return chart_; }
    const SummerTimeTable& summer_times() const { return summer_; }
    const TextFormat& format() const;

    // "&Výpočet aspektu": clears the results, checks the inputs and runs the day loop.
    SearchOutcome run_search(const std::vector<SearchRow>& rows, SearchInputs& inputs,
                             const ProgressCallback& progress = {});

    // In counting mode the day loop hands each candidate row to this instead of the search.
    using RowVisitor = std::function<void(const PreparedRow& row, const SearchDay& today,
                                          const SearchDay& tomorrow)>;
    RowVisitor countingVisitor;
    // The candidate test of counting mode (the normal test when empty).
    std::function<bool(const PreparedRow&, const SearchDay&, const SearchDay&)> countingCandidate;

    // The day loop over the days firstDay..lastDay that have a next row (formerly named
    // hlavni_telo); false when stopped.
    bool scan_days(const std::vector<PreparedRow>& rows, int firstDay, int lastDay,
                   const ProgressCallback& progress);

    // Whether the result list already holds the pair within `days` days of this date.
    bool checkni_exist(int serialDay, std::string_view first, std::string_view second,
                       int days) const;

  private:
    void add_result(const PreparedRow& row, const FoundMoment& found);
    // The serial day of the table's first row, nullopt for an empty table.
    std::optional<int> first_table_day();

    std::shared_ptr<Database> db_;
    SearchChart chart_;
    Cursor ephemeris_;
    SummerTimeTable summer_;
    bool filter_ = false;
    int filterDays_ = 0;
};

}  // namespace horalun
