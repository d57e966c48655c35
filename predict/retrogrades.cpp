/*
 * Finds the moments at which chosen bodies turn retrograde or direct again over a span of years,
 * and writes them as text lines. find_retrogrades checks the start date and year count, then tries
 * exact_stations: it streams consecutive days of exact ephemeris values, fits each day's motion,
 * and finds the speed's sign changes with stations_within_day before dating each one by the local
 * clock. When the start day or any streamed day lacks exact values, it falls back to scanning the
 * ephemeris rows' retrograde marks. RetroEvent formats the lines that write_retro_file stores.
 */
#include "predict/retrogrades.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/chart_input.h"
#include "core/ephemeris.h"
#include "core/points.h"
#include "data/table_store.h"
#include "data/text_file.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// The body names padded to eight characters after a blank, as the lines show them.
constexpr std::array<std::string_view, 9> kLineNames = {" Merkur  ", " Venuše  ", " Mars    ",
                                                        " Jupiter ", " Saturn  ", " Uran    ",
                                                        " Neptun  ", " Pluto   ", " Chiron  "};

}  // namespace

std::string RetroEvent::line() const {
    // body indexes kLineNames unchecked, so it must lie in 0..8.
    return dateText + std::string(kLineNames[size_t(body)]) +
           (start ? "Retro začátek" : "Retro konec");
}

std::string RetroEvent::listed_line() const {
    // Only exact stations fill clockText, so fallback events list the same text as line().
    return clockText.empty() ? line() : line() + "  " + clockText;
}

namespace {

// The times f in [0, 1) at which the speed of the day's cubic motion changes sign: the roots of
// a quadratic, split at its vertex. At most two; `count` says how many.
struct Stations {
    std::array<double, 2> at{};
    int count = 0;
};
Stations stations_within_day(const DayMotion& m) {
    // speed(f) = a f^2 + b f + c
    const double c = m.speed(0.0), end = m.speed(1.0);
    // The quadratic passes through the speeds at f = 0, 0.5 and 1: speeds 1, 0, -1 give a = 0 and
    // b = -2, so v(f) = 1 - 2f with its station at f = 0.5.
    const double a = 2 * (end - 2 * m.speed(0.5) + c), b = end - c - a;
    const auto v = [&](double f) { return (a * f + b) * f + c; };
    // Cutting at a vertex inside the day leaves pieces on which v is monotonic, so each piece
    // holds at most one sign change.
    double cuts[3] = {0.0, 1.0, 1.0};
    int pieces = 1;
    if (a != 0) {
        const double vertex = -b / (2 * a);
        if (vertex > 0 && vertex < 1) {
            cuts[1] = vertex;
            pieces = 2;
        }
    }
    Stations out;
    for (int i = 0; i < pieces; ++i) {
        double lo = cuts[i], hi = cuts[i + 1];
        const bool below = v(lo) < 0;
        // Ends of equal sign mean no crossing; a speed that only touches zero gives no station.
        if (below == (v(hi) < 0)) continue;
        // Fifty halvings shrink a bracket of one day below 1e-15 day.
        for (int k = 0; k < 50; ++k) {
            const double x = 0.5 * (lo + hi);
            ((v(x) < 0) == below ? lo : hi) = x;
        }
        // The midpoint of the final bracket is the station's fraction of the day.
        if (lo < 1.0) out.at[size_t(out.count++)] = 0.5 * (lo + hi);
    }
    return out;
}

// The stations from exact values, from 0 h UT of `first` to the end of the local date `end`.
// False when a day of the span lacks its exact values.
bool exact_stations(const std::shared_ptr<Database>& db, int first, int end,
                    const std::array<bool, 9>& bodies, std::vector<RetroEvent>& events) {
    std::array<bool, 13> wanted{};
    std::array<size_t, 9> slot{};
    for (size_t b = 0; b < 9; ++b) {
        slot[b] = ephemeris_slot(*point_key_from_text(kRetroFields[b]));
        // Only the requested bodies are streamed; slot maps a body index to its stream column.
        wanted[slot[b]] = bodies[b];
    }
    EphemerisStream ephemeris(*db, wanted, first);
    StreamDay today, next;
    // The stream must start with an exact row for `first` itself; otherwise the caller falls back
    // to the marks.
    if (!ephemeris.next(today) || !today.exact || today.serialDay != first) return false;
    struct Found {
        double ut;
        int body;
        bool start;
    };
    std::vector<Found> found;
    // The end day is still paired with the next one, because a station late in its UT day can fall
    // on the following local date.
    while (today.serialDay <= end && ephemeris.next(next)) {
        if (!next.exact) return false;
        for (size_t b = 0; b < 9; ++b) {
            if (!bodies[b]) continue;
            const size_t s = slot[b];
            const DayMotion m =
                DayMotion::between(today.lon[s], today.speed[s], next.lon[s], next.speed[s]);
            const Stations st = stations_within_day(m);
            for (int k = 0; k < st.count; ++k)
                found.push_back({today.serialDay + st.at[size_t(k)], int(b),
                                 m.speed(st.at[size_t(k)] + 1e-9) < 0});
        }
        std::swap(today, next);
    }
    std::optional<SummerClock> summer;
    if (db->hasTable("letnicasy")) {
        Cursor periods(db, "letnicasy", true);
        summer.emplace(periods);
    }
    // Ties in time keep the dialog's body order.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.ut != b.ut ? a.ut < b.ut : a.body < b.body;
    });
    for (const Found& f : found) {
        // The local clock: standard time an hour after UT, with the summer time of that moment.
        const long long minute = std::llround(f.ut * 1440.0) + 60;
        const ClockBoxes boxes = summer ? summer->boxes_at(minute / 1440.0) : ClockBoxes{};
        const long long local = minute + (boxes.summer ? 60 : 0) - (boxes.winter ? 60 : 0);
        long long day = local / 1440, rest = local % 1440;
        // The remainder is negative before serial 0; this turns the truncating division into a
        // floor.
        if (rest < 0) {
            rest += 1440;
            --day;
        }
        // Stations whose local date passes the end are dropped; the caller drops those on or
        // before the start.
        if (day > end) continue;
        RetroEvent e;
        e.serialDay = int(day);
        e.dateText = format_date_text(int(day), db->format());
        e.body = f.body;
        e.start = f.start;
        e.utSerial = f.ut;
        e.clockText = std::to_string(rest / 60) + ":" + (rest % 60 < 10 ? "0" : "") +
                      std::to_string(rest % 60);
        events.push_back(std::move(e));
    }
    return true;
}

}  // namespace

