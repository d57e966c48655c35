/*
 * Reads the efemeris table, one row a day, and turns it into a body's longitude at any moment. A
 * row holds each body's place as text (sign letter, degrees, minutes, seconds) and, in files that
 * have them, exact longitudes and speeds as integers in kMasPerDegree units, plus optional hourly
 * tracks. Exact values are interpolated by a cubic Hermite curve (DayMotion) over the day or over
 * one hour of a track; texts are interpolated linearly in whole arc seconds (interpolate_body).
 * EphemerisReader caches parsed days by serial number, and its pointers last only until a later
 * day() call clears the cache. The Cursor-based functions at the end read the current and next
 * rows, step the cursor back, and write into ChartState.
 */
#include "core/ephemeris.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <sqlite3.h>

#include "core/angle.h"
#include "core/houses.h"
#include "core/notation.h"
#include "core/zodiac.h"
#include "data/table_layouts.h"
#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {

namespace {
// 30° in arc seconds (108 000), the length of a sign in the units interpolate_body works in.
constexpr long long kSignSeconds = 30LL * 3600;

// Moves to the next row and reports whether the cursor actually moved (not on the last row).
bool step_forward(Cursor& c) {
    c.next();
    return !c.eof();
}

// The day number is the whole part of datum. exact stays empty when exactColumns is empty.
EphemerisDay parse_day(const Cursor& row, const std::vector<int>& exactColumns) {
    EphemerisDay d;
    d.serialDay = int(std::floor(row.asDateTime("datum")));
    for (size_t i = 0; i < kEphemerisBodies.size(); ++i)
        d.bodies[i] = parse_position_text(ephemeris_text(row, kEphemerisBodies[i]));
    d.siderealSeconds = parse_sidereal_time(row.asText("sidt"));
    d.exact = parse_exact(row, exactColumns);
    return d;
}

}  // namespace

// All exact fields or none: one missing field gives an empty list, which parse_exact reads as no
// exact values. The hourly field, when present, is appended last, which is how parse_exact tells
// that it is there.
std::vector<int> exact_columns(const Cursor& table) {
    std::vector<int> columns;
    for (const std::string_view field : kExactEphemerisFields) {
        const int at = table.fieldIndex(field);
        if (at < 0) return {};
        columns.push_back(at);
    }
    if (const int hourly = table.fieldIndex(kHourlyEphemerisField); hourly >= 0)
        columns.push_back(hourly);
    return columns;
}

std::optional<ExactDay> parse_exact(const Cursor& row, const std::vector<int>& columns) {
    // By index, 2b and 2b+1 are body b's longitude and speed, followed by the sidereal time and
    // the obliquity. Any null among them drops the day's exact values entirely.
    if (columns.empty()) return std::nullopt;
    for (size_t i = 0; i < std::size(kExactEphemerisFields); ++i)
        if (row.isNull(columns[i])) return std::nullopt;
    const auto degrees = [&](size_t i) {
        return double(row.asInteger(columns[i])) / kMasPerDegree;
    };
    ExactDay x;
    for (size_t b = 0; b < kEphemerisBodies.size(); ++b) {
        x.lon[b] = degrees(2 * b);
        x.speed[b] = degrees(2 * b + 1);
    }
    x.sidereal = degrees(2 * kEphemerisBodies.size());
    x.obliquity = degrees(2 * kEphemerisBodies.size() + 1);
    if (columns.size() > std::size(kExactEphemerisFields))
        x.hourly = parse_hourly_tracks(row.asText(columns.back()));
    return x;
}

struct EphemerisStream::Statement {
    sqlite3_stmt* handle = nullptr;
    // Finalizing a null handle is a no-op in SQLite, so a statement that was never prepared is
    // released without effect.
    ~Statement() { sqlite3_finalize(handle); }
};

