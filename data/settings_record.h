// The settings record: the one row of nastaveni_aspektu (orbs, options, remembered dialog values).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace horalun {

class Cursor;

// Orb fields at positions 0..11, in this order.
inline constexpr std::array<std::string_view, 12> kOrbFieldNames = {
    "svetla_cjn",     "svetla_ost",     "svetla_in_cjn", "svetla_in_ost",
    "svetla_out_cjn", "svetla_out_ost", "in_cjn",        "in_ost",
    "in_out_cjn",     "in_out_ost",     "out_out_cjn",   "out_out_ost"};
inline constexpr int kDstModeField = 14;      // nast_letni_cas: "1", "2" or "3"
inline constexpr int kFortuneModeField = 15;  // nast_bod_stesti: "1" or "2"

// The minor aspects: the switch and their orbs (semi-sextile, semi-square, quintile,
// sesquiquadrate, bi-quintile, quincunx), trailing fields that an older file lacks.
inline constexpr std::string_view kMinorAspectsField = "vedlejsi_aspekty";
inline constexpr std::array<std::string_view, 6> kMinorOrbFieldNames = {
    "orb_polosextil",       "orb_polokvadratura", "orb_kvintil",
    "orb_seskvikvadratura", "orb_bikvintil",      "orb_kvinkunx"};

// Bodies remembered for the significant dates, in field order.
inline constexpr std::array<std::string_view, 9> kSignificantBodyFields = {
    "bool_mer",  "bool_ven",  "bool_mars", "bool_jup", "bool_sat",
    "bool_uran", "bool_nept", "bool_plut", "bool_chir"};

// The minor aspects' part of the record; a file without their fields, or with them empty, reads
// them off with these orbs.
struct MinorAspectSettings {
    bool on = false;
    std::array<int, 6> orbs{2, 2, 2, 2, 2, 3};
};

// The values a new data file starts with are the defaults below.
struct OrbSettings {
    std::array<int, 12> orbs{10, 8, 8, 7, 8, 6, 7, 6, 6, 5, 5, 4};
    std::string dstMode = "3";
    std::string fortuneMode = "1";
    bool checkVersion = false;
    double versionDate = 0;  // serial date-time of the last version check, 0 = never
    int planetAngleLimit = 10;
    int namesSearchField = 1;
    std::string solarYear, lunarMonth, directionYears, significantYears;
    std::array<bool, 9> significantBodies{true, true, true, true, true, true, true, true, true};
    std::string origDate, origTime, revDate, revTime;
    // Addresses of the version page and the update archive; a file from before these fields
    // reads them as empty, and writing skips them there.
    std::string versionUrl, updateUrl;
    // The house system of the main window (1 Regiomontanus, 2 Placidus, 3 Koch, ...); a file
    // without the field starts with Regiomontanus, as before.
    int houseSystem = 1;
    // Writing skips the fields a file lacks.
    MinorAspectSettings minor;
};

// The month of the Central European clock now, "1" to "12": the lunar return's month when the
// record holds none that the return dialog would take.
std::string current_month_text();

// Reads the record under the cursor (orbs and the two modes by position, the rest by name). A
// lunar month that is not 1 to 12 (an empty one of an older file) reads as the current month.
// Throws TableError when the table has no row or an orb or mode field does not hold a number.
OrbSettings read_orb_settings(Cursor& settings);
// Changes the record in place (edit, assign, post); never adds a row.
void write_orb_settings(Cursor& settings, const OrbSettings& values);

// Whether the record has the minor aspects' fields (the generator adds them to an older file).
bool has_minor_aspect_fields(const Cursor& settings);
// The minor aspects' switch and orbs as read_orb_settings reads them; TableError for an orb that
// is not a number.
MinorAspectSettings read_minor_aspects(const Cursor& settings);

// The part of the record the settings dialog edits. An empty orb text stores no value, which
// reads back as 0.
struct DialogSettings {
    std::array<std::string, 12> orbTexts;
    std::string dstMode = "1";      // "1", "2" or "3"
    std::string fortuneMode = "1";  // "1" or "2"
    bool checkVersion = false;      // skipped when the file has no check_ver field
    // Skipped when the file has no such fields; an empty orb text stores 0.
    bool minorAspects = false;
    std::array<std::string, 6> minorOrbTexts;
    int houseSystem = 1;  // skipped when the file has no typ_domu field
};
// Each changes the record in place and never adds a row. On any failure (no row, a text that
// does not convert, a locked or read-only file) TableError is thrown and the pending values
// are dropped, so the record and the cursor stay as they were.
void write_dialog_settings(Cursor& settings, const DialogSettings& values);
void write_planet_angle_limit(Cursor& settings, int limit);  // uhel_mezi_planetami
void write_version_date(Cursor& settings, double serial);    // ver_datum

}  // namespace horalun
