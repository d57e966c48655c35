// The chart options the calculating subcommands share (the natal inputs, the switches, the
// second chart) and the prompter that answers the calculation's questions from them.
#pragma once

#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart_calculation.h"
#include "core/main_inputs.h"
#include "core/prompter.h"

namespace horalun::cli {

struct CommonOptions;

struct ChartOptions {
    std::map<std::string, std::string> texts = {
        {"--date", "24.4.1966"}, {"--time", "9:03"}, {"--lon", "14E25"}, {"--lat", "50N05"}};
    std::optional<HouseSystem> houses;  // --houses; --placidus is the same as --houses placidus
    bool placidus = false, summer = false, winter = false, answer = true;
    bool fortune = false, southNode = false, noPlanets = false, houseAspects = false;
    bool partner = false, transitSummer = false, transitWinter = false, showTransit = false;
    // --minor-aspects; without it none are tested, whatever the settings record says (their
    // orbs are the record's).
    bool minorAspects = false;
    std::optional<char> dstMode;
    std::optional<bool> nightFormula;
    int arabic = 0, deathVariant = 1;
    std::vector<std::string> transit;  // date, time, longitude, latitude
    std::vector<Box> angles;
    std::string person;  // "SURNAME NAME": date, time, place and summer time from the names table
    // How each chart's clock is read (--cet, --lmt, --zone, --clock local; --transit-...), the
    // atlas places (--place, --transit-place) and the reading of a repeated or skipped clock
    // (--dst, --transit-dst yes|no).
    std::array<std::optional<ClockChoice>, 2> clocks{};
    std::array<bool, 2> clockLocal{};
    std::array<std::string, 2> places{};
    std::array<std::optional<bool>, 2> dst{};
    bool natalGiven = false;      // --date, --time, --lon or --lat given (they exclude --person)
    std::set<std::string> given;  // the chart options read so far: none may come twice
};

// Wrong input found only when the options are applied (an unknown person): exit status 2.
class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class OptionTaken { No, Yes, Error };

// "Volba --x je zadána vícekrát.": an option may be given once.
std::string repeated_option_message(const std::string& option);

// Reads the chart option at args[i] and moves i past its values. No: not a chart option;
// Error: a malformed value, described in `error`.
OptionTaken take_chart_option(const std::vector<std::string>& args, size_t& i,
                              ChartOptions& options, std::string& error);

// What a subcommand takes besides the chart options: the options that carry a value (into
// `values`), the switches (into `flags`) and, when `positional` is given, the words that are no
// option.
struct CommandWords {
    std::vector<std::string> valueNames{};
    std::map<std::string, std::string>* values = nullptr;
    std::vector<std::string>* positional = nullptr;
    std::vector<std::string> flagNames{};
    std::vector<std::string>* flags = nullptr;
};

// Reads a subcommand's arguments: --json, --data, --help, the chart options and `words`.
// Returns -1 to go on, else the exit status (0 after printing `usage` for --help, 2 after a
// malformed or unknown option, with its message and the usage).
int take_command_arguments(std::vector<std::string>& args, CommonOptions& common,
                           ChartOptions& options, const char* usage, CommandWords words);
// The same for arguments that are all chart options.
int take_chart_arguments(std::vector<std::string>& args, CommonOptions& common,
                         ChartOptions& options, const char* usage);

// Puts the options into the session's inputs and state, as the main window's controls would.
// Throws InputError when --person names nobody in the names table.
void apply_chart_options(const ChartOptions& options, ChartSession& session);

// The exit status of a chart calculation that did not complete: 2 for wrong input (the date
// that leaves the table is reported here; other messages went through the prompter), 1 else.
int calculation_exit_status(const CalculationResult& result);

// Prints what the calculation asks and answers it from the command line.
class AnsweringPrompter : public Prompter {
  public:
    explicit AnsweringPrompter(bool answer) : answer_(answer) {}
    void message(std::string_view text, MessageKind) override { std::cerr << text << '\n'; }
    bool ask_yes_no(std::string_view text) override {
        std::cerr << text << ' ' << (answer_ ? "Ano" : "Ne") << '\n';
        return answer_;
    }

  private:
    bool answer_;
};

// What a calculating subcommand works on: the data file, the prompter answering from the
// options, and a chart session with the options applied. With `readOnly` one read lock serves
// every query of the command (nothing may then write the file).
struct CommandSession {
    CommandSession(const CommonOptions& common, const ChartOptions& options, bool readOnly);
    AnsweringPrompter prompter;
    std::shared_ptr<Database> db;
    std::unique_ptr<ReadSnapshot> snapshot;
    ChartSession session;
};

// Warns on standard error about each text file the last calculation could not write (a
// read-only or full folder); the result itself is printed all the same.
void warn_unwritten_files(const ChartSession& session);

}  // namespace horalun::cli
