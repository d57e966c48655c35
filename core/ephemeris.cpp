#include "core/ephemeris.h"

#include <cmath>
#include <cstdlib>

#include "core/houses.h"
#include "core/notation.h"
#include "core/zodiac.h"
#include "data/table_store.h"
#include "data/text_format.h"

namespace horalun {

namespace {
constexpr long long kSignSeconds = 30LL * 3600;

// Moves to the next row and reports whether the cursor actually moved (not on the last row).
bool step_forward(Cursor& c) {
    c.next();
    return !c.eof();
}

int body_slot(PointKey key) {
    for (size_t i = 0; i < kEphemerisBodies.size(); ++i)
        if (kEphemerisBodies[i] == key) return int(i);
    return 0;
}

EphemerisDay parse_day(const Cursor& row) {
    EphemerisDay d;
    d.serialDay = int(std::floor(row.asDateTime("datum")));
    for (size_t i = 0; i < kEphemerisBodies.size(); ++i)
        d.bodies[i] = parse_position_text(ephemeris_text(row, kEphemerisBodies[i]));
    d.siderealSeconds = parse_sidereal_time(row.asText("sidt"));
    return d;
}

}  // namespace

std::string_view ParsedPosition::signName() const {
    return zodiac_signs()[signIndex].name;
}

ParsedPosition parse_position_text(std::string_view text, int previousSign) {
    ParsedPosition p;
    p.signIndex = previousSign;
    int counter = 0;
    int* parts[3] = {&p.degrees, &p.minutes, &p.seconds};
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

const ParsedPosition& EphemerisDay::body(PointKey key) const {
    return bodies[size_t(body_slot(key))];
}

EphemerisReader::EphemerisReader(std::shared_ptr<Database> db)
    : cursor_(std::make_unique<Cursor>(std::move(db), "efemeris", true)) {
    cursor_->selectIndex("datum");
}

EphemerisReader::~EphemerisReader() = default;

const EphemerisDay* EphemerisReader::day(int serialDay) {
    auto it = cache_.find(serialDay);
    if (it == cache_.end()) {
        // Searches and direction runs walk day by day: keep the memory bounded.
        if (cache_.size() > 512) cache_.clear();
        std::optional<EphemerisDay> found;
        if (cursor_->findKey(format_date_text(serialDay, cursor_->database().format())))
            found = parse_day(*cursor_);
        it = cache_.emplace(serialDay, std::move(found)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const TextFormat& EphemerisReader::format() const {
    return cursor_->database().format();
}

int EphemerisReader::first_day() {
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
    const long long Y = day.withinSign();
    const bool r = day.retrograde;
    const long long T = next ? next->withinSign() : Y;
    const int dT = next ? next->degrees : day.degrees;
    const int dY = day.degrees;

    // Daily motion in arc seconds, across a sign boundary where the degrees jump.
    long long a = 0;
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

std::optional<BodyPosition> body_at(EphemerisReader& ephemeris, PointKey key, const Moment& when) {
    if (key == PointKey::j_uzel) {
        auto p = body_at(ephemeris, PointKey::s_uzel, when);
        if (!p) return p;
        p->longitude += 180.0;
        if (p->longitude > 360.0) p->longitude -= 360.0;
        p->signIndex = (p->signIndex + 6) % 12;
        return p;
    }
    const EphemerisDay* day = ephemeris.day(when.serialDay);
    if (!day) return std::nullopt;
    const ParsedPosition today = day->body(key);
    const EphemerisDay* next = ephemeris.day(when.serialDay + 1);
    if (!next) return interpolate_body(key, today, nullptr, when.utSeconds());
    ParsedPosition tomorrow = next->body(key);
    if (!tomorrow.hasSign) tomorrow.signIndex = today.signIndex;
    return interpolate_body(key, today, &tomorrow, when.utSeconds());
}

bool moment_in_table(EphemerisReader& ephemeris, const Moment& when) {
    if (!ephemeris.has_day(when.serialDay)) return false;
    const long long u = when.utSeconds();
    if (u < 0) return ephemeris.has_day(when.serialDay - 1);
    if (u > 0) return ephemeris.has_day(when.serialDay + 1);
    return true;
}

double body_position(ChartState& state, Cursor& ephemeris) {
    const auto clock = parse_clock_time(state, state.timeText);
    return body_position_at(state, ephemeris, clock ? clock->seconds() : 0);
}

double body_position_at(ChartState& state, Cursor& ephemeris, int clockSeconds) {
    const PointKey key = state.currentKey;
    const ParsedPosition day = parse_position_text(state.fieldText, state.lastParsedSign);
    state.lastParsedSign = day.signIndex;
    state.dayRetrograde = day.retrograde;
    std::optional<ParsedPosition> next;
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
    double v = lon[PointKey::s_uzel] + 180.0;
    if (v > 360.0) v -= 360.0;
    lon[PointKey::j_uzel] = v;
    state.currentSign = std::string(opposite_sign(state.currentSign));
}

DailyMotions daily_motions_of(const EphemerisDay& day, const EphemerisDay* next) {
    // Absolute arc seconds with the minutes rounded by the seconds.
    auto absolute = [](const ParsedPosition& p) {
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
        if (diff > 50 * 3600) diff = 360 * 3600 - diff;
        out.motion[kEphemerisBodies[b]] = diff / 3600.0;
        if (kEphemerisBodies[b] == PointKey::mesic)
            out.moonLabel = format_position(int(diff / 3600), int(diff % 3600 / 60));
        if (kEphemerisBodies[b] == PointKey::merkur)
            out.mercuryLabel = format_position(int(diff / 3600), int(diff % 3600 / 60));
    }
    out.motion[PointKey::j_uzel] = out.motion[PointKey::s_uzel];
    return out;
}

void daily_motions(ChartState& state, Cursor& ephemeris, std::string& moonLabel,
                   std::string& mercuryLabel) {
    const EphemerisDay today = parse_day(ephemeris);
    std::optional<EphemerisDay> next;
    if (step_forward(ephemeris)) {
        next = parse_day(ephemeris);
        ephemeris.prior();
    }
    DailyMotions m = daily_motions_of(today, next ? &*next : nullptr);
    state.dailyMotion = m.motion;
    moonLabel = std::move(m.moonLabel);
    mercuryLabel = std::move(m.mercuryLabel);
}

}  // namespace horalun