EphemerisStream::EphemerisStream(Database& db, const std::array<bool, 13>& bodies, int fromSerial)
    : statement_(std::make_unique<Statement>()), bodies_(bodies) {
    // The file's columns: the exact ones may be missing in an older or replaced file.
    std::vector<std::string> present;
    {
        Statement info;
        if (sqlite3_prepare_v2(db.handle(), "SELECT name FROM pragma_table_info('efemeris')", -1,
                               &info.handle, nullptr) != SQLITE_OK)
            throw TableError("Tabulku \"efemeris\" nelze číst.");
        while (sqlite3_step(info.handle) == SQLITE_ROW)
            present.emplace_back(
                reinterpret_cast<const char*>(sqlite3_column_text(info.handle, 0)));
    }
    const auto has = [&](std::string_view name) {
        return std::find(present.begin(), present.end(), name) != present.end();
    };
    // The file counts as exact only when every exact field exists; then no text column enters the
    // main query.
    bool exact = true;
    for (const std::string_view field : kExactEphemerisFields) exact = exact && has(field);
    std::string sql = "SELECT datum";
    // Column 0 is datum. E.g. with only the first two bodies chosen in an exact file, they take
    // columns 1–2 and 3–4, the hourly track 5 and rowid 6.
    int column = 1;
    for (size_t b = 0; b < bodies.size(); ++b) {
        textColumn_[b] = exactColumn_[b] = -1;
        if (!bodies[b]) continue;
        // The texts only where the exact values are missing; a row without them in a file that
        // has them is read again for its texts.
        const std::string text(point_key_text(kEphemerisBodies[b]));
        if (!exact) {
            sql += ", \"" + text + "\"";
            textColumn_[b] = column++;
        }
        // texts_ lists every chosen body's text column in body order, for the per-row fallback in
        // next().
        texts_ += (texts_.empty() ? "\"" : ", \"") + text + "\"";
        if (exact) {
            sql += ", \"" + std::string(kExactEphemerisFields[2 * b]) + "\", \"" +
                   std::string(kExactEphemerisFields[2 * b + 1]) + "\"";
            exactColumn_[b] = column;
            column += 2;
        }
    }
    exact_ = exact;
    if (exact && has(kHourlyEphemerisField)) {
        sql += ", \"" + std::string(kHourlyEphemerisField) + "\"";
        hourlyColumn_ = column++;
    }
    // The rows follow each other in date order; the first is found through the date index and
    // the rest read in row order, which costs no sort.
    long long firstRow = 0;
    {
        Statement start;
        if (sqlite3_prepare_v2(db.handle(),
                               "SELECT rowid FROM efemeris WHERE datum COLLATE NOCASE >= ?1 ORDER "
                               "BY datum COLLATE NOCASE LIMIT 1",
                               -1, &start.handle, nullptr) != SQLITE_OK)
            throw TableError("Tabulku \"efemeris\" nelze číst.");
        // The date is bound as a number; with no row at or after it, firstRow becomes -1.
        sqlite3_bind_double(start.handle, 1, fromSerial);
        firstRow =
            sqlite3_step(start.handle) == SQLITE_ROW ? sqlite3_column_int64(start.handle, 0) : -1;
    }
    // Rows from the first one found onward, in rowid order; next() ends the stream if that order
    // stops matching date order.
    sql += ", rowid FROM efemeris WHERE rowid >= ?1 ORDER BY rowid";
    rowIdColumn_ = column++;
    db_ = db.handle();
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &statement_->handle, nullptr) != SQLITE_OK)
        throw TableError("Tabulku \"efemeris\" nelze číst: " +
                         std::string(sqlite3_errmsg(db.handle())));
    // A day the table does not hold gives no rows.
    sqlite3_bind_int64(statement_->handle, 1, firstRow < 0 ? INT64_MAX : firstRow);
}

EphemerisStream::~EphemerisStream() = default;

