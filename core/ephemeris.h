// Body positions read from the daily ephemeris table and interpolated for a clock time.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/chart_state.h"
#include "core/moment.h"
#include "data/text_format.h"

namespace horalun {

class Cursor;
class Database;

struct ParsedPosition {
    int degrees = 0;
    int minutes = 0;
    int seconds = 0;
    int signIndex = 0;
    bool retrograde = false;
    bool hasSign = false;  // the text carried a sign letter
    // Arc seconds from the start of the sign.
    long long withinSign() const { return degrees * 3600LL + minutes * 60LL + seconds; }
    std::string_view signName() const;
};

// Reads an ephemeris text such as "03b41'23", "14c05" or "02h10R". A text without a sign letter
// keeps `previousSign`; missing parts count as zero.
ParsedPosition parse_position_text(std::string_view text, int previousSign = 0);

// One day of the ephemeris table, parsed: the bodies at 0 h UT and the sidereal time.
struct EphemerisDay {
    int serialDay = 0;
    std::array<ParsedPosition, kEphemerisBodies.size()> bodies{};  // kEphemerisBodies order
    double siderealSeconds = 0;                                    // "sidt" in seconds
    const ParsedPosition& body(PointKey key) const;
};

// Reads days of table efemeris by serial day, keeping the recently read ones parsed, so that
// stepping a clock back and forth around a day costs no further query.
class EphemerisReader {
  public:
    explicit EphemerisReader(std::shared_ptr<Database> db);
    ~EphemerisReader();
    EphemerisReader(const EphemerisReader&) = delete;
    EphemerisReader& operator=(const EphemerisReader&) = delete;

    // The day's row, or nullptr when the table has no such day. The pointer stays valid until
    // the next call.
    const EphemerisDay* day(int serialDay);
    bool has_day(int serialDay) { return day(serialDay) != nullptr; }
    // Drops the days read so far, so that the next reads go to the file again.
    void forget() { cache_.clear(); }
    // The separators of the file's date texts.
    const TextFormat& format() const;
    // First and last day of the table (read once).
    int first_day();
    int last_day();

  private:
    std::unique_ptr<Cursor> cursor_;
    std::unordered_map<int, std::optional<EphemerisDay>> cache_;
    std::optional<int> first_, last_;
};

// A body's place at a moment, as the value every output is made from.
struct BodyPosition {
    double longitude = 0;  // 0..360
    int signIndex = 0;
    int degrees = 0;  // truncated, within the sign
    int minutes = 0;
    bool retrograde = false;   // the day's retrograde mark
    std::string text() const;  // "14° 05'", with " R " when retrograde
    std::string_view signName() const;
};

// Linear interpolation between a day's text and the next day's (nullptr on the table's last
// day: the body keeps its place) at `utSeconds` after 0 h UT, in whole arc seconds.
BodyPosition interpolate_body(PointKey key, const ParsedPosition& day, const ParsedPosition* next,
                              long long utSeconds);

// A body at a moment; the south node opposite the north node. nullopt when the moment's day is
// not in the table.
std::optional<BodyPosition> body_at(EphemerisReader& ephemeris, PointKey key, const Moment& when);

// Whether a chart moment can be computed from the table: its day is there, and the days the
// interpolation and the sidereal time need (the day before until 1:00, the next day after it).
bool moment_in_table(EphemerisReader& ephemeris, const Moment& when);

// Text of `key`'s column in the cursor's current row.
std::string ephemeris_text(const Cursor& ephemeris, PointKey key);

// Longitude of state.currentKey at the clock time state.timeText (Central European time) on
// the cursor's day, from state.fieldText (that day's text) and the next row. Writes the
// longitude into natalLon or, while storeTransit, transitLon; sets positionText, currentSign
// and dayRetrograde. The cursor ends on the same row; on the table's last row the body keeps
// its day's position.
double body_position(ChartState& state, Cursor& ephemeris);
// The same at a clock given in seconds of the day (the aspect tests advance clocks by seconds).
double body_position_at(ChartState& state, Cursor& ephemeris, int clockSeconds);

// The south node: opposite the north node, with the north node's position text.
void south_node(ChartState& state);

struct DailyMotions {
    PointMap<double> motion;              // degrees per day; j_uzel has the node's
    std::string moonLabel, mercuryLabel;  // the Moon's and Mercury's as position texts
};
// Daily motions of the thirteen ephemeris bodies from a day to the next (none without a next
// day): absolute differences of the positions with the minutes rounded by the seconds.
DailyMotions daily_motions_of(const EphemerisDay& day, const EphemerisDay* next);

// Daily motions of the thirteen ephemeris bodies between the cursor's day and the next, into
// state.dailyMotion (j_uzel gets the node's); the Moon's and Mercury's as position texts.
void daily_motions(ChartState& state, Cursor& ephemeris, std::string& moonLabel,
                   std::string& mercuryLabel);

}  // namespace horalun
