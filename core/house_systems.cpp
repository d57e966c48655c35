/*
 * Looks up entries of kHouseSystems by system, stored number or --houses key, scanning the table
 * in order, and builds the failure message from a system's name.
 */
#include "core/house_systems.h"

namespace horalun {

const HouseSystemInfo& house_system_info(HouseSystem system) {
    for (const HouseSystemInfo& info : kHouseSystems)
        if (info.system == system) return info;
    // A system missing from the table gets the first entry, Regiomontanus.
    return kHouseSystems[0];
}

const HouseSystemInfo& house_system_info(int number) {
    // An unknown number falls back to Regiomontanus here, not to the table's first entry.
    return house_system_info(house_system_by_number(number).value_or(HouseSystem::Regiomontanus));
}

bool cusps_hold_angles(HouseSystem system) {
    return system != HouseSystem::Equal && system != HouseSystem::WholeSign &&
           system != HouseSystem::Morinus;
}

std::optional<HouseSystem> house_system_by_key(std::string_view key) {
    for (const HouseSystemInfo& info : kHouseSystems)
        if (key == info.key) return info.system;
    return std::nullopt;
}

std::optional<HouseSystem> house_system_by_number(int number) {
    // The stored number is the enum's integer value.
    for (const HouseSystemInfo& info : kHouseSystems)
        if (int(info.system) == number) return info.system;
    return std::nullopt;
}

std::string houses_failed_message(HouseSystem system) {
    return std::string("Pro tuto zeměpisnou šířku nelze domy ") + house_system_info(system).name +
           " spočítat !";
}

}  // namespace horalun
