/*
 * Runs primary directions: it moves a copy of the natal clock minute by minute, recomputes the
 * chart at each position from a stored request, and looks for house cusps whose aspect deviation
 * reads exactly 0°0. start() saves the natal inputs, sets the latitude to 0N01, builds the clock
 * and the chart request, and may first shift the ascendant back towards its natal value. It then
 * shifts the chosen angle by the start arc and steps it on, by hand or automatically. step()
 * changes clock_, compute() turns clock_ into chart_, and angle() and aspect_lines() read chart_
 * or fall back to the session's chart. Each exact passage becomes one row of the direction table,
 * written inside a WriteBatch that is committed on a timer and when a run ends.
 */
#include "predict/primary_directions.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "core/angle.h"
#include "core/aspects.h"
#include "core/date_stepping.h"
#include "core/houses.h"
#include "data/text_file.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// A minute count kept within what a shift can need (a full turn takes about a day).
long long clamp_count(double count) {
    // The negated test also sends NaN to 0, along with zero and negative counts; infinity and
    // anything above 100000 become 100000.
    if (!(count > 0)) return 0;
    return count > 100000 ? 100000 : static_cast<long long>(count);
}

// Collapses each run of spaces to one space: "a   b" becomes "a b", and a leading run of spaces
// keeps one space.
std::string collapse_spaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// Uses the steady clock, so differences between readings stay correct when the wall clock is
// changed; only those differences are used.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int year_of_serial(int serial) {
    int y, m, d;
    ymd_from_serial(serial, y, m, d);
    return y;
}

}  // namespace

// For example Ascendant forward gives "Asc.K" and Midheaven backward gives "MC.D".
std::string direction_method_code(DirectionMethod method, bool forward) {
    return std::string(method == DirectionMethod::Ascendant ? "Asc." : "MC.") +
           (forward ? "K" : "D");
}

// Rounds to tenths before formatting, so 34.26 is shown as 34.3.
std::string direction_year_text(double yearValue, const TextFormat& format) {
    return format_float_text(std::round(yearValue * 10) / 10, format);
}

// yearValue is a calendar year with tenths. Whole years are added as months, and each tenth adds
// lround(tenth × 36.52425) days. Birth 10 May 1980 with 2014.3 gives tenths 343: 408 months reach
// 10 May 2014, then lround(109.57) = 110 days are added. The result is empty if the date does not
// parse or the year lies before the birth year.
std::string direction_due_date(std::string_view birthDate, double yearValue,
                               const TextFormat& format) {
    const std::optional<int> birth = parse_date_text(birthDate, format);
    if (!birth) return {};
    int y, m, d;
    ymd_from_serial(*birth, y, m, d);
    const long tenths = std::lround((yearValue - y) * 10);
    if (tenths < 0) return {};
    const int birthday = add_months(*birth, int(tenths / 10) * 12);
    return format_date_text(birthday + int(std::lround((tenths % 10) * 36.52425)), format);
}

// Counts cusps from dum1, so only lines whose first point is cusp 1..12 qualify. The deviation
// must then read " 0°0" or "-0°0" in its first five bytes; longer text such as " 0°04" still
// matches. The result is the cusp number, or 0 for no match.
int exact_house(const AspectLine& line) {
    const int k = int(line.first) - int(PointKey::dum1) + 1;
    if (k < 1 || k > 12) return 0;
    const std::string& d = line.deviation;
    if (d.size() < 5 || (d[0] != ' ' && d[0] != '-')) return 0;
    // " 0°0" / "-0°0": "°" is two bytes in UTF-8.
    return d.compare(1, 4, "0°0") == 0 ? k : 0;
}

PrimaryDirections::PrimaryDirections(ChartSession& session)
    : session_(session), table_(session.db, kDirectionTable) {}

// Index 1 is the ascendant's cusp and index 10 the midheaven's. The run's own chart is used once
// it exists, otherwise the session's chart.
double PrimaryDirections::angle(DirectionMethod method) const {
    const auto& cusp = chart_ ? chart_->cusp : session_.state.cusp;
    return cusp[method == DirectionMethod::Ascendant ? 1 : 10];
}

