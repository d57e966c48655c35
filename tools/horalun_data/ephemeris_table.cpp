#include "tools/horalun_data/ephemeris_table.h"

#include <swephexp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/ephemeris.h"
#include "data/table_layouts.h"
#include "data/text_format.h"
#include "tools/horalun_data/generator_error.h"
#include "tools/horalun_data/position_text.h"

namespace horalun {

namespace {

// Bump when the rows written change for the same inputs.
constexpr const char* kFormatVersion = "efemeris/5";

// Julian day of serial day 0 (30.12.1899) at 0 h.
constexpr double kJulianDayOfSerialZero = 2415018.5;

// The basic files begin at 1.1.1800 0 h TT, but an apparent place of that day also needs the
// planets a few light minutes earlier, which only the previous century's file (sepl_12.se1)
// holds. Without it the library uses its analytic Moshier theory for that day (within a few arc
// seconds; the rows come out as with the file); this is accepted for 1.1.1800 alone and
// reported. Any later fallback is an error.
constexpr double kMoshierAcceptedBefore = 2378497.5;  // 2.1.1800 0 h UT

enum class Style { Seconds, Minutes, MinutesRetrograde };

struct Body {
    const char* name;
    int sweBody;
};

constexpr std::array<Body, 14> kBodies{{{"Sun", SE_SUN},
                                        {"Moon", SE_MOON},
                                        {"Mercury", SE_MERCURY},
                                        {"Venus", SE_VENUS},
                                        {"Mars", SE_MARS},
                                        {"Jupiter", SE_JUPITER},
                                        {"Saturn", SE_SATURN},
                                        {"Uranus", SE_URANUS},
                                        {"Neptune", SE_NEPTUNE},
                                        {"Pluto", SE_PLUTO},
                                        {"mean node", SE_MEAN_NODE},
                                        {"true node", SE_TRUE_NODE},
                                        {"mean apogee", SE_MEAN_APOG},
                                        {"Chiron", SE_CHIRON}}};

struct Column {
    const char* field;
    size_t body;  // index into kBodies
    Style style;
};

constexpr std::array<Column, 15> kColumns{{{"slunce", 0, Style::Seconds},
                                           {"mesic", 1, Style::Minutes},
                                           {"merkur", 2, Style::MinutesRetrograde},
                                           {"venuse", 3, Style::MinutesRetrograde},
                                           {"mars", 4, Style::MinutesRetrograde},
                                           {"jupiter", 5, Style::MinutesRetrograde},
                                           {"saturn", 6, Style::MinutesRetrograde},
                                           {"uran", 7, Style::MinutesRetrograde},
                                           {"neptun", 8, Style::MinutesRetrograde},
                                           {"pluto", 9, Style::MinutesRetrograde},
                                           {"s_uzel", 10, Style::MinutesRetrograde},
                                           {"pravy_uzel", 11, Style::MinutesRetrograde},
                                           {"uzel", 10, Style::MinutesRetrograde},
                                           {"lilith", 12, Style::MinutesRetrograde},
                                           {"chiron", 13, Style::MinutesRetrograde}}};

// kBodies indexes of the bodies with exact columns, in the columns' order.
constexpr std::array<size_t, 13> kExactBodies{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
static_assert(2 * kExactBodies.size() + 2 == std::size(kExactEphemerisFields));

// The bodies (kBodies order) whose light passes close to the Sun: the planets and Chiron.
constexpr std::array<bool, 14> kBendsNearTheSun{false, false, true, true,  true,  true,  true,
                                                true,  true,  true, false, false, false, true};

// The library's message on one line.
std::string one_line(const char* message) {
    std::string text = message;
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

struct Day {
    std::array<double, kBodies.size()> longitude{};
    std::array<double, kBodies.size()> speed{};  // degrees per day
    std::array<bool, kBodies.size()> fromMoshier{};
    double siderealHours = 0;
    double obliquity = 0;  // true obliquity, degrees
};

class EphemerisComputer {
  public:
    explicit EphemerisComputer(std::ostream& notes) : notes_(notes) {
        if (!std::filesystem::is_directory(kEphemerisFilesDir))
            throw GeneratorError(std::string("the Swiss Ephemeris files are missing: no folder ") +
                                 kEphemerisFilesDir + " (Debian package swe-basic-data)");
        swe_set_ephe_path(kEphemerisFilesDir);
    }
    ~EphemerisComputer() { swe_close(); }
    EphemerisComputer(const EphemerisComputer&) = delete;
    EphemerisComputer& operator=(const EphemerisComputer&) = delete;

    Day compute(int serial) {
        const double jd = kJulianDayOfSerialZero + serial;
        Day day;
        for (size_t b = 0; b < kBodies.size(); ++b) {
            const auto [lon, speed] = longitude(jd, serial, b, day.fromMoshier[b]);
            day.longitude[b] = lon;
            day.speed[b] = speed;
        }
        day.siderealHours = swe_sidtime(jd);
        double nutation[6] = {};
        char error[AS_MAXCH] = "";
        if (swe_calc_ut(jd, SE_ECL_NUT, 0, nutation, error) < 0)
            throw GeneratorError("Swiss Ephemeris error for the obliquity on " +
                                 format_date_text(serial) + ": " + one_line(error));
        day.obliquity = nutation[0];
        return day;
    }

    // The longitude of the day after `serial` to compare a body's day with: from the same theory
    // as the day's own, since two theories differ by more than a slow body moves in a day.
    double next_for_direction(const Day& today, const Day& tomorrow, int serial, size_t body) {
        if (!today.fromMoshier[body]) return tomorrow.longitude[body];
        double xx[6] = {};
        char error[AS_MAXCH] = "";
        if (swe_calc_ut(kJulianDayOfSerialZero + serial + 1, kBodies[body].sweBody, SEFLG_MOSEPH,
                        xx, error) < 0)
            throw GeneratorError(std::string("Moshier theory error for the ") + kBodies[body].name +
                                 ": " + one_line(error));
        return xx[0];
    }

    // The bodies whose apparent place bends within the day so that the day's cubic misses it by
    // more than a tenth of an arc second somewhere (the light of a planet passing close to the
    // Sun), each with its values at every hour of the day.
    std::vector<HourlyTrack> hourly_tracks(int serial, const Day& today, const Day& tomorrow) {
        std::vector<HourlyTrack> tracks;
        const double jd = kJulianDayOfSerialZero + serial;
        for (size_t b = 0; b < kExactBodies.size(); ++b) {
            const size_t body = kExactBodies[b];
            if (!kBendsNearTheSun[body]) continue;
            const auto elongation = [&](const Day& d) {
                return std::fabs(std::remainder(d.longitude[body] - d.longitude[0], 360.0));
            };
            if (elongation(today) > 3 && elongation(tomorrow) > 3) continue;
            const DayMotion cubic =
                DayMotion::between(today.longitude[body], today.speed[body],
                                   tomorrow.longitude[body], tomorrow.speed[body]);
            double worst = 0;
            for (const double f : {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875}) {
                bool moshier = false;
                const double truth = longitude(jd + f, serial, body, moshier).first;
                worst = std::max(worst, std::fabs(std::remainder(cubic.at(f) - truth, 360.0)));
            }
            if (worst * 3600 <= 0.1) continue;
            HourlyTrack t;
            t.slot = b;
            for (size_t h = 0; h < t.lon.size(); ++h) {
                bool moshier = false;
                std::tie(t.lon[h], t.speed[h]) =
                    longitude(jd + double(h + 1) / 24, serial, body, moshier);
            }
            tracks.push_back(t);
        }
        return tracks;
    }

    void report_fallbacks() {
        if (moshierBodies_.empty()) return;
        std::string names;
        for (const auto& name : moshierBodies_) names += (names.empty() ? "" : ", ") + name;
        notes_ << "  note: 1.1.1800 uses the Moshier theory for " << names
               << " (sepl_12.se1 of the standard file set is not installed)\n";
    }

  private:
    // Longitude and daily speed in degrees.
    std::pair<double, double> longitude(double jd, int serial, size_t body, bool& fromMoshier) {
        double xx[6] = {};
        char error[AS_MAXCH] = "";
        int flags = swe_calc_ut(jd, kBodies[body].sweBody, SEFLG_SWIEPH | SEFLG_SPEED, xx, error);
        if (flags < 0 && jd < kMoshierAcceptedBefore) {
            // On the first day the library's speed needs a moment before the files begin (for
            // Chiron, whose earlier file is not in the basic set): the speed is then taken from
            // positions a few minutes later, by a second-order forward difference.
            double later[2][6] = {};
            constexpr double step = 0.01;
            flags = swe_calc_ut(jd, kBodies[body].sweBody, SEFLG_SWIEPH, xx, error);
            if (flags >= 0 &&
                swe_calc_ut(jd + step, kBodies[body].sweBody, SEFLG_SWIEPH, later[0], error) >= 0 &&
                swe_calc_ut(jd + 2 * step, kBodies[body].sweBody, SEFLG_SWIEPH, later[1], error) >=
                    0) {
                const auto from_first = [&](double l) { return std::remainder(l - xx[0], 360.0); };
                xx[3] = (4 * from_first(later[0][0]) - from_first(later[1][0])) / (2 * step);
            } else {
                flags = -1;
            }
        }
        if (flags < 0)
            throw GeneratorError(std::string("Swiss Ephemeris error for the ") +
                                 kBodies[body].name + " on " + format_date_text(serial) + ": " +
                                 one_line(error));
        if (!(flags & SEFLG_SWIEPH)) {
            if (jd >= kMoshierAcceptedBefore)
                throw GeneratorError(
                    std::string("the Swiss Ephemeris fell back to the Moshier theory for the ") +
                    kBodies[body].name + " on " + format_date_text(serial) + "; are the files in " +
                    kEphemerisFilesDir + " complete? (" + one_line(error) + ")");
            moshierBodies_.push_back(kBodies[body].name);
            fromMoshier = true;
        }
        return {xx[0], xx[3]};
    }

    std::ostream& notes_;
    std::vector<std::string> moshierBodies_;
};

}  // namespace

std::string ephemeris_fingerprint() {
    char version[AS_MAXCH] = "";
    swe_version(version);
    std::string print = std::string(kFormatVersion) + " swe=" + version + " files=";
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kEphemerisFilesDir, ec))
        if (entry.is_regular_file(ec))
            files.emplace_back(entry.path().filename().string(), entry.file_size(ec));
    std::sort(files.begin(), files.end());
    for (const auto& [name, size] : files) print += name + ":" + std::to_string(size) + ";";
    return print + " years=" + std::to_string(kEphemerisFirstYear) + "-" +
           std::to_string(kEphemerisLastYear);
}

void fill_ephemeris(RowInserter& rows, std::ostream& notes) {
    const int first = serial_from_ymd(kEphemerisFirstYear, 1, 1);
    const int last = serial_from_ymd(kEphemerisLastYear, 12, 31);
    const int den = rows.field("den"), datum = rows.field("datum"), sidt = rows.field("sidt");
    std::array<int, kColumns.size()> columnField{};
    for (size_t c = 0; c < kColumns.size(); ++c) columnField[c] = rows.field(kColumns[c].field);
    // The exact columns: longitude and speed of each body of kExactBodies, then the sidereal
    // time and the obliquity.
    std::array<int, std::size(kExactEphemerisFields)> exactField{};
    for (size_t f = 0; f < exactField.size(); ++f)
        exactField[f] = rows.field(kExactEphemerisFields[f]);
    const int hourlyField = rows.field(kHourlyEphemerisField);
    const auto mas = [](double degrees) { return std::llround(degrees * kMasPerDegree); };

    EphemerisComputer computer(notes);
    // The retrograde mark compares each day with the next, so one day is computed ahead.
    Day today = computer.compute(first);
    for (int serial = first; serial <= last; ++serial) {
        const Day tomorrow = computer.compute(serial + 1);
        rows.set_text(den, weekday_letter(serial));
        rows.set_real(datum, serial);
        rows.set_text(sidt, sidereal_time_text(today.siderealHours));
        for (size_t c = 0; c < kColumns.size(); ++c) {
            const double lon = today.longitude[kColumns[c].body];
            switch (kColumns[c].style) {
                case Style::Seconds:
                    rows.set_text(columnField[c], seconds_position_text(lon));
                    break;
                case Style::Minutes:
                    rows.set_text(columnField[c], minutes_position_text(lon));
                    break;
                case Style::MinutesRetrograde: {
                    const double next =
                        computer.next_for_direction(today, tomorrow, serial, kColumns[c].body);
                    rows.set_text(columnField[c],
                                  minutes_position_text(lon, moves_backward(lon, next)));
                    break;
                }
            }
        }
        for (size_t b = 0; b < kExactBodies.size(); ++b) {
            rows.set_integer(exactField[2 * b], mas(today.longitude[kExactBodies[b]]));
            rows.set_integer(exactField[2 * b + 1], mas(today.speed[kExactBodies[b]]));
        }
        rows.set_integer(exactField[2 * kExactBodies.size()], mas(today.siderealHours * 15.0));
        rows.set_integer(exactField[2 * kExactBodies.size() + 1], mas(today.obliquity));
        if (const auto tracks = computer.hourly_tracks(serial, today, tomorrow); !tracks.empty())
            rows.set_text(hourlyField, hourly_tracks_text(tracks));
        else
            rows.set_null(hourlyField);
        rows.insert_row();
        today = tomorrow;
    }
    computer.report_fallbacks();
}

}  // namespace horalun
