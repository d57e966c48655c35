// A zone of the system's time-zone database (IANA, /usr/share/zoneinfo or $TZDIR): the offset
// in force at each moment up to 2200 and the moments a local clock time stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalun {

// The local time a zone keeps from a moment on.
struct ZoneTime {
    int utOffset = 0;  // seconds east of UT
    bool isDst = false;
    std::string abbreviation;  // "EDT", "CET", "LMT", "+03"
    // The database's local mean time of the zone's own city ("LMT"): before the zone's first
    // standard time.
    bool meanTime() const { return abbreviation == "LMT"; }
    bool operator==(const ZoneTime&) const = default;
};

class TimeZone {
  public:
    // The zone of that name; nullopt with a Czech reason in `error` when the database lacks it
    // or its file cannot be read.
    static std::optional<TimeZone> load(std::string_view name, std::string& error);

    const std::string& name() const { return name_; }
    // The local time in force at `ut` (seconds since 1.1.1970 0 h UT).
    const ZoneTime& at(std::int64_t ut) const;

    // The moments a local clock reading (seconds since 1.1.1970 0 h of the zone's own calendar)
    // stands for: one; two, the earlier first, when the clock ran through it twice; or, when the
    // clock skipped it, the two readings with the offsets before and after the jump (`skipped`).
    // With `meanTimeOffset` the zone's local mean time is replaced by that offset (a place's own
    // longitude).
    struct Reading {
        std::int64_t ut = 0;
        ZoneTime time;
    };
    struct Readings {
        std::vector<Reading> readings;
        bool skipped = false;
    };
    Readings readings(std::int64_t local, std::optional<int> meanTimeOffset = {}) const;

  private:
    std::string name_;
    std::vector<std::int64_t> starts_;  // from starts_[i] on, times_[i + 1] holds
    std::vector<ZoneTime> times_;       // times_[0] before the first change
};

// The folder of the compiled zones: $TZDIR when set, else /usr/share/zoneinfo.
std::string time_zone_folder();
// The names of the database's zones for choosing one: every zone of zone.tab (one or more per
// country) and "UTC", sorted; only "UTC" when the list is missing.
std::vector<std::string> time_zone_names();

}  // namespace horalun
