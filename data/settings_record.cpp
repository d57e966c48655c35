/*
 * Reads and writes the single settings row through a Cursor. Orbs and the two modes are accessed
 * by position, everything else by field name. Optional trailing fields are tested with fieldIndex
 * first, so files lacking them read defaults and writes skip them. Writes follow edit,
 * assignments, post, and cancel on any exception so a half-assigned record is never posted.
 * require_row runs before anything else, since both reading and editing need a row.
 */
#include "data/settings_record.h"

#include <charconv>
#include <chrono>

#include "data/table_store.h"

namespace horalun {

namespace {
// A field's whole number; an empty field (an orb emptied in the settings dialog) reads as 0.
int whole_number(const Cursor& c, int position) {
    const std::string text = c.asText(position);
    if (text.empty()) return 0;
    int value = 0;
    // The whole text must convert: "8" gives 8, but "8.5" or " 8" throws, because from_chars stops
    // at the dot and does not skip leading blanks. A value beyond int throws too.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        throw TableError("Nastavení v tabulce „nastaveni_aspektu“: pole „" +
                         c.fields().at(position).name + "“ neobsahuje platné číslo („" + text +
                         "“).");
    return value;
}

void require_row(Cursor& c) {
    if (c.isEmpty())
        throw TableError("Tabulka „nastaveni_aspektu“ v souboru „" + c.database().path() +
                         "“ neobsahuje záznam nastavení.");
}

// Edit, assign, post; a failure anywhere drops the pending values before it is rethrown.
template <typename Assign>
void change_record(Cursor& c, Assign assign) {
    require_row(c);
    c.edit();
    try {
        assign();
        c.post();
    } catch (...) {
        // cancel drops the pending assignments; the bare throw rethrows the same exception to the
        // caller.
        c.cancel();
        throw;
    }
}
// The minor aspects' fields that the record has; orbText(i) gives the i-th orb as text.
template <typename OrbText>
void write_minor_aspects(Cursor& c, bool on, OrbText orbText) {
    // Each field is written only when the record has it, so an older file is left without them.
    if (c.fieldIndex(kMinorAspectsField) >= 0) c.setBoolean(kMinorAspectsField, on);
    for (size_t i = 0; i < kMinorOrbFieldNames.size(); ++i)
        if (c.fieldIndex(kMinorOrbFieldNames[i]) >= 0)
            c.setText(kMinorOrbFieldNames[i], orbText(i));
}

bool month_text_valid(const std::string& text) {
    // Only the first two characters count. "7", "07" and "12abc" pass. "0", "13" and an empty text
    // fail, and "1x" fails because x stops from_chars short of the end.
    const std::string two = text.substr(0, 2);
    int month = 0;
    const auto res = std::from_chars(two.data(), two.data() + two.size(), month);
    return !two.empty() && two != "0" && res.ec == std::errc() &&
           res.ptr == two.data() + two.size() && month >= 1 && month <= 12;
}
}  // namespace

std::string current_month_text() {
    using namespace std::chrono;
    // Adds a fixed hour to UT, with no summer time, then floors to the day, so the month turns at
    // 23:00 UT on its last day.
    const auto cet = floor<days>(system_clock::now() + hours(1));
    return std::to_string(unsigned(year_month_day{cet}.month()));
}

OrbSettings read_orb_settings(Cursor& c) {
    require_row(c);
    // Positions 0 through 15 must exist, since orbs and modes are read by position.
    if (c.fields().size() <= size_t(kFortuneModeField))
        throw TableError("Tabulka „nastaveni_aspektu“ nemá všechna pole nastavení.");
    OrbSettings s;
    for (int i = 0; i < 12; ++i) s.orbs[i] = whole_number(c, i);
    // Modes are read as numbers and reformatted, so "03" reads as "3" and an empty field as "0".
    s.dstMode = std::to_string(whole_number(c, kDstModeField));
    s.fortuneMode = std::to_string(whole_number(c, kFortuneModeField));
    s.checkVersion = c.asBoolean("check_ver");
    s.versionDate = c.asDateTime("ver_datum");
    s.planetAngleLimit = int(c.asInteger("uhel_mezi_planetami"));
    s.namesSearchField = int(c.asInteger("nast_jmena"));
    s.solarYear = c.asText("datum_solar");
    s.lunarMonth = c.asText("mesic_solar");
    if (!month_text_valid(s.lunarMonth)) s.lunarMonth = current_month_text();
    s.directionYears = c.asText("posun_direkce");
    s.significantYears = c.asText("pocet_let");
    for (size_t i = 0; i < kSignificantBodyFields.size(); ++i)
        s.significantBodies[i] = c.asBoolean(kSignificantBodyFields[i]);
    s.origDate = c.asText("datum_orig");
    s.origTime = c.asText("cas_orig");
    s.revDate = c.asText("datum_rev");
    s.revTime = c.asText("cas_rev");
    if (c.fieldIndex("ver_url") >= 0) s.versionUrl = c.asText("ver_url");
    if (c.fieldIndex("upd_url") >= 0) s.updateUrl = c.asText("upd_url");
    // A null house field keeps the default 1.
    if (c.fieldIndex("typ_domu") >= 0 && !c.isNull("typ_domu"))
        s.houseSystem = int(c.asInteger("typ_domu"));
    s.minor = read_minor_aspects(c);
    return s;
}

