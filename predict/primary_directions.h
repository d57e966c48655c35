// Primary directions: the natal clock time is moved minute by minute until the ascendant or the
// midheaven has turned by N degrees (one degree a year); positions where a house cusp stands in
// an exact aspect are recorded in the table direkce and exported to dir_exp.txt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_calculation.h"
#include "core/progress.h"

namespace horalun {

inline constexpr const char* kDirectionTable = "direkce";
inline constexpr const char* kDirectionExportFile = "dir_exp.txt";
inline constexpr std::string_view kDirectionExportedMessage =
    "Výstup byl exportován do souboru \"dir_exp.txt\"";
inline constexpr std::string_view kDirectionExportFailedMessage =
    "Výstup se nepodařilo zapsat do souboru \"dir_exp.txt\"";

// The longest arc the run measures: the year of a position is read from the angle's distance to
// its start, which is ambiguous beyond 200 degrees (the method takes 360 minus such a distance).
inline constexpr int kMaxDirectionYears = 200;
inline constexpr std::string_view kDirectionShiftLimitMessage =
    "Počáteční posun je počet let od 1 do 200: delší oblouk primární direkce neměří.";
inline constexpr std::string_view kDirectionArcLimitMessage =
    "Dál direkce nevede: oblouk delší než 200° (200 let) primární direkce neměří.";

// Bounds of the searches: rescaling rounds of one shift, minute steps of one automatic run,
// exact aspect lines kept per position, characters of the houses text.
inline constexpr int kShiftIterations = 60;
inline constexpr int kAutoSteps = 1000;
inline constexpr size_t kMaxAspectLines = 15;
inline constexpr size_t kMaxHousesText = 100;
// How long recorded rows may wait for their commit during the automatic stepping.
inline constexpr int kCommitIntervalMs = 1000;

enum class DirectionMethod { Ascendant = 0, Midheaven = 1 };

// What the dialog confirmed.
struct DirectionRequest {
    int outcome = 2;  // 0 ascendant, 1 midheaven, 2 cancelled
    bool forward = true;
    std::int32_t startShift = 10;
    bool useAscDesc = true, useMcIc = true, useOtherHouses = false;
    bool writeAspects = true;
    std::int32_t autoYears = 0;
    bool autoAscForward = false, autoAscBackward = false;
    bool autoIcForward = false, autoIcBackward = false;

    bool anyAutomatic() const {
        return autoAscForward || autoAscBackward || autoIcForward || autoIcBackward;
    }
};

// The run in progress and what the direction bar shows of it.
struct DirectionRun {
    bool active = false;
    bool stopRequested = false;
    std::string savedDate, savedTime, savedLon, savedLat;
    std::string natalDate, natalTime, baseTime;
    double natalAscendant = 0, natalAngle = 0, arc = 0;
    double yearValue = 0, autoStartYear = 0;
    std::int16_t stepCounter = 0, lastRecordedStep = 0;
    bool planetAspectsWasOn = false, houseAspectsWasOn = false;
    std::string housesText;
    std::vector<std::string> aspectLines;

    // The method and direction the bar steps in.
    DirectionMethod method = DirectionMethod::Ascendant;
    bool forward = true;
    // Direction bar: shown, exact-aspect button, "Výstup", "Zastavit".
    bool barVisible = false, exactVisible = false, exportVisible = false, stopVisible = false;
    // A chart calculation failed during the run (bad input, a day off the table).
    bool failed = false;
    // Whether the last shift_angle had to take the nearest position after its bound.
    bool shiftBounded = false;
    // "+" stopped at the longest arc the run measures (kMaxDirectionYears).
    bool limitReached = false;
};

// "Asc.K", "Asc.D", "MC.K", "MC.D".
std::string direction_method_code(DirectionMethod method, bool forward);

// The year value as the direction bar shows it: one decimal or none, the decimal separator of
// `format`, no thousands separator ("1975,9").
std::string direction_year_text(double yearValue, const TextFormat& format);
// The day a year value stands for, counted from the birth date: the birthday of the whole years
// of the arc, then the tenths as parts of a year ("24.4.1966" and 1975.9 give "18.3.1976").
// Empty when the birth date does not read or the value lies before the birth year.
std::string direction_due_date(std::string_view birthDate, double yearValue,
                               const TextFormat& format);

// The run's logic on a chart session, as the main window drives it: it moves the natal clock
// minute by minute, computes each position's chart from values and reads its angles and aspect
// lines; the main window shows the position a command ends on.
class PrimaryDirections {
  public:
    // Opens a cursor on direkce of the session's database (TableError when it is missing).
    explicit PrimaryDirections(ChartSession& session);

