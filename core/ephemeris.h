// Body positions read from the daily ephemeris table and interpolated for a clock time.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/chart_state.h"
#include "core/moment.h"
#include "data/text_format.h"

struct sqlite3;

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

// A body's exact values at 1 h, 2 h .. 23 h UT of a day on which its place bends too fast for
// one cubic (light passing close to the Sun).
struct HourlyTrack {
    size_t slot = 0;  // kEphemerisBodies order
    std::array<double, 23> lon{};
    std::array<double, 23> speed{};
};
// The text of a day's tracks: "slot lon speed lon speed ...;..." in milliarcseconds.
std::string hourly_tracks_text(const std::vector<HourlyTrack>& tracks);
// Reads such a text; a damaged text gives no tracks.
std::vector<HourlyTrack> parse_hourly_tracks(std::string_view text);

// The exact values of a day at 0 h UT, where the table carries them beside its texts.
struct ExactDay {
    std::array<double, kEphemerisBodies.size()> lon{};    // degrees, 0..360
    std::array<double, kEphemerisBodies.size()> speed{};  // degrees per day
    double sidereal = 0;                                  // apparent Greenwich, degrees
    double obliquity = 0;                                 // true obliquity, degrees
    std::vector<HourlyTrack> hourly;
    const HourlyTrack* track(size_t slot) const;
};

// One day of the ephemeris table, parsed: the bodies at 0 h UT and the sidereal time.
struct EphemerisDay {
    int serialDay = 0;
    std::array<ParsedPosition, kEphemerisBodies.size()> bodies{};  // kEphemerisBodies order
    double siderealSeconds = 0;                                    // "sidt" in seconds
    std::optional<ExactDay> exact;  // absent in a table holding the texts only
    const ParsedPosition& body(PointKey key) const;
};

// Positions of the exact columns in an efemeris cursor's table, in kExactEphemerisFields order;
// empty when the table lacks any of them.
std::vector<int> exact_columns(const Cursor& efemeris);
// The exact values of the cursor's row; nullopt without the columns or with an empty value.
std::optional<ExactDay> parse_exact(const Cursor& row, const std::vector<int>& columns);

// One day of efemeris as the day loops read it: the bodies at 0 h UT (kEphemerisBodies order),
// exact with their speeds where the row carries exact values, else from the texts.
struct StreamDay {
    int serialDay = 0;
    std::array<double, 13> lon{};
    std::array<double, 13> speed{};   // degrees per day, when exact
    bool exact = false;               // lon and speed are the table's exact values
    std::vector<HourlyTrack> hourly;  // the day's hourly tracks, when exact
};

// The rows of efemeris in date order from a day on, reading only the columns of the bodies
// asked for straight from the file: a day loop over centuries costs one query.
class EphemerisStream {
  public:
    EphemerisStream(Database& db, const std::array<bool, 13>& bodies, int fromSerial);
    ~EphemerisStream();
    EphemerisStream(const EphemerisStream&) = delete;
    EphemerisStream& operator=(const EphemerisStream&) = delete;
    // The next row into `day`; false after the last.
    bool next(StreamDay& day);

  private:
    struct Statement;
    std::unique_ptr<Statement> statement_;
    std::array<bool, 13> bodies_;
    std::array<int, 13> textColumn_{}, exactColumn_{};  // -1 when not read
    int hourlyColumn_ = -1;
    bool exact_ = false;  // the file has the exact columns
    bool started_ = false;
    int lastSerial_ = 0;
    int rowIdColumn_ = 0;
    std::string texts_;  // the text columns of the bodies, for a row without exact values
    sqlite3* db_ = nullptr;
};

// The slot of a body in kEphemerisBodies order (the south node reads the north node's slot).
size_t ephemeris_slot(PointKey key);

// A body's motion through one day, from 0 h UT (f = 0) to the next 0 h UT (f = 1): the cubic
// Hermite curve through both days' exact longitudes and speeds. The end longitude is unwrapped
// so that the curve runs continuously across 0° Beran.
struct DayMotion {
    double l0 = 0, l1 = 0;  // degrees
    double v0 = 0, v1 = 0;  // degrees per day
    static DayMotion between(double lon0, double speed0, double lon1, double speed1);
    double at(double f) const;     // unreduced degrees
    double speed(double f) const;  // degrees per day
};

// A body's place (unreduced degrees) and speed (degrees per day) at the fraction f of the day
// from the exact values of the day and the next: one cubic for the day, or one for each hour
// where the day has an hourly track for the body.
struct PlaceAndSpeed {
    double lon = 0, speed = 0;
};
PlaceAndSpeed exact_motion_at(const ExactDay& day, const ExactDay& next, size_t slot, double f);

// The times f in [0, 1) at which the cubic through y0 (f = 0) and y1 (f = 1) with the slopes
// s0 and s1 changes sign (from negative to zero or above, or back), in order, to a precision far
// below a second of a day.
std::vector<double> sign_changes_within_day(double y0, double y1, double s0, double s1);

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
    std::vector<int> exactColumns_;  // empty when the table holds the texts only
};

// A body's place at a moment, as the value every output is made from.
struct BodyPosition {
    double longitude = 0;  // 0..360
    int signIndex = 0;
    int degrees = 0;  // truncated, within the sign
    int minutes = 0;
    bool retrograde = false;      // the day's retrograde mark, or the sign of the exact speed
    std::optional<double> speed;  // degrees per day, from the exact values
    std::string text() const;     // "14° 05'", with " R " when retrograde
    std::string_view signName() const;
};

// Linear interpolation between a day's text and the next day's (nullptr on the table's last
// day: the body keeps its place) at `utSeconds` after 0 h UT, in whole arc seconds.
BodyPosition interpolate_body(PointKey key, const ParsedPosition& day, const ParsedPosition* next,
                              long long utSeconds);

// The position of an exact longitude (reduced into 0..360) with its speed: the degree and minute
// truncated, retrograde when the speed is negative.
BodyPosition exact_position(double longitude, double speed);

// A body at a moment; the south node opposite the north node. nullopt when the moment's day is
// not in the table. From the exact values of the day and the next when both carry them, else by
// the linear rule of the texts.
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
