// The report of the chart on screen, for the client to take home: a title block, the wheel, the
// positions, cusps and elements; the aspect lines, an aspect grid and the planet values; the
// second chart when it is on; then the meanings of the occupied degrees. Drawn with real text
// on any paged device: a PDF file or a printer.
#pragma once

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QString>
#include <optional>

#include "core/chart_calculation.h"
#include "predict/transit_timeline.h"
#include "ui/chart_wheel.h"
#include "ui/glyph_cache.h"

namespace horalun {

// The person whose birth a chart's inputs still hold, when one was handed over from the names.
const ChartPerson* person_of_chart(const ChartSession& session, bool second);

// The marks of the session's chart for pictures and reports: the title block's lines, the
// legend naming both charts, the second chart in its own colour.
WheelMarks chart_wheel_marks(const ChartSession& session);

// Paints the report of the session's last chart on `device` (its page size and margins as set)
// and returns the number of pages. The planet values are computed afresh; the chart on screen
// and the inputs stay as they were.
// With a timeline, its picture follows the planet values on a page of its own.
int paint_chart_report(QPagedPaintDevice& device, ChartSession& session, GlyphCache& glyphs,
                       const TransitTimeline* timeline = nullptr);

// Writes the report as a PDF file (A4 or Letter), replacing an existing file only by a complete
// report. nullopt on a failed write, else the number of pages.
std::optional<int> write_chart_report(const QString& path, ChartSession& session,
                                      GlyphCache& glyphs,
                                      QPageSize::PageSizeId page = QPageSize::A4,
                                      const TransitTimeline* timeline = nullptr);

}  // namespace horalun
