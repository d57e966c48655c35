// The combination list's lines as texts, and their reading into typed search rows: point captions
// and "deg:min" angle texts are read here, once, where the window and the command line take them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "search/search_points.h"

namespace horalun {

// One line of the list: first point caption, second point caption, angle text ("120:0").
struct CombinationRow {
    std::string first;
    std::string second;
    std::string angle;
    bool operator==(const CombinationRow&) const = default;
};

inline constexpr std::string_view kBadAngleMessage = "Nesprávně zadaný úhel !";
inline constexpr std::string_view kAngleRangeMessage =
    "Úhel musí být v intervalu mezi 0 - 359 stupňů!";

// "Neznámý bod „Cosi“." for a caption that no point list holds.
std::string unknown_point_message(std::string_view caption);

// "Severní Uzel" -> s_uzel, "1. dům" -> dum1, "Pozice" -> pozice; nullopt for any other text.
std::optional<SearchPoint> search_point_from_caption(std::string_view caption);

// "120:0" -> 120; degrees before the first ":", every later character but ":" the minutes, each
// part at most 10 characters, minutes of 60 or more allowed (10:75 is 11.25). nullopt when a
// part is empty or not a decimal number.
std::optional<double> parse_angle_text(std::string_view text);

// An angle typed in: the angle, or the message that refuses it (not a "deg:min" text, or not
// below 360°).
struct AngleInput {
    std::optional<double> angle;
    std::string_view refusal;
};
AngleInput read_angle_input(std::string_view text);

// A line read into a typed row, or the message that refuses it (an unknown caption, an angle
// text that does not read). Any angle that reads is taken: the list's pre-fill may write 360:0.
struct RowInput {
    std::optional<SearchRow> row;
    std::string refusal;
};
RowInput read_combination_row(const CombinationRow& line);

// The line the list shows for a typed row.
CombinationRow combination_row_text(const SearchRow& row);

}  // namespace horalun
