/*
 * Draws a transit timeline onto any QPainter and saves it as PNG, SVG or PDF. Each row shows a
 * body glyph, a label and a span coloured by its aspect. Layout computes every position at the
 * picture's natural pixel size from the timeline alone. Painter draws at those coordinates in a
 * fixed order: background, title, striped rows, month and year axis, bars with their exact-date
 * ticks, and the legend. paint_transit_timeline scales that natural picture uniformly into a given
 * area. write_timeline_picture sizes the output device from timeline_picture_size and paints at
 * scale 1.
 */
#include "ui/timeline_picture.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/aspects.h"
#include "data/calendar.h"
#include "ui/qt_text.h"

namespace horalun {

namespace {

// The wheel's colours of the five aspects, in kTimelineAspects order.
constexpr std::array<QRgb, 5> kAspectRgb = {0xE56701, 0x00FFFF, 0xFF0000, 0x00FF00, 0x0000FF};

// Indexed by month − 1 in axis().
constexpr std::array<const char*, 12> kMonths = {"led", "úno", "bře", "dub", "kvě", "čvn",
                                                 "čvc", "srp", "zář", "říj", "lis", "pro"};

// Natural sizes in pixels.
constexpr double kMargin = 16;
constexpr double kTitleHeight = 30;
constexpr double kYearHeight = 18;
constexpr double kMonthHeight = 18;
constexpr double kRowHeight = 26;
constexpr double kLegendHeight = 40;
constexpr double kGlyphWidth = 22;
constexpr double kGap = 12;
constexpr double kMinPlotWidth = 1200;
// Minimum width of an average month of 30.44 days. Because the plot is at least 1200 px wide,
// spans up to about 1405 days (1200 × 30.44 / 26) keep the full 1200 px.
constexpr double kMinMonthWidth = 26;

QColor aspect_colour(int aspect) {
    for (size_t i = 0; i < kTimelineAspects.size(); ++i)
        if (kTimelineAspects[i] == aspect) return QColor::fromRgb(kAspectRgb[i]);
    // An aspect missing from kTimelineAspects is drawn grey.
    return Qt::gray;
}

// ♂ ♃ ♄ ♅ ♆ ♇: the transiting bodies stand in the order of their code points.
QString body_glyph(SearchPoint body) {
    // Depends on the SearchPoint values from mars to pluto being consecutive. The offset from mars
    // is added to U+2642, so the value right after mars gets U+2643. Anything outside that range
    // gets no glyph.
    if (body < SearchPoint::mars || body > SearchPoint::pluto) return {};
    return QString(QChar(0x2642 + (int(body) - int(SearchPoint::mars))));
}

QFont font(double pixels, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(pixels));
    f.setBold(bold);
    return f;
}

// Where everything lies at the picture's own size.
struct Layout {
    explicit Layout(const TransitTimeline& t) : timeline(t) {
        const QFontMetricsF metrics(font(12));
        // The label column is at least as wide as this sample at 12 px, and is then widened to the
        // longest bar label so every label fits.
        double widest = metrics.horizontalAdvance(QStringLiteral("Neptun kvadratura Ascendent"));
        for (const TransitBar& b : t.bars)
            widest = std::max(widest, metrics.horizontalAdvance(q(b.label())));
        labelWidth = kGlyphWidth + std::ceil(widest);
        plotLeft = kMargin + labelWidth + kGap;
        // At least one day, so x() does not divide by zero even when toDay is not after fromDay.
        days = std::max(1, t.toDay - t.fromDay);
        // For example, 730 days give 730 × 26 / 30.44 ≈ 624, which is below the minimum, so the
        // plot is 1200 px. 3650 days give ceil(3117.6) = 3118 px.
        plotWidth = std::max(kMinPlotWidth, std::ceil(days * kMinMonthWidth / 30.44));
        yearTop = kMargin + kTitleHeight;
        rowsTop = yearTop + kYearHeight + kMonthHeight;
        // An empty timeline still reserves one row, where rows() writes the empty text.
        rows = std::max<size_t>(1, t.bars.size());
        legendTop = rowsTop + double(rows) * kRowHeight + 8;
        size = QSize(int(plotLeft + plotWidth + kMargin),
                     int(std::ceil(legendTop + kLegendHeight + kMargin)));
    }
    // The x of a moment of Universal Time (the axis runs on the standard clock).
    double x(double ut) const {
        return plotLeft +
               std::clamp(ut + 1.0 / 24 - timeline.fromDay, 0.0, double(days)) * plotWidth / days;
    }
    // Subtracts the hour that x() adds back, so xDay(fromDay) is exactly plotLeft and xDay(toDay)
    // is the right edge.
    double xDay(int serialDay) const { return x(serialDay - 1.0 / 24); }

