// The main window's chart calculation: an adapter that checks the texts of the inputs, decides
// the summer time, builds a ChartRequest, has compute_chart (core/chart.h) compute it and shows
// the result in ChartState, the panels, uhly_prvku.txt and aspekty.txt. ChartSession holds what
// the windows keep between calculations: the open tables, the chart on screen, the inputs and
// the prompter.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/aspects.h"
#include "core/chart.h"
#include "core/chart_panels.h"
#include "core/chart_state.h"
#include "core/clock_reading.h"
#include "core/degree_meanings.h"
#include "core/ephemeris.h"
#include "core/main_inputs.h"
#include "core/main_window_state.h"
#include "core/prompter.h"
#include "data/table_store.h"
#include "data/text_file.h"
#include "data/text_format.h"

namespace horalun {

class Atlas;

inline constexpr const char* kAspectsFile = "aspekty.txt";

class ChartSession {
  public:
    // Opens the cursors on the tables of `db` and reads the settings the calculation mirrors
    // (summer-time mode, night formula, glyph spacing). Throws TableError for a missing table.
    ChartSession(std::shared_ptr<Database> db, Prompter& prompter, std::string workDir = ".");

    std::shared_ptr<Database> db;
    EphemerisReader ephemeris;  // the days of both charts
    Cursor settings;            // nastaveni_aspektu
    Cursor summerTimes;         // letnicasy
    Cursor degreeTexts;         // stup_txt
    DegreeMeaningTable meanings;
    // The world atlas once the towns window has read it, kept for the next opening.
    std::shared_ptr<const Atlas> atlas;

    ChartState state;
    MainInputs inputs{state};
    MainWindowState window;
    ChartPanels panels;
    Prompter& prompter;
    std::string workDir;  // where aspekty.txt and uhly_prvku.txt are written
    TextFormat format;    // the separators of dates and numbers, shared with the data file

    // Uses `f` for the numbers and dates of the calculation and of the data file's fields.
    void set_format(const TextFormat& f);

    // What the last successful calculation wrote, for the command line.
    std::vector<AspectLine> aspectLines;
    std::vector<DegreeMeaning> degreeMeanings;
    // The moments the last successful calculation computed (after the summer-time shifts); no
    // transit moment when the second chart was off or its day is missing from the table.
    Moment natalMoment;
    std::optional<Moment> transitMoment;
    // How the last successful calculation read the natal and the second chart's clock.
    ClockUse natalClock;
    std::optional<ClockUse> transitClock;
    // A clock that its zone repeated or skipped: asked about (the windows), or read by these
    // answers (natal, second chart: true the summer-time reading); without an answer and
    // without asking it is refused.
    bool askClockReadings = true;
    std::array<std::optional<bool>, 2> summerReading{};
    // Text files the last calculation could not write (the windows ignore them, as every text
    // file is written without error reports; the command line fails on them).
    std::vector<std::string> unwrittenFiles;

    // Repaints the chart wheel at the end of a calculation (unless silentCalculation).
    std::function<void()> redrawWheel;

    // What the chart on screen is: the chart of the inputs, or one made of the natal and the
    // partner chart. A calculation of the inputs sets it back.
    enum class Shown { Inputs, Davison, Composite, SolarArc };
    Shown shown = Shown::Inputs;
    std::string shownCaption;  // what the chart on screen is; empty for the chart of the inputs

    // Reads the summer-time mode, the night-formula switch, the orbs and the minor aspects'
    // switch from the settings record.
    void read_settings();
};

struct CalculationResult {
    enum class Status {
        Done,
        Busy,          // a calculation was already running: nothing done
        Invalid,       // an input failed validation (message shown)
        DateOffTable,  // the summer-time shift moved the date off the table: nothing computed
        Failed,        // Placidus has no solution, the settings do not convert, ...
    };
    Status status = Status::Done;
    InputField focus = InputField::None;
    bool ok() const { return status == Status::Done; }
};

// The options of the chart the main window's switches and the settings record describe (the
// orbs, the minor ones too, are read from the settings now; the minor aspects' switch is the
// state's).
ChartOptions chart_options(ChartSession& session);

// The place of a longitude and a latitude text that passed validation.
ChartPlace place_of(std::string_view lonText, std::string_view latText);
// The natal or the second chart's place in the main inputs.
ChartPlace input_place(const MainInputs& inputs, bool second);

// The natal clock the main window shows for a chart computed from values.
struct ShownClock {
    int serialDay = 0;
    int clockSeconds = 0;
    bool summer = false, winter = false;
    std::string timeText;  // the clock as the inputs show it; "H:M" of clockSeconds when empty
};

// Shows a chart computed from values as the main window's chart, as a calculation of its inputs
// would leave it: the natal date, time and summer and winter marks take `clock` (settled), and
// the chart state, the panels and the text files take the result.
void show_natal_chart(ChartSession& session, const ChartResult& result, const ShownClock& clock);

// Shows a chart made of other charts (a composite) as the main window's chart: the chart state,
// the panels and the text files take the result; the inputs stay as they are.
void show_combined_chart(ChartSession& session, const ChartResult& result);

inline constexpr std::string_view kDavisonCaption =
    "Davisonův horoskop (střed času a místa obou narození)";
inline constexpr std::string_view kCompositeCaption =
    "Složený horoskop (středy dvojic bodů obou horoskopů)";

// One whole chart calculation. On any failure the chart, the panels, the inputs and the files
// stay as they were, and `calculating` is cleared.
CalculationResult calculate_chart(ChartSession& session);

}  // namespace horalun
