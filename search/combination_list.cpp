/*
 * Keeps the search window's combination list as plain state. The constructor fixes the two point
 * lists by mode. Selecting points refills the angle field through spocti_uhel. Each insert command
 * checks its inputs and appends lines through vloz_radek and put_line, which keep lines_ and
 * searchRows_ the same length so one grid index names both. Each changing operation returns early
 * while running_ is set, so a running search sees a fixed list. The controls_ flags follow the
 * list: inserts enable the list commands, and deleting or the counting mode disables them.
 */
#include "search/combination_list.h"

#include <algorithm>
#include <charconv>

#include "search/search_points.h"

namespace horalun {

namespace {

// Captions of the body commands, in button order.
constexpr std::array<std::string_view, 14> kCommandCaptions = {
    "Slunce", "Měsíc",  "Merkur", "Venuše", "Mars",   "Jupiter",      "Saturn",
    "Uran",   "Neptun", "Pluto",  "Lilith", "Chiron", "Severní Uzel", "Jižní Uzel"};

// The order in which the body commands and major_klasik_all walk the other bodies.
constexpr std::array<std::string_view, 13> kRowOrder = {
    "Slunce", "Měsíc",  "Merkur", "Venuše", "Mars",   "Jupiter",     "Saturn",
    "Uran",   "Neptun", "Pluto",  "Chiron", "Lilith", "Severní Uzel"};

// The thirteen bodies of the point lists and of the aspect counts.
constexpr std::array<std::string_view, 13> kListBodies = {
    "Slunce", "Měsíc",  "Merkur", "Venuše", "Mars",   "Jupiter",     "Saturn",
    "Uran",   "Neptun", "Pluto",  "Lilith", "Chiron", "Severní Uzel"};

constexpr std::string_view kSouthNode = "Jižní Uzel";
constexpr std::string_view kNorthNode = "Severní Uzel";
constexpr std::string_view kFortune = "Bod štěstí";
constexpr std::string_view kPosition = "Pozice";

constexpr std::array<std::string_view, 8> kStandardAngles = {"0:0",   "180:0", "90:0", "270:0",
                                                             "120:0", "240:0", "60:0", "300:0"};

// The base angles of the classical boxes, in the order of ClassicalAspect.
const std::array<std::vector<int>, 5> kClassicalAngles = {
    {{0}, {180}, {120, 240}, {60, 300}, {90, 270}}};

// The button index of a body caption, or -1 for the nodes (which have no "Vše" box and never
// count as coming before another body).
int button_index(std::string_view caption) {
    // Only the first twelve captions, Slunce to Chiron, are searched, so both node captions fall
    // through to -1.
    for (int i = 0; i < 12; ++i)
        if (kCommandCaptions[size_t(i)] == caption) return i;
    return -1;
}

// A half-degree step written as "359:30" / "1:0".
std::string half_degree_text(int halfDegrees) {
    // Wraps any step count into 0..719 before splitting it into degrees and a half: -1 gives 719,
    // written "359:30"; 2 gives "1:0".
    halfDegrees = ((halfDegrees % 720) + 720) % 720;
    return std::to_string(halfDegrees / 2) + (halfDegrees % 2 ? ":30" : ":0");
}

// The spread field as an integer (an optional sign and digits); spreads above 99 would only
// repeat the ±4° pair and are refused with the non-integers.
std::optional<int> parse_spread(std::string_view text) {
    // One leading "+" is dropped because from_chars takes only "-". An empty text, trailing
    // characters or a failed parse give nullopt, and a negative value passes on to a step loop
    // that then runs no steps.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (n > 99) return std::nullopt;
    return n;
}

ListMessage angle_message(std::string_view text) {
    return {std::string(text), MessageKind::Confirmation, ListMessage::Focus::Angle};
}
ListMessage equal_points_message() {
    return {std::string(kEqualPointsMessage), MessageKind::Information, ListMessage::Focus::None};
}

}  // namespace

// Both lists start with the thirteen bodies. Transit mode adds the fortune point and the south
// node to the first list only. Natal mode adds the south node and then "Pozice" to the second. The
// twelve houses go to the first list in transit mode and to the second in natal mode.
CombinationList::CombinationList(const ChartState& chart, bool transitMode, bool southNodeShown,
                                 bool fortuneShown)
    : natalLon_(chart.natalLon),
      transitLon_(chart.transitLon),
      cusp_(chart.cusp),
      transitMode_(transitMode),
      southNodeShown_(southNodeShown) {
    for (std::string_view b : kListBodies) {
        firstPoints_.emplace_back(b);
        secondPoints_.emplace_back(b);
    }
    if (transitMode && fortuneShown) firstPoints_.emplace_back(kFortune);
    if (southNodeShown) {
        firstPoints_.emplace_back(kSouthNode);
        if (!transitMode) secondPoints_.emplace_back(kSouthNode);
    }
    auto& houses = transitMode ? firstPoints_ : secondPoints_;
    for (int h = 1; h <= 12; ++h) houses.push_back(std::to_string(h) + ". dům");
    if (!transitMode) secondPoints_.emplace_back(kPosition);
    first_ = firstPoints_[0];
    // Natal mode starts the second list on its second entry, so the default pair is not two equal
    // points, which insert_single and insert_classical refuse in that mode.
    second_ = secondPoints_[transitMode ? 0 : 1];

    controls_.everythingBoxesShown = !transitMode;
    controls_.standardAspectsShown = transitMode;
    controls_.southNodeCommandShown = southNodeShown;
    controls_.lunationsShown = !transitMode;
}

bool CombinationList::select_first(std::string_view caption) {
    if (std::find(firstPoints_.begin(), firstPoints_.end(), caption) == firstPoints_.end())
        return false;
    first_ = caption;
    spocti_uhel();
    return true;
}

bool CombinationList::select_second(std::string_view caption) {
    if (std::find(secondPoints_.begin(), secondPoints_.end(), caption) == secondPoints_.end())
        return false;
    second_ = caption;
    spocti_uhel();
    update_classical_enabling();
    return true;
}

void CombinationList::first_tick() {
    spocti_uhel();
    update_classical_enabling();
}

void CombinationList::set_classical(ClassicalAspect a, bool checked) {
    classical_[size_t(a)] = checked;
    update_classical_enabling();
}

// Commands 1 to 11 (Měsíc to Chiron) map onto everything_[0..10]; Slunce and both nodes always
// read false and ignore a set.
bool CombinationList::everything(BodyCommand c) const {
    const int i = int(c);
    return i >= 1 && i <= 11 && everything_[size_t(i - 1)];
}

void CombinationList::set_everything(BodyCommand c, bool checked) {
    const int i = int(c);
    if (i >= 1 && i <= 11) everything_[size_t(i - 1)] = checked;
}

void CombinationList::update_classical_enabling() {
    // "Pozice" has no longitude to aim a classical angle at, so it closes the classical boxes, as
    // does the counting mode; the insert also needs at least one checked box.
    const bool open = !counting_ && second_ != kPosition;
    controls_.classicalBoxes = open;
    controls_.classicalInsert =
        open && std::any_of(classical_.begin(), classical_.end(), [](bool b) { return b; });
}

std::vector<CombinationRow> CombinationList::rows() const {
    std::vector<CombinationRow> out;
    for (const CombinationRow& r : lines_)
        if (!r.first.empty()) out.push_back(r);
    return out;
}

std::vector<SearchRow> CombinationList::search_rows() const {
    std::vector<SearchRow> out;
    for (const std::optional<SearchRow>& r : searchRows_)
        if (r) out.push_back(*r);
    return out;
}

// lastIndex_ marks the last used line. If that line is filled, a new line is appended; the empty
// placeholder is overwritten in place. The typed row goes to the same index.
void CombinationList::put_line(CombinationRow line, std::optional<SearchRow> row) {
    if (running_) return;
    if (!lines_[size_t(lastIndex_)].first.empty()) {
        lines_.emplace_back();
        searchRows_.emplace_back();
        lastIndex_ = int(lines_.size()) - 1;
    }
    lines_[size_t(lastIndex_)] = std::move(line);
    searchRows_[size_t(lastIndex_)] = std::move(row);
}

void CombinationList::vloz_radek(std::string first, std::string second, std::string angle) {
    CombinationRow line{std::move(first), std::move(second), std::move(angle)};
    // The line is read here, once; a line that does not read is still shown but has no typed row,
    // so search_rows skips it.
    std::optional<SearchRow> row = read_combination_row(line).row;
    put_line(std::move(line), std::move(row));
}

void CombinationList::vloz_radek(const SearchRow& row) {
    put_line(combination_row_text(row), row);
}

void CombinationList::enable_list_commands() {
    if (running_) return;
    controls_.search = controls_.deleteLine = controls_.deleteAll = true;
}

namespace {

// A caption's longitude: a house's natal cusp or the point's value in `lon`; 0 for "Pozice".
double caption_value(std::string_view caption, const std::array<double, 13>& cusp,
                     const PointMap<double>& lon) {
    // Unknown captions and "Pozice" give 0; house h reads cusp[h], so index 0 of the cusps is
    // never read here.
    const auto point = search_point_from_caption(caption);
    if (!point) return 0;
    if (const int h = search_point_house(*point)) return cusp[size_t(h)];
    if (const auto k = search_point_chart_key(*point)) return lon[*k];
    return 0;
}

}  // namespace

double CombinationList::natal_value(std::string_view caption) const {
    return caption_value(caption, cusp_, natalLon_);
}

// A house is always the natal cusp; a body is natal in natal mode and transiting in transit mode.
double CombinationList::second_value(std::string_view caption) const {
    return caption_value(caption, cusp_, transitMode_ ? transitLon_ : natalLon_);
}

// The difference is shifted by 360 and reduced into 0..360 exclusive. First 10°, second 350° gives
// 700, then 340; first 350°, second 10° gives 20. With "Pozice" second, the field gets the first
// point's own longitude.
void CombinationList::spocti_uhel() {
    const double from = natal_value(first_);
    double angle = from;
    if (second_ != kPosition) {
        angle = second_value(second_) - from + 360;
        while (angle > 360) angle -= 360;
        if (angle == 360) angle = 0;
    }
    angleText_ = format_angle_text(angle);
}

std::optional<ListMessage> CombinationList::insert_single() {
    if (running_) return std::nullopt;
    // A bare degree number gains ":0" and the field shows the completed text. An empty field
    // becomes ":0" and is then refused by the leading-colon check, as is a trailing colon such as
    // "12:".
    std::string t = angleText_;
    if (t.find(':') == std::string::npos) {
        t += ":0";
        angleText_ = t;
    }
    if (t.front() == ':' || t.back() == ':') return angle_message(kBadAngleMessage);
    // The key filter lets only digits and ":" in; anything else reads as a wrong angle.
    const AngleInput angle = read_angle_input(t);
    if (!angle.angle) return angle_message(angle.refusal);
    // The angle is checked before the equal-points refusal, so a bad angle is reported when both
    // apply.
    if (!transitMode_ && first_ == second_) return equal_points_message();
    vloz_radek(first_, second_, t);
    enable_list_commands();
    return std::nullopt;
}

std::optional<ListMessage> CombinationList::insert_classical() {
    if (running_) return std::nullopt;
    if (!transitMode_ && first_ == second_) return equal_points_message();
    int spread = 0;
    // The default "0" skips parsing; any other text must read as an integer up to 99, or the
    // spread message returns with the focus on the spread field.
    if (spreadText_ != "0") {
        const std::optional<int> n = parse_spread(spreadText_);
        if (!n)
            return ListMessage{std::string(kBadSpreadMessage), MessageKind::Confirmation,
                               ListMessage::Focus::Spread};
        spread = *n;
    }
    // Boxes follow ClassicalAspect order, each base angle followed by its pairs: spread 1 at 120
    // gives 120:0, 120:30, 119:30, 121:0, 119:0. Steps stop growing at 8 half-degrees, and the
    // conjunction's lower steps wrap, one half-degree below 0 being 359:30.
    for (size_t box = 0; box < classical_.size(); ++box) {
        if (!classical_[box]) continue;
        for (int base : kClassicalAngles[box]) {
            vloz_radek(first_, second_, std::to_string(base) + ":0");
            // Half-degree steps out to the spread; steps beyond ±4° repeat the ±4° pair.
            for (int k = 1; k <= 2 * spread; ++k) {
                const int step = std::min(k, 8);
                vloz_radek(first_, second_, half_degree_text(2 * base + step));
                vloz_radek(first_, second_, half_degree_text(2 * base - step));
            }
        }
    }
    enable_list_commands();
    return std::nullopt;
}

void CombinationList::insert_natal_body(BodyCommand command) {
    const std::string_view p = kCommandCaptions[size_t(command)];
    // Only the first twelve bodies of kRowOrder, Slunce through Lilith with Chiron among them, are
    // paired, each as the first point with the angle from it to the node.
    if (command == BodyCommand::SeverniUzel || command == BodyCommand::JizniUzel) {
        // The node commands put the node second, for every body from Slunce to Lilith.
        const double node = natal_value(p);
        for (size_t i = 0; i < 12; ++i)
            vloz_radek(std::string(kRowOrder[i]), std::string(p),
                       format_angle_text(angle_from_to(natal_value(kRowOrder[i]), node)));
        return;
    }
    const int own = int(command);
    const bool all = everything(command);
    const double from = natal_value(p);
    auto insert = [&](std::string_view x) {
        if (x == p) return;
        // The skip goes by button index, not by kRowOrder: Mars (4) skips Slunce, Měsíc, Merkur
        // and Venuše unless its "Vše" box is checked, while the nodes at -1 are always paired.
        const int other = button_index(x);
        // A body whose command comes first already inserted this pair, unless "Vše" asks again.
        if (other >= 0 && other < own && !all) return;
        vloz_radek(std::string(p), std::string(x),
                   format_angle_text(angle_from_to(from, natal_value(x))));
    };
    for (std::string_view x : kRowOrder) insert(x);
    if (southNodeShown_) insert(kSouthNode);
}

void CombinationList::insert_transit_body(BodyCommand command) {
    const std::string_view p = kCommandCaptions[size_t(command)];
    if (standardAspects_) {
        major_klasik_all(p);
        return;
    }
    const bool node = command == BodyCommand::SeverniUzel || command == BodyCommand::JizniUzel;
    const double from = natal_value(p);
    // The command body's natal longitude is measured against each body's transit longitude, the
    // command's own body included.
    auto insert = [&](std::string_view x) {
        vloz_radek(std::string(p), std::string(x),
                   format_angle_text(angle_from_to(from, second_value(x))));
    };
    for (std::string_view x : kRowOrder) insert(x);
    // A node command always pairs with the south node, even when the south node is hidden.
    if (southNodeShown_ || node) insert(kSouthNode);
}

void CombinationList::insert_body(BodyCommand command) {
    if (running_) return;
    if (transitMode_)
        insert_transit_body(command);
    else
        insert_natal_body(command);
    enable_list_commands();
}

void CombinationList::insert_all() {
    if (running_) return;
    for (int c = int(BodyCommand::Slunce); c <= int(BodyCommand::Chiron); ++c)
        insert_body(BodyCommand(c));
}

void CombinationList::major_klasik_all(std::string_view caption) {
    if (running_) return;
    // Each body gets all eight angles: 13 bodies give 104 lines, 112 with the south node.
    auto insert = [&](std::string_view x) {
        for (std::string_view a : kStandardAngles)
            vloz_radek(std::string(caption), std::string(x), std::string(a));
    };
    for (std::string_view x : kRowOrder) insert(x);
    if (southNodeShown_) insert(kSouthNode);
    enable_list_commands();
}

void CombinationList::append_counting_rows(bool harmonious, bool conjunctions) {
    if (running_) return;
    std::vector<std::string_view> angles;
    if (harmonious)
        angles = {"120:0", "240:0", "60:0", "300:0"};
    else
        angles = {"90:0", "270:0", "180:0"};
    if (conjunctions) angles.push_back("0:0");
    // Natal mode takes each unordered pair once (b above a, 78 pairs); transit mode takes all 169
    // ordered pairs, a body with itself included. Natal harmonious with conjunctions gives 78 × 5
    // = 390 lines. Nothing is enabled here.
    for (size_t a = 0; a < kListBodies.size(); ++a)
        for (size_t b = transitMode_ ? 0 : a + 1; b < kListBodies.size(); ++b)
            for (std::string_view angle : angles)
                vloz_radek(std::string(kListBodies[a]), std::string(kListBodies[b]),
                           std::string(angle));
}

std::optional<ListMessage> CombinationList::delete_line(int selected) {
    if (running_) return std::nullopt;
    if (selected < 0 || size_t(selected) >= lines_.size())
        return ListMessage{std::string(kSelectLineMessage), MessageKind::Information,
                           ListMessage::Focus::None};
    // Both vectors lose the same index, so lines and typed rows stay aligned; an emptied list gets
    // its placeholder back.
    lines_.erase(lines_.begin() + selected);
    searchRows_.erase(searchRows_.begin() + selected);
    if (lines_.empty()) {
        lines_.emplace_back();
        searchRows_.emplace_back();
    }
    // lastIndex_ steps back but not below 0. When it lands on an empty line, searching and
    // deleting a line are turned off, while "Vymazat všechno" keeps its state.
    lastIndex_ = std::max(lastIndex_ - 1, 0);
    if (lines_[size_t(lastIndex_)].first.empty()) controls_.search = controls_.deleteLine = false;
    return std::nullopt;
}

void CombinationList::delete_all() {
    if (running_) return;
    controls_.search = controls_.deleteLine = controls_.deleteAll = false;
    lines_.assign(1, CombinationRow{});
    searchRows_.assign(1, std::nullopt);
    lastIndex_ = 0;
}

void CombinationList::set_counting_mode(bool on) {
    if (running_ || on == counting_) return;
    // The list is cleared before the flag changes, so neither mode keeps the other's lines; search
    // stays off after switching back until an insert enables it.
    delete_all();
    counting_ = on;
    controls_.manualInserts = !on;
    controls_.standardAspectsShown = transitMode_ && !on;
    if (on) {
        controls_.deleteLine = controls_.deleteAll = false;
    } else {
        // Switching off enables again what switching on disabled.
        controls_.deleteLine = controls_.deleteAll = true;
    }
    update_classical_enabling();
}

}  // namespace horalun