    const TransitTimeline& timeline;
    double labelWidth = 0, plotLeft = 0, plotWidth = 0, yearTop = 0, rowsTop = 0, legendTop = 0;
    int days = 1;
    size_t rows = 1;
    QSize size;
};

class Painter {
  public:
    Painter(QPainter& p, const Layout& l, const TimelinePictureOptions& o)
        : p_(p), l_(l), o_(o), t_(l.timeline) {}

    void run() {
        // The background is painted first. The RGB32 image of write_timeline_picture starts with
        // undefined pixels, and stripes, lines and bars must lie on top of it.
        p_.fillRect(QRectF(QPointF(0, 0), QSizeF(l_.size)), Qt::white);
        title();
        rows();
        axis();
        bars();
        legend();
    }

  private:
    double plotRight() const { return l_.plotLeft + l_.plotWidth; }
    double rowsBottom() const { return l_.rowsTop + double(l_.rows) * kRowHeight; }

    void title() {
        if (o_.title.isEmpty()) return;
        p_.setFont(font(15, true));
        p_.setPen(Qt::black);
        // The title box spans the full width minus both margins and is 6 px shorter than the title
        // band.
        p_.drawText(QRectF(kMargin, kMargin, l_.size.width() - 2 * kMargin, kTitleHeight - 6),
                    Qt::AlignLeft | Qt::AlignVCenter, o_.title);
    }

    void rows() {
        // Every odd row gets a light stripe running from the left margin across both the label
        // column and the plot.
        for (size_t i = 0; i < l_.rows; ++i)
            if (i % 2 == 1)
                p_.fillRect(QRectF(kMargin, l_.rowsTop + double(i) * kRowHeight,
                                   plotRight() - kMargin, kRowHeight),
                            QColor(0xF2, 0xF2, 0xF2));
        if (t_.bars.empty()) {
            p_.setFont(font(12));
            p_.setPen(QColor(0x55, 0x55, 0x55));
            p_.drawText(QRectF(l_.plotLeft, l_.rowsTop, l_.plotWidth, kRowHeight), Qt::AlignCenter,
                        q(kTimelineEmptyText));
        }
    }

    // Months with their lines, years above them; a year's first line is darker.
    void axis() {
        int y = 0, m = 0, d = 0;
        ymd_from_serial(t_.fromDay, y, m, d);
        const QFontMetricsF monthMetrics(font(11));
        // Starts at the first day of fromDay's month, which may lie before fromDay. That partial
        // month gets no line, but its name is centred over the visible part because x0 is clamped
        // to fromDay.
        for (int start = serial_from_ymd(y, m, 1); start < t_.toDay;) {
            int ny = y, nm = m + 1;
            if (nm > 12) {
                nm = 1;
                ++ny;
            }
            const int next = serial_from_ymd(ny, nm, 1);
            const double x0 = l_.xDay(std::max(start, t_.fromDay)), x1 = l_.xDay(next);
            if (start >= t_.fromDay) {
                p_.setPen(QPen(m == 1 ? QColor(0x80, 0x80, 0x80) : QColor(0xD0, 0xD0, 0xD0), 1));
                // January lines are darker and start at yearTop, so they cross the year band. The
                // lines of other months start below it.
                p_.drawLine(QPointF(x0, l_.yearTop + (m == 1 ? 0 : kYearHeight)),
                            QPointF(x0, rowsBottom()));
            }
            const QString name = QString::fromUtf8(kMonths[size_t(m - 1)]);
            // A name is drawn only when it fits with 2 px to spare. On long spans, narrow months
            // keep their lines but lose their names.
            if (monthMetrics.horizontalAdvance(name) + 2 <= x1 - x0) {
                p_.setFont(font(11));
                p_.setPen(QColor(0x30, 0x30, 0x30));
                p_.drawText(QRectF(x0, l_.yearTop + kYearHeight, x1 - x0, kMonthHeight),
                            Qt::AlignCenter, name);
            }
            start = next;
            y = ny;
            m = nm;
        }
        // Reads the start year again, because the month loop has advanced y.
        ymd_from_serial(t_.fromDay, y, m, d);
        const QFontMetricsF yearMetrics(font(12, true));
        for (int year = y; serial_from_ymd(year, 1, 1) < t_.toDay; ++year) {
            const double x0 = l_.xDay(std::max(serial_from_ymd(year, 1, 1), t_.fromDay));
            const double x1 = l_.xDay(std::min(serial_from_ymd(year + 1, 1, 1), t_.toDay));
            const QString text = QString::number(year);
            // Each year's band is clipped to the span. A year whose visible part is narrower than
            // its number plus 4 px gets no label, as with a span that starts in late December.
            if (yearMetrics.horizontalAdvance(text) + 4 > x1 - x0) continue;
            p_.setFont(font(12, true));
            p_.setPen(Qt::black);
            p_.drawText(QRectF(x0, l_.yearTop, x1 - x0, kYearHeight), Qt::AlignCenter, text);
        }
        p_.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p_.drawLine(QPointF(l_.plotLeft, rowsBottom()), QPointF(plotRight(), rowsBottom()));
        p_.drawLine(QPointF(l_.plotLeft, l_.rowsTop), QPointF(plotRight(), l_.rowsTop));
    }

