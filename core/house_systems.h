// The house systems a chart can use: the two computed by our own formulas (Regiomontanus,
// Placidus) and those taken from the Swiss Ephemeris library, with their captions, command-line
// names and the library's letters.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/chart_request.h"

namespace horalun {

struct HouseSystemInfo {
    HouseSystem system;
    char letter;          // the library's code
    const char* name;     // "Koch", as messages say it
    const char* caption;  // the window's list entry, with its Alt key
    const char* key;      // the command line's --houses value
};

inline constexpr std::array<HouseSystemInfo, 10> kHouseSystems = {{
    {HouseSystem::Regiomontanus, 'R', "Regiomontanus", "Re&giomontanus", "regiomontanus"},
    {HouseSystem::Placidus, 'P', "Placidus", "Plac&idus", "placidus"},
    {HouseSystem::Koch, 'K', "Koch", "Koch", "koch"},
    {HouseSystem::Porphyry, 'O', "Porfyrius", "Porfyrius", "porphyry"},
    {HouseSystem::Campanus, 'C', "Campanus", "Campanus", "campanus"},
    {HouseSystem::Alcabitius, 'B', "Alcabitius", "Alcabitius", "alcabitius"},
    {HouseSystem::Topocentric, 'T', "Topocentric", "Topocentric", "topocentric"},
    {HouseSystem::Equal, 'A', "rovné od ASC", "Rovné (od ASC)", "equal"},
    {HouseSystem::WholeSign, 'W', "celá znamení", "Celá znamení", "whole"},
    {HouseSystem::Morinus, 'M', "Morinus", "Morinus", "morinus"},
}};

const HouseSystemInfo& house_system_info(HouseSystem system);
// The same for a stored number (ChartState::houseSystem); Regiomontanus for an unknown one.
const HouseSystemInfo& house_system_info(int number);
// Whether the system's first and tenth cusps are the ascendant and the MC (the quadrant systems);
// Equal, Whole Sign and Morinus keep the angles apart from their cusps.
bool cusps_hold_angles(HouseSystem system);

// The system of a --houses value or of a stored number; nullopt for an unknown one.
std::optional<HouseSystem> house_system_by_key(std::string_view key);
std::optional<HouseSystem> house_system_by_number(int number);

// "Pro tuto zeměpisnou šířku nelze domy Koch spočítat !"
std::string houses_failed_message(HouseSystem system);

}  // namespace horalun
