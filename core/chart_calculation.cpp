#include "core/chart_calculation.h"

#include <filesystem>

#include "core/arabic_parts.h"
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
    meanings.load(degreeTexts);
    read_settings();
}

void ChartSession::set_format(const TextFormat& f) {
    format = f;
    db->set_format(f);
}

void ChartSession::write_held_text_files() {
    for (const TextFileWriter& f : heldTextFiles)
        if (!f.flush()) unwrittenFiles.push_back(f.path());
    heldTextFiles.clear();
}

void ChartSession::read_settings() {
    const OrbSettings s = read_orb_settings(settings);
    state.dstMode = s.dstMode.empty() ? '3' : s.dstMode[0];
    state.useNightFormula = s.fortuneMode == "1";
    state.planetAngleLimit = s.planetAngleLimit;
    state.orbSetting = s.orbs;
}

namespace {

struct Failure {
    std::string message;
    InputField focus;
};

class Calculation {
  public:
    explicit Calculation(ChartSession& s)
        : s_(s),
          st_(s.state),
          in_(s.inputs),
          meaningsFile_((std::filesystem::path(s.workDir) / kDegreeMeaningsFile).string()),
          aspectsFile_((std::filesystem::path(s.workDir) / kAspectsFile).string()) {}

    CalculationResult run();

  private:
    void natal_chart();
    void second_chart();
    void aspects();
    void body(PointKey key, bool second);
    void meaning(std::string_view name, std::string_view position, std::string_view sign);
    void count(std::string_view sign, int weight);
    void houses(bool second);
    Moment moment_of(bool second) const;

