// A fast PNG writer for the large wheel pictures: zlib's run-length strategy at level 1 after
// the "up" filter packs the wheel's flat colours well at a fraction of the default's time.
#pragma once

#include <QIODevice>
#include <QImage>

namespace horalun {

// Writes `image` (any format; written as 8-bit RGB) to `out`. False on a failed write.
bool write_png(const QImage& image, QIODevice& out);

}  // namespace horalun