bool EphemerisStream::next(StreamDay& day) {
    sqlite3_stmt* q = statement_->handle;
    if (sqlite3_step(q) != SQLITE_ROW) return false;
    const int serial = int(std::floor(sqlite3_column_double(q, 0)));
    // Rows out of date order end the stream: the loops read days in order.
    if (started_ && serial <= lastSerial_) return false;
    started_ = true;
    lastSerial_ = serial;
    day.serialDay = serial;
    day.exact = exact_;
    day.hourly.clear();
    // A single chosen body with a null exact value sends the whole day to the text fallback below,
    // which overwrites the longitudes written so far.
    for (size_t b = 0; b < bodies_.size() && day.exact; ++b) {
        if (exactColumn_[b] < 0) continue;
        if (sqlite3_column_type(q, exactColumn_[b]) == SQLITE_NULL ||
            sqlite3_column_type(q, exactColumn_[b] + 1) == SQLITE_NULL) {
            day.exact = false;
            break;
        }
        day.lon[b] = double(sqlite3_column_int64(q, exactColumn_[b])) / kMasPerDegree;
        day.speed[b] = double(sqlite3_column_int64(q, exactColumn_[b] + 1)) / kMasPerDegree;
    }
    if (day.exact) {
        if (hourlyColumn_ >= 0 && sqlite3_column_type(q, hourlyColumn_) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, hourlyColumn_));
            // Tracks of bodies that were not asked for are dropped.
            for (HourlyTrack& t : parse_hourly_tracks(text ? text : ""))
                if (bodies_[t.slot]) day.hourly.push_back(std::move(t));
        }
        return true;
    }
    const auto from_text = [&](size_t b, const unsigned char* text) {
        const ParsedPosition p =
            parse_position_text(text ? reinterpret_cast<const char*>(text) : "");
        // E.g. sign 2 at 14° 05' 30" gives 60 + 14 + 0.0833 + 0.0083 ≈ 74.092°.
        day.lon[b] = p.signIndex * 30.0 + p.degrees + p.minutes / 60.0 + p.seconds / 3600.0;
    };
    if (!exact_) {
        for (size_t b = 0; b < bodies_.size(); ++b)
            if (textColumn_[b] >= 0) from_text(b, sqlite3_column_text(q, textColumn_[b]));
        return true;
    }
    // Fallback: this row's texts are fetched by rowid with a statement prepared for this call; a
    // failure here ends the stream.
    Statement texts;
    if (sqlite3_prepare_v2(db_, ("SELECT " + texts_ + " FROM efemeris WHERE rowid = ?1").c_str(),
                           -1, &texts.handle, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(texts.handle, 1, sqlite3_column_int64(q, rowIdColumn_));
    if (sqlite3_step(texts.handle) != SQLITE_ROW) return false;
    int column = 0;
    for (size_t b = 0; b < bodies_.size(); ++b)
        if (bodies_[b]) from_text(b, sqlite3_column_text(texts.handle, column++));
    return true;
}

const HourlyTrack* ExactDay::track(size_t slot) const {
    // Linear search; null when the day has no track for that slot.
    for (const HourlyTrack& t : hourly)
        if (t.slot == slot) return &t;
    return nullptr;
}

std::string hourly_tracks_text(const std::vector<HourlyTrack>& tracks) {
    std::string text;
    // Writes "slot lon speed lon speed …" per track, with tracks joined by ';' and values rounded
    // to whole kMasPerDegree units. parse_hourly_tracks reads this form back.
    for (const HourlyTrack& t : tracks) {
        if (!text.empty()) text += ';';
        text += std::to_string(t.slot);
        for (size_t h = 0; h < t.lon.size(); ++h)
            text += ' ' + std::to_string(std::llround(t.lon[h] * kMasPerDegree)) + ' ' +
                    std::to_string(std::llround(t.speed[h] * kMasPerDegree));
    }
    return text;
}

std::vector<HourlyTrack> parse_hourly_tracks(std::string_view text) {
    std::vector<HourlyTrack> tracks;
    // Any malformed part, including an empty one between two ';', empties the whole result; a
    // trailing ';' ends the loop without error.
    while (!text.empty()) {
        const size_t end = std::min(text.find(';'), text.size());
        std::string_view part = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::vector<long long> numbers;
        while (!part.empty()) {
            while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
            if (part.empty()) break;
            long long v = 0;
            const auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), v);
            if (error != std::errc()) return {};
            numbers.push_back(v);
            part.remove_prefix(size_t(rest - part.data()));
        }
        HourlyTrack t;
        // A part needs exactly one slot number plus a longitude and speed for each track entry,
        // and the slot must be a valid body index.
        if (numbers.size() != 1 + 2 * t.lon.size() || numbers[0] < 0 ||
            numbers[0] >= static_cast<long long>(kEphemerisBodies.size()))
            return {};
        t.slot = size_t(numbers[0]);
        for (size_t h = 0; h < t.lon.size(); ++h) {
            t.lon[h] = double(numbers[1 + 2 * h]) / kMasPerDegree;
            t.speed[h] = double(numbers[2 + 2 * h]) / kMasPerDegree;
        }
        tracks.push_back(t);
    }
    return tracks;
}