    void bars() {
        const QFontMetricsF tickMetrics(font(10));
        for (size_t i = 0; i < t_.bars.size(); ++i) {
            const TransitBar& b = t_.bars[i];
            const double top = l_.rowsTop + double(i) * kRowHeight;
            p_.setFont(font(14));
            p_.setPen(Qt::black);
            p_.drawText(QRectF(kMargin, top, kGlyphWidth, kRowHeight), Qt::AlignCenter,
                        body_glyph(b.transit));
            p_.setFont(font(12));
            p_.drawText(QRectF(kMargin + kGlyphWidth, top, l_.labelWidth, kRowHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, q(b.label()));

            const QColor colour = aspect_colour(b.aspect);
            // At least 1 px wide, so a bar whose start and end map to the same x still shows.
            const double x0 = l_.x(b.start.ut), x1 = std::max(l_.x(b.end.ut), x0 + 1);
            // The bar runs from 13 to 23 px below the row top. The top 12 px are left for the
            // exact-date text.
            const QRectF bar(x0, top + 13, x1 - x0, 10);
            p_.fillRect(bar, colour);
            p_.setPen(QPen(colour.darker(170), 1));
            p_.drawLine(bar.topLeft(), bar.topRight());
            p_.drawLine(bar.bottomLeft(), bar.bottomRight());
            // A clipped end runs out of the span: an arrowhead instead of the closing edge.
            p_.setBrush(QColor(0x40, 0x40, 0x40));
            const double mid = bar.center().y();
            if (b.startClipped)
                p_.drawPolygon(QPolygonF(
                    {QPointF(x0, mid), QPointF(x0 + 6, mid - 5), QPointF(x0 + 6, mid + 5)}));
            else
                p_.drawLine(bar.topLeft(), bar.bottomLeft());
            if (b.endClipped)
                p_.drawPolygon(QPolygonF(
                    {QPointF(x1, mid), QPointF(x1 - 6, mid - 5), QPointF(x1 - 6, mid + 5)}));
            else
                p_.drawLine(bar.topRight(), bar.bottomRight());
            // Cleared so that later shapes are not filled. The legend's drawRect outlines a box
            // that is already filled.
            p_.setBrush(Qt::NoBrush);

            for (const TimelineMoment& m : b.exact) {
                const double x = l_.x(m.ut);
                p_.setPen(QPen(Qt::black, 2));
                // The tick runs from 11 to 25 px, past both edges of the bar.
                p_.drawLine(QPointF(x, top + 11), QPointF(x, top + 25));
                const QString text = exact_text(m);
                const double w = tickMetrics.horizontalAdvance(text) + 2;
                // Centred on the tick, but kept inside the plot, so a date near either edge moves
                // inward instead of running into the label column.
                const double left = std::clamp(x - w / 2, l_.plotLeft, plotRight() - w);
                p_.setFont(font(10));
                p_.setPen(QColor(0x20, 0x20, 0x20));
                p_.drawText(QRectF(left, top, w, 12), Qt::AlignCenter, text);
            }
        }
    }

    // "12.3."
    QString exact_text(const TimelineMoment& m) const {
        int y = 0, mo = 0, d = 0;
        ymd_from_serial(m.serialDay, y, mo, d);
        const QChar s = QChar::fromLatin1(o_.dateSeparator);
        // The year is left out: 12 March with '.' as the separator gives "12.3.".
        return QString::number(d) + s + QString::number(mo) + s;
    }

    void legend() {
        double x = l_.plotLeft;
        const double y = l_.legendTop + 12;
        const QFontMetricsF metrics(font(11));
        p_.setFont(font(11));
        for (const int aspect : kTimelineAspects) {
            const QColor c = aspect_colour(aspect);
            const QRectF box(x, y, 22, 10);
            p_.fillRect(box, c);
            p_.setPen(QPen(c.darker(170), 1));
            p_.drawRect(box);
            const QString name = q(major_aspect_name(aspect));
            p_.setPen(Qt::black);
            p_.drawText(QPointF(x + 28, y + 10), name);
            // Each entry takes the 22 px box, a 6 px gap, its name and 18 px of space before the
            // next one.
            x += 28 + metrics.horizontalAdvance(name) + 18;
        }
        p_.setPen(QPen(Qt::black, 2));
        p_.drawLine(QPointF(x + 4, y - 3), QPointF(x + 4, y + 12));
        const QString exact = QStringLiteral("přesný aspekt (den a měsíc)");
        p_.setPen(Qt::black);
        p_.drawText(QPointF(x + 12, y + 10), exact);
        x += 12 + metrics.horizontalAdvance(exact) + 18;
        p_.setBrush(QColor(0x40, 0x40, 0x40));
        p_.setPen(Qt::NoPen);
        // The same right-pointing arrowhead that ends a clipped bar.
        p_.drawPolygon(
            QPolygonF({QPointF(x + 8, y + 5), QPointF(x + 2, y), QPointF(x + 2, y + 10)}));
        p_.setBrush(Qt::NoBrush);
        p_.setPen(Qt::black);
        p_.drawText(QPointF(x + 14, y + 10), QStringLiteral("pokračuje mimo zadané období"));
    }

    QPainter& p_;
    const Layout& l_;
    const TimelinePictureOptions& o_;
    const TransitTimeline& t_;
};

}  // namespace

QSize timeline_picture_size(const TransitTimeline& timeline) {
    // Builds a whole Layout, font metrics included, just to get the size.
    return Layout(timeline).size;
}

void paint_transit_timeline(QPainter& painter, const QRectF& area, const TransitTimeline& timeline,
                            const TimelinePictureOptions& options) {
    const Layout layout(timeline);
    // An empty area or picture would give a scale of zero or infinity.
    if (area.isEmpty() || layout.size.isEmpty()) return;
    const double scale =
        std::min(area.width() / layout.size.width(), area.height() / layout.size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Intersects with any clip the caller already set. save() and restore() undo the clip, the
    // transform and the hints.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    Painter(painter, layout, options).run();
    painter.restore();
}

bool write_timeline_picture(const QString& path, const TransitTimeline& timeline,
                            const TimelinePictureOptions& options, QString* error) {
    const auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is compared in lower case, so "chart.PNG" is accepted. Any other suffix fails
    // before a file is opened.
    if (suffix != u"png" && suffix != u"svg" && suffix != u"pdf")
        return fail(QStringLiteral("Obrázek časové osy lze uložit jen jako PNG, SVG nebo PDF."));
    const QSize size = timeline_picture_size(timeline);
    // The size is checked before a file is opened or a large image is allocated.
    if (size.width() > kTimelinePictureMaxSide || size.height() > kTimelinePictureMaxSide)
        return fail(QStringLiteral("Časová osa je na obrázek příliš velká (%1 × %2 bodů); zvolte "
                                   "kratší období, menší orbis nebo ji vypočítejte bez Marsu.")
                        .arg(size.width())
                        .arg(size.height()));
    const QString failed =
        QStringLiteral("Obrázek časové osy se nepodařilo uložit do souboru %1.").arg(path);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    // An existing file is replaced only by a complete picture.
    QSaveFile file(path);
    // Every return through fail before commit() leaves the target file as it was, because
    // QSaveFile is never committed on that path.
    if (!file.open(QIODevice::WriteOnly)) return fail(failed);
    if (suffix == u"png") {
        QImage image(size, QImage::Format_RGB32);
        // A null image means the allocation failed, which can happen for large sizes.
        if (image.isNull()) return fail(failed);
        QPainter painter(&image);
        paint_transit_timeline(painter, area, timeline, options);
        painter.end();
        if (!image.save(&file, "PNG")) return fail(failed);
    } else if (suffix == u"svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(area);
        // With the size and viewBox both equal to the area and a resolution of 96, one picture
        // pixel is one SVG unit.
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("Časová osa tranzitů"));
        QPainter painter;
        if (!painter.begin(&svg)) return fail(failed);
        paint_transit_timeline(painter, area, timeline, options);
        painter.end();
    } else {
        QPdfWriter pdf(&file);
        pdf.setResolution(96);
        pdf.setTitle(QStringLiteral("Časová osa tranzitů"));
        pdf.setCreator(QStringLiteral("Horalun"));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The page is given in points, pixels × 72 / 96, so a 1200 px wide picture becomes a 900
        // pt page. At resolution 96 that is again 1200 device pixels, so the area is painted at
        // scale 1.
        pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point,
                                  QStringLiteral("Časová osa"), QPageSize::ExactMatch));
        QPainter painter;
        if (!painter.begin(&pdf)) return fail(failed);
        paint_transit_timeline(painter, area, timeline, options);
        painter.end();
    }
    // The SVG and PDF paths report no write errors of their own. This check of the file's error
    // state catches them, and commit() replaces the target only when it passes.
    if (file.error() != QFileDevice::NoError || !file.commit()) return fail(failed);
    return true;
}

}  // namespace horalun