const std::vector<AspectLine>& PrimaryDirections::aspect_lines() const {
    return chart_ ? chart_->aspects : session_.aspectLines;
}

// The summer and winter marks decide how the shown clock time maps to standard time.
Moment PrimaryDirections::standard_moment() const {
    return standard_from_clock(clock_.serialDay, clock_.clockSeconds, clock_.summer, clock_.winter);
}

void PrimaryDirections::present() {
    if (chart_) show_natal_chart(session_, *chart_, clock_);
}

// Uses the natal date saved at start(); when that does not parse, the year is read straight from
// the input text.
int PrimaryDirections::birth_year() const {
    const std::optional<int> birth = parse_date_text(run.natalDate, session_.format);
    return birth ? year_of_serial(*birth) : chart_year();
}

// Reads up to four digits after the second date separator and stops at the first non-digit:
// "10.5.1980" gives 1980 and "10.5.80" gives 80. With fewer than two separators the result is 0.
int PrimaryDirections::chart_year() const {
    const std::string& date = session_.inputs.text(InputField::NatalDate);
    const char sep = session_.format.dateSeparator;
    const size_t first = date.find(sep);
    if (first == std::string::npos) return 0;
    const size_t second = date.find(sep, first + 1);
    if (second == std::string::npos) return 0;
    int year = 0;
    const std::string digits = date.substr(second + 1, 4);
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        year = year * 10 + (c - '0');
    }
    return year;
}

// A failed run computes nothing more. The failure is shown once, and stopRequested is set so that
// the stepping loops end.
bool PrimaryDirections::compute() {
    if (run.failed) return false;
    chartRequest_.moment = standard_moment();
    chartRequest_.motionDay = clock_.serialDay;
    ChartOutcome outcome = compute_chart(session_.ephemeris, chartRequest_, &session_.meanings);
    if (!outcome.chart) {
        session_.prompter.message(outcome.failure.message(), MessageKind::Error);
        run.failed = true;
        run.stopRequested = true;
        return false;
    }
    chart_ = std::move(outcome.chart);
    return true;
}

// Moves the clock by one minute and carries across midnight: 23:59 plus a minute becomes 0:00 of
// the next serial day. The cleared timeText marks the shown time as stale; start() formats a fresh
// one from clockSeconds.
void PrimaryDirections::step(bool forward) {
    int& t = clock_.clockSeconds;
    t += forward ? 60 : -60;
    if (t < 0) {
        t += kDaySeconds;
        --clock_.serialDay;
    } else if (t >= kDaySeconds) {
        t -= kDaySeconds;
        ++clock_.serialDay;
    }
    clock_.timeText.clear();
}

void PrimaryDirections::shift_angle(double degrees, DirectionMethod method, bool forward) {
    shift(degrees, method, forward);
    present();
}

// Finds how many minutes move the angle by `degrees` in the run's direction. The first minute
// gives the arc per minute, m, and a first count. Each round steps, measures the residual r and
// keeps the closest clock. It accepts within 0.1°, or on a repeated residual after one corrective
// minute. Otherwise the count is scaled by degrees/arc0 and the clock goes back to start. Example:
// 30° with 0.25° for the first minute gives count 120; a measured arc of 29.5° gives trunc(120 ×
// 30 / 29.5) = 122.
void PrimaryDirections::shift(double degrees, DirectionMethod method, bool forward) {
    const ShownClock start = clock_;
    run.shiftBounded = false;
    // Fixes the angle at the starting clock as the zero of moved(); later arcs are measured from
    // it.
    run.natalAngle = angle(method);
    auto moved = [&] {
        return normalized_degrees(forward ? angle(method) - run.natalAngle
                                          : run.natalAngle - angle(method));
    };

    step(forward);
    if (compute()) {
        const double m = moved();
        long long count = 0;
        // The count stays 0 when the first minute moved nothing, so the loop then steps no further
        // on its first round.
        if (m > 0) count = clamp_count(degrees > m ? degrees / m : m / degrees);
        double lastR = std::numeric_limits<double>::quiet_NaN();
        double bestR = std::numeric_limits<double>::infinity();
        ShownClock best = clock_;
        bool accepted = false;
        for (int round = 0; round < kShiftIterations && !run.failed; ++round) {
            for (long long i = 0; i < count - 2; ++i) step(forward);
            if (!compute()) break;
            const double arc0 = moved();
            const double r = degrees - arc0;
            if (std::fabs(r) < std::fabs(bestR)) {
                bestR = r;
                best = clock_;
            }
            if (std::fabs(r) <= 0.1) {
                accepted = true;
                break;
            }
            if (r == lastR) {
                step(r > 0 ? forward : !forward);
                compute();
                accepted = true;
                break;
            }
            lastR = r;
            // A zero measured arc cannot be scaled, so the count doubles instead.
            count = arc0 > 0 ? clamp_count(std::trunc(double(count) * degrees / arc0)) : count * 2;
            clock_ = start;
            if (!compute()) break;
        }
        if (!accepted && !run.failed) {
            // The counts kept alternating: the nearest position found stands.
            run.shiftBounded = true;
            clock_ = best;
        }
    }
    // Brings chart_ in line with the clock that was finally kept, including the best clock
    // restored above.
    compute();
}

