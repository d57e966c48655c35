/*
 * Turns a computed ChartSession into the chart command's output: chart_json builds an ordered JSON
 * object from the session's state, inputs and panels, and print_chart_heading and
 * print_chart_panels write the same chart as text lines. clock_json and moment_ut_text format a
 * chart's clock and its moment in UT, and chart_json uses both for the input and chart blocks.
 * JSON longitudes are rounded to six decimal places, while sign and position texts come either
 * from sign_position or from the panel rows, so that they match the text output. All three
 * functions expect a session whose calculation has already run.
 */
#include "app/cli_chart_json.h"

#include <cmath>

#include "app/cli_commands.h"
#include "core/arabic_parts.h"
#include "core/house_systems.h"
#include "core/notation.h"
#include "core/zodiac.h"
#include "data/text_format.h"

namespace horalun::cli {

namespace {
using json = nlohmann::ordered_json;

// Rounds to six decimal places, so 123.4567894 becomes 123.456789, which keeps float noise out of
// the JSON.
double rounded(double v) {
    return std::round(v * 1e6) / 1e6;
}

// One longitude as its rounded value together with the sign name and position text that
// sign_position derives from the unrounded value.
json position_json(double lon) {
    const SignPosition p = sign_position(lon);
    return {{"longitude", rounded(lon)}, {"sign", p.signName()}, {"position", p.text()}};
}
}  // namespace

json clock_json(const ClockUse& clock) {
    // The offset is formatted from its absolute value in seconds with the sign put in front. For
    // example, utOffset 4388 gives 4388/3600 = 1 hour, 788/60 = 13 minutes and 788 % 60 = 8
    // seconds, that is "+01:13:08".
    const int a = std::abs(clock.utOffset);
    // snprintf never writes past the 16 bytes and cuts off any longer text.
    char offset[16];
    std::snprintf(offset, sizeof offset, "%c%02d:%02d:%02d", clock.utOffset < 0 ? '-' : '+',
                  a / 3600, a % 3600 / 60, a % 60);
    // An empty zone becomes JSON null. The UT seconds are turned into days by kDaySeconds and
    // shifted by the fixed 25569 onto the day scale that format_iso_ut reads.
    return {{"zone", clock.zone.empty() ? json(nullptr) : json(clock.zone)},
            {"abbreviation", clock.abbreviation},
            {"meanTime", clock.meanTime},
            {"utcOffset", offset},
            {"utcOffsetSeconds", clock.utOffset},
            {"ut", format_iso_ut(double(clock.ut) / kDaySeconds + 25569.0)},
            {"label", clock.label()}};
}

std::string moment_ut_text(const Moment& moment) {
    // The serial day plus utSeconds/kDaySeconds as a fraction of the day, formatted as an ISO UT
    // text.
    return format_iso_ut(moment.serialDay + double(moment.utSeconds()) / kDaySeconds);
}

json chart_json(ChartSession& session) {
    ChartState& st = session.state;
    MainInputs& in = session.inputs;
    const ChartPanels& panels = session.panels;
    // A second chart whose day left the table was not computed: it is reported as absent.
    const bool withTransit = st.transitMode && session.transitMoment.has_value();
    // Builds the input block of one chart from the raw field texts, the two daylight-saving boxes
    // and the clock, so the natal and the second chart share one layout.
    auto chart_inputs = [&](InputField date, InputField time, InputField lon, InputField lat, Box s,
                            Box w, const ClockUse& clock) {
        return json{{"date", in.text(date)},     {"time", in.text(time)}, {"lon", in.text(lon)},
                    {"lat", in.text(lat)},       {"summer", in.box(s)},   {"winter", in.box(w)},
                    {"clock", clock_json(clock)}};
    };
    json out;
    // The second chart's inputs appear when it was computed or when the composite is shown. A
    // missing transitClock falls back to a default-constructed ClockUse instead of null.
    out["inputs"] =
        chart_inputs(InputField::NatalDate, InputField::NatalTime, InputField::NatalLon,
                     InputField::NatalLat, Box::NatalSummer, Box::NatalWinter, session.natalClock);
    // A composite chart names both charts it was made of.
    out["inputs"]["transit"] =
        withTransit || session.shown == ChartSession::Shown::Composite
            ? chart_inputs(InputField::TransitDate, InputField::TransitTime, InputField::TransitLon,
                           InputField::TransitLat, Box::TransitSummer, Box::TransitWinter,
                           session.transitClock.value_or(ClockUse{}))
            : json(nullptr);
    // Lists every body of kBodyOrder in that order, with the rounded position, the retrograde mark
    // and the speed from body_at for the given moment.
    auto bodies = [&](const PointMap<double>& lon, const PointMap<bool>& retro,
                      const Moment& when) {
        json list = json::array();
        for (PointKey k : kBodyOrder) {
            json b = {{"key", point_key_text(k)}};
            b.update(position_json(lon[k]));
            // The speed where the table carries exact values; the nodes' mark is the north
            // node's (of its day, or of its exact speed).
            const auto at = body_at(session.ephemeris, k, when);
            // For both nodes the mark comes from body_at, which gives false when body_at has
            // nothing; every other body uses the session's retrograde map.
            const bool node = k == PointKey::s_uzel || k == PointKey::j_uzel;
            b["retrograde"] = node ? at && at->retrograde : bool(retro[k]);
            // The speed is null when body_at returned nothing or carries no speed.
            b["speed"] = at && at->speed ? json(rounded(*at->speed)) : json(nullptr);
            list.push_back(b);
        }
        return list;
    };
    json natal;
    natal["ut"] = moment_ut_text(session.natalMoment);
    natal["bodies"] = bodies(st.natalLon, st.retroNatal, session.natalMoment);
    natal["houseSystem"] = house_system_info(st.houseSystem).key;
    natal["cusps"] = json::array();
    // Houses are numbered 1 to 12, and index 0 of houseCusp and cusp is not read here.
    for (int h = 1; h <= 12; ++h) {
        const double cusp = st.houseCusp[size_t(h)];
        json c = {{"house", h}};
        // Where the cusp is the house point, as the house panel shows it; else its own position.
        if (cusp == st.cusp[size_t(h)]) {
            c["longitude"] = rounded(cusp);
            c["sign"] = panels.houses[size_t(h)].sign;
            c["position"] = panels.houses[size_t(h)].position;
        } else {
            c.update(position_json(cusp));
        }
        natal["cusps"].push_back(c);
    }
    // The ascendant is cusp[1] and the midheaven is cusp[10].
    natal["angles"] = {{"asc", position_json(st.cusp[1])}, {"mc", position_json(st.cusp[10])}};
    natal["night"] = st.nightBirth;
    // The Part of Fortune is included only when its box is checked; otherwise it is null.
    natal["fortune"] =
        in.box(Box::Fortune) ? position_json(st.natalLon[PointKey::stesti]) : json(nullptr);
    // Only part numbers 1 to 15 map to a point through arabic_part_key; any other value, such as
    // 0, gives null.
    if (st.arabicPart >= 1 && st.arabicPart <= 15) {
        const PointKey key = arabic_part_key(st.arabicPart);
        json a = {{"part", st.arabicPart}, {"key", point_key_text(key)}};
        a.update(position_json(st.natalLon[key]));
        natal["arabic"] = a;
    } else {
        natal["arabic"] = nullptr;
    }
    // elementCount[i] is written under elementNames[i], so this order fixes which count gets which
    // key.
    const char* elementNames[] = {"fire",  "water",   "air",      "earth",   "cardinal",
                                  "fixed", "mutable", "electric", "magnetic"};
    natal["elements"] = json::object();
    for (size_t i = 0; i < 9; ++i) natal["elements"][elementNames[i]] = st.elementCount[i];
    // Only the Moon and Mercury daily motions are reported, as in the speed panel.
    natal["daily_motion"] = {{"mesic", rounded(st.dailyMotion[PointKey::mesic])},
                             {"merkur", rounded(st.dailyMotion[PointKey::merkur])}};
    out["natal"] = natal;
    if (withTransit) {
        json t;
        t["ut"] = moment_ut_text(*session.transitMoment);
        t["bodies"] = bodies(st.transitLon, st.retroTransit, *session.transitMoment);
        // transitAngle indices 0 to 3 go to the second chart's houses 1, 4, 7 and 10.
        t["angles"] = {{"dum1_tranz", rounded(st.transitAngle[0])},
                       {"dum4_tranz", rounded(st.transitAngle[1])},
                       {"dum7_tranz", rounded(st.transitAngle[2])},
                       {"dum10_tranz", rounded(st.transitAngle[3])}};
        t["night"] = st.transitNightBirth;
        t["fortune"] =
            in.box(Box::Fortune) ? position_json(st.transitLon[PointKey::stesti]) : json(nullptr);
        out["transit"] = t;
    } else {
        out["transit"] = nullptr;
    }
    out["aspects"] = json::array();
    // One entry per aspect line of the session, with the mark turned into a one-character string.
    for (const AspectLine& l : session.aspectLines)
        out["aspects"].push_back({{"line", l.line},
                                  {"first", point_key_text(l.first)},
                                  {"aspect", l.aspect},
                                  {"second", point_key_text(l.second)},
                                  {"deviation", l.deviation},
                                  {"mark", std::string(1, l.mark)}});
    out["degree_meanings"] = json::array();
    // "next" is null whenever hasNext is false.
    for (const DegreeMeaning& m : session.degreeMeanings)
        out["degree_meanings"].push_back({{"name", m.name},
                                          {"position", m.position},
                                          {"sign", m.sign},
                                          {"meaning", m.meaning},
                                          {"next", m.hasNext ? json(m.next) : json(nullptr)}});
    return out;
}

// Writes the natal line and, when the second chart is on or the composite is shown, the second
// chart's line.
void print_chart_heading(ChartSession& session, std::ostream& out) {
    const MainInputs& in = session.inputs;
    // A clock read by a zone or as mean time says so; the table's clock by its marks.
    const auto line = [&](const char* title, InputField date, InputField time, InputField lon,
                          InputField lat, Box summer, Box winter, const ClockUse* clock) {
        // A clock counts as the chart's own when it names a zone or is mean time; then its label
        // is shown. Otherwise the summer box wins over the winter box, and when neither is checked
        // nothing is added, as in "Horoskop: 24.4.1966 9:03, 14E25 50N05".
        const bool own = clock && (!clock->zone.empty() || clock->meanTime);
        out << title << in.text(date) << ' ' << in.text(time)
            << (own              ? " (" + clock->label() + ")"
                : in.box(summer) ? std::string(" (letní čas)")
                : in.box(winter) ? std::string(" (zimní čas)")
                                 : std::string())
            << ", " << in.text(lon) << ' ' << in.text(lat) << '\n';
    };
    line("Horoskop: ", InputField::NatalDate, InputField::NatalTime, InputField::NatalLon,
         InputField::NatalLat, Box::NatalSummer, Box::NatalWinter, &session.natalClock);
    // The second line is titled "Partner" when the Partner box is checked and "Tranzit" otherwise;
    // without a transitClock it falls back to the boxes.
    if (session.state.transitMode || session.shown == ChartSession::Shown::Composite)
        line(in.box(Box::Partner) ? "Partner: " : "Tranzit: ", InputField::TransitDate,
             InputField::TransitTime, InputField::TransitLon, InputField::TransitLat,
             Box::TransitSummer, Box::TransitWinter,
             session.transitClock ? &*session.transitClock : nullptr);
}

// Writes the main window's panels in this order: positions, houses, elements, speeds, day or
// night, aspects and degree meanings.
void print_chart_panels(ChartSession& session, std::ostream& out) {
    ChartState& st = session.state;
    MainInputs& in = session.inputs;
    const ChartPanels& panels = session.panels;
    // A second chart whose day left the table was not computed: it is reported as absent.
    // The three panels as the main window shows them.
    const char* names[] = {
        "Slunce:", "Měsíc:",  "Merkur:", "Venuše:",  "Mars:",    "Jupiter:", "Saturn:",
        "Uran:",   "Neptun:", "Pluto:",  "S. Uzel:", "J. Uzel:", "Lilith:",  "Chiron:"};
    // The heading says which chart's values the position panel holds.
    out << (st.showTransitValues ? "Polohy (druhý horoskop)\n" : "Polohy\n");
    // names[i] labels kBodyOrder[i], so the label table follows the order of kBodyOrder.
    for (size_t i = 0; i < kBodyOrder.size(); ++i) {
        const PointKey k = kBodyOrder[i];
        // The second node's row appears only when the SouthNode box is checked.
        if (k == PointKey::j_uzel && !in.box(Box::SouthNode)) continue;
        const PanelRow& r = panels.positions[k];
        out << "  " << padded(names[i], 10) << padded(r.position, 11) << r.sign << '\n';
    }
    if (in.box(Box::Fortune)) {
        const PanelRow& r = panels.positions[PointKey::stesti];
        out << "  " << padded("B. štěs.:", 10) << padded(r.position, 11) << r.sign << '\n';
    }
    // The Arabic part exists only in the natal chart: no row while the second chart is shown.
    if (st.arabicPart >= 1 && st.arabicPart <= 15 && !st.showTransitValues) {
        const PanelRow& r = panels.positions[arabic_part_key(st.arabicPart)];
        out << "  " << padded(panels.arabicCaption, 10) << padded(r.position, 11) << r.sign << '\n';
    }
    const char* houseNames[] = {
        "",      "ASC:",    "2. dům:", "3. dům:", "IC:",      "5. dům:", "6. dům:",
        "DESC:", "8. dům:", "9. dům:", "MC:",     "11. dům:", "12. dům:"};
    // houseNames[0] is empty because houses are indexed from 1.
    out << "Domy (" << house_system_info(st.houseSystem).name << ")\n";
    for (int h = 1; h <= 12; ++h)
        out << "  " << padded(houseNames[h], 10) << padded(panels.houses[size_t(h)].position, 11)
            << panels.houses[size_t(h)].sign << '\n';
    // Systems that keep the angles apart also give their own cusps of the angular houses.
    for (int h : {1, 4, 7, 10})
        if (st.houseCusp[size_t(h)] != st.cusp[size_t(h)]) {
            const SignPosition p = sign_position(st.houseCusp[size_t(h)]);
            out << "  " << padded(std::to_string(h) + ". dům:", 10) << padded(p.text(), 11)
                << p.signName() << '\n';
        }
    out << "Živly\n";
    // Nine element rows; each caption gets a colon and is padded to 12 characters.
    for (size_t i = 0; i < 9; ++i)
        out << "  " << padded(std::string(kElementCaptions[i]) + ":", 12) << panels.elements[i]
            << '\n';
    out << "Rychlosti:\n  " << padded("Měsíc:", 12) << panels.moonSpeed << "\n  "
        << padded("Merkur:", 12) << panels.mercurySpeed << '\n';
    out << padded("Zrození:", 14) << panels.dayNight << '\n';
    out << "Aspekty\n";
    for (const AspectLine& l : session.aspectLines) out << "  " << l.line << '\n';
    out << "Významy stupňů\n";
    // The meaning line is indented under its position line and is left out when the meaning is
    // empty.
    for (const DegreeMeaning& m : session.degreeMeanings) {
        out << "  " << m.name << ": " << m.position << ' ' << m.sign << '\n';
        if (!m.meaning.empty()) out << "    " << m.meaning << '\n';
    }
}

}  // namespace horalun::cli
