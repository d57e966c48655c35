/*
 * Converts a ClockChoice to and from its stored text: the empty text, "SEC", "LMT" or a zone name.
 * A zone name is accepted only after a check of its characters and shape.
 */
#include "data/clock_choice.h"

#include <algorithm>

namespace horalun {

std::string clock_choice_text(const ClockChoice& clock) {
    switch (clock.kind) {
        case ClockChoice::Kind::Czech:
            return "";
        case ClockChoice::Kind::CentralEuropean:
            return "SEC";
        case ClockChoice::Kind::MeanTime:
            return "LMT";
        case ClockChoice::Kind::Zone:
            return clock.zone;
    }
    // Reached only for a kind outside the four enumerators; it gives the Czech choice's empty
    // text.
    return "";
}

bool zone_name_plain(std::string_view name) {
    // The shape tests run before the character scan: "Europe/../x" fails on "..", and "/Europe"
    // fails on its leading slash.
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/' ||
        name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '_' || c == '-' || c == '+';
    });
}

std::optional<ClockChoice> parse_clock_choice(std::string_view text) {
    if (text.empty()) return ClockChoice{};
    // "SEC" and "LMT" would also pass zone_name_plain, so they are tested first to keep them from
    // becoming zones.
    if (text == "SEC") return ClockChoice{ClockChoice::Kind::CentralEuropean, {}};
    if (text == "LMT") return ClockChoice{ClockChoice::Kind::MeanTime, {}};
    if (!zone_name_plain(text)) return std::nullopt;
    return ClockChoice::in_zone(std::string(text));
}

}  // namespace horalun