// The run's charts use latitude 0N01, so their ascendant differs from the natal one in
// run.natalAscendant. This shifts towards it by the whole degrees of the gap, then one more minute
// on the side the remaining gap points to. Example: natal 100.4 and base 95.0 give a forward shift
// of round(5.4) = 5°.
void PrimaryDirections::base_shift() {
    if (!compute()) return;
    const double a = run.natalAscendant, b = angle(DirectionMethod::Ascendant);
    if (a == b) return;
    const bool forward = a > b;
    const double shift = std::round(normalized_degrees(forward ? a - b : b - a));
    if (shift == 0) return;
    this->shift(shift, DirectionMethod::Ascendant, forward);
    if (run.failed) return;
    step(a > angle(DirectionMethod::Ascendant));
    compute();
}

// Cusps 1 and 7 follow useAscDesc, 4 and 10 follow useMcIc, and every other cusp follows
// useOtherHouses.
bool PrimaryDirections::counted_house(int k) const {
    return (k == 1 || k == 7)    ? request.useAscDesc
           : (k == 4 || k == 10) ? request.useMcIc
                                 : request.useOtherHouses;
}

// Returns true at the first exact line of a counted cusp and makes the export visible then. Exact
// lines of cusps that are not counted never make this true.
bool PrimaryDirections::exact_test() {
    for (const AspectLine& line : aspect_lines()) {
        const int k = exact_house(line);
        if (k == 0) continue;
        const bool counted = counted_house(k);
        if (counted) {
            run.exportVisible = true;
            return true;
        }
    }
    return false;
}

// The houses text lists every exact cusp in line order, counted or not, for example "1. 10. ", cut
// to kMaxHousesText. Only counted cusps contribute aspect lines.
void PrimaryDirections::build_houses() {
    run.housesText.clear();
    run.aspectLines.clear();
    for (const AspectLine& line : aspect_lines()) {
        const int k = exact_house(line);
        if (k == 0) continue;
        run.housesText += std::to_string(k) + ". ";
        if (run.housesText.size() > kMaxHousesText) run.housesText.resize(kMaxHousesText);
        const bool counted = counted_house(k);
        // Lines beyond the fifteenth are left out; the houses text still names their cusps.
        if (counted && run.aspectLines.size() < kMaxAspectLines)
            run.aspectLines.push_back(collapse_spaces(line.line));
    }
}

// Turning house aspects on both in the inputs and in the chart options makes cusp aspects appear
// in the charts that exact_test reads. The year starts as the birth year plus the start arc.
void PrimaryDirections::show_direction(DirectionMethod method, bool forward) {
    run.method = method;
    run.forward = forward;
    shift(request.startShift, method, forward);
    track_arc(request.startShift);
    session_.inputs.setBox(Box::Houses, true);
    chartRequest_.options.houseAspects = true;
    compute();
    run.barVisible = true;
    run.yearValue = birth_year() + request.startShift;
    run.housesText.clear();
    run.aspectLines.clear();
    if (exact_test()) {
        run.exactVisible = true;
        build_houses();
    }
    if (request.anyAutomatic()) automatic_stepping();
}

