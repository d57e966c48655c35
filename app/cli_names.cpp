/*
 * Three commands over the data file's tables: names lists, exports and imports person records,
 * towns find shows towns near a search text, and places find searches the world atlas. Each run_
 * function first strips --json and --data with take_common_options, answers --help, checks the
 * action word and then reads its value options with take_values. Listing opens a cursor on the
 * table, selects the index of the chosen field, moves to the nearest record and prints from there,
 * either in padded text columns or as one JSON array. The export and import files live in the data
 * file's folder. Input the user can correct gives exit status 2; export and import give 1 for
 * other failures.
 */
#include "app/cli_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/cli_commands.h"
#include "data/atlas.h"
#include "data/names_table.h"
#include "data/place_key.h"
#include "data/table_store.h"
#include "data/towns_table.h"

namespace horalun::cli {

namespace {

const char* kNamesUsage =
    "Použití: horalun-cli names list [--search TEXT --by jmeno|prijmeni|mesto|email] [--json]\n"
    "        horalun-cli names export [--nearest]\n"
    "        horalun-cli names import\n"
    "  [--data SOUBOR]; soubory jmena_export.txt a jmena_export1.txt jsou ve složce databáze\n";

const char* kTownsUsage =
    "Použití: horalun-cli towns find TEXT [--by nazev|psc|okres] [--json] [--data SOUBOR]\n";

// At most ten towns are printed, starting at the nearest match.
constexpr int kTownRows = 10;

const char* kPlacesUsage =
    "Použití: horalun-cli places find TEXT [--country KÓD] [--limit N] [--json] [--data SOUBOR]\n"
    "  místa atlasu, jejichž některé jméno začíná textem (bez ohledu na velikost písmen\n"
    "  a diakritiku), od největšího; KÓD je dvoupísmenný kód země (AT, SK, US),\n"
    "  N počet míst od 1 do 1000 (bez volby 10)\n";

// The default number of places, used when --limit is not given; kMostPlaceRows is the largest
// allowed limit.
constexpr int kPlaceRows = 10;
constexpr int kMostPlaceRows = 1000;

int usage_error(const std::string& what, const char* usage) {
    std::cerr << what << '\n' << usage;
    return 2;
}

// Reads "--by" and "--search" style options: each takes one value. Returns false (after the
// message) on an unknown option or a missing value.
bool take_values(std::vector<std::string>& args, std::vector<std::string> known,
                 std::vector<std::string>& values, std::vector<std::string>& rest,
                 const char* usage) {
    // values gets one slot per known option, empty unless given, and a repeated option keeps its
    // last value. For example, known {"--search", "--by"} with args {"--by", "mesto", "x"} gives
    // values {"", "mesto"} and rest {"x"}.
    values.assign(known.size(), "");
    for (size_t i = 0; i < args.size(); ++i) {
        const auto it = std::find(known.begin(), known.end(), args[i]);
        if (it == known.end()) {
            // Any other word starting with "--" is rejected; plain words go to rest in their
            // order.
            if (args[i].rfind("--", 0) == 0) {
                usage_error("Neznámá volba „" + args[i] + "“.", usage);
                return false;
            }
            rest.push_back(args[i]);
            continue;
        }
        // A known option standing last, with no value after it, is an error.
        if (i + 1 >= args.size()) {
            usage_error("Volba " + args[i] + " vyžaduje hodnotu.", usage);
            return false;
        }
        values[size_t(it - known.begin())] = args[++i];
    }
    return true;
}

void print_persons(Cursor& names, bool json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // From the current record on; a search past every key stays on the last one, as the window.
    for (bool more = !names.isEmpty(); more; names.next(), more = !names.eof()) {
        const NameRecord r = read_name_record(names);
        if (json) {
            nlohmann::ordered_json person;
            // JSON keys come from kNameFields and pair with r.fields in index order; the note is
            // added under "poznamka".
            for (size_t i = 0; i < kNameFields.size(); ++i) person[kNameFields[i]] = r.fields[i];
            person["poznamka"] = r.note;
            out.push_back(std::move(person));
            continue;
        }
        // The text row joins fields[1] and fields[0] into one padded column, and a fields[8] of
        // exactly "True" adds the summer-time mark.
        std::cout << padded(r.fields[1] + " " + r.fields[0], 30) << padded(r.fields[2], 12)
                  << padded(r.fields[3], 6) << padded(r.fields[4], 7) << padded(r.fields[5], 7)
                  << (r.fields[8] == "True" ? "letní čas  " : "           ") << r.fields[6];
        if (!r.fields[7].empty()) std::cout << "  " << r.fields[7];
        std::cout << '\n';
    }
    if (json) std::cout << out.dump(2) << '\n';
}

int names_list(std::vector<std::string> args, const CommonOptions& common) {
    std::vector<std::string> values, rest;
    if (!take_values(args, {"--search", "--by"}, values, rest, kNamesUsage)) return 2;
    if (!rest.empty()) return usage_error("Nadbytečný argument „" + rest[0] + "“.", kNamesUsage);
    // Without --by, the search uses the first entry of kNameSearchFields; any other value must be
    // one of that list.
    const std::string field = values[1].empty() ? kNameSearchFields[0] : values[1];
    if (std::find(kNameSearchFields.begin(), kNameSearchFields.end(), field) ==
        kNameSearchFields.end())
        return usage_error("--by je jmeno, prijmeni, mesto nebo email.", kNamesUsage);
    Cursor names(Database::open(common.dataPath), kNamesTable, true);
    // On an empty table no index is selected and nothing is searched. print_persons then prints no
    // rows, or "[]" with --json.
    if (!names.isEmpty()) {
        names.selectIndex(field);
        // An empty --search leaves the cursor where selecting the index put it, so the list starts
        // from there.
        if (!values[0].empty()) find_name_nearest(names, field, values[0]);
    }
    print_persons(names, common.json);
    return 0;
}

int names_export(std::vector<std::string> args, const CommonOptions& common) {
    bool nearest = false;
    for (const std::string& a : args) {
        if (a != "--nearest") return usage_error("Neznámá volba „" + a + "“.", kNamesUsage);
        nearest = true;
    }
    const auto db = Database::open(common.dataPath);
    // Without --nearest, any record holding characters Windows-1250 cannot encode stops the
    // export. Each such record is listed with its row counted from 1, and the exit status is 2.
    if (!nearest) {
        const auto found = find_unencodable(*db);
        if (!found.empty()) {
            std::cerr << "Tyto záznamy obsahují znaky, které soubory exportu (Windows-1250) "
                         "neumějí zapsat:\n";
            for (const UnencodableRecord& u : found) {
                std::cerr << "  " << u.row + 1 << ". " << u.description << " (";
                for (size_t i = 0; i < u.fields.size(); ++i)
                    std::cerr << (i ? ", " : "") << u.fields[i];
                std::cerr << ")\n";
            }
            std::cerr << "Export nebyl proveden. S volbou --nearest se tyto znaky zapíší jako "
                         "nejbližší znaky Windows-1250.\n";
            return 2;
        }
    }
    const ExportResult result = export_all_names(*db, common.folder());
    (result.ok ? std::cout : std::cerr) << result.message << '\n';
    // Success gives 0, a failure with kept set gives 2, and any other failure gives 1.
    return result.ok ? 0 : result.kept ? 2 : 1;
}

int names_import(const std::vector<std::string>& args, const CommonOptions& common) {
    if (!args.empty()) return usage_error("Neznámá volba „" + args[0] + "“.", kNamesUsage);
    const auto db = Database::open(common.dataPath);
    // Writability is checked before the export file is looked at, and a read-only database gives
    // exit status 1.
    if (!db->writable()) {
        std::cerr << "Databázový soubor \"" << db->path() << "\" nelze zapisovat.\n";
        return 1;
    }
    // A missing or empty export file means there is nothing to import, which is invalid input with
    // status 2.
    if (!names_export_has_lines(common.folder())) {
        std::cerr << "Soubor \"" << kNamesExportFile << "\" je prázdný nebo chybí; není co "
                  << "importovat.\n";
        return 2;
    }
    const ImportResult result = import_names(*db, common.folder());
    (result.ok ? std::cout : std::cerr) << result.message << '\n';
    return result.ok ? 0 : 2;
}

}  // namespace

int run_names(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;
    if (args.empty()) return usage_error("Chybí akce: list, export nebo import.", kNamesUsage);
    const std::string action = args[0];
    args.erase(args.begin());
    // --help is honoured anywhere after the action word, or as the action word itself.
    if (std::find(args.begin(), args.end(), "--help") != args.end() || action == "--help") {
        std::cout << kNamesUsage;
        return 0;
    }
    if (action == "list") return names_list(std::move(args), common);
    if (action == "export") return names_export(std::move(args), common);
    if (action == "import") return names_import(args, common);
    return usage_error("Neznámá akce „" + action + "“.", kNamesUsage);
}

int run_towns(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << kTownsUsage;
        return 0;
    }
    if (args.empty() || args[0] != "find") return usage_error("Chybí akce find.", kTownsUsage);
    args.erase(args.begin());
    std::vector<std::string> values, rest;
    if (!take_values(args, {"--by"}, values, rest, kTownsUsage)) return 2;
    // Exactly one search text is required, so both none and more than one are rejected.
    if (rest.size() != 1) return usage_error("Zadejte jeden hledaný text.", kTownsUsage);
    const std::string by = values[0].empty() ? "nazev" : values[0];
    // Each --by value maps to an index name: nazev to "obec", psc to "psc" and okres to "okres".
    // Any other value gives an empty name, which is rejected.
    const char* index = by == "nazev" ? "obec" : by == "psc" ? "psc" : by == "okres" ? "okres" : "";
    if (!*index) return usage_error("--by je nazev, psc nebo okres.", kTownsUsage);

