// Significant dates: the days on which the planets turn retrograde and direct again over a
// span of years, read from the retrograde marks of the daily ephemeris, and retro.txt.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalun {

class Database;

inline constexpr const char* kRetroFile = "retro.txt";
inline constexpr std::string_view kRetroStartMessage = "Datum není zadáno správně !";
inline constexpr std::string_view kRetroYearsMessage = "Měsíc není zadán správně !";
inline constexpr std::string_view kNoRetroDateMessage = "Nebylo nalezeno žádné datum";

// The nine bodies in the order of the dialog, the settings and the lines of a day.
inline constexpr std::array<std::string_view, 9> kRetroFields = {
    "merkur", "venuse", "mars", "jupiter", "saturn", "uran", "neptun", "pluto", "chiron"};

struct SignificantDatesRequest {
    std::string startDate;  // short date text of a day in the table
    int years = 1;          // 1..99
    std::array<bool, 9> bodies{true, true, true, true, true, true, true, true, true};
};

struct RetroEvent {
    int serialDay = 0;
    std::string dateText;
    int body = 0;  // index into kRetroFields
    bool start = true;
    // The exact station, where the table carries exact values: its moment (serial days of
    // Universal Time) and the local clock "14:23" of the date.
    std::optional<double> utSerial;
    std::string clockText;
    // "16.3.1900 Merkur  Retro začátek"
    std::string line() const;
    // The line with the clock of the station after it, as the window lists it.
    std::string listed_line() const;
};

struct RetroOutcome {
    bool ok = false;
    std::string message;  // the Czech message when !ok
    std::vector<RetroEvent> events;
};

// Every day after the start date up to the same date `years` later (within the table): a body
// that turns backward gives a start, one that turns forward again an end. With exact values in
// the table the station is the moment the interpolated speed changes sign, dated by the local
// clock (Central European time with the summer-time table); without them the day whose
// retrograde mark appears or disappears. The state of all nine is read from the start date,
// which itself gives no line.
RetroOutcome find_retrogrades(const std::shared_ptr<Database>& db,
                              const SignificantDatesRequest& request);

// Writes the events' lines to retro.txt in `folder` (Windows-1250, CR LF; an unchanged file is
// not rewritten). Returns false when the file could not be written.
bool write_retro_file(const std::vector<RetroEvent>& events, const std::string& folder);

}  // namespace horalun
