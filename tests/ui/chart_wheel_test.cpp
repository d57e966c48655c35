// The chart wheel painted: a real chart with and without the second chart, the aspect filter, the
// picture files and the context menu. The geometry without painting is tested in the core tests.
#include <QAction>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>

#include "core/chart_calculation.h"
#include "core/wheel_geometry.h"
#include "core/wheel_steps.h"
#include "tests/ui/program_folder.h"
#include "ui/chart_wheel.h"

using namespace horalun;

namespace {

const WheelStep* glyph_step(const std::vector<WheelStep>& steps, const std::string& file) {
    for (const WheelStep& s : steps)
        if (s.kind == WheelStep::Kind::Glyph && s.text == file) return &s;
    return nullptr;
}

QImage render(const ChartState& st, const MainInputs& in, const MainWindowState& win,
              GlyphCache& glyphs) {
    QImage image(kWheelWidth, kWheelHeight, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    paint_chart_wheel(p, st, in, win, glyphs);
    return image;
}

bool dark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 110;
}
// A slanted line antialiased: dark at the pixel or one of its neighbours.
bool dark_near(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dark(image, x + dx, y + dy)) return true;
    return false;
}
bool white(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// Share of the bitmap's opaque pixels found unchanged at the step's place.
double glyph_match(const QImage& image, const WheelStep& step, GlyphCache& glyphs) {
    const QString file = QString::fromStdString(step.text);
    const QImage bitmap =
        (step.size ? glyphs.sized(file, step.size, true) : glyphs.pixmap(file)).toImage();
    int opaque = 0;
    int same = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            if (qAlpha(bitmap.pixel(x, y)) < 255) continue;  // edges blend with the ground
            ++opaque;
            same += (image.pixel(step.a.x + x, step.a.y + y) & 0xFFFFFF) ==
                    (bitmap.pixel(x, y) & 0xFFFFFF);
        }
    return opaque ? double(same) / opaque : 0.0;
}

QRgb aspect_colour(const std::string& aspect) {
    if (aspect.starts_with("konjunkce")) return qRgb(229, 103, 1);
    if (aspect.starts_with("trigon")) return qRgb(0, 255, 0);
    if (aspect.starts_with("sextil")) return qRgb(0, 255, 255);
    if (aspect.starts_with("kvadratura")) return qRgb(255, 0, 0);
    return qRgb(0, 0, 255);
}

// Pixels of about that colour inside the aspect area of the natal wheel.
int pixels_of(const QImage& image, QRgb c) {
    int n = 0;
    for (int y = 180; y < 480; ++y)
        for (int x = 180; x < 480; ++x) {
            if (std::hypot(x - 330, y - 330) > 148) continue;
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - qRed(c)) < 40 && std::abs(qGreen(p) - qGreen(c)) < 40 &&
                 std::abs(qBlue(p) - qBlue(c)) < 40;
        }
    return n;
}

}  // namespace

class ChartWheelTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY2(folder_.isValid(), "run horalun-data and horalun-glyphs in the test folder first");
        natal_ = chart(false);
        QVERIFY(natal_);
        second_ = chart(true);
        QVERIFY(second_);
        glyphs_ = std::make_unique<GlyphCache>(HORALUN_APP_FOLDER);
    }
    void cleanupTestCase() {
        natal_.reset();
        second_.reset();
    }

    // The real chart: the horizon, a circle, the Sun's glyph on its tick, and the filter.
    void rendered_natal_wheel() {
        const ChartState& st = natal_->state;
        const int rotation = wheel_rotation(st.cusp[1]);
        QCOMPARE(screen_angle(rotation, st.cusp[1]), 270);
        const QImage image = render(st, natal_->inputs, natal_->window, *glyphs_);

        QVERIFY(dark(image, 8, 329) && dark(image, 8, 330));  // the horizon, pen width 2
        QVERIFY(white(image, 8, 326) && white(image, 8, 334));
        QVERIFY(dark(image, 330, 19) && dark(image, 330, 20));  // the outer circle at the top
        QVERIFY(white(image, 330, 12) && white(image, 12, 12));

        // Every body's glyph (none overlaps another at this spacing): drawn unchanged, centred
        // near its exact direction, its tick running out from its exact place (the aspect lines
        // run inward).
        const auto steps = wheel_steps(st, wheel_options(natal_->inputs, natal_->window));
        const std::array<const char*, 13> bodies = {
            "slunce", "mesic",  "merkur", "venuse", "mars",   "jupiter", "saturn",
            "uran",   "neptun", "pluto",  "s_uzel", "chiron", "lilith"};
        for (const char* body : bodies) {
            const WheelStep* g = glyph_step(steps, std::string(body) + ".bmp");
            QVERIFY2(g, body);
            QVERIFY2(glyph_match(image, *g, *glyphs_) > 0.95, body);
            const int e = screen_angle(rotation, st.natalLon[*point_key_from_text(body)]);
            const double half = g->size / 2.0;
            const double seen =
                std::atan2(g->a.x + half - 330, 330 - (g->a.y + half)) * 180 / std::numbers::pi;
            QVERIFY2(std::abs(std::remainder(seen - e, 360.0)) < 8.0,
                     qPrintable(QString("%1 glyph at %2°, exact %3°").arg(body).arg(seen).arg(e)));
            // The tick is drawn just before its glyph, from the glyph's side to the exact place.
            const WheelStep& tick = *(g - 1);
            QCOMPARE(tick.kind, WheelStep::Kind::Line);
            const WheelPixel inner = polar(330, 330, 102, e);
            QCOMPARE(tick.b, inner);
            const WheelPixel outer = tick.a;
            QVERIFY2(dark_near(image, inner.x + (outer.x - inner.x) / 4,
                               inner.y + (outer.y - inner.y) / 4),
                     body);
        }
        QVERIFY(!glyph_step(steps, "otec.bmp") && !glyph_step(steps, "as_c.bmp"));
    }

    // With the filter only the aspects of that point stay: every colour that only other aspects
    // use disappears.
    void aspect_filter_hides_other_aspects() {
        MainWindowState win = natal_->window;
        win.aspectFilter = "Mars";
        std::set<QRgb> kept, others;
        for (const AspectPairEntry& e : parse_aspect_pairs(natal_->state.aspectPairs))
            (e.first.starts_with("Mars") || e.second.starts_with("Mars") ? kept : others)
                .insert(aspect_colour(e.aspect));
        for (QRgb c : kept) others.erase(c);
        QVERIFY(!kept.empty() && !others.empty());

        const QImage all = render(natal_->state, natal_->inputs, natal_->window, *glyphs_);
        const QImage mars = render(natal_->state, natal_->inputs, win, *glyphs_);
        int shown = 0;  // a conjunction's line may be only a few pixels long
        for (QRgb c : kept) shown += pixels_of(mars, c);
        QVERIFY(shown > 20);
        for (QRgb c : others) {
            QVERIFY(pixels_of(all, c) > 20);
            QCOMPARE(pixels_of(mars, c), 0);
        }
    }

    // The second chart inside, with its ascendant and every optional point; small glyphs drop
    // the Arabic part's glyph.
    void rendered_second_chart() {
        ChartSession& s = *second_;
        const MainInputs& in = s.inputs;
        const QImage image = render(s.state, in, s.window, *glyphs_);
        auto steps = wheel_steps(s.state, wheel_options(in, s.window));
        for (const char* file : {"as_c.bmp", "slunce1.bmp", "stesti1.bmp", "otec.bmp"}) {
            const WheelStep* g = glyph_step(steps, file);
            QVERIFY2(g, file);
            QVERIFY2(glyph_match(image, *g, *glyphs_) > 0.8, file);
        }
        QVERIFY(!glyph_step(steps, "m_c.bmp"));
        const WheelStep* asc = glyph_step(steps, "as_c.bmp");
        QCOMPARE(asc->size, kSecondGlyphBox);
        QVERIFY(std::hypot(asc->a.x + 7 - 330, asc->a.y + 7 - 330) < 145);  // the inner ring

        MainWindowState small = s.window;
        small.smallGlyphs = true;
        steps = wheel_steps(s.state, wheel_options(in, small));
        QVERIFY(!glyph_step(steps, "otec.bmp") && glyph_step(steps, "slunce1.bmp"));
    }

    // A picture's marks: the title block above the wheel, the second chart's glyphs in their own
    // colour with a legend key; none of it without the marks.
    void wheel_picture_marks() {
        ChartSession& s = *second_;
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain.png"), marked = dir.filePath("marked.png");
        WheelMarks marks;
        marks.title = QStringList{QStringLiteral("Horoskop"), QStringLiteral("Datum a čas: …")};
        marks.legend = QStringList{QStringLiteral("Radix"), QStringLiteral("Tranzity")};
        marks.tintSecond = true;
        QVERIFY(write_wheel_picture(plain, 665, s.state, s.inputs, s.window, *glyphs_));
        QVERIFY(write_wheel_picture(marked, 665, s.state, s.inputs, s.window, *glyphs_, marks));
        const QImage a(plain), b(marked);
        QCOMPARE(a.size(), QSize(665, 672));
        QVERIFY(b.height() > a.height() + 40);
        const auto purple = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    n += std::abs(qRed(p) - 0x7B) < 24 && std::abs(qGreen(p) - 0x1F) < 24 &&
                         std::abs(qBlue(p) - 0xA2) < 24;
                }
            return n;
        };
        QVERIFY2(purple(b) > purple(a) + 300,
                 qPrintable(QString::number(purple(a)) + " " + QString::number(purple(b))));
    }

    // The picture files: PNG and SVG of the wheel with the second chart at twice the size, the
    // glyphs drawn into both; an unknown suffix or an unwritable folder fails.
    void wheel_pictures() {
        ChartSession& s = *second_;
        QTemporaryDir dir;
        const QString png = dir.filePath("kolo.png");
        const QString svg = dir.filePath("kolo.svg");
        QVERIFY(write_wheel_picture(png, 1330, s.state, s.inputs, s.window, *glyphs_));
        QVERIFY(write_wheel_picture(svg, 1330, s.state, s.inputs, s.window, *glyphs_));
        QVERIFY(!write_wheel_picture(dir.filePath("kolo.bmp"), 1330, s.state, s.inputs, s.window,
                                     *glyphs_));
        QVERIFY(!write_wheel_picture(dir.filePath("chybi/kolo.png"), 1330, s.state, s.inputs,
                                     s.window, *glyphs_));

        const QImage image(png);
        QCOMPARE(image.size(), QSize(1330, 1344));
        const auto steps = wheel_steps(s.state, wheel_options(s.inputs, s.window));
        const WheelStep* sun = glyph_step(steps, "slunce.bmp");
        QVERIFY(sun && sun->size == kNatalGlyphBox);
        int ink = 0;  // the glyphs' navy at twice the coordinates
        for (int y = 2 * sun->a.y; y < 2 * (sun->a.y + sun->size); ++y)
            for (int x = 2 * sun->a.x; x < 2 * (sun->a.x + sun->size); ++x) {
                const QRgb p = image.pixel(x, y);
                ink += qBlue(p) > qRed(p) + 40 && qGray(p) < 120;
            }
        QVERIFY2(ink > 40, qPrintable(QString::number(ink)));

        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 1330, 1344));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const qsizetype glyphs = std::count_if(steps.begin(), steps.end(), [](const WheelStep& s) {
            return s.kind == WheelStep::Kind::Glyph;
        });
        QVERIFY(glyphs >= 25);
        QCOMPARE(text.count("<image"), glyphs);
    }

    // The wheel's context menu writes the picture to the chosen file; a failure is reported.
    void context_menu_saves_picture() {
        ChartSession& s = *second_;
        ChartWheel wheel(s.state, s.inputs, s.window, *glyphs_);
        QCOMPARE(wheel.contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(wheel.actions().size(), 1);
        QAction* save = wheel.actions().first();
        QCOMPARE(save->text(), kSaveWheelCaption);

        QTemporaryDir dir;
        QString chosen = dir.filePath("kolo");
        QStringList errors;
        wheel.chooseFile = [&] { return chosen; };
        wheel.showError = [&](const QString& text) { errors << text; };
        save->trigger();
        QCOMPARE(QImage(chosen + ".png").size(), QSize(kWheelWidth, kWheelHeight));
        chosen = dir.filePath("kolo.svg");
        save->trigger();
        QVERIFY(QSvgRenderer(chosen).isValid());
        QVERIFY(errors.isEmpty());

        chosen = dir.filePath("chybi/kolo.png");
        save->trigger();
        QCOMPARE(errors, QStringList{"Obrázek se nepodařilo uložit do souboru " + chosen + "."});
        chosen.clear();  // cancelled
        save->trigger();
        QCOMPARE(errors.size(), 1);
    }

  private:
    // A session on the test's folder with the chart of 24.4.1966 calculated; with `second`, also
    // the second chart of 11.12.2026 with its ascendant, the optional points and the first
    // Arabic part. Null when the calculation fails.
    std::unique_ptr<ChartSession> chart(bool second) {
        auto s = std::make_unique<ChartSession>(Database::open(folder_.dataPath()), prompter_,
                                                folder_.path().toStdString());
        s->state.dstLookupEnabled = true;
        MainInputs& in = s->inputs;
        in.setText(InputField::NatalDate, "24.4.1966");
        in.setText(InputField::NatalTime, "9:03");
        in.setText(InputField::NatalLon, "14E25");
        in.setText(InputField::NatalLat, "50N05");
        if (second) {
            in.setText(InputField::TransitDate, "11.12.2026");
            in.setText(InputField::TransitTime, "14:00");
            in.setText(InputField::TransitLon, "14E25");
            in.setText(InputField::TransitLat, "50N05");
            in.setBox(Box::Transits, true);
            for (Box b : {Box::Fortune, Box::SouthNode, Box::AngleAsc}) in.setBox(b, true);
            in.setBox(Box::Arabic, true);
            s->state.arabicPart = 1;
        }
        if (!calculate_chart(*s).ok()) return nullptr;
        return s;
    }

    ProgramFolder folder_{false};  // the bitmaps are read from the shared folder
    ScriptedPrompter prompter_;
    std::unique_ptr<ChartSession> natal_;   // the natal chart alone
    std::unique_ptr<ChartSession> second_;  // with the second chart inside
    std::unique_ptr<GlyphCache> glyphs_;
};

QTEST_MAIN(ChartWheelTest)
#include "chart_wheel_test.moc"
