// horalun-cli: one computation per call on data.tdb, printed as text or JSON.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_midpoints.h"
#include "app/cli_names.h"
#include "app/cli_options.h"
#include "app/cli_primary.h"
#include "app/cli_retro.h"
#include "app/cli_returns.h"
#include "app/cli_search.h"
#include "app/cli_solar_arc.h"
#include "app/cli_timeline.h"
#include "app/cli_values.h"
#include "app/cli_wheel.h"
#include "data/program_folder.h"

namespace {
// The top-level usage text; the chart, timeline, wheel and report commands print their own fuller
// option lists.
void print_usage(std::ostream& out) {
    out << "Použití: horalun-cli PŘÍKAZ [VOLBY]\n"
           "\n"
           "Příkazy:\n"
           "  positions DATUM ČAS [--json] [--data SOUBOR]\n"
           "      polohy čtrnácti těles pro datum (např. 24.4.1966) a středoevropský čas (9:03)\n"
           "  chart [VOLBY]\n"
           "      celý horoskop: polohy, domy, živly, aspekty a významy stupňů\n"
           "      (horalun-cli chart --help vypíše všechny volby)\n"
           "  search --from DATUM --years N [--filter DNÍ] --row \"PRVNÍ,DRUHÝ,ÚHEL\" ...\n"
           "      [VOLBY HOROSKOPU] [--transit DATUM ČAS DÉLKA ŠÍŘKA]\n"
           "      hledání dnů a časů, kdy dva body svírají zadaný úhel\n"
           "  lunations new|full|fertile --from DATUM --years N [--filter DNÍ] [VOLBY HOROSKOPU]\n"
           "      novoluní, úplňky nebo plodné dny\n"
           "  counts plus|minus [--cjn] --threshold N --min|--max --from DATUM [VOLBY HOROSKOPU]\n"
           "      počty aspektů po dnech\n"
           "  midpoints sun|moon [VOLBY HOROSKOPU]\n"
           "      poloviční vzdálenosti Slunce nebo Měsíce a ostatních těles natálního horoskopu\n"
           "  return solar|lunar --year ROK [--month MĚSÍC] [VOLBY HOROSKOPU]\n"
           "      solární nebo lunární revoluce natálního horoskopu a její horoskop\n"
           "  secondary --years N [VOLBY HOROSKOPU]\n"
           "      sekundární direkce (jeden den za rok) a její horoskop\n"
           "  primary asc|mc --years N [--backward] [--cusps asc,mc,other] [--no-aspects]\n"
           "      [--auto asc-forward,asc-backward,ic-forward,ic-backward --auto-years Y]\n"
           "      [VOLBY HOROSKOPU]\n"
           "      primární direkce: řádky zaznamenané do tabulky direkce\n"
           "  retro --from DATUM --years N [--bodies merkur,venuse,...]\n"
           "      začátky a konce retrográdních období; zapíše retro.txt\n"
           "  solar-arc --years VĚK [--list-from ROK --list-years N] [VOLBY HOROSKOPU]\n"
           "      direkce solárním obloukem, jejich aspekty k radixu a data přesných aspektů\n"
           "  values [VOLBY HOROSKOPU] [--transit DATUM ČAS DÉLKA ŠÍŘKA] [--partner]\n"
           "      astrologické hodnoty planet natálního (a druhého) horoskopu\n"
           "  timeline --from DATUM [--years N] [--mars] [--orb STUPNĚ]\n"
           "      [--out SOUBOR.png|SOUBOR.svg|SOUBOR.pdf] [VOLBY HOROSKOPU]\n"
           "      časová osa tranzitů pomalých planet k bodům horoskopu\n"
           "      (horalun-cli timeline --help vypíše podrobnosti)\n"
           "  wheel --out SOUBOR.png|SOUBOR.svg [--size BODY] [VOLBY HOROSKOPU]\n"
           "      kolo horoskopu jako obrázek (horalun-cli wheel --help vypíše všechny volby)\n"
           "  report --out SOUBOR.pdf [--page a4|letter] [VOLBY HOROSKOPU]\n"
           "      zpráva o horoskopu v PDF pro klienta (horalun-cli report --help)\n"
           "  names list [--search TEXT --by jmeno|prijmeni|mesto|email]\n"
           "  names export [--nearest] | names import\n"
           "      databáze jmen: výpis od nejbližšího záznamu, export a import souborů\n"
           "      jmena_export.txt a jmena_export1.txt ve složce databáze\n"
           "  towns find TEXT [--by nazev|psc|okres]\n"
           "      nejbližší obec v daném pořadí a deset řádků od ní\n"
           "  places find TEXT [--country KÓD] [--limit N]\n"
           "      místa světa z atlasu podle začátku jména v libovolném zápisu (Vídeň, Wien,\n"
           "      Vienna), od největšího: souřadnice, časové pásmo a počet obyvatel\n"
           "\n"
           "Volby:\n"
           "  --json          výstup ve formátu JSON (UTF-8)\n"
           "  --data SOUBOR   jiná databáze než data.tdb ve složce programu\n"
           "                  ($HORALUN_HOME, jinak ~/.local/share/horalun); textové\n"
           "                  soubory se zapisují do složky databáze\n"
           "  --person \"PŘÍJMENÍ JMÉNO\"  u příkazů s volbami horoskopu: datum, čas, místo\n"
           "                  a letní čas osoby z databáze jmen\n";
}
}  // namespace

