// horalun-cli midpoints sun|moon: computes the natal chart as `chart` does and prints the rows of
// the midpoints page in the Sun or the Moon view.
#include "app/cli_midpoints.h"

#include <cmath>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/cli_commands.h"
#include "core/chart_calculation.h"
#include "core/chart_input.h"
#include "search/midpoints.h"

namespace horalun::cli {

namespace {
using json = nlohmann::ordered_json;

const char* kUsage =
    "Použití: horalun-cli midpoints sun|moon [--date D] [--time T] [--lon L] [--lat B]\n"
    "  [--placidus] [--summer] [--winter] [--dst-mode 1|2|3] [--answer yes|no]\n"
    "  [--night-formula on|off] [--fortune] [--south-node] [--arabic N] [--death-variant V]\n"
    "  [--no-planet-aspects] [--house-aspects] [--json] [--data SOUBOR]\n";

int usage_error(const std::string& what) {
    std::cerr << what << '\n' << kUsage;
    return 2;
}

class CliPrompter : public Prompter {
  public:
    explicit CliPrompter(bool answer) : answer_(answer) {}
    void message(std::string_view text, MessageKind) override { std::cerr << text << '\n'; }
    bool ask_yes_no(std::string_view text) override {
        std::cerr << text << ' ' << (answer_ ? "Ano" : "Ne") << '\n';
        return answer_;
    }

  private:
    bool answer_;
};

json midpoint_json(const MidpointText& m) {
    return {{"longitude", std::round(m.longitude * 1e6) / 1e6},
            {"position", m.position},
            {"sign", m.sign}};
}
}  // namespace

int run_midpoints(std::vector<std::string> args) {
    CommonOptions common;
    if (!take_common_options(args, common)) return 2;

    std::optional<Luminary> view;
    std::map<std::string, std::string> texts = {
        {"--date", "24.4.1966"}, {"--time", "9:03"}, {"--lon", "14E25"}, {"--lat", "50N05"}};
    bool placidus = false, summer = false, winter = false, answer = true;
    bool fortune = false, southNode = false, noPlanets = false, houseAspects = false;
    std::optional<char> dstMode;
    std::optional<bool> nightFormula;
    int arabic = 0, deathVariant = 1;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "sun" || a == "moon") {
            if (view) return usage_error("Zvolte jen jedno: sun, nebo moon.");
            view = a == "sun" ? Luminary::Sun : Luminary::Moon;
        } else if (texts.count(a)) {
            if (!value(texts[a])) return usage_error("Volba " + a + " vyžaduje hodnotu.");
        } else if (a == "--placidus") {
            placidus = true;
        } else if (a == "--summer") {
            summer = true;
        } else if (a == "--winter") {
            winter = true;
        } else if (a == "--dst-mode") {
            if (!value(v) || (v != "1" && v != "2" && v != "3"))
                return usage_error("--dst-mode je 1, 2 nebo 3.");
            dstMode = v[0];
        } else if (a == "--answer") {
            if (!value(v) || (v != "yes" && v != "no"))
                return usage_error("--answer je yes nebo no.");
            answer = v == "yes";
        } else if (a == "--night-formula") {
            if (!value(v) || (v != "on" && v != "off"))
                return usage_error("--night-formula je on nebo off.");
            nightFormula = v == "on";
        } else if (a == "--fortune") {
            fortune = true;
        } else if (a == "--south-node") {
            southNode = true;
        } else if (a == "--arabic" || a == "--death-variant") {
            const int max = a == "--arabic" ? 15 : 4;
            int n = 0;
            if (!value(v) || (n = std::atoi(v.c_str())) < 1 || n > max || std::to_string(n) != v)
                return usage_error(a + " je celé číslo 1 až " + std::to_string(max) + ".");
            (a == "--arabic" ? arabic : deathVariant) = n;
        } else if (a == "--no-planet-aspects") {
            noPlanets = true;
        } else if (a == "--house-aspects") {
            houseAspects = true;
        } else {
            return usage_error("Neznámá volba „" + a + "“.");
        }
    }
    if (!view) return usage_error("Zvolte sun (Slunce) nebo moon (Měsíc).");

    CliPrompter prompter(answer);
    const auto db = Database::open(common.dataPath);
    ReadSnapshot snapshot(*db);
    ChartSession session(db, prompter, common.folder());
    ChartState& st = session.state;
    MainInputs& in = session.inputs;
    if (dstMode) st.dstMode = *dstMode;
    if (nightFormula) st.useNightFormula = *nightFormula;
    st.dstLookupEnabled = true;

    in.setText(InputField::NatalDate, texts["--date"]);
    in.setText(InputField::NatalTime, texts["--time"]);
    in.setText(InputField::NatalLon, texts["--lon"]);
    in.setText(InputField::NatalLat, texts["--lat"]);
    in.setPlacidus(placidus);
    st.natalDstSettled = false;
    if (summer) in.setBox(Box::NatalSummer, true);
    if (winter) in.setBox(Box::NatalWinter, true);
    in.setBox(Box::Fortune, fortune);
    in.setBox(Box::SouthNode, southNode);
    if (arabic) {
        in.setBox(Box::Arabic, true);
        st.arabicPart = arabic;
        st.deathVariant = deathVariant;
    }
    in.setBox(Box::Planets, !noPlanets);
    in.setBox(Box::Houses, houseAspects);

    const CalculationResult result = calculate_chart(session);
    if (result.status == CalculationResult::Status::DateOffTable) {
        std::cerr << kDateNotFoundMessage << '\n';
        return 2;
    }
    if (!result.ok())
        return result.status == CalculationResult::Status::Invalid ||
                       result.focus != InputField::None
                   ? 2
                   : 1;
    // The page shows values only: a text file the calculation could not write does not matter
    // here, as in the window.

    MidpointsPage page(st.natalLon, in.box(Box::SouthNode), in.box(Box::Fortune));
    page.show_page();
    page.choose(*view);
    const std::vector<MidpointRow> rows = page.visible_rows();

    if (common.json) {
        json out = {{"rows", json::array()}};
        for (const MidpointRow& r : rows)
            out["rows"].push_back({{"first", r.luminaryCaption},
                                   {"second", r.bodyCaption},
                                   {"near", midpoint_json(r.nearPoint)},
                                   {"far", midpoint_json(r.farPoint)}});
        std::cout << out.dump(2) << '\n';
        return 0;
    }
    std::cout << "Výpočty polovičních vzdáleností mezi planetami\n";
    for (const MidpointRow& r : rows)
        std::cout << "  " << padded(std::string(r.luminaryCaption), 8)
                  << padded(std::string(r.bodyCaption), 10) << padded(r.nearPoint.position, 9)
                  << padded(r.nearPoint.sign, 11) << padded(r.farPoint.position, 9)
                  << r.farPoint.sign << '\n';
    return 0;
}

}  // namespace horalun::cli
