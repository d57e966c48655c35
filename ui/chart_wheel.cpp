#include "ui/chart_wheel.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "core/wheel_geometry.h"
#include "core/wheel_steps.h"
#include "ui/picture_file_dialog.h"
#include "ui/png_file.h"

namespace horalun {

namespace {

// The wheel's sizes are pixels at 96 dots per inch: 11 points are 15 pixels, 10 points 13.
QFont label_font(int points) {
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize((points * 96 + 36) / 72);
    return font;
}

QColor colour(std::uint32_t rgb) {
    return QColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

// Lines end flat at their end pixels (round ends would cost most of the paint's time).
QPen pen(std::uint32_t rgb, int width, Qt::PenStyle style = Qt::SolidLine) {
    return QPen(colour(rgb), width, style, Qt::FlatCap, Qt::MiterJoin);
}

// A line through the given pixels: odd widths run through the pixel centres, even widths along
// the pixel edges, so that straight lines stay sharp when antialiased.
void draw_line(QPainter& p, const WheelStep& s) {
    const double off = s.width % 2 ? 0.5 : 0.0;
    p.setPen(pen(s.rgb, s.width, s.dashed ? Qt::DashLine : Qt::SolidLine));
    p.drawLine(QPointF(s.a.x + off, s.a.y + off), QPointF(s.b.x + off, s.b.y + off));
}

// A circle inside its bounding square (the right and bottom edges excluded): the ring covers the
// square's outermost pixels and is centred on the centre pixel.
void draw_circle(QPainter& p, const WheelStep& s) {
    p.setPen(pen(s.rgb, s.width));
    p.setBrush(Qt::NoBrush);
    const double inset = s.width / 2.0;
    p.drawEllipse(
        QRectF(s.a.x + inset, s.a.y + inset, s.b.x - s.a.x - 2 * inset, s.b.y - s.a.y - 2 * inset));
}

// Advance of a label in Arial Bold, for which the label positions were laid out: 1139 font units
// of 2048 for a digit, 569 for the full stop, each rounded to whole pixels.
int arial_bold_advance(const QString& text, int pixelSize) {
    int w = 0;
    for (QChar c : text) w += int(std::lround((c == u'.' ? 569 : 1139) * pixelSize / 2048.0));
    return w;
}

// Text on an opaque white background with its top-left corner at the given pixel. A substitute
// font of another width is centred where the Arial label would stand.
void draw_text(QPainter& p, const WheelStep& s, const QFont& font) {
    const QString text = QString::fromStdString(s.text);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text);
    const int x = s.a.x + (arial_bold_advance(text, font.pixelSize()) - width) / 2;
    p.fillRect(QRect(x, s.a.y, width, fm.height()), Qt::white);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(x, s.a.y + fm.ascent(), text);
}

// A point glyph fills its box with its ink; a sign glyph is its bitmap as it is. On a scaled
// device both are drawn from an image of the device's resolution.
void draw_glyph(QPainter& p, const WheelStep& s, GlyphCache& glyphs, double scale) {
    const QString file = QString::fromStdString(s.text);
    const QPixmap& natural = glyphs.pixmap(file);
    if (natural.isNull()) return;
    if (s.rgb != 0) {
        const int side = s.size > 0 ? s.size : natural.width();
        const QPixmap& pm = glyphs.tinted(file, int(std::lround(side * scale)), s.size > 0, s.rgb);
        if (!pm.isNull()) p.drawPixmap(QRectF(s.a.x, s.a.y, side, side), pm, QRectF(pm.rect()));
        return;
    }
    if (s.size == 0 && scale == 1.0) {
        p.drawPixmap(s.a.x, s.a.y, natural);
        return;
    }
    const int side = s.size > 0 ? s.size : natural.width();
    const QPixmap& pm = glyphs.sized(file, int(std::lround(side * scale)), s.size > 0);
    if (!pm.isNull()) p.drawPixmap(QRectF(s.a.x, s.a.y, side, side), pm, QRectF(pm.rect()));
}

}  // namespace

namespace {

// The legend at the bottom left: a colour key and a line for each chart.
void draw_legend(QPainter& p, const QStringList& lines) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    const QFontMetrics fm(font);
    const std::uint32_t keys[] = {0x1A2B6D, kSecondChartRgb};
    for (qsizetype i = 0; i < lines.size() && i < 2; ++i) {
        const int y = kWheelHeight - 8 - int(lines.size() - i) * (fm.height() + 2);
        p.fillRect(QRect(6, y + 3, 10, 10), colour(keys[i]));
        p.setPen(Qt::black);
        p.drawText(20, y + fm.ascent(), lines[i]);
    }
}

}  // namespace

