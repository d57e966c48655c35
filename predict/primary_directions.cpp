#include "predict/primary_directions.h"

#include <cmath>
#include <limits>

#include "core/date_stepping.h"
#include "data/text_file.h"

namespace horalun {

namespace {

double reduce360(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// A minute count kept within what a shift can need (a full turn takes about a day).
long long clamp_count(double count) {
    if (!(count > 0)) return 0;
    return count > 100000 ? 100000 : static_cast<long long>(count);
}

std::string collapse_spaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// Mode "2" asks before each summer-time change; the run's own steps take it as "3".
class AutomaticSummerTime {
  public:
    explicit AutomaticSummerTime(ChartState& state) : state_(state), saved_(state.dstMode) {
        if (saved_ == '2') state_.dstMode = '3';
    }
    ~AutomaticSummerTime() { state_.dstMode = saved_; }
    AutomaticSummerTime(const AutomaticSummerTime&) = delete;
    AutomaticSummerTime& operator=(const AutomaticSummerTime&) = delete;

  private:
    ChartState& state_;
    char saved_;
};

}  // namespace

std::string direction_method_code(DirectionMethod method, bool forward) {
    return std::string(method == DirectionMethod::Ascendant ? "Asc." : "MC.") +
           (forward ? "K" : "D");
}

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

double PrimaryDirections::angle(DirectionMethod method) const {
    return session_.state.cusp[method == DirectionMethod::Ascendant ? 1 : 10];
}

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

bool PrimaryDirections::compute() {
    if (run.failed) return false;
    AutomaticSummerTime automatic(session_.state);
    if (!calculate_chart(session_).ok()) {
        run.failed = true;
        run.stopRequested = true;
        return false;
    }
    return true;
}

bool PrimaryDirections::step(bool forward) {
    ChartState& st = session_.state;
    const bool ok = forward ? step_minute_forward(session_.window, st, session_.inputs)
                            : step_minute_back(session_.window, st, session_.inputs);
    if (!ok) {
        run.failed = true;
        run.stopRequested = true;
        return false;
    }
    session_.inputs.setText(InputField::NatalTime,
                            std::to_string(st.hours) + ":" + std::to_string(st.minutes));
    return true;
}

void PrimaryDirections::shift_angle(double degrees, DirectionMethod method, bool forward) {
    MainInputs& in = session_.inputs;
    const std::string startDate = in.text(InputField::NatalDate);
    const std::string startTime = in.text(InputField::NatalTime);
    session_.state.silentCalculation = true;
    run.shiftBounded = false;
    run.natalAngle = angle(method);
    auto moved = [&] {
        return reduce360(forward ? angle(method) - run.natalAngle : run.natalAngle - angle(method));
    };

    if (step(forward) && compute()) {
        const double m = moved();
        long long count = 0;
        if (m > 0) count = clamp_count(degrees > m ? degrees / m : m / degrees);
        double lastR = std::numeric_limits<double>::quiet_NaN();
        double bestR = std::numeric_limits<double>::infinity();
        std::string bestDate = in.text(InputField::NatalDate),
                    bestTime = in.text(InputField::NatalTime);
        bool accepted = false;
        for (int round = 0; round < kShiftIterations && !run.failed; ++round) {
            for (long long i = 0; i < count - 2; ++i)
                if (!step(forward)) break;
            if (!compute()) break;
            const double arc0 = moved();
            const double r = degrees - arc0;
            if (std::fabs(r) < std::fabs(bestR)) {
                bestR = r;
                bestDate = in.text(InputField::NatalDate);
                bestTime = in.text(InputField::NatalTime);
            }
            if (std::fabs(r) <= 0.1) {
                accepted = true;
                break;
            }
            if (r == lastR) {
                if (step(r > 0 ? forward : !forward)) compute();
                accepted = true;
                break;
            }
            lastR = r;
            count = arc0 > 0 ? clamp_count(std::trunc(double(count) * degrees / arc0)) : count * 2;
            in.setText(InputField::NatalDate, startDate);
            in.setText(InputField::NatalTime, startTime);
            if (!compute()) break;
        }
        if (!accepted && !run.failed) {
            // The counts kept alternating: the nearest position found stands.
            run.shiftBounded = true;
            in.setText(InputField::NatalDate, bestDate);
            in.setText(InputField::NatalTime, bestTime);
        }
    }
    session_.state.silentCalculation = false;
    compute();
}

void PrimaryDirections::base_shift() {
    if (!compute()) return;
    const double a = run.natalAscendant, b = session_.state.cusp[1];
    if (a == b) return;
    const bool forward = a > b;
    const double shift = std::round(reduce360(forward ? a - b : b - a));
    if (shift == 0) return;
    shift_angle(shift, DirectionMethod::Ascendant, forward);
    if (run.failed) return;
    if (step(a > session_.state.cusp[1])) compute();
}

bool PrimaryDirections::exact_test() {
    for (const AspectLine& line : session_.aspectLines) {
        const int k = exact_house(line);
        if (k == 0) continue;
        const bool counted = (k == 1 || k == 7)    ? request.useAscDesc
                             : (k == 4 || k == 10) ? request.useMcIc
                                                   : request.useOtherHouses;
        if (counted) {
            run.exportVisible = true;
            return true;
        }
    }
    return false;
}

void PrimaryDirections::build_houses() {
    run.housesText.clear();
    run.aspectLines.clear();
    for (const AspectLine& line : session_.aspectLines) {
        const int k = exact_house(line);
        if (k == 0) continue;
        run.housesText += std::to_string(k) + ". ";
        if (run.housesText.size() > kMaxHousesText) run.housesText.resize(kMaxHousesText);
        const bool counted = (k == 1 || k == 7)    ? request.useAscDesc
                             : (k == 4 || k == 10) ? request.useMcIc
                                                   : request.useOtherHouses;
        // Lines beyond the fifteenth are left out; the houses text still names their cusps.
        if (counted && run.aspectLines.size() < kMaxAspectLines)
            run.aspectLines.push_back(collapse_spaces(line.line));
    }
}

void PrimaryDirections::show_direction(DirectionMethod method, bool forward) {
    run.method = method;
    run.forward = forward;
    shift_angle(request.startShift, method, forward);
    session_.inputs.setBox(Box::Houses, true);
    compute();
    run.barVisible = true;
    run.yearValue = chart_year() + request.startShift;
    run.housesText.clear();
    run.aspectLines.clear();
    if (exact_test()) {
        run.exactVisible = true;
        build_houses();
    }
    if (request.anyAutomatic()) automatic_stepping();
}

void PrimaryDirections::record_row() {
    table_.insert();
    table_.setText("metoda", direction_method_code(run.method, run.forward));
    table_.setFloat("roky", run.yearValue);
    table_.setText("domy", run.housesText);
    std::string aspects;
    if (request.writeAspects)
        for (const std::string& line : run.aspectLines) aspects += line + " | ";
    table_.setText("aspekty", aspects);
    table_.post();
    run.lastRecordedStep = run.stepCounter;
}

void PrimaryDirections::plus() {
    if (run.failed) return;
    ++run.stepCounter;
    run.exactVisible = false;
    if (!step(run.forward) || !compute()) return;
    run.housesText.clear();
    const bool exact = exact_test();
    if (exact) {
        run.exactVisible = true;
        build_houses();
    }
    run.arc = std::fabs(run.natalAngle - angle(run.method));
    if (run.arc > 200) run.arc = 360 - run.arc;
    run.yearValue = chart_year() + std::round(run.arc * 10) / 10;
    if (exact && run.lastRecordedStep < run.stepCounter) record_row();
}

void PrimaryDirections::minus() {
    if (run.failed) return;
    --run.stepCounter;
    run.exactVisible = false;
    if (!step(!run.forward) || !compute()) return;
    run.housesText.clear();
    if (exact_test()) {
        run.exactVisible = true;
        build_houses();
    }
    run.arc = std::fabs(run.natalAngle - angle(run.method));
    if (run.arc > 200) run.arc = 360 - run.arc;
    run.yearValue = chart_year() + std::round(run.arc * 10) / 10;
}

void PrimaryDirections::automatic_stepping() {
    run.stopVisible = true;
    run.autoStartYear = run.yearValue;
    for (int i = 0; i < kAutoSteps; ++i) {
        if (!report_progress(progress, i, kAutoSteps)) run.stopRequested = true;
        if (run.stopRequested) break;
        plus();
        if (run.yearValue >= run.autoStartYear + request.autoYears || run.stopRequested) break;
    }
    run.stopVisible = false;
}

bool PrimaryDirections::start(const DirectionRequest& req) {
    if (req.outcome == 2 || req.startShift == 0) return false;
    if (run.active) cancel();
    request = req;
    MainInputs& in = session_.inputs;
    DirectionRun fresh;
    fresh.savedDate = in.text(InputField::NatalDate).substr(0, 15);
    fresh.savedTime = in.text(InputField::NatalTime).substr(0, 15);
    fresh.savedLon = in.text(InputField::NatalLon).substr(0, 15);
    fresh.savedLat = in.text(InputField::NatalLat).substr(0, 15);
    fresh.active = true;
    fresh.stepCounter = 1;
    run = fresh;
    table_.emptyTable();
    run.planetAspectsWasOn = in.box(Box::Planets);
    run.houseAspectsWasOn = in.box(Box::Houses);
    in.setBox(Box::Planets, false);
    in.setBox(Box::Houses, false);
    run.arc = request.startShift;
    run.natalTime = in.text(InputField::NatalTime);
    run.natalDate = in.text(InputField::NatalDate);
    run.natalAscendant = session_.state.cusp[1];
    in.setText(InputField::NatalLat, "0N01");

    const DirectionMethod method =
        request.outcome == 0 ? DirectionMethod::Ascendant : DirectionMethod::Midheaven;
    run.method = method;
    run.forward = request.forward;
    if (method == DirectionMethod::Ascendant) base_shift();
    run.baseTime = in.text(InputField::NatalTime);
    if (!compute()) {
        cancel_and_restore();
        return false;
    }
    run.natalAngle = angle(method);
    if (!request.anyAutomatic()) show_direction(method, request.forward);
    minus();
    plus();
    run.stopRequested = run.failed;
    auto again = [&](bool restoreBase) {
        in.setText(InputField::NatalTime, restoreBase ? run.baseTime : run.natalTime);
        in.setText(InputField::NatalDate, run.natalDate);
        return compute();
    };
    if (request.autoAscForward && !run.stopRequested) {
        in.setText(InputField::NatalTime, run.baseTime);
        show_direction(DirectionMethod::Ascendant, true);
    }
    if (request.autoAscBackward && !run.stopRequested && again(true))
        show_direction(DirectionMethod::Ascendant, false);
    if (request.autoIcForward && !run.stopRequested && again(false))
        show_direction(DirectionMethod::Midheaven, true);
    if (request.autoIcBackward && !run.stopRequested && again(false))
        show_direction(DirectionMethod::Midheaven, false);
    run.stopVisible = false;
    return true;
}

void PrimaryDirections::cancel() {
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
    compute();
}

std::vector<std::string> direction_export_lines(const std::shared_ptr<Database>& db) {
    std::vector<std::string> lines;
    Cursor c(db, kDirectionTable, true);
    c.selectIndex("roky");
    for (c.first(); !c.isEmpty() && !c.eof(); c.next())
        lines.push_back(c.asText("metoda") + " | " + c.asText("roky") + " | " + c.asText("domy") +
                        " | " + c.asText("aspekty"));
    return lines;
}

bool write_direction_export(const std::shared_ptr<Database>& db, const std::string& folder) {
    TextFileWriter file(folder + "/" + kDirectionExportFile);
    for (const std::string& line : direction_export_lines(db)) file.append_line(line);
    return file.flush();
}

}  // namespace horalun