PlaceAndSpeed exact_motion_at(const ExactDay& day, const ExactDay& next, size_t slot, double f) {
    const HourlyTrack* t = day.track(slot);
    if (!t) {
        // Without a track, one Hermite curve spans the whole day, built from both days' longitudes
        // and daily speeds.
        const DayMotion m =
            DayMotion::between(day.lon[slot], day.speed[slot], next.lon[slot], next.speed[slot]);
        return {m.at(f), m.speed(f)};
    }
    // The hour the moment falls in, between the hourly values (the day's own at its ends).
    const int hour = std::clamp(int(f * 24), 0, 23);
    // Hour 0 is this day's value, 24 the next day's, and 1–23 are the track's entries 0–22. E.g. f
    // = 0.5 gives hour 12 and g = 0, between entries 11 and 12.
    const auto node = [&](int h) {
        if (h == 0) return PlaceAndSpeed{day.lon[slot], day.speed[slot]};
        if (h == 24) return PlaceAndSpeed{next.lon[slot], next.speed[slot]};
        return PlaceAndSpeed{t->lon[size_t(h - 1)], t->speed[size_t(h - 1)]};
    };
    const PlaceAndSpeed a = node(hour), b = node(hour + 1);
    // Speeds are per day; dividing by 24 makes them slopes over g's one-hour unit, and the result
    // is scaled back to per day.
    const DayMotion m = DayMotion::between(a.lon, a.speed / 24, b.lon, b.speed / 24);
    const double g = f * 24 - hour;
    return {m.at(g), m.speed(g) * 24};
}

std::string_view ParsedPosition::signName() const {
    return zodiac_signs()[signIndex].name;
}

ParsedPosition parse_position_text(std::string_view text, int previousSign) {
    ParsedPosition p;
    // Text without a sign letter keeps previousSign and leaves hasSign false.
    p.signIndex = previousSign;
    int counter = 0;
    int* parts[3] = {&p.degrees, &p.minutes, &p.seconds};
    // Digits fill degrees, then minutes, then seconds. A sign letter a–l (index 0–11) or ' moves
    // on to the next part, and X marks retrograde and also ends the degrees; other characters are
    // skipped. E.g. "14c05'30" gives sign 2, 14°, 5' and 30".
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // A damaged text cannot overflow a part: no real part has more than two digits.
            if (counter < 3 && *parts[counter] < 100000)
                *parts[counter] = *parts[counter] * 10 + (c - '0');
        } else if (c >= 'a' && c <= 'l') {
            p.signIndex = c - 'a';
            p.hasSign = true;
            ++counter;
        } else if (c == '\'') {
            ++counter;
        } else if (c == 'R') {
            p.retrograde = true;
        } else if (c == 'X') {
            p.retrograde = true;
            if (counter == 0) ++counter;
        }
    }
    return p;
}

std::string ephemeris_text(const Cursor& ephemeris, PointKey key) {
    return ephemeris.asText(point_key_text(key));
}

size_t ephemeris_slot(PointKey key) {
    // j_uzel shares s_uzel's slot; a key that is not an ephemeris body falls to slot 0.
    if (key == PointKey::j_uzel) key = PointKey::s_uzel;
    for (size_t i = 0; i < kEphemerisBodies.size(); ++i)
        if (kEphemerisBodies[i] == key) return i;
    return 0;
}