void paint_chart_wheel(QPainter& painter, const ChartState& state, const MainInputs& inputs,
                       const MainWindowState& window, GlyphCache& glyphs, const WheelMarks& marks) {
    WheelOptions options = wheel_options(inputs, window);
    options.tintSecond = marks.tintSecond && state.transitMode;
    const std::vector<WheelStep> steps = wheel_steps(state, options);
    const QFont font11 = label_font(11);
    const QFont font10 = label_font(10);
    // Device pixels per wheel pixel: glyphs are fetched at the device's resolution.
    const double scale = std::max(1.0, painter.deviceTransform().m11());

    painter.save();
    painter.fillRect(QRect(0, 0, kWheelWidth, kWheelHeight), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const WheelStep& s : steps) {
        switch (s.kind) {
            case WheelStep::Kind::Circle:
                draw_circle(painter, s);
                break;
            case WheelStep::Kind::Line:
                draw_line(painter, s);
                break;
            case WheelStep::Kind::Text:
                draw_text(painter, s, s.fontPoints == 10 ? font10 : font11);
                break;
            case WheelStep::Kind::Glyph:
                draw_glyph(painter, s, glyphs, scale);
                break;
        }
    }
    if (!marks.legend.isEmpty()) draw_legend(painter, marks.legend);
    painter.restore();
}

namespace {

// The height of the title block above a picture's wheel, in wheel pixels.
int title_height(const QStringList& title) {
    return title.isEmpty() ? 0 : 14 + 22 + int(title.size() - 1) * 17;
}

// The title block on white: the first line bold and larger.
void draw_title(QPainter& p, const QStringList& title) {
    const int height = title_height(title);
    if (height == 0) return;
    p.fillRect(QRect(0, 0, kWheelWidth, height), Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    int y = 8;
    for (qsizetype i = 0; i < title.size(); ++i) {
        font.setPixelSize(i == 0 ? 18 : 12);
        font.setBold(i == 0);
        p.setFont(font);
        p.setPen(Qt::black);
        const QFontMetrics fm(font);
        p.drawText(10, y + fm.ascent(), title[i]);
        y += i == 0 ? 22 : 17;
    }
}

}  // namespace

bool write_wheel_picture(const QString& path, int width, const ChartState& state,
                         const MainInputs& inputs, const MainWindowState& window,
                         GlyphCache& glyphs, const WheelMarks& marks) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (width <= 0 || (suffix != u"png" && suffix != u"svg")) return false;
    const double scale = double(width) / kWheelWidth;
    const int top = title_height(marks.title);
    const int height = int(std::lround((kWheelHeight + top) * scale));
    // An existing file is replaced only by a complete picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (suffix == u"png") {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(scale, scale);
        draw_title(painter, marks.title);
        painter.translate(0, top);
        paint_chart_wheel(painter, state, inputs, window, glyphs, marks);
        painter.end();
        return write_png(image, file) && file.commit();
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    svg.setResolution(96);  // the physical size a browser shows as `width` pixels
    svg.setTitle(QStringLiteral("Horoskop"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    painter.scale(scale, scale);
    draw_title(painter, marks.title);
    painter.translate(0, top);
    paint_chart_wheel(painter, state, inputs, window, glyphs, marks);
    painter.end();
    return file.error() == QFileDevice::NoError && file.commit();
}

ChartWheel::ChartWheel(const ChartState& state, const MainInputs& inputs,
                       const MainWindowState& window, GlyphCache& glyphs, QWidget* parent)
    : QWidget(parent), state_(state), inputs_(inputs), window_(window), glyphs_(glyphs) {
    setFixedSize(int(kWheelWidth * kOnScreenScale), int(kWheelHeight * kOnScreenScale));
    setAttribute(Qt::WA_OpaquePaintEvent);
    chooseFile = [this] {
        return choose_picture_file(
            this, kSaveWheelCaption, QString(),
            {{QStringLiteral("Obrázek PNG (*.png)"), QStringLiteral("png")},
             {QStringLiteral("Obrázek SVG (*.svg)"), QStringLiteral("svg")}});
    };
    showError = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Chyba"), text);
    };
    auto* save = new QAction(kSaveWheelCaption, this);
    connect(save, &QAction::triggered, this, &ChartWheel::saveImage);
    addAction(save);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ChartWheel::saveImage() {
    QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"png" && suffix != u"svg") path += QStringLiteral(".png");
    const WheelMarks marks = pictureMarks ? pictureMarks() : WheelMarks{};
    if (!write_wheel_picture(path, kWheelWidth, state_, inputs_, window_, glyphs_, marks) &&
        showError)
        showError(QStringLiteral("Obrázek se nepodařilo uložit do souboru %1.")
                      .arg(QDir::toNativeSeparators(path)));
}

void ChartWheel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(kOnScreenScale, kOnScreenScale);
    paint_chart_wheel(painter, state_, inputs_, window_, glyphs_);
}

}  // namespace horalun