    DirectionRequest request;
    DirectionRun run;
    // Called once before each automatic step; false stops the run (as "Zastavit").
    ProgressCallback progress;

    // Starts a run for `request` from the natal chart last computed; false when the dialog was
    // cancelled, the shift is 0 or the chart could not be computed (the inputs are then put
    // back as they were).
    bool start(const DirectionRequest& request);
    // "+" and "-": one minute in or against the run's direction.
    void plus();
    void minus();
    // Cancels an active run; leaves the inputs as the run left them.
    void cancel();
    // "Zrušit p.d.": cancels and puts the natal inputs back, then computes the chart.
    void cancel_and_restore();

    // Moves the angle of `method` by `degrees` in the direction (exposed for the tests).
    void shift_angle(double degrees, DirectionMethod method, bool forward);

    // Year of the main window's date text.
    int chart_year() const;
    // Year of the birth date the run started from (the date text may have passed New Year's
    // midnight while the clock was shifted, or carry a two-digit year).
    int birth_year() const;
    double angle(DirectionMethod method) const;

    // On the aspect lines of the last calculation: whether a counted cusp has an exact aspect
    // (shows "Výstup"), and the houses text with the counted lines of the position.
    bool exact_test();
    // Whether the request counts the exact aspects of house k (1..12).
    bool counted_house(int k) const;
    void build_houses();

  private:
    // The chart of the current clock; false (with the message given) when it cannot be computed.
    bool compute();
    // The clock one minute on or back, across midnight.
    void step(bool forward);
    Moment standard_moment() const;
    // The aspect lines of the current position.
    const std::vector<AspectLine>& aspect_lines() const;
    // Shows the current position's chart in the main window.
    void present();
    // "+" without showing the position.
    void step_ahead();
    // shift_angle without showing the position.
    void shift(double degrees, DirectionMethod method, bool forward);
    // One minute ahead or back along the run with the exact-aspect test and the year of the new
    // position; false when the step or the chart failed. Returns the exact-aspect test in `exact`.
    bool move(bool ahead, bool& exact);
    // The arc from natalAngle, taken as the reading of the angle nearest to `reference` (the
    // previous arc): a minute moves an angle by far less than a degree.
    void track_arc(double reference);
    void commit_if_due(bool force);
    void base_shift();
    void show_direction(DirectionMethod method, bool forward);
    void automatic_stepping();
    // The row of the current position: the counted exact lines whose passage lies nearest this
    // minute, with the year of the first one's exact arc; false when there is none.
    bool nearest_passages(double& year, std::string& houses, std::vector<std::string>& lines);
    void record_row(double year, const std::string& houses, const std::vector<std::string>& lines);

    ChartSession& session_;
    Cursor table_;
    ChartRequest chartRequest_;         // the natal place and options of the run
    ShownClock clock_;                  // the position: the natal clock moved
    std::optional<ChartResult> chart_;  // the chart of the position
    // The signed arc of the current position (negative behind the shift's start).
    double trackedArc_ = 0;
    // The automatic stepping's open transaction and when it last committed.
    std::unique_ptr<WriteBatch> batch_;
    long long batchStartMs_ = 0;
};

// An aspect line with a house cusp first, deviating by less than ten arc-minutes: the house
// number (1..12), else 0.
int exact_house(const AspectLine& line);

// Writes the rows of direkce in year order to dir_exp.txt in `folder`; false when the file could
// not be written.
bool write_direction_export(const std::shared_ptr<Database>& db, const std::string& folder);
// The lines of the export (UTF-8), for the windows and the command line.
std::vector<std::string> direction_export_lines(const std::shared_ptr<Database>& db);

// One row of direkce with the day its year stands for.
struct DirectionRow {
    std::string method, yearText, dueDate, houses, aspects;
    double year = 0;
};
// The rows of direkce in year order; the due dates counted from `birthDate`.
std::vector<DirectionRow> direction_rows(const std::shared_ptr<Database>& db,
                                         std::string_view birthDate);

}  // namespace horalun