const ParsedPosition& EphemerisDay::body(PointKey key) const {
    return bodies[ephemeris_slot(key)];
}

DayMotion DayMotion::between(double lon0, double speed0, double lon1, double speed1) {
    // l1 is lon0 plus signed_difference(lon0, lon1), so at() can return values outside 0–360;
    // exact_position normalizes them.
    return {lon0, lon0 + signed_difference(lon0, lon1), speed0, speed1};
}

double DayMotion::at(double f) const {
    // Hermite basis on the unit day: values at both ends, slopes in degrees per day.
    const double f2 = f * f, f3 = f2 * f;
    return (2 * f3 - 3 * f2 + 1) * l0 + (f3 - 2 * f2 + f) * v0 + (3 * f2 - 2 * f3) * l1 +
           (f3 - f2) * v1;
}

double DayMotion::speed(double f) const {
    // The derivative of at(), in degrees per unit of f.
    const double f2 = f * f;
    return (6 * f2 - 6 * f) * l0 + (3 * f2 - 4 * f + 1) * v0 + (6 * f - 6 * f2) * l1 +
           (3 * f2 - 2 * f) * v1;
}

std::vector<double> sign_changes_within_day(double y0, double y1, double s0, double s1) {
    // The cubic departs from its chord by at most 4/27 of each end slope's departure from the
    // chord's slope: ends on one side, farther than that from zero, have no root between them.
    const double chord = y1 - y0;
    const double bend = (std::fabs(s0 - chord) + std::fabs(s1 - chord)) * (4.0 / 27.0);
    if ((y0 >= 0) == (y1 >= 0) && std::min(std::fabs(y0), std::fabs(y1)) > bend) return {};
    // p(f) = a f^3 + b f^2 + c f + d
    const double d = y0, c = s0, b = 3 * (y1 - y0) - 2 * s0 - s1, a = 2 * (y0 - y1) + s0 + s1;
    const auto p = [&](double f) { return ((a * f + b) * f + c) * f + d; };
    // The turning points inside the day split it into pieces on which p is monotonic.
    std::vector<double> cuts{0.0};
    // The derivative is 3a f² + 2b f + c. Only turning points strictly inside (0, 1) cut the day,
    // and a near-zero leading term falls back to the linear case.
    const double qa = 3 * a, qb = 2 * b, qc = c;
    if (std::fabs(qa) > 1e-300) {
        const double disc = qb * qb - 4 * qa * qc;
        if (disc > 0) {
            const double r = std::sqrt(disc);
            double t1 = (-qb - r) / (2 * qa), t2 = (-qb + r) / (2 * qa);
            if (t1 > t2) std::swap(t1, t2);
            for (const double t : {t1, t2})
                if (t > 0 && t < 1) cuts.push_back(t);
        }
    } else if (std::fabs(qb) > 1e-300) {
        const double t = -qc / qb;
        if (t > 0 && t < 1) cuts.push_back(t);
    }
    cuts.push_back(1.0);
    std::vector<double> roots;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        double lo = cuts[i], hi = cuts[i + 1];
        double plo = p(lo);
        const double phi = p(hi);
        // A piece whose ends lie on one side holds no root, since p is monotonic on it; zero
        // counts as non-negative.
        if ((plo >= 0) == (phi >= 0)) continue;
        // Bisection on the monotonic piece: 50 halvings leave far less than a microsecond.
        for (int k = 0; k < 50; ++k) {
            const double mid = 0.5 * (lo + hi);
            const double pm = p(mid);
            if ((pm >= 0) == (plo >= 0)) {
                lo = mid;
                plo = pm;
            } else {
                hi = mid;
            }
        }
        const double root = 0.5 * (lo + hi);
        // Only roots before the day's end are kept.
        if (root < 1.0) roots.push_back(root);
    }
    return roots;
}