// Chooses between the arc ahead and that arc minus 360, whichever is nearer the reference, so the
// arc turns negative behind the start instead of jumping near 360. Example: reference 0.2 and
// ahead 359.9 give −0.1.
void PrimaryDirections::track_arc(double reference) {
    const double now = angle(run.method);
    const double ahead =
        normalized_degrees(run.forward ? now - run.natalAngle : run.natalAngle - now);
    trackedArc_ =
        std::fabs(ahead - reference) <= std::fabs(ahead - 360 - reference) ? ahead : ahead - 360;
}

// Computes the houses now and a minute later and interpolates each exact line's signed deviation
// linearly to the minute fraction where it reaches zero. Example: d0 0.02 and d1 −0.03 give offset
// 0.4; with 0.25° per minute and tracked arc 34.2 the arc is 34.3. When either house result fails,
// or a point has no place, the offset stays 0 and the passage counts as this minute's. Returns
// whether a counted passage set the year.
bool PrimaryDirections::nearest_passages(double& year, std::string& houses,
                                         std::vector<std::string>& lines) {
    const Moment now = standard_moment(), later = now.later(60);
    const Coordinate& lon = chartRequest_.place.lon;
    const Coordinate& lat = chartRequest_.place.lat;
    const int system = int(chartRequest_.options.houses);
    const HouseResult h0 = houses_at(session_.ephemeris, now, lon, lat, system);
    const HouseResult h1 = houses_at(session_.ephemeris, later, lon, lat, system);
    const bool moving = h0.status == HouseStatus::Ok && h1.status == HouseStatus::Ok;
    // A point's place at both moments: cusps and bodies move, other points are taken as fixed.
    const auto place = [&](PointKey k, const HouseResult& h,
                           const Moment& m) -> std::optional<double> {
        const int cusp = int(k) - int(PointKey::dum1) + 1;
        if (cusp >= 1 && cusp <= 12) return h.cusp[size_t(cusp)];
        if (has_ephemeris_column(k) || k == PointKey::j_uzel)
            if (const auto b = body_at(session_.ephemeris, k, m)) return b->longitude;
        return std::nullopt;
    };
    const int angleCusp = run.method == DirectionMethod::Ascendant ? 1 : 10;
    // The remainder lies within ±180°, so a cusp crossing 0° yields a small change and not nearly
    // 360.
    const double angleChange =
        moving ? std::remainder(h1.cusp[size_t(angleCusp)] - h0.cusp[size_t(angleCusp)], 360.0) : 0;
    // The arc grows with the run's direction; a minute of clock moves it by this much.
    const double arcPerMinute = run.forward ? angleChange : -angleChange;
    bool first = true;
    for (const AspectLine& line : aspect_lines()) {
        const int k = exact_house(line);
        if (k == 0) continue;
        const bool counted = counted_house(k);
        // Minutes from here to the exact passage, on the deviation's change over a minute.
        double offset = 0;
        const auto a0 = moving ? place(line.first, h0, now) : std::nullopt;
        const auto b0 = moving ? place(line.second, h0, now) : std::nullopt;
        const auto a1 = moving ? place(line.first, h1, later) : std::nullopt;
        const auto b1 = moving ? place(line.second, h1, later) : std::nullopt;
        if (a0 && b0 && a1 && b1) {
            const double d0 = signed_deviation(*a0, *b0, line.exactAngle);
            const double d1 = signed_deviation(*a1, *b1, line.exactAngle);
            if (d1 != d0) offset = -d0 / (d1 - d0);
        }
        // The passage belongs to the minute nearest it; the neighbouring minute records it.
        if (offset <= -0.5 || offset > 0.5) continue;
        // The houses text names every cusp passing here; the lines and the year are those of
        // the counted ones.
        houses += std::to_string(k) + ". ";
        if (houses.size() > kMaxHousesText) houses.resize(kMaxHousesText);
        if (!counted) continue;
        if (first) {
            const double arc = std::fabs(trackedArc_ + offset * arcPerMinute);
            year = birth_year() + std::round(arc * 10) / 10;
            first = false;
        }
        if (lines.size() < kMaxAspectLines) lines.push_back(collapse_spaces(line.line));
    }
    return !first;
}

