/*
 * Turns the command-line words of the calculating subcommands into a ChartOptions record, then
 * applies that record to a chart session as the main window's controls would.
 * take_command_arguments offers each word first to the subcommand's own switches and valued
 * options, then to take_chart_option, which parses through take_one_chart_option and records each
 * accepted option in `given` so that a repeat is refused. Checks that need the whole command line
 * run after the loop or in apply_chart_options. apply_chart_options fills the natal fields from
 * --person or the texts, sets boxes and state, and resolves --place last through the atlas.
 * CommandSession opens the database, may take a read snapshot, and applies the options in its
 * constructor.
 */
#include "app/cli_options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "app/cli_commands.h"
#include "core/chart_input.h"
#include "core/house_systems.h"
#include "data/atlas.h"
#include "data/names_table.h"

namespace horalun::cli {

int take_command_arguments(std::vector<std::string>& args, CommonOptions& common,
                           ChartOptions& options, const char* usage, CommandWords words) {
    // --json, --data and the like are removed from args first; when that fails, 2 is returned
    // without the usage text.
    if (!take_common_options(args, common)) return 2;
    // Every refusal prints its message and then the usage to standard error, and yields status 2.
    const auto refuse = [&](const std::string& what) {
        std::cerr << what << '\n' << usage;
        return 2;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help goes to standard output with status 0 as soon as it is reached; a bad word before
        // it is reported first.
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        }
        const auto among = [&](const std::vector<std::string>& names) {
            return std::find(names.begin(), names.end(), a) != names.end();
        };
        // The subcommand's own switches are tried before the chart options, so a name in flagNames
        // shadows a chart option of the same name.
        if (words.flags && among(words.flagNames)) {
            if (std::find(words.flags->begin(), words.flags->end(), a) != words.flags->end())
                return refuse(repeated_option_message(a));
            words.flags->push_back(a);
            continue;
        }
        // A valued option takes the next word whatever it is, so "--out --json" stores "--json" as
        // the value; a false .second from emplace means the name is already in the map.
        if (words.values && among(words.valueNames)) {
            if (i + 1 >= args.size()) return refuse("Volba " + a + " vyžaduje hodnotu.");
            if (!words.values->emplace(a, args[i + 1]).second)
                return refuse(repeated_option_message(a));
            ++i;
            continue;
        }
        // Only words nobody else claimed reach the chart options, and take_chart_option may move i
        // past their values.
        std::string error;
        const OptionTaken taken = take_chart_option(args, i, options, error);
        if (taken == OptionTaken::Error) return refuse(error);
        if (taken == OptionTaken::Yes) continue;
        // A word is positional only if the subcommand collects positionals and it does not start
        // with "--", so a single-dash word such as "-x" is accepted as positional.
        if (!words.positional || a.starts_with("--")) return refuse("Neznámá volba „" + a + "“.");
        words.positional->push_back(a);
    }
    // The second chart's switches mean nothing without the second chart.
    if (options.transit.empty())
        for (const char* option :
             {"--partner", "--transit-summer", "--transit-winter", "--show-transit-values"})
            if (options.given.count(option))
                return refuse("Volba " + std::string(option) + " vyžaduje volbu --transit.");
    // -1 tells the caller to go on; 0 and 2 are real exit statuses.
    return -1;
}

int take_chart_arguments(std::vector<std::string>& args, CommonOptions& common,
                         ChartOptions& options, const char* usage) {
    // With empty CommandWords, any word that is not a chart option is refused.
    return take_command_arguments(args, common, options, usage, {});
}

namespace {
OptionTaken take_one_chart_option(const std::vector<std::string>& args, size_t& i, ChartOptions& o,
                                  std::string& error);
}  // namespace

std::string repeated_option_message(const std::string& option) {
    return "Volba " + option + " je zadána vícekrát.";
}

