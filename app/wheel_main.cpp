// horalun-wheel: the main window's chart wheel of one chart calculation, written as a PNG or
// SVG picture without a display. horalun-cli wheel runs it with its own arguments.
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_options.h"
#include "app/offscreen_program.h"
#include "core/chart_calculation.h"
#include "data/program_folder.h"
#include "tools/horalun_glyphs/glyph_catalogue.h"
#include "tools/horalun_glyphs/glyph_renderer.h"
#include "ui/chart_wheel.h"

namespace {

using namespace horalun;

const char* kUsage =
    "Použití: horalun-cli wheel --out SOUBOR.png|SOUBOR.svg [--size BODY] [--filter TEXT]\n"
    "  [--small-glyphs] [VOLBY HOROSKOPU jako u chart] [--data SOUBOR]\n"
    "  kolo horoskopu jako v hlavním okně (druhý horoskop, volitelné body, aspekty a filtr)\n"
    "  --size: šířka obrázku v bodech, 400 až 4000 (výchozí 665 jako v okně)\n";

constexpr int kMinSize = 400;
constexpr int kMaxSize = 4000;

struct WheelArguments {
    std::string out;
    int size = 665;
    std::string filter;
    bool smallGlyphs = false;
};

// Takes the wheel's own options out of args; false (after a message) on a malformed one.
bool take_wheel_options(std::vector<std::string>& args, WheelArguments& w) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--out" || a == "--size" || a == "--filter";
        if (valued && i + 1 >= args.size()) {
            std::cerr << "Volba " << a << " vyžaduje hodnotu.\n" << kUsage;
            return false;
        }
        if (a == "--out") {
            w.out = args[++i];
        } else if (a == "--filter") {
            w.filter = args[++i];
        } else if (a == "--size") {
            const std::string& v = args[++i];
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < kMinSize || n > kMaxSize) {
                std::cerr << "Velikost obrázku musí být celé číslo od " << kMinSize << " do "
                          << kMaxSize << ".\n";
                return false;
            }
            w.size = int(n);
        } else if (a == "--small-glyphs") {
            w.smallGlyphs = true;
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return true;
}

// The glyph bitmaps are drawn afresh from the font outlines they were made from when the
// picture is larger than the window; without the fonts the bitmaps are scaled.
void draw_glyphs_from_outlines(GlyphCache& glyphs) {
    try {
        auto catalogue = std::make_shared<QHash<QString, GlyphSpec>>();
        for (const GlyphSpec& spec : glyph_catalogue()) catalogue->insert(spec.file, spec);
        auto renderer =
            std::make_shared<GlyphRenderer>(QStringLiteral(HORALUN_FONT_DIR), glyph_catalogue());
        glyphs.setRenderer([catalogue, renderer](const QString& file, int pixels) {
            auto it = catalogue->constFind(file);
            if (it == catalogue->constEnd()) return QImage();
            GlyphSpec spec = *it;
            spec.size = pixels;
            return renderer->render(spec);
        });
    } catch (const std::exception&) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    WheelArguments wheel;
    if (!take_wheel_options(args, wheel)) return 2;
    cli::CommonOptions common;
    cli::ChartOptions options;
    if (const int status = cli::take_chart_arguments(args, common, options, kUsage); status >= 0)
        return status;
    if (common.json) {
        std::cerr << "Kolo horoskopu se zapisuje jen jako obrázek (--json zde nelze).\n" << kUsage;
        return 2;
    }
    const QString out = QString::fromStdString(wheel.out);
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (out.isEmpty() || (suffix != u"png" && suffix != u"svg")) {
        std::cerr << "Zadejte soubor obrázku s příponou .png nebo .svg (--out).\n" << kUsage;
        return 2;
    }

    // None of the arguments is Qt's.
    cli::prepare_offscreen_program();
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return cli::run_picture_program([&] {
        cli::CommandSession command(common, options, true);
        ChartSession& session = command.session;
        const CalculationResult result = calculate_chart(session);
        if (!result.ok()) return cli::calculation_exit_status(result);
        session.window.aspectFilter = wheel.filter;
        session.window.smallGlyphs = wheel.smallGlyphs;

        // The bitmaps of the data file's folder, else of the program's folder.
        std::string folder = common.folder();
        if (!std::filesystem::exists(std::filesystem::path(folder) / "slunce.bmp"))
            folder = program_folder();
        if (!std::filesystem::exists(std::filesystem::path(folder) / "slunce.bmp"))
            std::cerr << "Obrázky planet ve složce " << folder
                      << " chybějí; kolo se kreslí z obrysů písma.\n";
        GlyphCache glyphs(QString::fromStdString(folder));
        draw_glyphs_from_outlines(glyphs);
        if (!write_wheel_picture(out, wheel.size, session.state, session.inputs, session.window,
                                 glyphs)) {
            std::cerr << "Obrázek se nepodařilo uložit do souboru " << wheel.out << ".\n";
            return 1;
        }
        return 0;
    });
}
