/*
 * Loads bitmap glyphs from one folder and makes the colour of each bitmap's bottom-left pixel
 * transparent. For each file it also keeps derived copies: scaled squares keyed by size and ink
 * mode, and tinted ones keyed by colour as well. On every call, pixmap() checks the file's size
 * and modification time and drops all derived copies of a file that changed. Because sized() and
 * tinted() call down through it, they never return a copy made from an older bitmap. Enlargements
 * come from the renderer when one is set; otherwise the bitmap itself is scaled.
 */
#include "ui/glyph_cache.h"

#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace horalun {

namespace {

// The bottom-left pixel's colour is the transparent colour.
QImage keyed(QImage image) {
    // The key is read before the format change, from the image as loaded. Only the RGB part is
    // compared, so alpha plays no part in the match, and matching pixels become fully transparent
    // black.
    const QRgb key = image.pixel(0, image.height() - 1);
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[x] = 0;
    }
    return image;
}

// The smallest square about the ink's centre that holds all of it.
QRect ink_square(const QImage& image) {
    // The box starts inverted so that the first inked pixel sets all four edges; right stays −1
    // when no pixel has any alpha.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // An image with no ink at all uses its whole rectangle.
    if (right < 0) return image.rect();
    const int side = std::max(right - left, bottom - top) + 1;
    // Centres the square on the ink box. Example: ink at x 3..6 (4 wide) and y 2..9 (8 tall) gives
    // side 8, left (3+6+1−8)/2 = 1 and top (2+9+1−8)/2 = 2. The square can reach past the image
    // edges, and QImage::copy fills those parts with zero (transparent) pixels.
    return QRect((left + right + 1 - side) / 2, (top + bottom + 1 - side) / 2, side, side);
}

}  // namespace

GlyphCache::GlyphCache(QString folder) : folder_(std::move(folder)) {}

const QPixmap& GlyphCache::pixmap(const QString& file) {
    const QFileInfo info(QDir(folder_).filePath(file));
    Entry& e = entries_[file];
    // A missing file is recorded as a null time and size −1, the same values a fresh entry holds.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // The cached pixmap stands when size and time match. A missing file returns its cached null at
    // once, while an existing file whose last load gave a null pixmap is read again on each call.
    if (e.size == size && e.modified == modified && (size < 0 || !e.pixmap.isNull()))
        return e.pixmap;
    e.modified = modified;
    e.size = size;
    e.pixmap = QPixmap();
    // The scaled and tinted copies of the old bitmap are dropped with it.
    e.sized.clear();
    e.tinted.clear();
    const QImage image(info.filePath());
    if (image.isNull()) return e.pixmap;
    e.pixmap = QPixmap::fromImage(keyed(image));
    return e.pixmap;
}

const QPixmap& GlyphCache::sized(const QString& file, int pixels, bool ink) {
    const QPixmap& base = pixmap(file);
    Entry& e = entries_[file];
    // Example: 24 pixels gives key 49 with ink and 48 without, so the two modes never share a key.
    const int key = pixels * 2 + int(ink);
    if (auto it = e.sized.constFind(key); it != e.sized.constEnd()) return *it;
    QPixmap& out = e.sized[key];
    // A missing file or a size of zero or less caches a null pixmap, which is cleared with the
    // others when the file changes.
    if (base.isNull() || pixels <= 0) return out;
    const QImage bitmap = base.toImage().convertToFormat(QImage::Format_ARGB32);
    QRect source = ink ? ink_square(bitmap) : bitmap.rect();
    QImage image;
    // The renderer is asked only for enlargements, where the square must be larger than the part
    // of the bitmap it would come from.
    if (renderer_ && pixels > source.width()) {
        // Drawn at the size whose ink (or whole box) comes out at `pixels`.
        const int box = int(std::ceil(pixels * double(bitmap.width()) / source.width()));
        const QImage drawn = renderer_(file, box);
        if (!drawn.isNull()) {
            image = keyed(drawn);
            image = image.copy(ink ? ink_square(image) : image.rect());
        }
    }
    // Without a renderer, for sizes that are not larger, or when the drawing is null, the chosen
    // part of the bitmap is used.
    if (image.isNull()) image = bitmap.copy(source);
    if (image.width() != pixels || image.height() != pixels)
        image = image.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out = QPixmap::fromImage(image);
    return out;
}

const QPixmap& GlyphCache::tinted(const QString& file, int pixels, bool ink, std::uint32_t rgb) {
    const QPixmap& base = sized(file, pixels, ink);
    Entry& e = entries_[file];
    // rgb sits from bit 20 up, pixels in bits 1 to 19 and ink in bit 0.
    const qint64 key = (qint64(rgb) << 20) | (qint64(pixels) << 1) | qint64(ink);
    if (auto it = e.tinted.constFind(key); it != e.tinted.constEnd()) return *it;
    QPixmap& out = e.tinted[key];
    if (base.isNull()) return out;
    QImage image = base.toImage().convertToFormat(QImage::Format_ARGB32);
    // The ink's distance from white becomes the colour's coverage, the fullest ink opaque; a
    // white ground stays clear.
    const auto ink_of = [](QRgb c) {
        // Example: an opaque (100, 150, 200) pixel has ink 255·(255−100)/255 = 155; white and
        // fully transparent pixels have 0.
        return qAlpha(c) * (255 - std::min({qRed(c), qGreen(c), qBlue(c)})) / 255;
    };
    // Starting at 1 keeps the division below from dividing by zero when nothing is inked.
    int fullest = 1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) fullest = std::max(fullest, ink_of(line[x]));
    }
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Every pixel takes the colour, with alpha ink·255/fullest. Example: with fullest 155, ink
        // 155 becomes 255 and ink 77 becomes 126.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF),
                            ink_of(line[x]) * 255 / fullest);
    }
    out = QPixmap::fromImage(image);
    return out;
}

}  // namespace horalun
