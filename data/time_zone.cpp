/*
 * Loads a zone's TZif file from the zoneinfo folder into two parallel lists, then tells which
 * offset holds at a UT moment and which UT moments a local clock reading can stand for. times_
 * holds one more entry than starts_: entry 0 is the offset before the first change, and entry i+1
 * holds from starts_[i] on. at and readings both binary-search starts_ with upper_bound.
 * time_zone_names lists UTC together with the zone column of zone.tab.
 */
#include "data/time_zone.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/clock_choice.h"
#include "data/tzif_reader.h"

namespace horalun {

namespace {

// The last year a chart can fall in (the ephemeris ends in 2200).
constexpr int kLastYear = 2200;

}  // namespace

std::string time_zone_folder() {
    // An empty TZDIR counts as unset.
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

std::optional<TimeZone> TimeZone::load(std::string_view name, std::string& error) {
    const std::string unknown = "Časové pásmo \"" + std::string(name) + "\" databáze neobsahuje.";
    // A name that zone_name_plain rejects gets the same message as a zone file that cannot be
    // opened.
    if (!zone_name_plain(name)) {
        error = unknown;
        return std::nullopt;
    }
    const std::string path = time_zone_folder() + "/" + std::string(name);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = unknown;
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    TimeZone zone;
    zone.name_ = std::string(name);
    try {
        const ZoneOffsets offsets = zone_offsets(parse_tzif(bytes.str()), kLastYear);
        // The offset before the first change is never marked as daylight time.
        zone.times_.push_back({offsets.initialOffset, false, offsets.initialAbbreviation});
        for (const auto& change : offsets.changes) {
            zone.starts_.push_back(change.ut);
            zone.times_.push_back({change.utOffset, change.isDst, change.abbreviation});
        }
    } catch (const TimeZoneError& e) {
        error = "Časové pásmo \"" + std::string(name) + "\" nelze přečíst: " + e.what();
        return std::nullopt;
    }
    return zone;
}

const ZoneTime& TimeZone::at(std::int64_t ut) const {
    // upper_bound counts the starts not after ut, which is the index into times_; with starts_
    // {100, 200}, ut 50 gives times_[0], ut 100 gives times_[1] and ut 250 gives times_[2].
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), ut);
    return times_[size_t(after - starts_.begin())];
}

TimeZone::Readings TimeZone::readings(std::int64_t local, std::optional<int> meanTimeOffset) const {
    // Entries whose meanTime() is true take meanTimeOffset in place of their own offset.
    const auto time_of = [&](size_t i) {
        ZoneTime t = times_[i];
        if (meanTimeOffset && t.meanTime()) t.utOffset = *meanTimeOffset;
        return t;
    };
    // Offsets stay within a day of UT, so only the spans around local ± 26 h can hold it.
    constexpr std::int64_t kReach = 26 * 3600;
    const auto first =
        size_t(std::upper_bound(starts_.begin(), starts_.end(), local - kReach) - starts_.begin());
    const auto last =
        size_t(std::upper_bound(starts_.begin(), starts_.end(), local + kReach) - starts_.begin());
    Readings found;
    // last never exceeds starts_.size(), so times_[last] exists. Each span's offset turns the
    // local reading into a UT, which is kept only if it falls inside that span, so an autumn
    // overlap yields two readings.
    for (size_t i = first; i <= last; ++i) {
        ZoneTime t = time_of(i);
        const std::int64_t ut = local - t.utOffset;
        const bool fromStart = i == 0 || ut >= starts_[i - 1];
        const bool beforeEnd = i == starts_.size() || ut < starts_[i];
        if (fromStart && beforeEnd) found.readings.push_back({ut, std::move(t)});
    }
    if (!found.readings.empty()) return found;
    // A skipped reading: the change whose clock jumped over it.
    for (size_t i = first; i < last && i < starts_.size(); ++i) {
        ZoneTime before = time_of(i), after = time_of(i + 1);
        // A forward jump: the earlier offset puts the UT at or after the change, and the later
        // offset puts it before it, so no span holds the reading and both candidates are returned.
        if (local - before.utOffset >= starts_[i] && local - after.utOffset < starts_[i]) {
            found.skipped = true;
            const std::int64_t utBefore = local - before.utOffset, utAfter = local - after.utOffset;
            found.readings.push_back({utBefore, std::move(before)});
            found.readings.push_back({utAfter, std::move(after)});
            break;
        }
    }
    return found;
}

std::vector<std::string> time_zone_names() {
    // UTC is added by hand; without zone.tab the list is UTC alone, and unique drops a duplicate
    // entry.
    std::vector<std::string> names{"UTC"};
    std::ifstream list(time_zone_folder() + "/zone.tab");
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string country, coordinates, zone;
        if (std::getline(fields, country, '\t') && std::getline(fields, coordinates, '\t') &&
            std::getline(fields, zone, '\t'))
            names.push_back(zone);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace horalun
