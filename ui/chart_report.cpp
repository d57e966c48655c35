/*
 * Paints a multi-page chart report on any QPagedPaintDevice and saves it as a PDF. Pages keeps a
 * running vertical position in points and starts a new page when the next block will not fit. Each
 * section function draws at that position and moves it down, in a fixed order: title, wheel and
 * positions, houses and elements; then the second chart; the aspect list, the aspect grid and the
 * planet values; an optional timeline page; and the degree meanings. paint_chart_report copies the
 * session's state, panels and inputs before the sections and puts them back after the values
 * section, which recomputes them. chart_wheel_marks and person_of_chart are also used outside the
 * report, to label the wheel.
 */
#include "ui/chart_report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <vector>

#include "core/arabic_parts.h"
#include "core/house_systems.h"
#include "core/wheel_geometry.h"
#include "core/zodiac.h"
#include "predict/point_values.h"
#include "ui/chart_wheel.h"
#include "ui/timeline_picture.h"

namespace horalun {

namespace {

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Sizes are in points: the painter is scaled so that one unit is 1/72 inch on every device.
QFont report_font(int points, bool bold = false, bool mono = false) {
    QFont font(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    // The pixel size is set from the point count, because the painter is scaled so that one unit
    // is one point.
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

// The pages of one report: a running position on the page and a new page when the next block
// does not fit.
class Pages {
  public:
    Pages(QPagedPaintDevice& device, QPainter& painter, QRectF area)
        : device_(device), painter_(painter), area_(area), y_(area.top()) {}

    QPainter& painter() { return painter_; }
    const QRectF& area() const { return area_; }
    double y() const { return y_; }
    void move_to(double y) { y_ = y; }
    void skip(double points) { y_ += points; }
    // The first page counts as one because the device starts with a page already open. The count
    // therefore equals the number of pages painted.
    int count() const { return pages_; }

    void new_page() {
        device_.newPage();
        ++pages_;
        y_ = area_.top();
    }
    // Starts a new page unless `height` points still fit on this one.
    void need(double height) {
        // The y_ > top test stops an empty page from being followed by another when a block is
        // taller than the whole page. Such a block is then drawn from the top and runs past the
        // bottom.
        if (y_ + height > area_.bottom() && y_ > area_.top()) new_page();
    }

    // One line of text at x (points from the left margin); returns its height.
    double text(const QString& text, const QFont& font, double x = 0, bool advance = true) {
        const QFontMetricsF fm(font);
        need(fm.height());
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        // The baseline is placed at y_ plus the ascent, so the top of the text sits on the running
        // position.
        painter_.drawText(QPointF(area_.left() + x, y_ + fm.ascent()), text);
        // With advance false the position stays put, so a second text can share the line, as
        // position_rows does with name and value.
        if (advance) y_ += fm.height();
        return fm.height();
    }

    // A paragraph wrapped to the width from x, split across pages by lines.
    void paragraph(const QString& text, const QFont& font, double x = 0) {
        const QFontMetricsF fm(font);
        const double width = area_.width() - x;
        // Only blanks split words, and SkipEmptyParts merges runs of blanks. Line breaks inside
        // the text stay inside the words.
        QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString& w : words) {
            const QString tried = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            // A single word wider than the width still gets a line of its own, because an empty
            // line always takes the next word.
            if (!line.isEmpty() && fm.horizontalAdvance(tried) > width) {
                this->text(line, font, x);
                line = w;
            } else {
                line = tried;
            }
        }
        if (!line.isEmpty()) this->text(line, font, x);
    }

    void heading(const QString& title) {
        // The 40 points reserved exceed the heading's own height, so a heading is not left at the
        // foot of a page with nothing under it.
        need(40);
        skip(6);
        text(title, report_font(13, true));
        painter_.setPen(QPen(Qt::darkGray, 0.6));
        // The rule is drawn one point below the title line, and a 5-point gap follows before the
        // next block.
        painter_.drawLine(QPointF(area_.left(), y_ + 1), QPointF(area_.right(), y_ + 1));
        skip(5);
    }

  private:
    QPagedPaintDevice& device_;
    QPainter& painter_;
    QRectF area_;
    double y_;
    int pages_ = 1;
};

// "24.4.1966 9:03 (letní čas)", or the clock's own label when a zone or mean time read it.
QString clock_text(const MainInputs& in, bool second, const ClockUse* clock) {
    const InputField date = second ? InputField::TransitDate : InputField::NatalDate;
    const InputField time = second ? InputField::TransitTime : InputField::NatalTime;
    QString t = q(in.text(date)) + QLatin1Char(' ') + q(in.text(time));
    // A zone or mean-time label takes precedence over the boxes. Otherwise the summer box is
    // checked, then the winter box, and with neither checked the text says central European time.
    if (clock && (!clock->zone.empty() || clock->meanTime))
        return t + QStringLiteral(" (") + q(clock->label()) + QLatin1Char(')');
    if (in.box(second ? Box::TransitSummer : Box::NatalSummer))
        return t + QStringLiteral(" (letní čas)");
    if (in.box(second ? Box::TransitWinter : Box::NatalWinter))
        return t + QStringLiteral(" (zimní čas)");
    return t + QStringLiteral(" (středoevropský čas)");
}

QString place_text(const MainInputs& in, bool second, const ChartPerson* person) {
    const QString coordinates = q(in.text(second ? InputField::TransitLon : InputField::NatalLon)) +
                                QLatin1Char(' ') +
                                q(in.text(second ? InputField::TransitLat : InputField::NatalLat));
    // The town is prefixed only when person_of_chart found a person whose town is not empty.
    if (person && !person->town.empty())
        return q(person->town) + QStringLiteral(", ") + coordinates;
    return coordinates;
}

// The points of the position table, in the panel's order.
std::vector<PointKey> shown_points(const ChartSession& s) {
    std::vector<PointKey> keys;
    // The south node is listed only when its box is checked. The fortune point is appended last
    // when its box is checked.
    for (PointKey key : kBodyOrder)
        if (key != PointKey::j_uzel || s.inputs.box(Box::SouthNode)) keys.push_back(key);
    if (s.inputs.box(Box::Fortune)) keys.push_back(PointKey::stesti);
    return keys;
}

// A table of positions: name, position, sign; `at` gives the longitude and retrograde mark.
void position_rows(Pages& pages, double x, const std::vector<std::pair<QString, QString>>& rows) {
    const QFont font = report_font(10);
    for (const auto& [name, value] : rows) {
        // The name is drawn without advancing. The value, drawn 78 points further right, moves
        // down one line, so each row takes one 10-point line.
        pages.text(name, font, x, false);
        pages.text(value, font, x + 78);
    }
}

// The aspect symbol of a line's aspect name.
QString aspect_symbol(std::string_view aspect) {
    // The symbols the report's font holds; the minor aspects by letters.
    static const std::pair<std::string_view, const char*> kSymbols[] = {
        {"konjunkce", "☌"}, {"sextil", "✶"},      {"kvadratura", "□"}, {"trigon", "△"},
        {"opozice", "☍"},   {"polosextil", "PS"}, {"polokvadr", "PK"}, {"kvintil", "Q"},
        {"seskvikv", "SK"}, {"bikvintil", "BQ"},  {"kvinkunx", "KX"}};
    std::string_view name = aspect;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    // A prefix matches when the name equals it or has exactly one more character. For example,
    // "kvintil" matches names of 7 or 8 characters that begin with it.
    for (const auto& [prefix, symbol] : kSymbols)
        if (name.substr(0, prefix.size()) == prefix && name.size() - prefix.size() <= 1)
            return QString::fromUtf8(symbol);
    // Any other aspect name is shown by its first two bytes, read as UTF-8.
    return QString::fromUtf8(name.data(), qsizetype(std::min<size_t>(name.size(), 2)));
}

QString short_name(PointKey key) {
    QString name = q(degree_meaning_name(key));
    // Four characters of the name label each row and column of the aspect grid.
    return name.left(4);
}

// The grid of the body aspects: a triangle of the natal chart alone, or the second chart's
// bodies (rows) against the natal ones (columns).
void aspect_grid(Pages& pages, const ChartSession& s) {
    std::vector<PointKey> bodies;
    for (PointKey key : kBodyOrder)
        if (key != PointKey::j_uzel || s.inputs.box(Box::SouthNode)) bodies.push_back(key);
    const bool second = s.state.transitMode;
    // The keys are (row, column) positions in `bodies`, filled from the aspect lines and looked up
    // while drawing.
    std::map<std::pair<int, int>, QString> cell;  // (row, column) by body index
    const auto index = [&](PointKey key) {
        const auto it = std::find(bodies.begin(), bodies.end(), key);
        return it == bodies.end() ? -1 : int(it - bodies.begin());
    };
    for (const AspectLine& line : s.aspectLines) {
        int a = index(line.first), b = index(line.second);
        // Lines that involve a point missing from `bodies` are skipped, for example the south node
        // when its box is off.
        if (a < 0 || b < 0) continue;
        if (second) {
            const LineSides sides = second_chart_sides(line);
            // A line whose two sides compare equal is left out. For the others, a and b are
            // swapped as needed so that the cell key is (second-chart body, natal body).
            if (sides.first == sides.second) continue;
            if (sides.first) std::swap(a, b);  // rows are the second chart's
            cell[{b, a}] = aspect_symbol(line.aspect);
        } else {
            // In a single chart the larger index is the row, so each pair lands in one cell below
            // the diagonal, whichever order the line names the two points in.
            cell[{std::max(a, b), std::min(a, b)}] = aspect_symbol(line.aspect);
        }
    }
    const int n = int(bodies.size());
    // A cell is at most 26 points square and smaller when n + 1 cells would not fit in the width
    // less 40. For example, 11 bodies and a width of 510 give 470 / 12 ≈ 39, so the side stays at
    // 26.
    const double side = std::min(26.0, (pages.area().width() - 40) / (n + 1));
    // Space for the whole grid is reserved first, so the grid is never split across pages.
    pages.need(side * (n + 1) + 10);
    QPainter& p = pages.painter();
    const double left = pages.area().left(), top = pages.y();
    const QFont label = report_font(7), symbol = report_font(11);
    p.setPen(QPen(Qt::gray, 0.5));
    for (int r = 0; r < n; ++r) {
        // Row r of a single chart has r cells, those below the diagonal. A combined chart has a
        // full square of n cells per row.
        const int columns = second ? n : r;
        p.setPen(Qt::black);
        p.setFont(label);
        p.drawText(QRectF(left, top + side * (r + 1), side, side), Qt::AlignCenter,
                   short_name(bodies[size_t(r)]));
        for (int c = 0; c < columns; ++c) {
            const QRectF box(left + side * (c + 1), top + side * (r + 1), side, side);
            p.setPen(QPen(Qt::gray, 0.5));
            p.drawRect(box);
            if (auto it = cell.find({r, c}); it != cell.end()) {
                p.setPen(Qt::black);
                p.setFont(symbol);
                p.drawText(box, Qt::AlignCenter, it->second);
            }
        }
    }
    p.setFont(label);
    p.setPen(Qt::black);
    // A single chart needs only n - 1 column labels, since no cell lies below the last body's
    // diagonal position.
    for (int c = 0; c < (second ? n : n - 1); ++c)
        p.drawText(QRectF(left + side * (c + 1), top, side, side), Qt::AlignCenter,
                   short_name(bodies[size_t(c)]));
    pages.move_to(top + side * (n + 1) + 8);
}

// The title block's lines: the name (or "Horoskop"), what a combined chart is, the clock, the
// place and the house system.
QStringList title_lines(const ChartSession& s) {
    const ChartPerson* person = person_of_chart(s, false);
    // The name falls back to "Horoskop" whenever person_of_chart returns no person.
    QStringList lines{person ? q(person->name) : QStringLiteral("Horoskop")};
    if (!s.shownCaption.empty()) lines << q(s.shownCaption);
    lines << QStringLiteral("Datum a čas: ") + clock_text(s.inputs, false, &s.natalClock)
          << QStringLiteral("Místo: ") + place_text(s.inputs, false, person)
          << QStringLiteral("Systém domů: ") +
                 q(house_system_info(s.state.houseSystem).caption).remove(QLatin1Char('&'));
    return lines;
}

void title_block(Pages& pages, const ChartSession& s) {
    const QStringList lines = title_lines(s);
    for (qsizetype i = 0; i < lines.size(); ++i)
        pages.text(lines[i], i == 0 ? report_font(18, true) : report_font(10));
    pages.skip(6);
}

void first_page(Pages& pages, ChartSession& s, GlyphCache& glyphs) {
    title_block(pages, s);
    // The wheel at twice the window's pixels, beside the positions.
    const double wheelWidth = pages.area().width() * 0.58;
    // The wheel keeps the window's aspect ratio at 58 % of the printable width.
    const double wheelHeight = wheelWidth * kWheelHeight / kWheelWidth;
    // The wheel is painted into an image twice the window's size, with the painter scaled by 2.
    // The window's wheel code draws in its own coordinates, and the image gets double the
    // resolution.
    QImage wheel(kWheelWidth * 2, kWheelHeight * 2, QImage::Format_RGB32);
    {
        QPainter wp(&wheel);
        wp.setRenderHint(QPainter::SmoothPixmapTransform);
        wp.scale(2, 2);
        WheelMarks marks = chart_wheel_marks(s);
        marks.title.clear();  // the page has its own title block
        paint_chart_wheel(wp, s.state, s.inputs, s.window, glyphs, marks);
    }
    const double top = pages.y();
    pages.painter().drawImage(QRectF(pages.area().left(), top, wheelWidth, wheelHeight), wheel);

    // The positions column starts 14 points to the right of the wheel, at the wheel's top.
    const double x = wheelWidth + 14;
    pages.text(QStringLiteral("Polohy"), report_font(11, true), x);
    std::vector<std::pair<QString, QString>> rows;
    for (PointKey key : shown_points(s)) {
        const PanelRow& r = s.panels.positions[key];
        rows.push_back({q(degree_meaning_name(key)), q(r.position) + QLatin1Char(' ') + q(r.sign)});
    }
    // The Arabic part row is added only for parts 1 to 15, using the natal longitude of that
    // part's point.
    if (s.state.arabicPart >= 1 && s.state.arabicPart <= 15) {
        const PointKey key = arabic_part_key(s.state.arabicPart);
        const SignPosition p = sign_position(s.state.natalLon[key]);
        rows.push_back(
            {q(degree_meaning_name(key)), q(p.text()) + QLatin1Char(' ') + q(p.signName())});
    }
    position_rows(pages, x, rows);
    pages.skip(6);
    pages.text(QStringLiteral("Zrození: ") + q(s.panels.dayNight), report_font(10, true), x);

    // The houses start below whichever is lower, the wheel or the positions column.
    pages.move_to(std::max(pages.y(), top + wheelHeight) + 8);
    const double columnTop = pages.y();
    pages.text(QStringLiteral("Domy"), report_font(11, true));
    // Index 0 is empty so that a house number indexes the array directly. Houses 1, 4, 7 and 10
    // are listed under their angle names.
    static const char* kHouseNames[] = {"",       "ASC",     "2. dům", "3. dům", "IC",
                                        "5. dům", "6. dům",  "DESC",   "8. dům", "9. dům",
                                        "MC",     "11. dům", "12. dům"};
    rows.clear();
    for (int h = 1; h <= 12; ++h)
        rows.push_back({QString::fromUtf8(kHouseNames[h]), q(s.panels.houses[size_t(h)].position) +
                                                               QLatin1Char(' ') +
                                                               q(s.panels.houses[size_t(h)].sign)});
    // For each angle whose houseCusp differs from cusp, an extra row gives the houseCusp position
    // under the house's number.
    for (int h : {1, 4, 7, 10})
        if (s.state.houseCusp[size_t(h)] != s.state.cusp[size_t(h)]) {
            const SignPosition p = sign_position(s.state.houseCusp[size_t(h)]);
            rows.push_back({QString::number(h) + QStringLiteral(". dům"),
                            q(p.text()) + QLatin1Char(' ') + q(p.signName())});
        }
    position_rows(pages, 0, rows);
    const double housesEnd = pages.y();

    // The elements column is drawn from the same top as the houses, at half the width. The
    // position then moves below the longer of the two columns.
    pages.move_to(columnTop);
    const double ex = pages.area().width() * 0.5;
    pages.text(QStringLiteral("Živly a kvality"), report_font(11, true), ex);
    rows.clear();
    for (size_t i = 0; i < kElementCaptions.size(); ++i)
        rows.push_back({q(kElementCaptions[i]), q(s.panels.elements[i])});
    position_rows(pages, ex, rows);
    pages.move_to(std::max(pages.y(), housesEnd));
}

void second_chart(Pages& pages, const ChartSession& s) {
    const bool partner = s.inputs.box(Box::Partner);
    const ChartPerson* person = person_of_chart(s, true);
    pages.heading(partner ? QStringLiteral("Partnerský horoskop") : QStringLiteral("Tranzity"));
    const QFont font = report_font(10);
    if (person) pages.text(q(person->name), report_font(10, true));
    pages.text(QStringLiteral("Datum a čas: ") +
                   clock_text(s.inputs, true, s.transitClock ? &*s.transitClock : nullptr),
               font);
    pages.text(QStringLiteral("Místo: ") + place_text(s.inputs, true, person), font);
    std::vector<std::pair<QString, QString>> rows;
    for (PointKey key : shown_points(s)) {
        const SignPosition p = sign_position(s.state.transitLon[key]);
        QString text = q(p.text());
        if (keeps_retrograde_mark(key) && s.state.retroTransit[key]) text += QStringLiteral(" R");
        rows.push_back({q(degree_meaning_name(key)), text + QLatin1Char(' ') + q(p.signName())});
    }
    const double top = pages.y();
    // The rows are split into two columns, and the left one takes the extra row when the count is
    // odd, for example 11 rows into 6 and 5.
    const size_t half = (rows.size() + 1) / 2;
    position_rows(pages, 0, {rows.begin(), rows.begin() + long(half)});
    const double end = pages.y();
    pages.move_to(top);
    position_rows(pages, pages.area().width() * 0.5, {rows.begin() + long(half), rows.end()});
    // Drawing continues below the longer of the two half-columns.
    pages.move_to(std::max(end, pages.y()));
}

void aspects_and_values(Pages& pages, ChartSession& s) {
    pages.heading(s.state.transitMode ? QStringLiteral("Aspekty mezi horoskopy")
                                      : QStringLiteral("Aspekty"));
    const QFont mono = report_font(9, false, true);
    if (s.aspectLines.empty()) pages.text(QStringLiteral("Žádné aspekty."), report_font(10));
    for (const AspectLine& line : s.aspectLines) pages.text(q(line.line), mono);
    pages.skip(8);
    aspect_grid(pages, s);

    // When the values computation reports failure, the planet-values section is left out and
    // nothing of it is drawn.
    const ValuesReport values = run_point_values(s);
    if (!values.ok) return;
    pages.heading(QStringLiteral("Hodnoty planet"));
    for (const std::string& line : values.lines()) pages.text(q(line), mono);
}

// The timeline's picture on a page of its own, as wide as the page allows.
void timeline_page(Pages& pages, const ChartSession& s, const TransitTimeline& timeline) {
    // The timeline always starts a page of its own, whatever room is left on the current one.
    pages.new_page();
    pages.heading(QStringLiteral("Časová osa tranzitů"));
    TimelinePictureOptions options;
    options.title = q(timeline_heading(
        timeline, s.inputs.text(InputField::NatalDate) + " " + s.inputs.text(InputField::NatalTime),
        s.format));
    options.dateSeparator = s.format.dateSeparator;
    const QSizeF size = timeline_picture_size(timeline);
    const QRectF& area = pages.area();
    // The height keeps the picture's width-to-height ratio at the full area width, but is cut to
    // the room left on the page. A zero width is treated as 1.
    const double height = std::min(area.bottom() - pages.y(),
                                   area.width() * size.height() / std::max(1.0, size.width()));
    paint_transit_timeline(pages.painter(), QRectF(area.left(), pages.y(), area.width(), height),
                           timeline, options);
    pages.move_to(pages.y() + height + 8);
}

void degree_meanings(Pages& pages, const ChartSession& s) {
    if (s.degreeMeanings.empty()) return;
    pages.heading(QStringLiteral("Významy stupňů"));
    const QFont bold = report_font(10, true), font = report_font(10);
    for (const DegreeMeaning& m : s.degreeMeanings) {
        // Thirty points are needed before each meaning, so its heading line does not end a page
        // without any of its text.
        pages.need(30);
        pages.text(q(m.name) + QStringLiteral(": ") + q(m.position) + QLatin1Char(' ') + q(m.sign),
                   bold);
        if (!m.meaning.empty()) pages.paragraph(q(m.meaning), font, 12);
        pages.skip(3);
    }
}

}  // namespace

WheelMarks chart_wheel_marks(const ChartSession& session) {
    WheelMarks marks;
    marks.title = title_lines(session);
    // A single chart needs only the title. The legend and the tint are for combined charts.
    if (!session.state.transitMode) return marks;
    marks.tintSecond = true;
    const ChartPerson* natal = person_of_chart(session, false);
    marks.legend << (natal ? q(natal->name) : QStringLiteral("Radix")) + QStringLiteral(": ") +
                        clock_text(session.inputs, false, &session.natalClock);
    // A solar-arc chart shows its caption as the second legend line instead of a second person.
    if (session.shown == ChartSession::Shown::SolarArc) {
        marks.legend << q(session.shownCaption);
        return marks;
    }
    const ChartPerson* second = person_of_chart(session, true);
    const QString kind =
        session.inputs.box(Box::Partner) ? QStringLiteral("Partner") : QStringLiteral("Tranzity");
    marks.legend << (second ? q(second->name) : kind) + QStringLiteral(": ") +
                        clock_text(session.inputs, true,
                                   session.transitClock ? &*session.transitClock : nullptr);
    return marks;
}

const ChartPerson* person_of_chart(const ChartSession& session, bool second) {
    const std::optional<ChartPerson>& p =
        second ? session.window.transitPerson : session.window.natalPerson;
    if (!p) return nullptr;
    const MainInputs& in = session.inputs;
    // A stored person counts only while the four input texts still equal the ones stored with it.
    // Once any of them is edited, the name is no longer shown.
    const bool same =
        in.text(second ? InputField::TransitDate : InputField::NatalDate) == p->date &&
        in.text(second ? InputField::TransitTime : InputField::NatalTime) == p->time &&
        in.text(second ? InputField::TransitLon : InputField::NatalLon) == p->lon &&
        in.text(second ? InputField::TransitLat : InputField::NatalLat) == p->lat;
    // The person is also dropped while the session shows anything other than the inputs
    // themselves.
    return same && session.shown == ChartSession::Shown::Inputs ? &*p : nullptr;
}

int paint_chart_report(QPagedPaintDevice& device, ChartSession& session, GlyphCache& glyphs,
                       const TransitTimeline* timeline) {
    QPainter painter;
    // A painter that cannot start on the device yields zero pages, which write_chart_report treats
    // as failure.
    if (!painter.begin(&device)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // One painter unit is a point; the page's printable area in points.
    const double scale = device.logicalDpiX() / 72.0;
    painter.scale(scale, scale);
    const QRectF page = device.pageLayout().paintRect(QPageLayout::Point);
    // The painter's origin is already at the corner of the margins, so the area starts at 0,0 and
    // has the size of the paint rectangle.
    const QRectF area(0, 0, page.width(), page.height());
    Pages pages(device, painter, area);

    // The planet values recompute silently; what the window shows is put back afterwards.
    const ChartState state = session.state;
    const ChartPanels panels = session.panels;
    const MainInputs::Values inputs = session.inputs.values();

    first_page(pages, session, glyphs);
    // The first page always ends here, whatever room is left on it.
    pages.new_page();
    if (session.state.transitMode) second_chart(pages, session);
    aspects_and_values(pages, session);
    // The copies are restored right after the values section, so the timeline and degree meanings
    // use the state the window shows.
    session.state = state;
    session.panels = panels;
    session.inputs.restore(inputs);
    if (timeline) timeline_page(pages, session, *timeline);
    degree_meanings(pages, session);
    painter.end();
    return pages.count();
}

std::optional<int> write_chart_report(const QString& path, ChartSession& session,
                                      GlyphCache& glyphs, QPageSize::PageSizeId page,
                                      const TransitTimeline* timeline) {
    QSaveFile file(path);
    // A file that cannot be opened for writing gives nullopt before anything is painted.
    if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
    int count = 0;
    {
        // The writer lives inside this block, so it is destroyed, and has finished writing into
        // the file, before commit is called below.
        QPdfWriter pdf(&file);
        // At 300 dpi and 15 mm margins on all sides, paint_chart_report scales its points by about
        // 4.17.
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(page), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        pdf.setTitle(QStringLiteral("Horoskop"));
        pdf.setCreator(QStringLiteral("Horalun"));
        count = paint_chart_report(pdf, session, glyphs, timeline);
    }
    // The new file replaces the old one only after a non-empty paint without a write error.
    // Otherwise the QSaveFile is destroyed uncommitted and the existing file stays as it was.
    if (count == 0 || file.error() != QFileDevice::NoError || !file.commit()) return std::nullopt;
    return count;
}

}  // namespace horalun