bool has_minor_aspect_fields(const Cursor& c) {
    return c.fieldIndex(kMinorAspectsField) >= 0;
}

MinorAspectSettings read_minor_aspects(const Cursor& c) {
    const auto present = [&](std::string_view field) {
        // A missing or null field keeps the MinorAspectSettings default.
        return c.fieldIndex(field) >= 0 && !c.isNull(field);
    };
    MinorAspectSettings m;
    if (present(kMinorAspectsField)) m.on = c.asBoolean(kMinorAspectsField);
    for (size_t i = 0; i < kMinorOrbFieldNames.size(); ++i)
        if (present(kMinorOrbFieldNames[i]))
            m.orbs[i] = whole_number(c, c.fieldIndex(kMinorOrbFieldNames[i]));
    return m;
}

// Presence is tested only for the URL, house-system and minor-aspect fields; all others are
// assigned by name as they stand.
void write_orb_settings(Cursor& c, const OrbSettings& s) {
    require_row(c);
    c.edit();
    try {
        for (int i = 0; i < 12; ++i) c.setText(i, std::to_string(s.orbs[i]));
        c.setText(kDstModeField, s.dstMode);
        c.setText(kFortuneModeField, s.fortuneMode);
        c.setBoolean("check_ver", s.checkVersion);
        // A date of 0 is stored as null rather than as a serial date-time.
        if (s.versionDate == 0)
            c.setNull("ver_datum");
        else
            c.setDateTime("ver_datum", s.versionDate);
        c.setInteger("uhel_mezi_planetami", s.planetAngleLimit);
        c.setInteger("nast_jmena", s.namesSearchField);
        c.setText("datum_solar", s.solarYear);
        c.setText("mesic_solar", s.lunarMonth);
        c.setText("posun_direkce", s.directionYears);
        c.setText("pocet_let", s.significantYears);
        for (size_t i = 0; i < kSignificantBodyFields.size(); ++i)
            c.setBoolean(kSignificantBodyFields[i], s.significantBodies[i]);
        c.setText("datum_orig", s.origDate);
        c.setText("cas_orig", s.origTime);
        c.setText("datum_rev", s.revDate);
        c.setText("cas_rev", s.revTime);
        if (c.fieldIndex("ver_url") >= 0) c.setText("ver_url", s.versionUrl);
        if (c.fieldIndex("upd_url") >= 0) c.setText("upd_url", s.updateUrl);
        if (c.fieldIndex("typ_domu") >= 0) c.setInteger("typ_domu", s.houseSystem);
        write_minor_aspects(c, s.minor.on,
                            [&](size_t i) { return std::to_string(s.minor.orbs[i]); });
        c.post();
    } catch (...) {
        c.cancel();
        throw;
    }
}

void write_dialog_settings(Cursor& c, const DialogSettings& s) {
    change_record(c, [&] {
        // Orb texts are stored as entered; nothing here converts them.
        for (int i = 0; i < 12; ++i) c.setText(i, s.orbTexts[size_t(i)]);
        c.setText(kDstModeField, s.dstMode);
        c.setText(kFortuneModeField, s.fortuneMode);
        if (c.fieldIndex("check_ver") >= 0) c.setBoolean("check_ver", s.checkVersion);
        if (c.fieldIndex("typ_domu") >= 0) c.setInteger("typ_domu", s.houseSystem);
        write_minor_aspects(c, s.minorAspects, [&](size_t i) {
            const std::string& text = s.minorOrbTexts[i];
            // An empty minor orb text is stored as "0", whereas an empty main orb text goes in as
            // is.
            return text.empty() ? std::string("0") : text;
        });
    });
}

void write_planet_angle_limit(Cursor& c, int limit) {
    // One-field changes share change_record's edit, post and cancel handling.
    change_record(c, [&] { c.setInteger("uhel_mezi_planetami", limit); });
}

void write_version_date(Cursor& c, double serial) {
    change_record(c, [&] { c.setDateTime("ver_datum", serial); });
}

}  // namespace horalun
