// One paint of the chart wheel into an offscreen image: the second chart on, every optional
// point, all four angles and both planet and house aspects.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "core/chart_calculation.h"
#include "core/wheel_geometry.h"
#include "core/wheel_steps.h"
#include "ui/chart_report.h"
#include "ui/chart_wheel.h"
#include "ui/glyph_outlines.h"

namespace horalun {
namespace {

// The chart of both benchmarks: 24.4.1966 with the second chart of 11.12.2026 and every point.
// Null (after skipping) when the data file is missing or the calculation fails.
std::unique_ptr<ChartSession> crowded_session(benchmark::State& state) {
    if (!std::filesystem::exists(HORALUN_DATA_FILE)) {
        state.SkipWithError("data.tdb has not been generated");
        return nullptr;
    }
    const auto dir = std::filesystem::temp_directory_path() / "horalun_bench_wheel";
    std::filesystem::create_directories(dir);
    static ScriptedPrompter prompter;
    auto session =
        std::make_unique<ChartSession>(Database::open(HORALUN_DATA_FILE), prompter, dir.string());
    ChartSession& s = *session;
    s.state.dstLookupEnabled = true;
    MainInputs& in = s.inputs;
    in.setText(InputField::NatalDate, "24.4.1966");
    in.setText(InputField::NatalTime, "9:03");
    in.setText(InputField::NatalLon, "14E25");
    in.setText(InputField::NatalLat, "50N05");
    in.setText(InputField::TransitDate, "11.12.2026");
    in.setText(InputField::TransitTime, "14:00");
    in.setText(InputField::TransitLon, "14E25");
    in.setText(InputField::TransitLat, "50N05");
    in.setBox(Box::Transits, true);
    for (Box b : {Box::Fortune, Box::SouthNode, Box::Planets, Box::Houses, Box::AngleAsc,
                  Box::AngleMc, Box::AngleDesc, Box::AngleIc})
        in.setBox(b, true);
    in.setBox(Box::Arabic, true);
    s.state.arabicPart = 7;
    if (!calculate_chart(s).ok()) {
        state.SkipWithError("calculation failed");
        return nullptr;
    }
    return session;
}

void BM_PaintWheelWithSecondChartAndAllPoints(benchmark::State& state) {
    const auto session = crowded_session(state);
    if (!session) return;
    const ChartSession& s = *session;
    GlyphCache glyphs(QStringLiteral(HORALUN_APP_DIR));
    QImage image(kWheelWidth, kWheelHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        paint_chart_wheel(painter, s.state, s.inputs, s.window, glyphs);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["aspects"] = double(parse_aspect_pairs(s.state.aspectPairs).size());
}
BENCHMARK(BM_PaintWheelWithSecondChartAndAllPoints)->Unit(benchmark::kMillisecond);

// The same wheel written as a 4000-pixel PNG (the bitmaps smoothly scaled, cached after the
// first picture), and as an SVG.
void BM_WriteWheelPicture(benchmark::State& state, const char* file) {
    const auto session = crowded_session(state);
    if (!session) return;
    GlyphCache glyphs(QStringLiteral(HORALUN_APP_DIR));
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(file));
    for (auto _ : state)
        if (!write_wheel_picture(path, 4000, session->state, session->inputs, session->window,
                                 glyphs))
            state.SkipWithError("the picture was not written");
}
BENCHMARK_CAPTURE(BM_WriteWheelPicture, png, "kolo.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteWheelPicture, svg, "kolo.svg")->Unit(benchmark::kMillisecond);

// What one picture of `horalun-cli wheel` pays after its chart: a fresh glyph cache whose large
// glyphs are drawn from the font outlines, the painting and the PNG file, at the window's size
// and at 4000 pixels.
void BM_WriteWheelPictureCold(benchmark::State& state) {
    const auto session = crowded_session(state);
    if (!session) return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kolo.png"));
    for (auto _ : state) {
        GlyphCache glyphs(QStringLiteral(HORALUN_APP_DIR));
        draw_glyphs_from_outlines(glyphs);
        if (!write_wheel_picture(path, int(state.range(0)), session->state, session->inputs,
                                 session->window, glyphs))
            state.SkipWithError("the picture was not written");
    }
}
// The whole PDF report of that chart (wheel, tables, aspect grid, planet values, meanings),
// its glyphs cached after the first report.
void BM_WriteReport(benchmark::State& state) {
    const auto session = crowded_session(state);
    if (!session) return;
    GlyphCache glyphs(QStringLiteral(HORALUN_APP_DIR));
    draw_glyphs_from_outlines(glyphs);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zprava.pdf"));
    for (auto _ : state)
        if (!write_chart_report(path, *session, glyphs))
            state.SkipWithError("the report was not written");
}
BENCHMARK(BM_WriteReport)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WriteWheelPictureCold)
    ->ArgName("px")
    ->Arg(665)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horalun

// Painting text and bitmaps needs a QGuiApplication, on the offscreen platform here.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