OptionTaken take_chart_option(const std::vector<std::string>& args, size_t& i, ChartOptions& o,
                              std::string& error) {
    // Copied before the call because take_one_chart_option moves i, after which args[i] names a
    // value, not the option.
    const std::string option = args[i];
    const OptionTaken taken = take_one_chart_option(args, i, o, error);
    // A repeat is found only after a successful parse, so the second value is already stored when
    // the Error is returned.
    if (taken == OptionTaken::Yes && !o.given.insert(option).second) {
        error = repeated_option_message(option);
        return OptionTaken::Error;
    }
    return taken;
}

namespace {
// `second` selects slot 1, the transit chart, of the two-slot arrays in ChartOptions; `name` is
// the option without its prefix.
struct ClockOption {
    bool second = false;
    std::string name;  // cet, lmt, zone, clock
};
// --cet, --lmt, --zone, --clock and their --transit- forms.
std::optional<ClockOption> clock_option(std::string_view a) {
    ClockOption o;
    // "--transit-" is tested first because it also starts with "--"; 10 is its length, so
    // "--transit-zone" gives {true, "zone"} and "--cet" gives {false, "cet"}.
    if (a.starts_with("--transit-")) {
        o.second = true;
        a.remove_prefix(10);
    } else if (a.starts_with("--")) {
        a.remove_prefix(2);
    } else {
        return std::nullopt;
    }
    if (a != "cet" && a != "lmt" && a != "zone" && a != "clock") return std::nullopt;
    o.name = std::string(a);
    return o;
}

OptionTaken take_one_chart_option(const std::vector<std::string>& args, size_t& i, ChartOptions& o,
                                  std::string& error) {
    const std::string& a = args[i];
    // i moves only when a next word exists, so on failure i still points at the option.
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size()) return false;
        out = args[++i];
        return true;
    };
    auto fail = [&](std::string what) {
        error = std::move(what);
        return OptionTaken::Error;
    };
    std::string v;
    // The keys of `texts` (--date, --time, --lon, --lat, present from the start with defaults)
    // decide which words are natal texts. The value overwrites the default before the --person
    // check. Each side checks the other, so whichever of the two comes second is refused.
    if (o.texts.count(a)) {
        if (!value(o.texts[a])) return fail("Volba " + a + " vyžaduje hodnotu.");
        if (!o.person.empty()) return fail("Volbu " + a + " nelze spojit s volbou --person.");
        o.natalGiven = true;
    } else if (a == "--person") {
        // A missing name and one made only of spaces are refused alike.
        if (!value(o.person) || o.person.find_first_not_of(' ') == std::string::npos)
            return fail("Volba --person vyžaduje \"PŘÍJMENÍ JMÉNO\".");
        if (o.natalGiven)
            return fail("Volbu --person nelze spojit s volbami --date, --time, --lon, --lat.");
    } else if (const auto clock = clock_option(a)) {
        const size_t c = clock->second ? 1 : 0;
        const std::string prefix = clock->second ? "--transit-" : "--";
        // Within one chart the four clock options exclude each other, whichever came first.
        if (o.clocks[c] || o.clockLocal[c])
            return fail("Volby " + prefix + "cet, " + prefix + "lmt, " + prefix + "zone a " +
                        prefix + "clock se navzájem vylučují.");
        if (clock->name == "cet") {
            o.clocks[c] = ClockChoice{ClockChoice::Kind::CentralEuropean, {}};
        } else if (clock->name == "lmt") {
            o.clocks[c] = ClockChoice{ClockChoice::Kind::MeanTime, {}};
        } else if (clock->name == "zone") {
            // A missing value and a zone that does not parse to Kind::Zone both end in the same
            // message.
            const auto zone = value(v) ? parse_clock_choice(v) : std::nullopt;
            if (!zone || zone->kind != ClockChoice::Kind::Zone)
                return fail("Volba " + a + " vyžaduje název časového pásma (např. Europe/Vienna).");
            o.clocks[c] = zone;
        } else {
            // Only the flag is set here; the zone comes from the atlas place in apply_places.
            if (!value(v) || v != "local")
                return fail("Volba " + a + " má jedinou hodnotu: local.");
            o.clockLocal[c] = true;
        }
    } else if (a == "--place" || a == "--transit-place") {
        if (!value(v) || v.find_first_not_of(' ') == std::string::npos)
            return fail("Volba " + a + " vyžaduje \"NÁZEV[, ZEMĚ]\".");
        o.places[a == "--place" ? 0 : 1] = v;
    } else if (a == "--dst" || a == "--transit-dst") {
        if (!value(v) || (v != "yes" && v != "no")) return fail(a + " je yes nebo no.");
        o.dst[a == "--dst" ? 0 : 1] = v == "yes";
    } else if (a == "--placidus" || a == "--houses") {
        // --placidus and --houses are exclusive, and `given` refuses a repeat of either one.
        if (o.placidus || o.houses)
            return fail("Volby --placidus a --houses se navzájem vylučují.");
        if (a == "--placidus") {
            o.placidus = true;
        } else {
            // On a bad key, the message lists every key of kHouseSystems joined by ", ".
            if (!value(v) || !house_system_by_key(v)) {
                std::string keys;
                for (const HouseSystemInfo& h : kHouseSystems)
                    keys += std::string(keys.empty() ? "" : ", ") + h.key;
                return fail("--houses je jeden ze systémů: " + keys + ".");
            }
            o.houses = house_system_by_key(v);
        }
    } else if (a == "--summer") {
        o.summer = true;
    } else if (a == "--winter") {
        o.winter = true;
    } else if (a == "--dst-mode") {
        if (!value(v) || (v != "1" && v != "2" && v != "3"))
            return fail("--dst-mode je 1, 2 nebo 3.");
        // The character '1', '2' or '3' is stored, not the number.
        o.dstMode = v[0];
    } else if (a == "--answer") {
        if (!value(v) || (v != "yes" && v != "no")) return fail("--answer je yes nebo no.");
        o.answer = v == "yes";
    } else if (a == "--night-formula") {
        if (!value(v) || (v != "on" && v != "off")) return fail("--night-formula je on nebo off.");
        o.nightFormula = v == "on";
    } else if (a == "--fortune") {
        o.fortune = true;
    } else if (a == "--south-node") {
        o.southNode = true;
    } else if (a == "--arabic" || a == "--death-variant") {
        const int max = a == "--arabic" ? 15 : 4;
        int n = 0;
        // Comparing to_string(n) with the text refuses "07", "+3" and "3x". For example, "07"
        // gives n = 7, and "7" differs from "07". The range is 1 to 15 for --arabic and 1 to 4 for
        // --death-variant.
        if (!value(v) || (n = std::atoi(v.c_str())) < 1 || n > max || std::to_string(n) != v)
            return fail(a + " je celé číslo 1 až " + std::to_string(max) + ".");
        (a == "--arabic" ? o.arabic : o.deathVariant) = n;
    } else if (a == "--no-planet-aspects") {
        o.noPlanets = true;
    } else if (a == "--house-aspects") {
        o.houseAspects = true;
    } else if (a == "--minor-aspects") {
        o.minorAspects = true;
    } else if (a == "--transit") {
        // The next four words are taken unchecked: with i = 0 and five words, 4 < 5 passes and
        // words 1 to 4 become date, time, longitude and latitude.
        if (i + 4 >= args.size()) return fail("--transit vyžaduje datum, čas, délku a šířku.");
        o.transit.assign(args.begin() + long(i) + 1, args.begin() + long(i) + 5);
        i += 4;
    } else if (a == "--partner") {
        o.partner = true;
    } else if (a == "--transit-summer") {
        o.transitSummer = true;
    } else if (a == "--transit-winter") {
        o.transitWinter = true;
    } else if (a == "--show-transit-values") {
        o.showTransit = true;
    } else if (a == "--angles") {
        if (!value(v)) return fail("--angles vyžaduje seznam úhlů.");
        // Items are split on commas only. An empty item ("ASC,,MC") or a spaced one (" MC") is
        // unknown, and a repeated angle is appended again.
        std::stringstream list(v);
        std::string item;
        while (std::getline(list, item, ',')) {
            if (item == "ASC")
                o.angles.push_back(Box::AngleAsc);
            else if (item == "MC")
                o.angles.push_back(Box::AngleMc);
            else if (item == "DESC")
                o.angles.push_back(Box::AngleDesc);
            else if (item == "IC")
                o.angles.push_back(Box::AngleIc);
            else
                return fail("Neznámý úhel „" + item + "“ (ASC, MC, DESC, IC).");
        }
    } else {
        // No leaves i untouched, so the caller can try the word elsewhere.
        return OptionTaken::No;
    }
    return OptionTaken::Yes;
}
}  // namespace