// Aspect lines are joined with " | ", trailing separator included, and only when writeAspects is
// set; otherwise the field is empty. Storing the step number stops step_ahead from recording the
// same position twice.
void PrimaryDirections::record_row(double year, const std::string& houses,
                                   const std::vector<std::string>& lines) {
    table_.insert();
    table_.setText("metoda", direction_method_code(run.method, run.forward));
    table_.setFloat("roky", year);
    table_.setText("domy", houses);
    std::string aspects;
    if (request.writeAspects)
        for (const std::string& line : lines) aspects += line + " | ";
    table_.setText("aspekty", aspects);
    table_.post();
    run.lastRecordedStep = run.stepCounter;
}

// The clock runs forward when the step goes ahead in a forward run, or back in a backward run. The
// previous tracked arc serves as the reference so the arc stays continuous. Returns false once the
// run has failed or the chart cannot be computed.
bool PrimaryDirections::move(bool ahead, bool& exact) {
    exact = false;
    run.limitReached = false;
    if (run.failed) return false;
    run.stepCounter += ahead ? 1 : -1;
    run.exactVisible = false;
    step(ahead == run.forward);
    if (!compute()) return false;
    run.housesText.clear();
    exact = exact_test();
    if (exact) {
        run.exactVisible = true;
        build_houses();
    }
    track_arc(trackedArc_);
    // A position behind the shift's start reads as its distance from it.
    run.arc = std::fabs(trackedArc_);
    // The year uses the arc rounded to tenths, as the due dates and the table do.
    run.yearValue = birth_year() + std::round(run.arc * 10) / 10;
    return true;
}

void PrimaryDirections::plus() {
    step_ahead();
    present();
}

// Stepping back only moves and shows the chart; it never records a row.
void PrimaryDirections::minus() {
    bool exact = false;
    move(false, exact);
    present();
}

// A row is written only for an exact position whose step number lies beyond the last recorded one.
// Stepping back and forward again over a recorded passage therefore adds nothing. The year falls
// back to yearValue unless nearest_passages sets it.
void PrimaryDirections::step_ahead() {
    bool exact = false;
    if (!move(true, exact)) return;
    if (trackedArc_ > kMaxDirectionYears) {
        // Beyond the longest arc the year cannot be read: the position goes back and stays.
        move(false, exact);
        run.limitReached = true;
        return;
    }
    if (!exact || run.lastRecordedStep >= run.stepCounter) return;
    // Each exact passage is recorded once, at the minute nearest it, with its exact year.
    double year = run.yearValue;
    std::string houses;
    std::vector<std::string> lines;
    if (nearest_passages(year, houses, lines)) record_row(year, houses, lines);
}

// Does nothing without an open batch. Otherwise it commits when forced or when kCommitIntervalMs
// have passed, and restarts the interval.
void PrimaryDirections::commit_if_due(bool force) {
    if (!batch_) return;
    if (force || now_ms() - batchStartMs_ >= kCommitIntervalMs) {
        batch_->commit();
        batchStartMs_ = now_ms();
    }
}

// Runs at most kAutoSteps steps. A false return from the progress report counts as a stop, and a
// commit is considered only after a step that recorded a row. The run ends once the year has grown
// by autoYears, when stopped, or at the arc limit. A final forced commit follows.
void PrimaryDirections::automatic_stepping() {
    run.stopVisible = true;
    run.autoStartYear = run.yearValue;
    for (int i = 0; i < kAutoSteps; ++i) {
        if (!report_progress(progress, i, kAutoSteps)) run.stopRequested = true;
        if (run.stopRequested) break;
        const std::int16_t recorded = run.lastRecordedStep;
        step_ahead();
        if (run.lastRecordedStep != recorded) commit_if_due(false);
        if (run.yearValue >= run.autoStartYear + request.autoYears || run.stopRequested ||
            run.limitReached)
            break;
    }
    commit_if_due(true);
    run.stopVisible = false;
}