    Cursor towns(Database::open(common.dataPath), kTownsTable, true);
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (!towns.isEmpty()) {
        towns.selectIndex(index);
        find_town_nearest(towns, rest[0]);
    } else if (!common.json) {
        std::cerr << "Tabulka obcí je prázdná.\n";
    }
    // A row is printed before the end is tested, so the loop stops after kTownRows rows or at the
    // row after which next() reached eof.
    for (int n = 0; n < kTownRows && !towns.isEmpty(); ++n) {
        if (common.json) {
            nlohmann::ordered_json town;
            for (size_t i = 0; i < kTownFields.size(); ++i)
                town[kTownIndexes[i]] = towns.asText(kTownFields[i]);
            out.push_back(std::move(town));
        } else {
            std::cout << padded(towns.asText("OBEC"), 30) << padded(towns.asText("OKRES"), 22)
                      << padded(towns.asText("KRAJ"), 22) << padded(towns.asText("PSC"), 7)
                      << padded(towns.asText("DELKA"), 7) << towns.asText("SIRKA") << '\n';
        }
        towns.next();
        if (towns.eof()) break;
    }
    if (common.json) std::cout << out.dump(2) << '\n';
    return 0;
}

namespace {

// A decimal degree as the table holds it, to five places, right-aligned ("  16.37208").
std::string degrees_text(double degrees, int width) {
    char text[32];
    // The width comes from the argument. For example, 16.37208 with width 11 gives three leading
    // spaces.
    std::snprintf(text, sizeof text, "%*.5f", width, degrees);
    return text;
}

// --limit: a whole number of places; nullopt when it is none or out of range.
std::optional<int> place_limit(const std::string& text) {
    // Only up to four digits pass, so stoi cannot overflow or see a sign. "0050" gives 50, while
    // "1001", "0" and "-5" give nullopt.
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int limit = std::stoi(text);
    if (limit < 1 || limit > kMostPlaceRows) return std::nullopt;
    return limit;
}

void print_places(const std::vector<AtlasPlace>& places, bool json) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const AtlasPlace& p : places) {
        // The handover gives the longitude and latitude texts that sit beside the decimal degrees.
        const AtlasHandover h = atlas_handover(p);
        if (json) {
            nlohmann::ordered_json place;
            place["name"] = p.name;
            place["country"] = p.country;
            place["region"] = p.region;
            place["lon"] = p.longitude;
            place["lat"] = p.latitude;
            place["lonText"] = h.lonText;
            place["latText"] = h.latText;
            place["zone"] = p.zone;
            place["population"] = p.population;
            out.push_back(std::move(place));
            continue;
        }
        // A blank after every column, so that a long name never runs into the next one.
        std::cout << padded(p.name + ' ', 31) << padded(p.country + ' ', 4)
                  << padded(p.region + ' ', 25) << padded(h.lonText + ' ', 8)
                  << padded(h.latText, 6) << degrees_text(p.longitude, 11)
                  << degrees_text(p.latitude, 10) << "  " << padded(p.zone + ' ', 23)
                  << p.population << '\n';
    }
    if (json) std::cout << out.dump(2) << '\n';
}

}  // namespace

