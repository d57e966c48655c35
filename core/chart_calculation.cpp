/*
 * The main window's inputs become a chart here, and a chart computed elsewhere is shown the same
 * way. ChartSession holds the tables opened over the database, the chart state, the inputs, the
 * panels and the two clock uses. calculate_chart runs a Calculation: it saves all of these, checks
 * the texts, reads the natal moment and, in transit mode, the second chart's, then hands a
 * ChartRequest built with chart_options to compute_chart. A result goes through show into the
 * state and panels and through write_files into the two text files; a refusal or failure puts
 * every saved value back through undo. show_natal_chart and show_combined_chart take a ready
 * ChartResult through the same show and write_files steps.
 */
#include "core/chart_calculation.h"

#include <filesystem>

#include "core/arabic_parts.h"
#include "core/chart.h"
#include "core/chart_input.h"
#include "core/ephemeris.h"
#include "core/houses.h"
#include "core/notation.h"
#include "core/zodiac.h"
#include "data/settings_record.h"
#include "data/text_file.h"
#include "data/text_format.h"

namespace horalun {

ChartSession::ChartSession(std::shared_ptr<Database> database, Prompter& p, std::string dir)
    : db(std::move(database)),
      ephemeris(db),
      settings(db, "nastaveni_aspektu"),
      summerTimes(db, "letnicasy"),
      degreeTexts(db, "stup_txt"),
      prompter(p),
      workDir(std::move(dir)) {
    // The degree meanings are loaded and the stored settings read before any calculation, so every
    // run can pass &meanings to compute_chart and the state starts with the stored orbs and modes.
    meanings.load(degreeTexts);
    read_settings();
}

// The session and the database both take the format, so the texts the session parses and the ones
// the store handles follow the same rules.
void ChartSession::set_format(const TextFormat& f) {
    format = f;
    db->set_format(f);
}

void ChartSession::read_settings() {
    const OrbSettings s = read_orb_settings(settings);
    // An empty stored mode falls back to '3'; otherwise only its first character counts, so "12"
    // gives '1'.
    state.dstMode = s.dstMode.empty() ? '3' : s.dstMode[0];
    // Only the exact text "1" turns the night formula on; "0", "" or " 1" leave it off.
    state.useNightFormula = s.fortuneMode == "1";
    state.planetAngleLimit = s.planetAngleLimit;
    state.orbSetting = s.orbs;
    state.minorAspects = s.minor.on;
}

namespace {

// The date and time registers of a standard-time moment, to the minute.
void set_moment_registers(ChartState& st, const Moment& m, const TextFormat& f) {
    st.dateText = format_date_text(m.serialDay, f);
    st.hours = m.clockSeconds / 3600;
    st.minutes = m.clockSeconds % 3600 / 60;
    // The seconds are dropped: 45296 (12:34:56) gives hours 12, minutes 34 and clockSeconds 45240.
    st.clockSeconds = st.hours * 3600 + st.minutes * 60;
    st.timeText = format_clock_time(st.hours, st.minutes);
}

// A clock reading refused (its message shown): the calculation ends as invalid.
struct ClockRefused {};

// The chart of the main window's inputs: the texts are checked and the summer time decided
// here, the chart itself is computed from numbers by compute_chart, and its result is shown in
// the chart state, the panels and the text files.
class Calculation {
  public:
    // The references write straight into the session's state and inputs, which is why run
    // snapshots them first and restores them on any failure.
    explicit Calculation(ChartSession& s) : s_(s), st_(s.state), in_(s.inputs) {}

    CalculationResult run();

  private:
    // It parses the working registers, so it gives the natal or the second place depending on
    // which texts they hold at the moment of the call.
    ChartPlace place() const { return place_of(st_.lonText, st_.latText); }
    std::optional<ChartRequest::Second> second_chart();
    // The chart's standard-time moment after its summer-time decision or its zone's reading;
    // nullopt when the reading was refused (message shown). Leaves the moment's texts in the
    // registers the table reading uses.
    std::optional<Moment> read_moment(bool second, bool& refused);