    ChartSession& s_;
    ChartState& st_;
    MainInputs& in_;
    TextFileWriter meaningsFile_;
    TextFileWriter aspectsFile_;
    std::vector<DegreeMeaning> meanings_;
    std::vector<AspectLine> lines_;
    ChartClock natalClock_, transitClock_;
    bool transitFound_ = false;
    Moment moment_;  // the chart being computed
};

void Calculation::meaning(std::string_view name, std::string_view position, std::string_view sign) {
    DegreeMeaning m = s_.meanings.lookup(name, position, sign);
    append_degree_meaning(meaningsFile_, m);
    meanings_.push_back(std::move(m));
}

void Calculation::count(std::string_view sign, int weight) {
    const int i = sign_index(sign);
    if (i < 0) return;
    for (int c : element_counters(zodiac_signs()[size_t(i)])) st_.elementCount[size_t(c)] += weight;
}

// The moment of the chart now in st_.dateText / st_.timeText; a moment the table cannot
// interpolate (before 1:00 on its first day, after 1:00 on its last) is refused.
Moment Calculation::moment_of(bool second) const {
    Moment m;
    m.serialDay = parse_date_text(st_.dateText, s_.format).value_or(0);
    m.clockSeconds = st_.clockSeconds;
    if (!moment_in_table(s_.ephemeris, m))
        throw Failure{std::string(kDateNotFoundMessage),
                      second ? InputField::TransitDate : InputField::NatalDate};
    return m;
}

void Calculation::houses(bool second) {
    const Coordinate lon = parse_coordinate(st_.lonText, false).value_or(Coordinate{});
    const Coordinate lat = parse_coordinate(st_.latText, true).value_or(Coordinate{});
    const HouseResult h = houses_at(s_.ephemeris, moment_, lon, lat, st_.houseSystem);
    if (h.status == HouseStatus::NoPlacidusSolution)
        throw Failure{std::string(kPlacidusFailedMessage),
                      second ? InputField::TransitLat : InputField::NatalLat};
    if (h.status != HouseStatus::Ok)
        throw Failure{std::string(kDateNotFoundMessage),
                      second ? InputField::TransitDate : InputField::NatalDate};
    // The second chart keeps only its four angles.
    if (second)
        st_.transitAngle = {h.cusp[1], h.cusp[4], h.cusp[7], h.cusp[10]};
    else
        apply_houses(st_, h.cusp, &s_.panels);
}

// One body of the natal chart or of the second chart: position, panel, meaning and count.
void Calculation::body(PointKey key, bool second) {
    const bool showHere = second ? st_.showTransitValues : !st_.showTransitValues;
    const bool southNode = in_.box(Box::SouthNode);
    const BodyPosition p = *body_at(s_.ephemeris, key, moment_);
    (second ? st_.transitLon : st_.natalLon)[key] = p.longitude;
    if (key != PointKey::j_uzel && can_be_retrograde(key))
        (second ? st_.retroTransit : st_.retroNatal)[key] = p.retrograde;
    const std::string position = p.text();
    const std::string sign(p.signName());
    if (showHere) set_panel_row(s_.panels.positions[key], position, sign);
    if (key == PointKey::j_uzel && !southNode) return;
    if (second && key == PointKey::slunce) append_transit_meanings_heading(meaningsFile_);
    meaning(degree_meaning_name(key), position, sign);
    if (!second) count(sign, key == PointKey::slunce || key == PointKey::mesic ? 2 : 1);
}

void Calculation::natal_chart() {
    ChartPanels& panels = s_.panels;
    // Daily motions of the date as entered, before any summer-time shift.
    if (const auto entered = parse_date_text(st_.natalDateText, s_.format)) {
        if (const EphemerisDay* day = s_.ephemeris.day(*entered)) {
            const EphemerisDay today = *day;  // the next read may replace the cached day
            DailyMotions m = daily_motions_of(today, s_.ephemeris.day(*entered + 1));
            st_.dailyMotion = m.motion;
            panels.moonSpeed = std::move(m.moonLabel);
            panels.mercurySpeed = std::move(m.mercuryLabel);
        }
    }

    parse_clock_time(st_, st_.timeText);
    moment_ = moment_of(false);
    for (PointKey key : kBodyOrder) body(key, false);

    st_.currentSign.clear();
    houses(false);
    st_.nightBirth = sun_is_below_horizon(st_.cusp[1], st_.cusp[7], st_.natalLon[PointKey::slunce]);
    panels.dayNight = st_.nightBirth ? "Noční" : "Denní";

    const bool fortune = in_.box(Box::Fortune);
    const bool arabic = st_.arabicPart >= 1 && st_.arabicPart <= 15;
    if (fortune) part_of_fortune(st_, false);
    if (arabic) arabic_part(st_);
    if (fortune) {
        sign_of_longitude(st_, st_.natalLon[PointKey::stesti]);
        if (!st_.showTransitValues)
            set_panel_row(panels.positions[PointKey::stesti], st_.positionText, st_.signText);
        meaning(degree_meaning_name(PointKey::stesti), st_.positionText, st_.signText);
        count(st_.signText, 1);
    }
    if (arabic) {
        const PointKey key = arabic_part_key(st_.arabicPart);
        sign_of_longitude(st_, st_.natalLon[key]);
        if (!st_.showTransitValues) {
            panels.arabicPicture = "otec1.bmp";
            panels.arabicCaption = arabic_part_caption(st_.arabicPart);
            set_panel_row(panels.positions[key], st_.positionText, st_.signText);
        }
        meaning(degree_meaning_name(key), st_.positionText, st_.signText);
    }
    for (int h = 1; h <= 12; ++h)
        meaning(natal_cusp_name(h), panels.houses[size_t(h)].position,
                panels.houses[size_t(h)].sign);
    for (size_t i = 0; i < panels.elements.size(); ++i)
        panels.elements[i] = std::to_string(st_.elementCount[i]);
}

void Calculation::second_chart() {
    st_.storeTransit = true;
    st_.dateText = in_.text(InputField::TransitDate);
    st_.timeText = in_.text(InputField::TransitTime);
    st_.lonText = in_.text(InputField::TransitLon);
    st_.latText = in_.text(InputField::TransitLat);
    st_.transitLonText = st_.lonText;
    st_.transitLatText = st_.latText;
    decide_summer_time(st_, s_.summerTimes, in_, true, s_.prompter);
    if (in_.box(Box::TransitSummer)) shift_clock_back_one_hour(st_, in_, true);
    if (in_.box(Box::TransitWinter)) shift_clock_forward_one_hour(st_, in_, true);
    const auto day = parse_date_text(st_.dateText, s_.format);
    transitFound_ = day && s_.ephemeris.has_day(*day);
    if (transitFound_) {
        parse_clock_time(st_, st_.timeText);
        moment_ = moment_of(true);
        transitClock_ = {moment_, parse_coordinate(st_.lonText, false).value_or(Coordinate{}),
                         parse_coordinate(st_.latText, true).value_or(Coordinate{})};
        houses(true);
        for (PointKey key : kBodyOrder) body(key, true);

        // The second chart's day or night leaves the natal one as it is.
        st_.transitNightBirth = sun_is_below_horizon(st_.transitAngle[0], st_.transitAngle[2],
                                                     st_.transitLon[PointKey::slunce]);
        if (in_.box(Box::Fortune)) {
            part_of_fortune(st_, true);
            sign_of_longitude(st_, st_.transitLon[PointKey::stesti]);
            if (st_.showTransitValues)
                set_panel_row(s_.panels.positions[PointKey::stesti], st_.positionText,
                              st_.signText);
            meaning(degree_meaning_name(PointKey::stesti), st_.positionText, st_.signText);
        }
        const std::pair<Box, PointKey> angles[] = {{Box::AngleAsc, PointKey::dum1_tranz},
                                                   {Box::AngleMc, PointKey::dum10_tranz},
                                                   {Box::AngleDesc, PointKey::dum7_tranz},
                                                   {Box::AngleIc, PointKey::dum4_tranz}};
        const int index[] = {0, 3, 2, 1};
        for (int i = 0; i < 4; ++i) {
            if (!in_.box(angles[i].first)) continue;
            sign_of_longitude(st_, st_.transitAngle[size_t(index[i])]);
            meaning(degree_meaning_name(angles[i].second), st_.positionText, st_.signText);
        }
    }
    st_.storeTransit = false;
}

void Calculation::aspects() {
    st_.orbSetting = read_orb_settings(s_.settings).orbs;
    st_.aspectStep = 5 * 3600;
    // Without its day in the table the second chart is not computed, and not paired.
    ChartState view = st_;
    if (view.transitMode && !transitFound_) view.transitMode = false;
    AspectRun run{view,          s_.ephemeris,  in_,     natalClock_,
                  transitClock_, &aspectsFile_, &lines_, s_.format.decimalSeparator};
    const AspectStatus status = aspect_list(run, st_.aspectPairs);
    if (status == AspectStatus::PlacidusFailed)
        throw Failure{std::string(kPlacidusFailedMessage), InputField::NatalLat};
}

CalculationResult Calculation::run() {
    if (st_.calculating) return {CalculationResult::Status::Busy};
    const ChartState savedState = st_;
    const ChartPanels savedPanels = s_.panels;
    const MainInputs::Values savedInputs = in_.values();
    st_.calculating = true;

    auto undo = [&](CalculationResult::Status status, InputField focus) {
        st_ = savedState;
        s_.panels = savedPanels;
        in_.restore(savedInputs);
        st_.calculating = false;
        return CalculationResult{status, focus};
    };

    if (in_.box(Box::Planets)) st_.planetAspects = true;
    st_.houseSystem = in_.placidus() ? 2 : 1;
    st_.quiet = false;
    st_.aspectPairs.clear();
    st_.elementCount.fill(0);
    st_.cuspSign.clear();
    st_.dateText = st_.natalDateText = in_.text(InputField::NatalDate);
    st_.timeText = in_.text(InputField::NatalTime);
    st_.lonText = st_.natalLonText = in_.text(InputField::NatalLon);
    st_.latText = st_.natalLatText = in_.text(InputField::NatalLat);

    InputField focus = InputField::None;
    try {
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
    complete_year(InputField::NatalDate);
    if (st_.transitMode) complete_year(InputField::TransitDate);
    st_.natalDstSettled = natalSettled;
    st_.transitDstSettled = transitSettled;
    st_.dateText = st_.natalDateText = in_.text(InputField::NatalDate);

    st_.enteredDateText = in_.text(InputField::NatalDate);
    st_.enteredTimeText = in_.text(InputField::NatalTime);
    const std::string transitDate = in_.text(InputField::TransitDate);
    const std::string transitTime = in_.text(InputField::TransitTime);

    try {
        decide_summer_time(st_, s_.summerTimes, in_, false, s_.prompter);
        if (in_.box(Box::NatalSummer)) shift_clock_back_one_hour(st_, in_, false);
        if (in_.box(Box::NatalWinter)) shift_clock_forward_one_hour(st_, in_, false);

        CalculationResult::Status status = CalculationResult::Status::Done;
        const auto natalDay = parse_date_text(st_.dateText, s_.format);
        if (natalDay && s_.ephemeris.has_day(*natalDay)) {
            natal_chart();
            natalClock_ = {moment_, parse_coordinate(st_.lonText, false).value_or(Coordinate{}),
                           parse_coordinate(st_.latText, true).value_or(Coordinate{})};
            const std::string natalTexts[] = {st_.dateText, st_.timeText, st_.lonText, st_.latText};
            if (st_.transitMode) {
                second_chart();
                st_.dateText = natalTexts[0];
                st_.timeText = natalTexts[1];
                st_.lonText = natalTexts[2];
                st_.latText = natalTexts[3];
                parse_clock_time(st_, st_.timeText);
            }
            aspects();
            s_.unwrittenFiles.clear();
            s_.heldTextFiles.clear();
            if (s_.holdTextFiles) {
                s_.heldTextFiles.push_back(std::move(meaningsFile_));
                s_.heldTextFiles.push_back(std::move(aspectsFile_));
            } else {
                for (const TextFileWriter* f : {&meaningsFile_, &aspectsFile_})
                    if (!f->flush()) s_.unwrittenFiles.push_back(f->path());
            }
            s_.aspectLines = std::move(lines_);
            s_.degreeMeanings = std::move(meanings_);
            s_.natalMoment = natalClock_.moment;
            s_.transitMoment.reset();
            if (st_.transitMode && transitFound_) s_.transitMoment = transitClock_.moment;
        } else {
            // Only the summer-time shift can move the date off the table: nothing is computed,
            // and what the chart on screen shows of its aspects and elements stays.
            status = CalculationResult::Status::DateOffTable;
            st_.aspectPairs = savedState.aspectPairs;
            st_.elementCount = savedState.elementCount;
            st_.cuspSign = savedState.cuspSign;
        }

        if (!st_.silentCalculation && s_.redrawWheel) s_.redrawWheel();
        in_.setText(InputField::NatalDate, st_.enteredDateText);
        in_.setText(InputField::NatalTime, st_.enteredTimeText);
        in_.setText(InputField::TransitDate, transitDate);
        in_.setText(InputField::TransitTime, transitTime);
        st_.calculating = false;
        st_.natalDstSettled = true;
        st_.transitDstSettled = true;
        return {status};
    } catch (const Failure& f) {
        s_.prompter.message(f.message, MessageKind::Error);
        return undo(CalculationResult::Status::Failed, f.focus);
    } catch (const std::exception& e) {
        // A table or conversion error of the store ends the calculation with its own message.
        s_.prompter.message(e.what(), MessageKind::Error);
        return undo(CalculationResult::Status::Failed, InputField::None);
    }
}

}  // namespace

CalculationResult calculate_chart(ChartSession& session) {
    return Calculation(session).run();
}

}  // namespace horalun