BodyPosition exact_position(double longitude, double speed) {
    BodyPosition p;
    p.longitude = normalized_degrees(longitude);
    // The texts truncate the longitude in whole milliarcseconds, the precision of the table, so
    // that rounding noise of the last bits never shows as the minute before.
    constexpr long long kMasSign = 30LL * 3600 * 1000;
    // Rounded to whole milliarcseconds and taken modulo the full circle, so a value within half a
    // milliarcsecond below 360° becomes 0° of the first sign. E.g. 45.5° gives 163 800 000, which
    // is sign 1 at 15° 30'.
    const long long inCircle = std::llround(p.longitude * kMasPerDegree) % (12 * kMasSign);
    p.signIndex = int(inCircle / kMasSign);
    const long long q = inCircle % kMasSign;
    p.degrees = int(q / 3600000);
    p.minutes = int(q % 3600000 / 60000);
    p.speed = speed;
    p.retrograde = speed < 0;
    return p;
}

EphemerisReader::EphemerisReader(std::shared_ptr<Database> db)
    : cursor_(std::make_unique<Cursor>(std::move(db), "efemeris", true)) {
    // Days are found through the datum index; the exact columns are located once for all rows.
    cursor_->selectIndex("datum");
    exactColumns_ = exact_columns(*cursor_);
}

EphemerisReader::~EphemerisReader() = default;