    ChartSession& s_;
    ChartState& st_;
    MainInputs& in_;
};

}  // namespace

// A text that does not parse becomes a default Coordinate; no error is raised here.
ChartPlace place_of(std::string_view lonText, std::string_view latText) {
    return {parse_coordinate(lonText, false).value_or(Coordinate{}),
            parse_coordinate(latText, true).value_or(Coordinate{})};
}

// Unlike place(), this reads the input fields directly, not the working registers.
ChartPlace input_place(const MainInputs& inputs, bool second) {
    return second
               ? place_of(inputs.text(InputField::TransitLon), inputs.text(InputField::TransitLat))
               : place_of(inputs.text(InputField::NatalLon), inputs.text(InputField::NatalLat));
}

// The orb settings are read from the store again on each call, so orbs changed since the session
// started apply. The orbs and the aspect step are also written back into the state.
ChartOptions chart_options(ChartSession& session) {
    ChartState& st_ = session.state;
    const MainInputs& in_ = session.inputs;
    const OrbSettings settings = read_orb_settings(session.settings);
    st_.orbSetting = settings.orbs;
    st_.aspectStep = 5 * 3600;
    ChartOptions o;
    o.houses = HouseSystem(st_.houseSystem);
    o.planetAspects = st_.planetAspects;
    o.houseAspects = st_.houseAspects;
    o.fortune = in_.box(Box::Fortune);
    o.southNode = in_.box(Box::SouthNode);
    o.arabicPart = st_.arabicPart;
    o.deathVariant = st_.deathVariant;
    o.nightFormula = st_.useNightFormula;
    o.orbs = st_.orbSetting;
    o.secondAngles = {in_.box(Box::AngleAsc), in_.box(Box::AngleMc), in_.box(Box::AngleDesc),
                      in_.box(Box::AngleIc)};
    // Marks move only while neither the natal nor the transit chart is being stepped.
    o.movingMarks = !st_.natalStepping && !st_.transitStepping;
    // Whether minor aspects are on comes from the state; their orbs come from the settings just
    // read.
    o.minor = {st_.minorAspects, settings.minor.orbs};
    return o;
}

namespace {

// The second chart's moment and place after its summer-time decision; none when its day is not
// in the table (it is then left out).
std::optional<ChartRequest::Second> Calculation::second_chart() {
    // read_moment and place() read the working registers, so the natal texts are saved, replaced
    // by the transit texts, and restored after the reading.
    const std::string natalTexts[] = {st_.dateText, st_.timeText, st_.lonText, st_.latText};
    st_.dateText = in_.text(InputField::TransitDate);
    st_.timeText = in_.text(InputField::TransitTime);
    st_.lonText = st_.transitLonText = in_.text(InputField::TransitLon);
    st_.latText = st_.transitLatText = in_.text(InputField::TransitLat);
    st_.storeTransit = true;
    bool refused = false;
    const auto moment = read_moment(true, refused);
    st_.storeTransit = false;
    std::optional<ChartRequest::Second> second;
    // When this throws, the registers still hold the transit texts; run's undo restores the whole
    // saved state, so nothing is left half changed.
    if (refused) throw ClockRefused{};
    // A moment whose day is not in the table leaves the second chart out with no message; the
    // natal chart is still computed.
    if (moment && s_.ephemeris.has_day(moment->serialDay))
        second = ChartRequest::Second{*moment, place(), st_.partnerMode};
    st_.dateText = natalTexts[0];
    st_.timeText = natalTexts[1];
    st_.lonText = natalTexts[2];
    st_.latText = natalTexts[3];
    // read_moment overwrote the clock registers, so the natal time is parsed again to make them
    // match the natal text.
    parse_clock_time(st_, st_.timeText);
    return second;
}

std::optional<Moment> Calculation::read_moment(bool second, bool& refused) {
    const auto enteredDay = parse_date_text(st_.dateText, s_.format);
    const ClockChoice& clock = in_.clockChoice(second);
    // The transit clock use is replaced on each reading; the natal one is written in place.
    ClockUse& use = second ? s_.transitClock.emplace() : s_.natalClock;
    // The table path runs when the date does not parse or the clock choice reads by the table for
    // that day.
    if (!enteredDay || reads_by_table(clock, *enteredDay)) {
        decide_summer_time(st_, s_.summerTimes, in_, second, s_.prompter);
        const bool summer = in_.box(second ? Box::TransitSummer : Box::NatalSummer);
        const bool winter = in_.box(second ? Box::TransitWinter : Box::NatalWinter);
        // A summer mark moves the clock back one hour to standard time, a winter mark forward one.
        if (summer) shift_clock_back_one_hour(st_, in_, second);
        if (winter) shift_clock_forward_one_hour(st_, in_, second);
        const auto day = parse_date_text(st_.dateText, s_.format);
        // A date that still does not parse gives nullopt without refusal: run then reports
        // DateOffTable, and second_chart leaves the second chart out.
        if (!day) return std::nullopt;
        parse_clock_time(st_, st_.timeText);
        const Moment m{*day, st_.clockSeconds};
        use = central_european_use(m, summer, winter);
        return m;
    }
    // A zone or local mean time decides: the summer and winter marks do not apply.
    in_.setBox(second ? Box::TransitSummer : Box::NatalSummer, false);
    in_.setBox(second ? Box::TransitWinter : Box::NatalWinter, false);
    parse_clock_time(st_, st_.timeText);
    // The longitude goes in signed, and read_clock returns either an error text or the candidate
    // readings.
    const ClockReadings r =
        read_clock(clock, *enteredDay, st_.clockSeconds, place().lon.signedValue());
    size_t pick = 0;
    if (!r.error.empty()) {
        s_.prompter.message(r.error, MessageKind::Error);
        refused = true;
        return std::nullopt;
    }
    // Two readings mean the clock time fits two moments: a stored answer picks one, else the user
    // is asked, else the reading is refused.
    if (r.readings.size() == 2) {
        const auto& answer = s_.summerReading[second ? 1 : 0];
        if (answer) {
            // A stored true picks the summer reading's index, false the other. With
            // summer_reading(r) = 1 and false, pick is 0.
            pick = *answer ? summer_reading(r) : 1 - summer_reading(r);
        } else if (s_.askClockReadings) {
            // A yes answer picks reading 0, a no reading 1.
            pick = s_.prompter.ask_yes_no(clock_choice_question(r, st_.dateText, st_.timeText)) ? 0
                                                                                                : 1;
        } else {
            s_.prompter.message(clock_choice_refusal(r, st_.dateText, st_.timeText),
                                MessageKind::Error);
            refused = true;
            return std::nullopt;
        }
    }
    // With no readings and no error, at(0) throws std::out_of_range, which run catches as a
    // std::exception and ends as Failed.
    use = r.readings.at(pick);
    // The moment is taken from the reading's UT, and the registers are rewritten so later steps
    // read it as standard time.
    const Moment m = moment_from_unix(use.ut);
    // The registers hold the standard-time moment, as after a summer-time shift.
    set_moment_registers(st_, m, s_.format);
    return m;
}

// Both files are rewritten whole from the result. The transit heading goes before the first
// second-chart meaning, so it is not written when secondMeaningsFrom equals the count.
// unwrittenFiles is cleared first, so it lists only the paths whose flush failed this time.
void write_files(ChartSession& s_, const ChartResult& r) {
    TextFileWriter meaningsFile((std::filesystem::path(s_.workDir) / kDegreeMeaningsFile).string());
    TextFileWriter aspectsFile((std::filesystem::path(s_.workDir) / kAspectsFile).string());
    for (size_t i = 0; i < r.meanings.size(); ++i) {
        if (r.second && i == r.secondMeaningsFrom) append_transit_meanings_heading(meaningsFile);
        append_degree_meaning(meaningsFile, r.meanings[i]);
    }
    for (const AspectLine& line : r.aspects) aspectsFile.append_line(line.line);
    s_.unwrittenFiles.clear();
    for (const TextFileWriter* f : {&meaningsFile, &aspectsFile})
        if (!f->flush()) s_.unwrittenFiles.push_back(f->path());
}

// The result in the chart state and the panels; the values panel shows the second chart's
// positions when "Zobrazit hodnoty tranzitů" is ticked.
void show(ChartSession& s_, const ChartResult& r) {
    ChartState& st_ = s_.state;
    const MainInputs& in_ = s_.inputs;
    ChartPanels& panels = s_.panels;
    const bool fortune = in_.box(Box::Fortune);
    // Only parts 1 to 15 are shown; 0 or any other value leaves the Arabic part out.
    const bool arabic = st_.arabicPart >= 1 && st_.arabicPart <= 15;
    // Without motions the previous daily motion and speed labels stay on screen.
    if (r.hasMotions) {
        st_.dailyMotion = r.motions.motion;
        panels.moonSpeed = r.motions.moonLabel;
        panels.mercurySpeed = r.motions.mercuryLabel;
    }
    // Every body's longitude is stored, but retrograde marks only where keeps_retrograde_mark
    // allows. The natal and second charts share the same panel rows, and showHere decides which
    // chart fills them.
    const auto bodies = [&](const PointMap<BodyPosition>& b, PointMap<double>& lon,
                            PointMap<bool>& retro, bool showHere) {
        for (PointKey key : kBodyOrder) {
            lon[key] = b[key].longitude;
            if (keeps_retrograde_mark(key)) retro[key] = b[key].retrograde;
            if (showHere) set_panel_row(panels.positions[key], b[key].text(), b[key].signName());
        }
    };
    const auto row = [&](PointKey key, double lon) {
        const SignPosition p = sign_position(lon);
        set_panel_row(panels.positions[key], p.text(), p.signName());
    };
    // The natal positions fill the panel only when transit values are not shown; the second chart
    // below does the opposite.
    bodies(r.bodies, st_.natalLon, st_.retroNatal, !st_.showTransitValues);

    const CuspLabels& labels = r.cuspLabels;
    // Index 0 of the cusp arrays is unused; houses run 1 to 12.
    for (int i = 1; i <= 12; ++i) {
        st_.cusp[size_t(i)] = r.cusp[size_t(i)];
        st_.houseCusp[size_t(i)] = r.houseCusp[size_t(i)];
        set_panel_row(panels.houses[size_t(i)], labels.text[size_t(i)], labels.sign[size_t(i)]);
    }
    st_.cuspSign = labels.sign[12];
    st_.oppositeSign = labels.sign[6];
    st_.eighthCuspSign = labels.sign[8];
    st_.nightBirth = r.night;
    panels.dayNight = r.night ? "Noční" : "Denní";
    // Fortune is stored only when its box is ticked; otherwise the state keeps its earlier value.
    if (fortune) {
        st_.natalLon[PointKey::stesti] = r.lon[PointKey::stesti];
        if (!st_.showTransitValues) row(PointKey::stesti, r.lon[PointKey::stesti]);
    }
    if (arabic) {
        const PointKey key = arabic_part_key(st_.arabicPart);
        st_.natalLon[key] = r.lon[key];
        if (!st_.showTransitValues) {
            // The picture and caption change only when the natal values are shown.
            panels.arabicPicture = "otec1.bmp";
            panels.arabicCaption = arabic_part_caption(st_.arabicPart);
            row(key, r.lon[key]);
        }
    }
    st_.elementCount = r.elements;
    for (size_t i = 0; i < panels.elements.size(); ++i)
        panels.elements[i] = std::to_string(r.elements[i]);

    // Without a second chart, the transit angles, longitudes and night flag from an earlier run
    // stay unchanged.
    if (r.second) {
        const SecondChart& c = *r.second;
        st_.transitAngle = c.angles;
        bodies(c.bodies, st_.transitLon, st_.retroTransit, st_.showTransitValues);
        st_.transitNightBirth = c.night;
        if (fortune) {
            st_.transitLon[PointKey::stesti] = c.lon[PointKey::stesti];
            if (st_.showTransitValues) row(PointKey::stesti, c.lon[PointKey::stesti]);
        }
    }
    // The aspect texts use the format's decimal separator.
    st_.aspectPairs = aspect_pairs_text(r.aspects, s_.format.decimalSeparator);
    s_.aspectLines = r.aspects;
    s_.degreeMeanings = r.meanings;
    s_.natalMoment = r.moment;
    s_.transitMoment = r.secondMoment;
}

// A run already in progress returns Busy. The snapshot is taken before anything changes, so undo
// can restore the state, panels, inputs and both clock uses.
CalculationResult Calculation::run() {
    if (st_.calculating) return {CalculationResult::Status::Busy};
    const ChartState savedState = st_;
    const ChartPanels savedPanels = s_.panels;
    const MainInputs::Values savedInputs = in_.values();
    const ClockUse savedNatalClock = s_.natalClock;
    const std::optional<ClockUse> savedTransitClock = s_.transitClock;
    st_.calculating = true;

    // Each failure path returns through this lambda with its status and the field to focus.
    auto undo = [&](CalculationResult::Status status, InputField focus) {
        st_ = savedState;
        s_.panels = savedPanels;
        in_.restore(savedInputs);
        s_.natalClock = savedNatalClock;
        s_.transitClock = savedTransitClock;
        st_.calculating = false;
        return CalculationResult{status, focus};
    };

    // The Planets box can only turn planet aspects on, never off.
    if (in_.box(Box::Planets)) st_.planetAspects = true;
    st_.houseSystem = int(in_.houseSystem());
    // A directed chart drawn over the natal one leaves the second chart to the box again.
    st_.transitMode = in_.box(Box::Transits);
    st_.quiet = false;
    st_.cuspSign.clear();
    // The natal texts go into the working registers and into their natal copies, both of which
    // later steps read.
    st_.dateText = st_.natalDateText = in_.text(InputField::NatalDate);
    st_.timeText = in_.text(InputField::NatalTime);
    st_.lonText = st_.natalLonText = in_.text(InputField::NatalLon);
    st_.latText = st_.natalLatText = in_.text(InputField::NatalLat);

    InputField focus = InputField::None;
    try {
        // Validation reads the table and may throw, hence its own try.
        if (!validate_chart_input(st_, s_.ephemeris, in_, s_.prompter, focus))
            return undo(CalculationResult::Status::Invalid, focus);
    } catch (const std::exception& e) {
        // The table could not be read (a locked or damaged file): the store's own message.
        s_.prompter.message(e.what(), MessageKind::Error);
        return undo(CalculationResult::Status::Failed, InputField::None);
    }

    // Every later step reads the date with its year written out ("24.4.66" is 24.4.1966 or
    // 24.4.2066 by the fifty-years rule), and the inputs show it so.
    const bool natalSettled = st_.natalDstSettled, transitSettled = st_.transitDstSettled;
    const auto complete_year = [&](InputField field) {
        if (const auto day = parse_date_text(in_.text(field), s_.format))
            in_.setText(field, format_date_text(*day, s_.format));
    };
    // Rewriting the date texts happens between saving and restoring the settled flags, so the
    // summer-time decisions stay as they were.
    complete_year(InputField::NatalDate);
    if (st_.transitMode) complete_year(InputField::TransitDate);
    st_.natalDstSettled = natalSettled;
    st_.transitDstSettled = transitSettled;
    st_.dateText = st_.natalDateText = in_.text(InputField::NatalDate);

    // The texts as typed are kept, so the inputs can show them again after the registers have been
    // shifted to standard time.
    st_.enteredDateText = in_.text(InputField::NatalDate);
    st_.enteredTimeText = in_.text(InputField::NatalTime);
    const std::string transitDate = in_.text(InputField::TransitDate);
    const std::string transitTime = in_.text(InputField::TransitTime);

    try {
        bool refused = false;
        const auto natal = read_moment(false, refused);
        // A refused natal reading focuses the natal time field.
        if (refused) return undo(CalculationResult::Status::Invalid, InputField::NatalTime);
        // Outside transit mode the transit clock use is cleared.
        if (!st_.transitMode) s_.transitClock.reset();

        CalculationResult::Status status = CalculationResult::Status::Done;
        if (natal && s_.ephemeris.has_day(natal->serialDay)) {
            ChartRequest request;
            request.moment = *natal;
            request.place = place();
            request.motionDay = parse_date_text(st_.natalDateText, s_.format);
            // The second chart is read after the natal moment, and second_chart restores the natal
            // registers that the request's other fields still need.
            if (st_.transitMode) request.second = second_chart();
            request.options = chart_options(s_);

            // The focus follows the failure: DayMissing goes to the date field, a house failure to
            // the latitude field. For example, a second chart's Placidus failure focuses
            // TransitLat.
            const ChartOutcome outcome = compute_chart(s_.ephemeris, request, &s_.meanings);
            if (!outcome.chart) {
                const ChartFailure& f = outcome.failure;
                const bool day = f.kind == ChartFailure::Kind::DayMissing;
                s_.prompter.message(f.message(), MessageKind::Error);
                return undo(CalculationResult::Status::Failed,
                            f.second ? (day ? InputField::TransitDate : InputField::TransitLat)
                                     : (day ? InputField::NatalDate : InputField::NatalLat));
            }
            show(s_, *outcome.chart);
            write_files(s_, *outcome.chart);
            s_.shown = ChartSession::Shown::Inputs;
            s_.shownCaption.clear();
        } else {
            // Only the summer-time shift can move the date off the table: nothing is computed,
            // and what the chart on screen shows of its aspects and elements stays.
            status = CalculationResult::Status::DateOffTable;
            st_.cuspSign = savedState.cuspSign;
        }

        // The wheel is redrawn after a DateOffTable run as well as after a computed one.
        if (!st_.silentCalculation && s_.redrawWheel) s_.redrawWheel();
        // The inputs get back the texts as typed, which a summer-time shift had changed.
        in_.setText(InputField::NatalDate, st_.enteredDateText);
        in_.setText(InputField::NatalTime, st_.enteredTimeText);
        in_.setText(InputField::TransitDate, transitDate);
        in_.setText(InputField::TransitTime, transitTime);
        st_.calculating = false;
        // After a Done or DateOffTable run, both summer-time decisions count as settled.
        st_.natalDstSettled = true;
        st_.transitDstSettled = true;
        return {status};
    } catch (const ClockRefused&) {
        return undo(CalculationResult::Status::Invalid, InputField::TransitTime);
    } catch (const std::exception& e) {
        // A table or conversion error of the store ends the calculation with its own message.
        s_.prompter.message(e.what(), MessageKind::Error);
        return undo(CalculationResult::Status::Failed, InputField::None);
    }
}

}  // namespace

// A computed natal chart is put into the inputs and the state as if the inputs had produced it,
// then shown and written without any undo.
void show_natal_chart(ChartSession& session, const ChartResult& result, const ShownClock& clock) {
    ChartState& st = session.state;
    MainInputs& in = session.inputs;
    const TextFormat& f = session.format;
    const std::string date = format_date_text(clock.serialDay, f);
    // An empty time text is built from clockSeconds: 45296 gives format_clock_time(12, 34).
    const std::string time =
        clock.timeText.empty()
            ? format_clock_time(clock.clockSeconds / 3600, clock.clockSeconds % 3600 / 60)
            : clock.timeText;
    // The shown clock is Central European time with its summer-time marks: a zone or mean
    // time choice would read it otherwise.
    if (!reads_by_table(in.clockChoice(false), clock.serialDay))
        in.setClockChoice(false, {ClockChoice::Kind::CentralEuropean, {}});
    in.setClock(date, time, clock.summer, clock.winter);
    // The natal clock use is derived from the result's moment and the shown marks, not read again
    // from the inputs.
    session.natalClock = central_european_use(result.moment, clock.summer, clock.winter);
    st.natalDateText = st.enteredDateText = date;
    st.enteredTimeText = time;
    // The registers of the standard-time moment, as a calculation of the inputs leaves them.
    set_moment_registers(st, result.moment, f);
    st.lonText = st.natalLonText = in.text(InputField::NatalLon);
    st.latText = st.natalLatText = in.text(InputField::NatalLat);
    if (in.box(Box::Planets)) st.planetAspects = true;
    st.houseSystem = int(in.houseSystem());
    show(session, result);
    write_files(session, result);
    if (!st.silentCalculation && session.redrawWheel) session.redrawWheel();
}

// The inputs and clock texts are left as they are; only the planet aspects and the house system
// are refreshed before the result is shown and written.
void show_combined_chart(ChartSession& session, const ChartResult& result) {
    ChartState& st = session.state;
    if (session.inputs.box(Box::Planets)) st.planetAspects = true;
    st.houseSystem = int(session.inputs.houseSystem());
    show(session, result);
    write_files(session, result);
    if (!st.silentCalculation && session.redrawWheel) session.redrawWheel();
}

// Each call builds a new Calculation; everything that lasts between runs lives in the session.
CalculationResult calculate_chart(ChartSession& session) {
    return Calculation(session).run();
}

}  // namespace horalun