int main(int argc, char** argv) {
    // The program name at argv[0] is skipped.
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments the usage goes to standard error and the exit status is 2. An explicit
    // help request prints it to standard output and exits with 0.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        print_usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    // -1 marks that no branch matched the command; every branch below assigns the status its
    // command returns.
    int status = -1;
    try {
        // Each test compares the one command string with a different literal, so at most one
        // branch runs even though the tests are plain ifs, and args is moved into that one branch
        // only.
        if (command == "positions") status = horalun::cli::run_positions(std::move(args));
        if (command == "chart") status = horalun::cli::run_chart(std::move(args));
        if (command == "midpoints") status = horalun::cli::run_midpoints(std::move(args));
        if (command == "search") status = horalun::cli::run_search(std::move(args));
        if (command == "lunations") status = horalun::cli::run_lunations(std::move(args));
        if (command == "counts") status = horalun::cli::run_counts(std::move(args));
        if (command == "return") status = horalun::cli::run_return(std::move(args));
        if (command == "secondary") status = horalun::cli::run_secondary(std::move(args));
        if (command == "primary") status = horalun::cli::run_primary(std::move(args));
        if (command == "retro") status = horalun::cli::run_retro(std::move(args));
        if (command == "values") status = horalun::cli::run_values(std::move(args));
        if (command == "solar-arc") status = horalun::cli::run_solar_arc(std::move(args));
        if (command == "timeline") status = horalun::cli::run_timeline(std::move(args));
        if (command == "wheel") status = horalun::cli::run_wheel(std::move(args));
        // report is handled by run_wheel, with "report" put back in front of the arguments so that
        // run_wheel receives the word as its first argument.
        if (command == "report") {
            args.insert(args.begin(), "report");
            status = horalun::cli::run_wheel(std::move(args));
        }
        if (command == "names") status = horalun::cli::run_names(std::move(args));
        if (command == "towns") status = horalun::cli::run_towns(std::move(args));
        if (command == "places") status = horalun::cli::run_places(std::move(args));
    } catch (const horalun::cli::InputError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    if (status >= 0) {
        // Output that did not reach its file (a full disk, a closed pipe) is a failure.
        std::cout.flush();
        if (!std::cout || std::fflush(stdout) != 0) {
            std::cerr << "Výstup nelze zapsat.\n";
            return 1;
        }
        return status;
    }
    // Reached only when no branch matched the command: the name is reported and the usage follows
    // with exit status 2.
    std::cerr << "Neznámý příkaz „" << command << "“.\n";
    print_usage(std::cerr);
    return 2;
}