RetroOutcome find_retrogrades(const std::shared_ptr<Database>& db,
                              const SignificantDatesRequest& request) {
    RetroOutcome out;
    Cursor ephemeris(db, "efemeris", true);
    ephemeris.selectIndex("datum");
    const auto start = parse_date_text(request.startDate, db->format());
    // findKey also puts the cursor on the start row, whose marks the fallback reads as the initial
    // state.
    if (request.startDate.empty() || !start || !ephemeris.findKey(request.startDate)) {
        out.message = kRetroStartMessage;
        return out;
    }
    if (request.years < 1 || request.years > 99) {
        out.message = kRetroYearsMessage;
        return out;
    }
    // The same date the given number of years later; 29 February ends on 28 February.
    int y = 0, m = 0, d = 0;
    ymd_from_serial(*start, y, m, d);
    const int endYear = y + request.years;
    // 29.2.2000 and three years give 28.2.2003, as February 2003 has 28 days.
    const int end = serial_from_ymd(endYear, m, std::min(d, days_in_month(endYear, m)));

    // Exact stations from the local start date's end on: the day after it at 0 h local time.
    {
        std::vector<RetroEvent> events;
        if (exact_stations(db, *start, end, request.bodies, events)) {
            for (RetroEvent& e : events)
                if (e.serialDay > *start) out.events.push_back(std::move(e));
            out.ok = true;
            return out;
        }
    }

    int columns[9];
    for (size_t b = 0; b < 9; ++b) columns[b] = ephemeris.fieldIndex(kRetroFields[b]);
    const int dateColumn = ephemeris.fieldIndex("datum");
    auto marked = [&](size_t b) {
        // A column counts as retrograde when its text contains 'R'.
        return ephemeris.asText(columns[b]).find('R') != std::string::npos;
    };
    std::array<bool, 9> retro{};
    // All nine states come from the start row, chosen or not; unchosen bodies are skipped later.
    for (size_t b = 0; b < 9; ++b) retro[b] = marked(b);

    for (;;) {
        ephemeris.next();
        if (ephemeris.eof()) break;
        const int day = int(std::floor(ephemeris.asDateTime(dateColumn)));
        if (day > end) break;
        for (size_t b = 0; b < 9; ++b) {
            if (!request.bodies[b]) continue;
            const bool now = marked(b);
            // Only a change of mark gives an event, dated by the row's own date text with no
            // clock.
            if (now == retro[b]) continue;
            retro[b] = now;
            RetroEvent e;
            e.serialDay = day;
            e.dateText = ephemeris.asText(dateColumn);
            e.body = int(b);
            e.start = now;
            out.events.push_back(std::move(e));
        }
    }
    out.ok = true;
    return out;
}

bool write_retro_file(const std::vector<RetroEvent>& events, const std::string& folder) {
    TextFileWriter file((std::filesystem::path(folder) / kRetroFile).string());
    for (const RetroEvent& e : events) file.append_line(e.line());
    // The lines follow the events' order; the flush result is the return value.
    return file.flush();
}

}  // namespace horalun