// Rejects outcome 2 and any start shift outside (0, kMaxDirectionYears] before touching anything.
// A run already active is cancelled first.
bool PrimaryDirections::start(const DirectionRequest& req) {
    if (req.outcome == 2 || req.startShift == 0) return false;
    if (req.startShift < 0 || req.startShift > kMaxDirectionYears) return false;
    if (run.active) cancel();
    request = req;
    // The run writes its rows in few transactions: a commit per row would wait for the disk at
    // every recorded position. Whatever way start() is left, the rows so far are committed.
    batch_ = std::make_unique<WriteBatch>(*session_.db);
    batchStartMs_ = now_ms();
    struct EndRun {
        std::unique_ptr<WriteBatch>& batch;
        ~EndRun() { batch.reset(); }
    } endRun{batch_};
    MainInputs& in = session_.inputs;
    DirectionRun fresh;
    // The inputs are saved, up to fifteen characters each, for cancel_and_restore.
    fresh.savedDate = in.text(InputField::NatalDate).substr(0, 15);
    fresh.savedTime = in.text(InputField::NatalTime).substr(0, 15);
    fresh.savedLon = in.text(InputField::NatalLon).substr(0, 15);
    fresh.savedLat = in.text(InputField::NatalLat).substr(0, 15);
    fresh.active = true;
    fresh.stepCounter = 1;
    run = fresh;
    // Each run begins with an empty direction table, so earlier rows are gone.
    table_.emptyTable();
    run.planetAspectsWasOn = in.box(Box::Planets);
    run.houseAspectsWasOn = in.box(Box::Houses);
    in.setBox(Box::Planets, false);
    in.setBox(Box::Houses, false);
    run.arc = request.startShift;
    run.natalTime = in.text(InputField::NatalTime);
    run.natalDate = in.text(InputField::NatalDate);
    run.natalAscendant = session_.state.cusp[1];
    // Must come before input_place below, which reads this latitude into the run's chart request.
    in.setText(InputField::NatalLat, "0N01");

    // The run computes its charts from values: the natal place at the equator's edge, the
    // natal clock moved minute by minute with the birth's summer and winter marks.
    const auto date = parse_date_text(run.natalDate, session_.format);
    const auto time = parse_clock_time(run.natalTime);
    if (!date || !time) {
        cancel_and_restore();
        return false;
    }
    const ShownClock natalClock{*date, time->seconds(), in.box(Box::NatalSummer),
                                in.box(Box::NatalWinter), run.natalTime};
    clock_ = natalClock;
    chart_.reset();
    chartRequest_ = ChartRequest{};
    chartRequest_.place = input_place(in, false);
    chartRequest_.options = chart_options(session_);
    // A second chart on screen stays paired with every position, as the window computes it.
    if (session_.state.transitMode && session_.transitMoment)
        chartRequest_.second = ChartRequest::Second{*session_.transitMoment, input_place(in, true),
                                                    session_.state.partnerMode};

    const DirectionMethod method =
        request.outcome == 0 ? DirectionMethod::Ascendant : DirectionMethod::Midheaven;
    run.method = method;
    run.forward = request.forward;
    // The ascendant's runs start from the equator base shift whatever method the dialog shows,
    // so that an automatic ascendant run gives the same rows under either method.
    const bool ascendantRuns = request.autoAscForward || request.autoAscBackward;
    // The base shift runs only when the chart and run.natalAscendant are available, so it must
    // follow the setup above.
    if (method == DirectionMethod::Ascendant || ascendantRuns) base_shift();
    ShownClock baseClock = clock_;
    if (baseClock.timeText.empty())
        baseClock.timeText =
            format_clock_time(clock_.clockSeconds / 3600, clock_.clockSeconds % 3600 / 60);
    run.baseTime = baseClock.timeText;
    // Midheaven directions start from the unshifted natal clock.
    if (method == DirectionMethod::Midheaven) clock_ = natalClock;
    if (!compute()) {
        cancel_and_restore();
        return false;
    }
    // The zero of the arc is the angle at the starting position, taken after any base shift.
    run.natalAngle = angle(method);
    trackedArc_ = 0;
    if (!request.anyAutomatic()) show_direction(method, request.forward);
    bool exact = false;
    // Going back one minute and then stepping ahead returns to the same position. The pass through
    // step_ahead tests it for an exact passage and records it if so.
    move(false, exact);
    step_ahead();
    // Clears a stop left by earlier steps unless the run failed, so the automatic runs below still
    // go ahead.
    run.stopRequested = run.failed;
    // Every automatic run starts again from its own clock: the base clock for the ascendant, the
    // natal clock for the midheaven. A failed computation skips that run.
    auto again = [&](const ShownClock& from) {
        clock_ = from;
        return compute();
    };
    if (request.autoAscForward && !run.stopRequested && again(baseClock))
        show_direction(DirectionMethod::Ascendant, true);
    if (request.autoAscBackward && !run.stopRequested && again(baseClock))
        show_direction(DirectionMethod::Ascendant, false);
    if (request.autoIcForward && !run.stopRequested && again(natalClock))
        show_direction(DirectionMethod::Midheaven, true);
    if (request.autoIcBackward && !run.stopRequested && again(natalClock))
        show_direction(DirectionMethod::Midheaven, false);
    present();
    run.stopVisible = false;
    commit_if_due(true);
    return true;
}

