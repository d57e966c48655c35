// horalun-cli search, lunations and counts: the chart is computed as `chart` does (its text files
// go to a temporary folder), then the search window's run goes over the ephemeris.
#include "app/cli_search.h"

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/cli_progress.h"
#include "core/chart_calculation.h"
#include "core/chart_input.h"
#include "search/aspect_counts.h"
#include "search/aspect_search.h"
#include "search/combination_list.h"
#include "search/lunations.h"

namespace horalun::cli {

namespace {
using json = nlohmann::ordered_json;

// Appended after each command's own usage by usage_error and on --help, since all three commands
// accept the same chart options.
const char* kChartOptionsUsage =
    "  [--date D] [--time T] [--lon L] [--lat B] [--placidus] [--summer] [--winter]\n"
    "  [--dst-mode 1|2|3] [--answer yes|no] [--night-formula on|off] [--fortune]\n"
    "  [--south-node] [--arabic N] [--death-variant V] [--no-planet-aspects]\n"
    "  [--house-aspects] [--minor-aspects] [--json] [--data SOUBOR]\n";
const char* kSearchUsage =
    "Použití: horalun-cli search [--from DATUM] [--years N] [--filter DNY]\n"
    "  --row \"PRVNÍ,DRUHÝ,ÚHEL\" ... [--transit DATUM ČAS DÉLKA ŠÍŘKA]\n";
const char* kLunationsUsage =
    "Použití: horalun-cli lunations new|full|fertile [--from DATUM] [--years N] [--filter DNY]\n";
const char* kCountsUsage =
    "Použití: horalun-cli counts plus|minus [--cjn] [--threshold N] --min|--max [--from DATUM]\n"
    "  [--transit DATUM ČAS DÉLKA ŠÍŘKA]\n";

// Prints the message, the command's usage and the chart options, then returns exit status 2.
int usage_error(const char* usage, const std::string& what) {
    std::cerr << what << '\n' << usage << kChartOptionsUsage;
    return 2;
}

// Used for values the window itself would refuse: only the message is printed, with no usage, and
// the status is still 2.
int input_error(std::string_view message) {
    std::cerr << message << '\n';
    return 2;
}

// The search window's inputs as the command line gives them.
struct SearchArgs {
    ChartOptions chart;
    // Left unset when --from is not given, so search_and_print falls back to the chart's own date.
    std::optional<std::string> from;
    // Kept as text; check_search_args and the run judge it.
    std::string years;
    // Set by --filter, whose value goes to filterDays.
    bool filter = false;
    std::string filterDays;
};

// Takes --from, --years and --filter; No for any other option.
OptionTaken take_search_option(const std::vector<std::string>& args, size_t& i, SearchArgs& s,
                               std::string& error) {
    const std::string& a = args[i];
    // Any other option is handed to take_chart_option, whose Yes, No or Error is returned
    // unchanged.
    if (a != "--from" && a != "--years" && a != "--filter")
        return take_chart_option(args, i, s.chart, error);
    if (i + 1 >= args.size()) {
        error = "Volba " + a + " vyžaduje hodnotu.";
        return OptionTaken::Error;
    }
    // The value is taken even if it looks like an option, and a repeated option replaces the
    // earlier value.
    const std::string& v = args[++i];
    if (a == "--from") {
        s.from = v;
    } else if (a == "--years") {
        s.years = v;
    } else {
        s.filter = true;
        s.filterDays = v;
    }
    return OptionTaken::Yes;
}

// The empty text also counts as all digits.
bool all_digits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// Checks the inputs the window's key filters and run would refuse, before anything is computed.
int check_search_args(const SearchArgs& s) {
    // A --from that parse_date_text rejects is refused; without --from the check is skipped.
    if (s.from && !parse_date_text(*s.from)) return input_error(kSearchBadDateMessage);
    // years must be digits only. An empty text and a single 0 pass, while two or more zeros such
    // as "00" are refused.
    if (!all_digits(s.years) ||
        (s.years.size() > 1 && s.years.find_first_not_of('0') == std::string::npos))
        return input_error(kSearchBadYearsMessage);
    // The filter days are checked only when --filter was given, and an empty value passes as
    // digits.
    if (s.filter && !all_digits(s.filterDays))
        return input_error("Nesprávně zadaný filtrační interval !");
    return 0;
}

// A temporary folder for the chart's text files, removed at the end.
class ScratchFolder {
  public:
    // mkdtemp replaces the X's in pattern in place and creates the folder. On failure path_ stays
    // empty, which callers test.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "horalun-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    // Removal errors are collected in ignored rather than thrown from the destructor.
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The chart the search window reads, computed from the options; nullopt with the exit status
// when the calculation fails.
struct ComputedChart {
    // Opened here and shared with the AspectSearch built from it, so it outlives the chart
    // session.
    std::shared_ptr<Database> db;
    SearchChart chart;
    std::string natalDate, transitDate;
};

// The scratch folder and the session live only inside this function: ScratchFolder removes the
// chart's text files when it returns, so only the values copied into out outlive it. status is
// written only on failure.
std::optional<ComputedChart> natal_chart_session(const CommonOptions& common,
                                                 const ChartOptions& options, int& status) {
    ScratchFolder scratch;
    // Exits with status 1 when no temporary folder can be made, unlike the 2 used for refused
    // input.
    if (scratch.path().empty()) {
        std::cerr << "Dočasnou složku nelze vytvořit.\n";
        status = 1;
        return std::nullopt;
    }
    // Any question the calculation asks is answered with the --answer option's value.
    AnsweringPrompter prompter(options.answer);
    ComputedChart out;
    out.db = Database::open(common.dataPath);
    ChartSession session(out.db, prompter, scratch.path());
    {
        // The snapshot covers only applying the options and calculating, and is released at the
        // end of this block.
        ReadSnapshot snapshot(*out.db);
        apply_chart_options(options, session);
        const CalculationResult result = calculate_chart(session);
        if (!result.ok()) {
            status = calculation_exit_status(result);
            return std::nullopt;
        }
    }
    // The south node and fortune flags are read from the session's input boxes after
    // apply_chart_options has set them.
    out.chart = SearchChart::from(session.state);
    out.chart.southNodeShown = session.inputs.box(Box::SouthNode);
    out.chart.fortuneShown = session.inputs.box(Box::Fortune);
    // Both dates are kept so search_and_print can start at the natal or the transit date.
    out.natalDate = session.inputs.text(InputField::NatalDate);
    out.transitDate = session.inputs.text(InputField::TransitDate);
    return out;
}

void print_results(const AspectSearch& search, const SearchOutcome& outcome, bool asJson) {
    const SearchResultList& list = search.results;
    // JSON gives every row's fields plus the hit count and whether the run was stopped.
    if (asJson) {
        json rows = json::array();
        for (const SearchResultRow& r : list.rows())
            rows.push_back({{"date", r.date},
                            {"first", r.first},
                            {"second", r.second},
                            {"aspect", r.aspect},
                            {"time", r.time},
                            {"ut", r.ut},
                            {"signs", r.signs}});
        json out = {{"rows", rows},
                    {"hits", outcome.hits},
                    {"stopped", outcome.status == SearchOutcome::Status::Stopped}};
        std::cout << out.dump(2) << '\n';
        return;
    }
    // Columns padded to their widths, at least one blank between two.
    const size_t widths[] = {11, 15, 15, 17, 12};
    // The first five cells are padded to their widths, and the sixth is printed as is and ends the
    // line. Headers and rows go through the same lambda so the columns line up.
    auto line = [&](const std::array<std::string, 6>& cells) {
        for (size_t c = 0; c < 5; ++c) std::cout << padded(cells[c], widths[c]) << ' ';
        std::cout << cells[5] << '\n';
    };
    line(list.headers);
    for (const SearchResultRow& r : list.rows()) line(r.cells());
}

// Runs the search of the window over the given rows and prints it.
int search_and_print(const CommonOptions& common, const SearchArgs& s,
                     const std::function<SearchOutcome(AspectSearch&, SearchInputs&,
                                                       const ProgressCallback&)>& run) {
    // Stays 0 unless natal_chart_session fails and sets it.
    int status = 0;
    auto computed = natal_chart_session(common, s.chart, status);
    if (!computed) return status;
    AspectSearch search(computed->db, computed->chart);
    // The window's start date is the chart's date (the second chart's in transit mode).
    SearchInputs inputs;
    inputs.startDate =
        s.from ? *s.from
               : (computed->chart.transitMode ? computed->transitDate : computed->natalDate);
    // years and the filter go to the run as the text given.
    inputs.years = s.years;
    inputs.filter = s.filter;
    inputs.filterDays = s.filterDays;
    // The run only reads the file: one read lock serves all its queries.
    ReadSnapshot snapshot(*computed->db);
    // Progress appears on standard error only when it is a terminal, under the label passed here.
    const SearchOutcome outcome = run(search, inputs, terminal_progress("Hledání"));
    // A refused run prints only its message and exits 2.
    if (!outcome.ok()) return input_error(outcome.message);
    print_results(search, outcome, common.json);
    return 0;
}

// Whether a point can stand in a row of the lists of this mode.
bool point_allowed(SearchPoint point, bool first, bool transit) {
    // pozice can only be the second point and only outside transit mode, and stesti only the first
    // point in transit mode. A point with a house number may be first only in transit mode and
    // second only outside it, so first=true with transit=false refuses it. Any other point may
    // stand anywhere.
    if (point == SearchPoint::pozice) return !first && !transit;
    if (point == SearchPoint::stesti) return first && transit;
    if (search_point_house(point) > 0) return first == transit;
    return true;
}

// Reads the --row texts into typed rows, with the window's messages for what it would refuse;
// nullopt with the exit status when a row is refused.
std::optional<std::vector<SearchRow>> read_rows(const std::vector<CombinationRow>& lines,
                                                const SearchArgs& s, int& status) {
    // Transit mode is on when the chart options give a transit.
    const bool transit = !s.chart.transit.empty();
    std::vector<SearchRow> rows;
    for (const CombinationRow& line : lines) {
        SearchRow row;
        // Each caption is looked up and checked against its side; the first refused one ends the
        // reading with a usage refusal.
        for (const auto& [caption, first] :
             {std::pair{line.first, true}, std::pair{line.second, false}}) {
            const auto point = search_point_from_caption(caption);
            if (!point || !point_allowed(*point, first, transit)) {
                status =
                    usage_error(kSearchUsage, "Bod „" + caption + "“ nelze v tomto režimu hledat.");
                return std::nullopt;
            }
            (first ? row.first : row.second) = *point;
        }
        // The window offers these two only while the chart shows them.
        for (const auto& [caption, point] :
             {std::pair{line.first, row.first}, std::pair{line.second, row.second}}) {
            // j_uzel needs --south-node and stesti needs --fortune, and the refusal names the
            // option to add.
            if (point == SearchPoint::j_uzel && !s.chart.southNode) {
                status =
                    input_error(search_hidden_point_message(caption) + " (volba --south-node)");
                return std::nullopt;
            }
            if (point == SearchPoint::stesti && !s.chart.fortune) {
                status = input_error(search_hidden_point_message(caption) + " (volba --fortune)");
                return std::nullopt;
            }
        }
        // read_angle_input returns either an angle or the refusal text to print.
        const AngleInput angle = read_angle_input(line.angle);
        if (!angle.angle) {
            status = input_error(angle.refusal);
            return std::nullopt;
        }
        row.angle = *angle.angle;
        // The angle text is kept as typed next to the parsed value.
        row.angleText = line.angle;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

int run_search(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;
    SearchArgs s;
    std::vector<CombinationRow> lines;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kSearchUsage << kChartOptionsUsage;
            return 0;
        }
        if (a == "--row") {
            if (i + 1 >= args.size())
                return usage_error(kSearchUsage, "Volba --row vyžaduje řádek.");
            const std::string& text = args[++i];
            // A row needs exactly two commas: "A,B,90" is split into A, B and 90, while "A,B" or
            // "A,B,C,D" is refused. With no comma c1 is npos, c1 + 1 wraps to 0 and c2 is npos as
            // well.
            const size_t c1 = text.find(','), c2 = text.find(',', c1 + 1);
            if (c1 == std::string::npos || c2 == std::string::npos ||
                text.find(',', c2 + 1) != std::string::npos)
                return usage_error(kSearchUsage, "Řádek „" + text + "“ není PRVNÍ,DRUHÝ,ÚHEL.");
            lines.push_back(
                {text.substr(0, c1), text.substr(c1 + 1, c2 - c1 - 1), text.substr(c2 + 1)});
            // --row is handled here, so its value never reaches take_search_option.
            continue;
        }
        std::string error;
        const OptionTaken taken = take_search_option(args, i, s, error);
        if (taken == OptionTaken::Error) return usage_error(kSearchUsage, error);
        if (taken == OptionTaken::No)
            return usage_error(kSearchUsage, "Neznámá volba „" + a + "“.");
    }
    // At least one --row is required.
    if (lines.empty()) return usage_error(kSearchUsage, "Zadejte alespoň jeden řádek --row.");
    int refused = 0;
    // Rows are read and checked before the search arguments, so a bad row is reported first.
    const auto read = read_rows(lines, s, refused);
    if (!read) return refused;
    const std::vector<SearchRow>& rows = *read;
    // The combination check runs only outside transit mode.
    if (s.chart.transit.empty())
        if (const auto failed = check_combination_rows(rows)) return input_error(failed->message);
    if (const int status = check_search_args(s)) return status;
    return search_and_print(
        common, s, [&](AspectSearch& search, SearchInputs& in, const ProgressCallback& progress) {
            return search.run_search(rows, in, progress);
        });
}

int run_lunations(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;
    SearchArgs s;
    std::optional<Lunation> kind;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kLunationsUsage << kChartOptionsUsage;
            return 0;
        }
        // The kind word may appear anywhere among the options, but only once.
        if (a == "new" || a == "full" || a == "fertile") {
            if (kind) return usage_error(kLunationsUsage, "Zvolte jen jedno: new, full, fertile.");
            kind = a == "new" ? Lunation::New : a == "full" ? Lunation::Full : Lunation::Fertile;
            continue;
        }
        std::string error;
        const OptionTaken taken = take_search_option(args, i, s, error);
        if (taken == OptionTaken::Error) return usage_error(kLunationsUsage, error);
        // --transit is taken by the chart options but refused right after, so lunations never run
        // in transit mode.
        if (taken == OptionTaken::No || a == "--transit")
            return usage_error(kLunationsUsage, "Neznámá volba „" + a + "“.");
    }
    if (!kind) return usage_error(kLunationsUsage, "Zvolte new, full nebo fertile.");
    if (const int status = check_search_args(s)) return status;
    return search_and_print(
        common, s, [&](AspectSearch& search, SearchInputs& in, const ProgressCallback& progress) {
            return run_lunation(search, *kind, in, progress);
        });
}

int run_counts(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;
    SearchArgs s;
    CountSettings settings;
    std::optional<bool> plus, atLeast;
    // The threshold used when --threshold is not given; a later --threshold replaces it.
    std::string threshold = "13";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kCountsUsage << kChartOptionsUsage;
            return 0;
        }
        // plus and minus, like --min and --max, may be chosen only once each.
        if (a == "plus" || a == "minus") {
            if (plus) return usage_error(kCountsUsage, "Zvolte jen jedno: plus, nebo minus.");
            plus = a == "plus";
        } else if (a == "--cjn") {
            settings.conjunctions = true;
        } else if (a == "--min" || a == "--max") {
            if (atLeast) return usage_error(kCountsUsage, "Zvolte jen jedno: --min, nebo --max.");
            atLeast = a == "--min";
        } else if (a == "--threshold") {
            if (i + 1 >= args.size())
                return usage_error(kCountsUsage, "Volba --threshold vyžaduje hodnotu.");
            threshold = args[++i];
        } else if (a == "--years" || a == "--filter") {
            return usage_error(kCountsUsage, "Neznámá volba „" + a + "“.");
        } else {
            std::string error;
            const OptionTaken taken = take_search_option(args, i, s, error);
            if (taken == OptionTaken::Error) return usage_error(kCountsUsage, error);
            if (taken == OptionTaken::No)
                return usage_error(kCountsUsage, "Neznámá volba „" + a + "“.");
        }
    }
    if (!plus) return usage_error(kCountsUsage, "Zvolte plus nebo minus.");
    if (!atLeast) return usage_error(kCountsUsage, "Zvolte --min nebo --max.");
    // The threshold field takes at most two digits.
    if (threshold.empty() || threshold.size() > 2 || !all_digits(threshold))
        return usage_error(kCountsUsage, "--threshold je celé číslo 0 až 99.");
    // plus selects harmonious and --min selects atLeast; the threshold stays text, such as "07" or
    // "13".
    settings.harmonious = *plus;
    settings.atLeast = *atLeast;
    settings.threshold = threshold;
    // Only the from date still needs checking here, since years and filterDays stay empty and
    // pass.
    if (const int status = check_search_args(s)) return status;
    return search_and_print(
        common, s, [&](AspectSearch& search, SearchInputs& in, const ProgressCallback& progress) {
            return run_counting(search, settings, in, progress);
        });
}

}  // namespace horalun::cli