const EphemerisDay* EphemerisReader::day(int serialDay) {
    auto it = cache_.find(serialDay);
    if (it == cache_.end()) {
        // Searches and direction runs walk day by day: keep the memory bounded.
        if (cache_.size() > 512) cache_.clear();
        std::optional<EphemerisDay> found;
        // The key is the date text in the database's own format. A missing day is cached as well,
        // so repeated misses do not search again.
        if (cursor_->findKey(format_date_text(serialDay, cursor_->database().format())))
            found = parse_day(*cursor_, exactColumns_);
        it = cache_.emplace(serialDay, std::move(found)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const TextFormat& EphemerisReader::format() const {
    return cursor_->database().format();
}

int EphemerisReader::first_day() {
    // Computed once and kept; an empty table gives 0 here and -1 from last_day, so last < first.
    // Both calls move the cursor.
    if (!first_) {
        cursor_->first();
        first_ = cursor_->isEmpty() ? 0 : int(std::floor(cursor_->asDateTime("datum")));
    }
    return *first_;
}

int EphemerisReader::last_day() {
    if (!last_) {
        cursor_->last();
        last_ = cursor_->isEmpty() ? -1 : int(std::floor(cursor_->asDateTime("datum")));
    }
    return *last_;
}

std::string BodyPosition::text() const {
    return format_position(degrees, minutes, retrograde);
}

std::string_view BodyPosition::signName() const {
    return zodiac_signs()[size_t(signIndex)].name;
}

BodyPosition interpolate_body(PointKey key, const ParsedPosition& day, const ParsedPosition* next,
                              long long u) {
    // Y and T are today's and tomorrow's places within the sign in arc seconds; without a next
    // day, T = Y and the body stays put.
    const long long Y = day.withinSign();
    const bool r = day.retrograde;
    const long long T = next ? next->withinSign() : Y;
    const int dT = next ? next->degrees : day.degrees;
    const int dY = day.degrees;

    // Daily motion in arc seconds, across a sign boundary where the degrees jump.
    long long a = 0;
    // Sun and Moon only move forward, so a smaller T means they entered the next sign. For the
    // other bodies, a jump of more than 3 degrees marks a sign boundary whose side depends on the
    // direction; otherwise a is the plain difference.
    if (key == PointKey::slunce || key == PointKey::mesic) {
        if (T > Y)
            a = T - Y;
        else if (T < Y)
            a = T + kSignSeconds - Y;
    } else if (T > Y) {
        a = (dT - dY > 3) ? Y + kSignSeconds - T : T - Y;
    } else if (T < Y) {
        a = (!r && dY - dT > 3) ? T + kSignSeconds - Y : Y - T;
    }

    // Whole arc seconds moved since 0 h UT, truncated toward zero.
    const long long i = u * a / 86400;
    long long q = r ? Y - i : Y + i;
    int sign = day.signIndex;
    // Leaving the sign either way moves to the neighbouring sign, wrapping between 0 and 11.
    if (q < 0) {
        q += kSignSeconds;
        sign = (sign + 11) % 12;
    } else if (q > kSignSeconds) {
        q -= kSignSeconds;
        sign = (sign + 1) % 12;
    }

    BodyPosition p;
    p.longitude = q / 3600.0 + zodiac_signs()[size_t(sign)].start;
    p.retrograde = r;
    // Truncated text; exactly 30° is 0° 00' of the next sign.
    p.degrees = int(q / 3600);
    p.minutes = int(q % 3600 / 60);
    if (p.degrees == 30) {
        p.degrees = 0;
        p.minutes = 0;
        sign = (sign + 1) % 12;
    }
    p.signIndex = sign;
    return p;
}

namespace {

// The exact place when the moment's UT day and the next carry exact values.
std::optional<BodyPosition> exact_body_at(EphemerisReader& ephemeris, PointKey key,
                                          const Moment& when) {
    // UT seconds are folded into one day: u = −1 800 on day N becomes 84 600 on day N − 1.
    long long u = when.utSeconds();
    int serial = when.serialDay;
    while (u < 0) {
        u += kDaySeconds;
        --serial;
    }
    while (u >= kDaySeconds) {
        u -= kDaySeconds;
        ++serial;
    }
    const EphemerisDay* day = ephemeris.day(serial);
    if (!day || !day->exact) return std::nullopt;
    const size_t b = ephemeris_slot(key);
    const ExactDay& x0 = *day->exact;
    // At 0 h UT the day's own values suffice and the next day is not read.
    if (u == 0) return exact_position(x0.lon[b], x0.speed[b]);
    const ExactDay x0copy = x0;  // the next read may replace the day read first
    const EphemerisDay* next = ephemeris.day(serial + 1);
    if (!next || !next->exact) return std::nullopt;
    const PlaceAndSpeed p = exact_motion_at(x0copy, *next->exact, b, double(u) / kDaySeconds);
    return exact_position(p.lon, p.speed);
}

}  // namespace

std::optional<BodyPosition> body_at(EphemerisReader& ephemeris, PointKey key, const Moment& when) {
    // j_uzel is s_uzel turned by 180° and six signs.
    if (key == PointKey::j_uzel) {
        auto p = body_at(ephemeris, PointKey::s_uzel, when);
        if (!p) return p;
        p->longitude += 180.0;
        if (p->longitude > 360.0) p->longitude -= 360.0;
        p->signIndex = (p->signIndex + 6) % 12;
        return p;
    }
    // The moment's own day must exist even when the exact path folds to another day. The texts are
    // used only when an exact day needed is missing.
    const EphemerisDay* day = ephemeris.day(when.serialDay);
    if (!day) return std::nullopt;
    if (auto exact = exact_body_at(ephemeris, key, when)) return exact;
    const ParsedPosition today = day->body(key);
    const EphemerisDay* next = ephemeris.day(when.serialDay + 1);
    if (!next) return interpolate_body(key, today, nullptr, when.utSeconds());
    ParsedPosition tomorrow = next->body(key);
    // A next-day text without a sign letter is read as lying in today's sign.
    if (!tomorrow.hasSign) tomorrow.signIndex = today.signIndex;
    return interpolate_body(key, today, &tomorrow, when.utSeconds());
}

bool moment_in_table(EphemerisReader& ephemeris, const Moment& when) {
    // Besides the day itself, a moment before 0 h UT needs the previous day and one after it needs
    // the next, as the interpolation reads them.
    if (!ephemeris.has_day(when.serialDay)) return false;
    const long long u = when.utSeconds();
    if (u < 0) return ephemeris.has_day(when.serialDay - 1);
    if (u > 0) return ephemeris.has_day(when.serialDay + 1);
    return true;
}

double body_position(ChartState& state, Cursor& ephemeris) {
    const auto clock = parse_clock_time(state, state.timeText);
    // An unparseable time counts as 0 h on the clock.
    return body_position_at(state, ephemeris, clock ? clock->seconds() : 0);
}

double body_position_at(ChartState& state, Cursor& ephemeris, int clockSeconds) {
    const PointKey key = state.currentKey;
    // fieldText is read with the sign of the previous call, so a text without a sign letter stays
    // in that sign.
    const ParsedPosition day = parse_position_text(state.fieldText, state.lastParsedSign);
    state.lastParsedSign = day.signIndex;
    state.dayRetrograde = day.retrograde;
    std::optional<ParsedPosition> next;
    // The next row supplies tomorrow's place, and the cursor is stepped back to today's row; on
    // the last row there is no next day.
    if (step_forward(ephemeris)) {
        next = parse_position_text(ephemeris_text(ephemeris, key), day.signIndex);
        ephemeris.prior();
    }
    const BodyPosition p =
        interpolate_body(key, day, next ? &*next : nullptr, clockSeconds - 3600LL);
    state.currentLon()[key] = p.longitude;
    state.currentSign = p.signName();
    state.positionText = p.text();
    return p.longitude;
}

void south_node(ChartState& state) {
    auto& lon = state.currentLon();
    // The opposite point, kept within 360°. The sign becomes the opposite of currentSign, so it
    // fits j_uzel only when currentSign held s_uzel's sign.
    double v = lon[PointKey::s_uzel] + 180.0;
    if (v > 360.0) v -= 360.0;
    lon[PointKey::j_uzel] = v;
    state.currentSign = std::string(opposite_sign(state.currentSign));
}

DailyMotions daily_motions_of(const EphemerisDay& day, const EphemerisDay* next) {
    // Absolute arc seconds with the minutes rounded by the seconds.
    auto absolute = [](const ParsedPosition& p) {
        // Seconds above 30 round the minute up (exactly 30 does not), carrying into the degree at
        // 60.
        int deg = p.degrees + zodiac_signs()[size_t(p.signIndex)].start;
        int min = p.minutes + (p.seconds > 30 ? 1 : 0);
        if (min == 60) {
            ++deg;
            min = 0;
        }
        return deg * 3600LL + min * 60LL;
    };
    DailyMotions out;
    for (size_t b = 0; b < kEphemerisBodies.size(); ++b) {
        const long long today = absolute(day.bodies[b]);
        const long long tomorrow = next ? absolute(next->bodies[b]) : today;
        long long diff = std::llabs(tomorrow - today);
        // A difference over 50° means the body crossed 0°: 359° 50' to 0° 10' gives 359° 40',
        // which is read as 0° 20'.
        if (diff > 50 * 3600) diff = 360 * 3600 - diff;
        out.motion[kEphemerisBodies[b]] = diff / 3600.0;
        if (kEphemerisBodies[b] == PointKey::mesic)
            out.moonLabel = format_position(int(diff / 3600), int(diff % 3600 / 60));
        if (kEphemerisBodies[b] == PointKey::merkur)
            out.mercuryLabel = format_position(int(diff / 3600), int(diff % 3600 / 60));
    }
    // j_uzel moves with s_uzel.
    out.motion[PointKey::j_uzel] = out.motion[PointKey::s_uzel];
    return out;
}

void daily_motions(ChartState& state, Cursor& ephemeris, std::string& moonLabel,
                   std::string& mercuryLabel) {
    // No exact columns are passed, so only the texts are read here.
    const EphemerisDay today = parse_day(ephemeris, {});
    std::optional<EphemerisDay> next;
    if (step_forward(ephemeris)) {
        next = parse_day(ephemeris, {});
        ephemeris.prior();
    }
    DailyMotions m = daily_motions_of(today, next ? &*next : nullptr);
    state.dailyMotion = m.motion;
    moonLabel = std::move(m.moonLabel);
    mercuryLabel = std::move(m.mercuryLabel);
}

}  // namespace horalun
