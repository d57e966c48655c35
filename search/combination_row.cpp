/*
 * Turns list lines into typed search rows and back. Captions are matched by a linear scan over
 * every search point's caption, and angle texts are split at the first colon into degrees and
 * minutes. read_angle_input adds the below-360 check for typed angles, which read_combination_row
 * leaves out.
 */
#include "search/combination_row.h"

namespace horalun {

std::string unknown_point_message(std::string_view caption) {
    return "Neznámý bod „" + std::string(caption) + "“.";
}

std::optional<SearchPoint> search_point_from_caption(std::string_view caption) {
    for (int p = 0; p < kSearchPointCount; ++p)
        if (search_point_caption(SearchPoint(p)) == caption) return SearchPoint(p);
    return std::nullopt;
}

std::optional<double> parse_angle_text(std::string_view text) {
    const size_t colon = text.find(':');
    // Later colons are dropped from the minutes, so "10:3:0" reads minutes "30"; "120:30" gives
    // (432000 + 1800) / 3600 = 120.5.
    std::string degrees(text.substr(0, colon));
    std::string minutes;
    if (colon != std::string_view::npos)
        for (char c : text.substr(colon + 1))
            if (c != ':') minutes += c;
    if (degrees.size() > 10) degrees.resize(10);
    if (minutes.size() > 10) minutes.resize(10);
    const auto d = digits_value(degrees);
    const auto m = digits_value(minutes);
    if (!d || !m) return std::nullopt;
    return double(*d * 3600 + *m * 60) / 3600.0;
}

AngleInput read_angle_input(std::string_view text) {
    const std::optional<double> angle = parse_angle_text(text);
    if (!angle) return {std::nullopt, kBadAngleMessage};
    if (*angle >= 360) return {std::nullopt, kAngleRangeMessage};
    return {angle, {}};
}

RowInput read_combination_row(const CombinationRow& line) {
    RowInput in;
    // The checks run first caption, second caption, then angle, and the first failure's message
    // becomes the refusal.
    const auto first = search_point_from_caption(line.first);
    if (!first) {
        in.refusal = unknown_point_message(line.first);
        return in;
    }
    const auto second = search_point_from_caption(line.second);
    if (!second) {
        in.refusal = unknown_point_message(line.second);
        return in;
    }
    const auto angle = parse_angle_text(line.angle);
    if (!angle) {
        in.refusal = kBadAngleMessage;
        return in;
    }
    // The typed row keeps the line's own angle text beside the parsed value.
    in.row = SearchRow{*first, *second, *angle, line.angle};
    return in;
}

CombinationRow combination_row_text(const SearchRow& row) {
    return {std::string(search_point_caption(row.first)),
            std::string(search_point_caption(row.second)), row_angle_text(row)};
}

}  // namespace horalun
