/*
 * Defines the fixed list of table layouts of the data file and turns a layout into the SQL that
 * creates it. Each layout is a name, its fields in column order with type and size, and its named
 * indexes. make_layouts builds the list once, on the first call of table_layouts, and
 * find_table_layout searches it by exact name. create_table_sql emits the CREATE TABLE and then
 * appends what create_index_sql emits for the same layout.
 */
#include "data/table_layouts.h"

#include "data/settings_record.h"

namespace horalun {

namespace {

using F = FieldType;

// A String field with its declared length, which declared_type turns into the column's type text.
FieldInfo str(const char* name, int size) {
    return FieldInfo{name, F::String, size};
}
// Any other type; its size is 0.
FieldInfo of(const char* name, FieldType type) {
    return FieldInfo{name, type, 0};
}

std::vector<TableLayout> make_layouts() {
    std::vector<TableLayout> t;

    // Index entries read {index name, key field, case-insensitive}. Field order is column order:
    // the texts, then the exact integer columns, then the hourly memo last.
    TableLayout efemeris{"efemeris",
                         {str("den", 1), of("datum", F::DateTime), str("sidt", 8), str("slunce", 8),
                          str("mesic", 5)},
                         {{"datum", "datum", true}}};
    // Thirteen text columns of width 7, one per name in this order, follow mesic.
    for (const char* body : {"merkur", "venuse", "mars", "jupiter", "saturn", "uran", "neptun",
                             "pluto", "s_uzel", "pravy_uzel", "uzel", "lilith", "chiron"})
        efemeris.fields.push_back(str(body, 7));
    // Beside the texts, the exact values of the day at 0 h UT in milliarcseconds: each body's
    // longitude and daily speed, the apparent sidereal time and the true obliquity.
    for (const std::string_view& field : kExactEphemerisFields)
        efemeris.fields.push_back(of(field.data(), F::Integer));
    efemeris.fields.push_back(of(kHourlyEphemerisField.data(), F::Memo));
    t.push_back(std::move(efemeris));

    // Three case-sensitive indexes, each named after its field.
    t.push_back(
        {"letnicasy",
         {str("typ", 5), of("datumod", F::Date), of("casod", F::Time), of("datumdo", F::Date),
          of("casdo", F::Time), str("rok", 4)},
         {{"datumod", "datumod", false}, {"datumdo", "datumdo", false}, {"rok", "rok", false}}});

    // The index is named text but keys the znameni field; an index is selected by its name, not by
    // its field's name.
    t.push_back(
        {"stup_txt", {str("znameni", 20), of("text", F::Memo)}, {{"text", "znameni", true}}});

    // The first twelve fields and positions 14 and 15 are also read by position.
    TableLayout settings{"nastaveni_aspektu", {}, {}};
    // Positions 0 to 11: the twelve orbs, stored as Word.
    for (const char* orb : {"svetla_cjn", "svetla_ost", "svetla_in_cjn", "svetla_in_ost",
                            "svetla_out_cjn", "svetla_out_ost", "in_cjn", "in_ost", "in_out_cjn",
                            "in_out_ost", "out_out_cjn", "out_out_ost"})
        settings.fields.push_back(of(orb, F::Word));
    // Positions 12 to 21. Counting from check_ver at 12, the positions 14 and 15 named above are
    // nast_letni_cas and nast_bod_stesti, so nothing may be inserted before them.
    settings.fields.insert(
        settings.fields.end(),
        {of("check_ver", F::Boolean), of("ver_datum", F::DateTime), str("nast_letni_cas", 1),
         str("nast_bod_stesti", 1), of("uhel_mezi_planetami", F::Integer),
         of("nast_jmena", F::Integer), str("datum_solar", 10), str("mesic_solar", 10),
         str("posun_direkce", 10), str("pocet_let", 10)});
    // Nine Boolean switches at positions 22 to 30.
    for (const char* body : {"bool_mer", "bool_ven", "bool_mars", "bool_jup", "bool_sat",
                             "bool_uran", "bool_nept", "bool_plut", "bool_chir"})
        settings.fields.push_back(of(body, F::Boolean));
    // Positions 31 to 34; every field after them is appended at the end, so the positions read by
    // number stay where they are.
    settings.fields.insert(settings.fields.end(), {str("datum_orig", 12), str("cas_orig", 5),
                                                   str("datum_rev", 12), str("cas_rev", 5)});
    // Addresses of the version page and of the update archive (empty: no version check).
    settings.fields.insert(settings.fields.end(), {str("ver_url", 255), str("upd_url", 255)});
    // The main window's house system (1 Regiomontanus, 2 Placidus, 3 Koch, ...).
    settings.fields.push_back(of("typ_domu", F::Integer));
    // The minor aspects: the switch and the six orbs.
    settings.fields.push_back(of(kMinorAspectsField.data(), F::Boolean));
    // The minor orb Word fields close the layout, after the switch at position 38.
    for (const std::string_view& orb : kMinorOrbFieldNames)
        settings.fields.push_back(of(orb.data(), F::Word));
    t.push_back(std::move(settings));

    // Four case-insensitive indexes, each named after its text field.
    t.push_back({"jmena",
                 {str("jmeno", 18), str("prijmeni", 18), of("datum", F::DateTime), str("cas", 5),
                  str("delka", 5), str("sirka", 5), str("mesto", 35), str("email", 35),
                  of("letni_cas", F::Boolean), of("poznamka", F::Memo),
                  // How the birth clock is read (clock_choice_text); absent in older files.
                  str("pasmo", 64)},
                 {{"jmeno", "jmeno", true},
                  {"prijmeni", "prijmeni", true},
                  {"mesto", "mesto", true},
                  {"email", "email", true}}});

    // Index names are lower case while the fields are upper case; all six indexes are
    // case-insensitive.
    t.push_back({"obce",
                 {str("OBEC", 60), str("OKRES", 40), str("KRAJ", 40), str("PSC", 6),
                  str("DELKA", 10), str("SIRKA", 10)},
                 {{"obec", "OBEC", true},
                  {"okres", "OKRES", true},
                  {"kraj", "KRAJ", true},
                  {"psc", "PSC", true},
                  {"delka", "DELKA", true},
                  {"sirka", "SIRKA", true}}});

    // The world atlas: rows by population, largest first; searched in memory (data/atlas.h), so
    // no index. Decimal degrees, east and north positive; KLICE holds the search keys.
    t.push_back(
        {"atlas",
         {str("NAZEV", 200), str("ZEME", 2), str("OBLAST", 100), of("DELKA", F::Float),
          of("SIRKA", F::Float), of("OBYVATEL", F::Integer), str("ZONA", 40), of("KLICE", F::Memo)},
         {}});

    // The one index keys the Float field roky and is marked case-insensitive, which
    // create_index_sql turns into COLLATE NOCASE.
    t.push_back({"direkce",
                 {str("metoda", 5), of("roky", F::Float), str("domy", 200), str("aspekty", 1000)},
                 {{"roky", "roky", true}}});
    return t;
}

}  // namespace

// A function-local static, built once on the first call and initialized without races under C++11.
// The vector lives to the end of the program, so pointers from find_table_layout stay valid.
const std::vector<TableLayout>& table_layouts() {
    static const std::vector<TableLayout> layouts = make_layouts();
    return layouts;
}

// A linear scan with exact, case-sensitive comparison.
const TableLayout* find_table_layout(std::string_view table) {
    for (const auto& layout : table_layouts())
        if (layout.name == table) return &layout;
    return nullptr;
}

// Example for efemeris: CREATE INDEX "datum" ON "efemeris" ("datum" COLLATE NOCASE). A layout
// without indexes, like atlas, gives an empty vector.
std::vector<std::string> create_index_sql(const TableLayout& layout) {
    std::vector<std::string> sql;
    for (const auto& index : layout.indexes)
        sql.push_back("CREATE INDEX " + sql_identifier(index.name) + " ON " +
                      sql_identifier(layout.name) + " (" + sql_identifier(index.field) +
                      (index.caseInsensitive ? " COLLATE NOCASE" : "") + ")");
    return sql;
}

// Columns follow the fields in order, joined by commas, each with the type text from
// declared_type. The CREATE TABLE comes first because the indexes need the table.
std::vector<std::string> create_table_sql(const TableLayout& layout) {
    std::string table = "CREATE TABLE " + sql_identifier(layout.name) + " (";
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const auto& f = layout.fields[i];
        if (i) table += ", ";
        table += sql_identifier(f.name) + " " + declared_type(f.type, f.size);
    }
    table += ")";
    std::vector<std::string> sql{table};
    for (auto& s : create_index_sql(layout)) sql.push_back(std::move(s));
    return sql;
}

}  // namespace horalun