// Resetting the batch happens even when no run is active. Only the aspect boxes are restored here;
// the input texts are put back by cancel_and_restore.
void PrimaryDirections::cancel() {
    // Rows of a stopped stepping are committed before anything else may write.
    batch_.reset();
    if (!run.active) return;
    run.stopRequested = true;
    run.barVisible = false;
    run.exportVisible = false;
    run.exactVisible = false;
    run.stopVisible = false;
    session_.inputs.setBox(Box::Planets, run.planetAspectsWasOn);
    session_.inputs.setBox(Box::Houses, run.houseAspectsWasOn);
    run.active = false;
}

// Only an active run has saved texts, so an inactive one is merely cancelled. Clearing failed lets
// the chart of the restored inputs be computed.
void PrimaryDirections::cancel_and_restore() {
    const bool wasActive = run.active;
    cancel();
    if (!wasActive) return;
    MainInputs& in = session_.inputs;
    in.setText(InputField::NatalDate, run.savedDate);
    in.setText(InputField::NatalTime, run.savedTime);
    in.setText(InputField::NatalLon, run.savedLon);
    in.setText(InputField::NatalLat, run.savedLat);
    run.failed = false;
    chart_.reset();
    // The natal chart of the inputs put back, as the main window computes it.
    calculate_chart(session_);
}

// Rows come back in the order of the "roky" index. The year text is the stored text, and the due
// date is computed from birthDate.
std::vector<DirectionRow> direction_rows(const std::shared_ptr<Database>& db,
                                         std::string_view birthDate) {
    std::vector<DirectionRow> rows;
    Cursor c(db, kDirectionTable, true);
    c.selectIndex("roky");
    for (c.first(); !c.isEmpty() && !c.eof(); c.next()) {
        DirectionRow& r = rows.emplace_back();
        r.method = c.asText("metoda");
        r.year = c.asFloat("roky");
        r.yearText = c.asText("roky");
        r.dueDate = direction_due_date(birthDate, r.year, db->format());
        r.houses = c.asText("domy");
        r.aspects = c.asText("aspekty");
    }
    return rows;
}

// Each line reads "method | year | houses | aspects"; stored aspects already end with " | " when
// present.
std::vector<std::string> direction_export_lines(const std::shared_ptr<Database>& db) {
    std::vector<std::string> lines;
    for (const DirectionRow& r : direction_rows(db, {}))
        lines.push_back(r.method + " | " + r.yearText + " | " + r.houses + " | " + r.aspects);
    return lines;
}

// Returns whether the file could be written out.
bool write_direction_export(const std::shared_ptr<Database>& db, const std::string& folder) {
    TextFileWriter file(folder + "/" + kDirectionExportFile);
    for (const std::string& line : direction_export_lines(db)) file.append_line(line);
    return file.flush();
}

}  // namespace horalun