namespace {

// "NAME[, CC]" of --place: the name and the country code, if the part after the last comma is
// two letters.
std::pair<std::string, std::string> place_and_country(const std::string& text) {
    const auto trim = [](std::string t) {
        // Only spaces are trimmed, not tabs.
        const auto a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
        return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    };
    // Only the last comma counts: "A, B, CZ" gives name "A, B" and code "CZ", while "A, Bee" is
    // kept whole as the name with an empty country.
    const size_t comma = text.rfind(',');
    if (comma != std::string::npos) {
        const std::string code = trim(text.substr(comma + 1));
        if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
            std::isalpha(static_cast<unsigned char>(code[1])))
            return {trim(text.substr(0, comma)), code};
    }
    return {trim(text), ""};
}

// Puts the atlas place of --place / --transit-place into that chart's coordinates, and its zone
// into the chart's clock with --clock local.
void apply_places(const ChartOptions& o, ChartSession& session) {
    MainInputs& in = session.inputs;
    // Slot 0 is the natal chart, slot 1 the transit chart.
    for (size_t c = 0; c < 2; ++c) {
        const std::string prefix = c ? "--transit-" : "--";
        if (o.places[c].empty()) {
            if (o.clockLocal[c])
                throw InputError("Volba " + prefix + "clock local vyžaduje " + prefix + "place.");
            continue;
        }
        // An atlas place supplies the natal coordinates, so it cannot stand beside --lon, --lat or
        // a person.
        if (c == 0 && (o.given.count("--lon") || o.given.count("--lat") || !o.person.empty()))
            throw InputError("Volbu --place nelze spojit s volbami --lon, --lat a --person.");
        if (c == 1 && o.transit.empty())
            throw InputError("Volba --transit-place vyžaduje --transit.");
        // The atlas is built from the database once per session and reused.
        if (!session.atlas) session.atlas = std::make_shared<const Atlas>(*session.db);
        const auto [name, country] = place_and_country(o.places[c]);
        const auto place = session.atlas->best(name, country);
        if (!place) throw InputError("Místo „" + o.places[c] + "“ v atlasu není.");
        const AtlasHandover h = atlas_handover(*place);
        // These overwrite the coordinates apply_chart_options has already set, which is why
        // apply_places runs last.
        in.setText(c ? InputField::TransitLon : InputField::NatalLon, h.lonText);
        in.setText(c ? InputField::TransitLat : InputField::NatalLat, h.latText);
        if (o.clockLocal[c]) in.setClockChoice(c == 1, ClockChoice::in_zone(h.zone));
    }
}

}  // namespace

