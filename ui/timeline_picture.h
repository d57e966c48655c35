// The transit timeline as a picture: months along the time axis, one labelled row per bar in the
// colour of its aspect, the exact passages ticked and dated. Drawn into any painter rectangle
// (a window, a report page) and written as PNG, SVG or PDF.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include "predict/transit_timeline.h"

class QPainter;

namespace horalun {

struct TimelinePictureOptions {
    QString title;  // the line over the picture; none when empty
    char dateSeparator = '.';
};

// The picture's own size in pixels (96 per inch): its width grows with the span, its height
// with the number of bars.
QSize timeline_picture_size(const TransitTimeline& timeline);

// Draws the picture into `area`, scaled evenly to fit it, from its top left corner; the rest of
// the area is left as it was.
void paint_transit_timeline(QPainter& painter, const QRectF& area, const TransitTimeline& timeline,
                            const TimelinePictureOptions& options = {});

// The largest side a written picture may have, in pixels.
inline constexpr int kTimelinePictureMaxSide = 16000;

// Writes the picture at its own size as PNG, SVG or PDF, chosen by the file's suffix. An
// existing file is replaced only by a complete picture. false with a Czech message in `error`
// when the suffix is none of the three, the picture is too large or the file cannot be written.
bool write_timeline_picture(const QString& path, const TransitTimeline& timeline,
                            const TimelinePictureOptions& options, QString* error = nullptr);

}  // namespace horalun
