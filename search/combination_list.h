// The search window's combination list as a model: the two point lists, the angle field, the
// insert commands with their checks and messages, deleting, and which controls are enabled.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_state.h"
#include "core/prompter.h"
#include "search/combination_row.h"

namespace horalun {

inline constexpr std::string_view kEqualPointsMessage =
    "Dvě zadané planety nesmí být stejné, nejedná se o tranzity!";
inline constexpr std::string_view kSelectLineMessage = "Vyberte řádku";
inline constexpr std::string_view kBadSpreadMessage = "Nesprávně zadaný rozptyl !";

// A refused command: the text, how it is shown (Confirmation: the box with a question mark and
// OK; Information: a plain message) and which input takes the focus.
struct ListMessage {
    enum class Focus { None, Angle, Spread };
    std::string text;
    MessageKind kind = MessageKind::Information;
    Focus focus = Focus::None;
};

// The body commands in button order, "Vložit aspekty Slunce" to "Vložit aspekty J. Uzlu".
enum class BodyCommand {
    Slunce,
    Mesic,
    Merkur,
    Venuse,
    Mars,
    Jupiter,
    Saturn,
    Uran,
    Neptun,
    Pluto,
    Lilith,
    Chiron,
    SeverniUzel,
    JizniUzel,
};

enum class ClassicalAspect { Konjunkce, Opozice, Trigon, Sextil, Kvadratura };

// Which controls of the insert panel are enabled, and which are shown.
struct ListControls {
    bool search = false;      // "&Výpočet aspektu"
    bool deleteLine = false;  // "Vymazat řádku"
    bool deleteAll = false;   // "Vymazat všechno" of the list
    bool classicalInsert = true;
    bool classicalBoxes = true;
    // Off in the counting mode: the point lists, the angle field, "Vložit pro výpočet", the body
    // commands, "Vložit všechny aspekty", the "Vše" boxes, "Vkládat standardní aspekty" and the
    // lunation commands.
    bool manualInserts = true;

    bool everythingBoxesShown = true;   // natal mode
    bool standardAspectsShown = false;  // transit mode
    bool southNodeCommandShown = false;
    bool lunationsShown = true;  // natal mode
};

class CombinationList {
  public:
    // Keeps the natal and transit longitudes and the cusps of `chart`: the window reads the chart
    // as it was when it opened.
    CombinationList(const ChartState& chart, bool transitMode, bool southNodeShown,
                    bool fortuneShown);

    bool transitMode() const { return transitMode_; }

    // The two point lists and their selected captions.
    const std::vector<std::string>& first_points() const { return firstPoints_; }
    const std::vector<std::string>& second_points() const { return secondPoints_; }
    const std::string& first() const { return first_; }
    const std::string& second() const { return second_; }
    // A change of a list runs the angle pre-fill (and, for the second list, the enabling by
    // "Pozice"). A caption the list does not hold is refused with false.
    bool select_first(std::string_view caption);
    bool select_second(std::string_view caption);
    // The first timer tick after the window's creation: the pre-fill and the enabling.
    void first_tick();

    const std::string& angle_text() const { return angleText_; }
    void set_angle_text(std::string text) { angleText_ = std::move(text); }
    const std::string& spread_text() const { return spreadText_; }
    void set_spread_text(std::string text) { spreadText_ = std::move(text); }
    bool classical(ClassicalAspect a) const { return classical_[size_t(a)]; }
    void set_classical(ClassicalAspect a, bool checked);
    // The "Vše" box beside a body command (Měsíc to Chiron).
    bool everything(BodyCommand c) const;
    void set_everything(BodyCommand c, bool checked);
    bool standard_aspects() const { return standardAspects_; }
    void set_standard_aspects(bool checked) { standardAspects_ = checked; }

    // The grid: at least one line; the index of the last used line.
    const std::vector<CombinationRow>& lines() const { return lines_; }
    int last_index() const { return lastIndex_; }
    // The filled lines as the grid shows them.
    std::vector<CombinationRow> rows() const;
    // The filled lines as typed rows, what a search runs on: each line is read once, when it is
    // inserted.
    std::vector<SearchRow> search_rows() const;
    const ListControls& controls() const { return controls_; }

    // Appends a line; an empty first line is filled in place. Enables nothing.
    void vloz_radek(std::string first, std::string second, std::string angle);
    // Appends a typed row, shown with its points' captions and its angle text.
    void vloz_radek(const SearchRow& row);
    // Enables "&Výpočet aspektu", "Vymazat řádku" and "Vymazat všechno", as every insert does.
    void enable_list_commands();
    // The angle from the first point to the second into the angle field.
    void spocti_uhel();

    // "Vložit pro výpočet". The angle field gains ":0" when it has no ":".
    std::optional<ListMessage> insert_single();
    // "Vložit klasické asp.": the checked classical angles, each followed by its spread pairs.
    std::optional<ListMessage> insert_classical();
    // "Vložit aspekty …" of one body, by mode.
    void insert_body(BodyCommand command);
    // "Vložit všechny aspekty": the twelve body commands from Slunce to Chiron.
    void insert_all();
    // The eight standard angles from `caption` to every body.
    void major_klasik_all(std::string_view caption);
    // Every pair of the aspect counts with every angle of the kind (harmonious: trine and
    // sextile; otherwise square and opposition), conjunctions on request.
    void append_counting_rows(bool harmonious, bool conjunctions);

    // "Vymazat řádku" on the selected line (below 0: none selected).
    std::optional<ListMessage> delete_line(int selected);
    // "Vymazat všechno": one empty line, index 0, the three list commands disabled.
    void delete_all();

    // The counting mode: clears the list and turns the manual inserts off or back on.
    void set_counting_mode(bool on);
    // While a search runs, the list does not change: every changing operation does nothing.
    void set_running(bool running) { running_ = running; }
    bool running() const { return running_; }

  private:
    double natal_value(std::string_view caption) const;
    double second_value(std::string_view caption) const;
    void put_line(CombinationRow line, std::optional<SearchRow> row);
    void update_classical_enabling();
    void insert_natal_body(BodyCommand command);
    void insert_transit_body(BodyCommand command);

    PointMap<double> natalLon_;
    PointMap<double> transitLon_;
    std::array<double, 13> cusp_{};
    bool transitMode_;
    bool southNodeShown_;

    std::vector<std::string> firstPoints_;
    std::vector<std::string> secondPoints_;
    std::string first_;
    std::string second_;
    std::string angleText_ = "0:0";
    std::string spreadText_ = "0";
    std::array<bool, 5> classical_{true, true, true, true, true};
    std::array<bool, 11> everything_{};
    bool standardAspects_ = true;
    bool counting_ = false;
    bool running_ = false;

    std::vector<CombinationRow> lines_{CombinationRow{}};
    // The typed row of each line; empty for the empty line and for a line that does not read.
    std::vector<std::optional<SearchRow>> searchRows_{std::nullopt};
    int lastIndex_ = 0;
    ListControls controls_;
};

}  // namespace horalun