void apply_chart_options(const ChartOptions& o, ChartSession& session) {
    ChartState& st = session.state;
    MainInputs& in = session.inputs;
    // The state keeps its own dstMode and night-formula values unless the options give them.
    if (o.dstMode) st.dstMode = *o.dstMode;
    if (o.nightFormula) st.useNightFormula = *o.nightFormula;
    st.dstLookupEnabled = true;

    std::optional<PersonHandover> person;
    if (!o.person.empty()) {
        // A name that matches nobody is an input error (status 2), not a crash.
        person = find_person(*session.db, o.person);
        if (!person) throw InputError("Osoba „" + o.person + "“ v tabulce jmen není.");
    }
    // at() cannot throw, because the four keys are always in the map. A person's texts win;
    // otherwise a given value or its default is used.
    in.setText(InputField::NatalDate, person ? person->dateText : o.texts.at("--date"));
    in.setText(InputField::NatalTime, person ? person->timeText : o.texts.at("--time"));
    in.setText(InputField::NatalLon, person ? person->lonText : o.texts.at("--lon"));
    in.setText(InputField::NatalLat, person ? person->latText : o.texts.at("--lat"));
    if (person)
        session.window.natalPerson =
            ChartPerson{person->name,     person->town,    person->dateText,
                        person->timeText, person->lonText, person->latText};
    // --houses wins; otherwise setPlacidus receives the flag, false included.
    if (o.houses)
        in.setHouseSystem(*o.houses);
    else
        in.setPlacidus(o.placidus);
    // An explicit clock option beats the person's recorded clock; with neither, the clock choice
    // is left alone.
    if (o.clocks[0])
        in.setClockChoice(false, *o.clocks[0]);
    else if (person)
        in.setClockChoice(false, person->clock);
    // Clock readings are not asked for; summerReading takes the --dst and --transit-dst answers,
    // which stay empty when not given.
    session.askClockReadings = false;
    session.summerReading = o.dst;
    // Boxes ticked by hand settle the chart's summer time, as a click in the window does; a
    // person's summer-time mark ticks the box as the hand-over from the names window does.
    st.natalDstSettled = false;
    if (o.summer || (person && person->summer)) in.setBox(Box::NatalSummer, true);
    if (o.winter) in.setBox(Box::NatalWinter, true);
    in.setBox(Box::Fortune, o.fortune);
    in.setBox(Box::SouthNode, o.southNode);
    // --arabic 0 means not requested, and the death variant is set only together with an arabic
    // part.
    if (o.arabic) {
        in.setBox(Box::Arabic, true);
        st.arabicPart = o.arabic;
        st.deathVariant = o.deathVariant;
    }
    // Planet aspects stay on unless --no-planet-aspects was given.
    in.setBox(Box::Planets, !o.noPlanets);
    in.setBox(Box::Houses, o.houseAspects);
    st.minorAspects = o.minorAspects;
    // Transit fields and boxes are set only with --transit; --angles without it has no effect
    // here.
    if (!o.transit.empty()) {
        in.setText(InputField::TransitDate, o.transit[0]);
        in.setText(InputField::TransitTime, o.transit[1]);
        in.setText(InputField::TransitLon, o.transit[2]);
        in.setText(InputField::TransitLat, o.transit[3]);
        in.setBox(Box::Transits, true);
        if (o.clocks[1]) in.setClockChoice(true, *o.clocks[1]);
        in.setBox(Box::Partner, o.partner);
        if (o.transitSummer) in.setBox(Box::TransitSummer, true);
        if (o.transitWinter) in.setBox(Box::TransitWinter, true);
        in.setBox(Box::ShowTransitValues, o.showTransit);
        for (Box b : o.angles) in.setBox(b, true);
    }
    // Atlas places come last so that their coordinates replace those set above.
    apply_places(o, session);
}

// A date missing from the table prints its own message here. An invalid result or a flagged input
// field gives 2; any other incomplete calculation gives 1.
int calculation_exit_status(const CalculationResult& result) {
    if (result.status == CalculationResult::Status::DateOffTable) {
        std::cerr << kDateNotFoundMessage << '\n';
        return 2;
    }
    return result.status == CalculationResult::Status::Invalid || result.focus != InputField::None
               ? 2
               : 1;
}

// Members are built in declaration order: prompter, db, then a snapshot and a session that both
// use db. An InputError from applying the options escapes the constructor.
CommandSession::CommandSession(const CommonOptions& common, const ChartOptions& options,
                               bool readOnly)
    : prompter(options.answer),
      db(Database::open(common.dataPath)),
      snapshot(readOnly ? std::make_unique<ReadSnapshot>(*db) : nullptr),
      session(db, prompter, common.folder()) {
    apply_chart_options(options, session);
}

void warn_unwritten_files(const ChartSession& session) {
    // Only warnings are printed; the caller still prints the result.
    for (const std::string& file : session.unwrittenFiles)
        std::cerr << "Varování: soubor " << file << " nelze zapsat; výsledek je vypsán bez něj.\n";
}

}  // namespace horalun::cli