int run_places(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << kPlacesUsage;
        return 0;
    }
    if (args.empty() || args[0] != "find") return usage_error("Chybí akce find.", kPlacesUsage);
    args.erase(args.begin());
    std::vector<std::string> values, rest;
    if (!take_values(args, {"--country", "--limit"}, values, rest, kPlacesUsage)) return 2;
    if (rest.size() != 1) return usage_error("Zadejte jeden hledaný text.", kPlacesUsage);
    // A search text whose folded key is empty cannot match anything, so it is rejected as empty.
    if (fold_place_key(rest[0]).empty())
        return usage_error("Hledaný text je prázdný.", kPlacesUsage);
    const std::string& country = values[0];
    // Presence is checked in args, because an empty values[0] is also what a missing --country
    // leaves.
    const bool countryGiven = std::find(args.begin(), args.end(), "--country") != args.end();
    if (countryGiven &&
        (country.size() != 2 || !std::isalpha(static_cast<unsigned char>(country[0])) ||
         !std::isalpha(static_cast<unsigned char>(country[1]))))
        return usage_error("Kód země jsou dvě písmena, například AT nebo SK.", kPlacesUsage);
    int limit = kPlaceRows;
    // The default of ten stays unless --limit is present, and then its value must pass
    // place_limit.
    if (std::find(args.begin(), args.end(), "--limit") != args.end()) {
        const auto given = place_limit(values[1]);
        if (!given) return usage_error("--limit je počet míst od 1 do 1000.", kPlacesUsage);
        limit = *given;
    }

    const auto db = Database::open(common.dataPath);
    const Atlas atlas(*db);
    if (countryGiven) {
        // The code is upper-cased only for this check. binary_search needs atlas.countries() to be
        // sorted, and find still receives the country as typed.
        std::string code = country;
        for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!std::binary_search(atlas.countries().begin(), atlas.countries().end(), code)) {
            std::cerr << "Země s kódem „" << code << "“ v atlasu není.\n";
            return 2;
        }
    }
    // The folded match, the country filter and the ordering by size are done by Atlas::find; this
    // call only prints up to limit places.
    print_places(atlas.find(rest[0], country, size_t(limit)), common.json);
    return 0;
}

}  // namespace horalun::cli
