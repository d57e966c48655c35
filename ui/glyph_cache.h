// Bitmaps of the program's folder, loaded once and kept in memory; a file that changed on disk
// is read again. Drawn transparently: the colour of the bottom-left pixel is the transparent one.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <functional>

namespace horalun {

class GlyphCache {
  public:
    explicit GlyphCache(QString folder = QStringLiteral("."));
    const QString& folder() const { return folder_; }
    // The bitmap with its bottom-left colour made transparent; a null pixmap when the file is
    // missing or unreadable.
    const QPixmap& pixmap(const QString& file);

    // The glyph smoothly scaled to a square of `pixels`: the whole bitmap, or (ink) the square
    // around its ink, so that the ink fills the square. Null when the file is missing.
    const QPixmap& sized(const QString& file, int pixels, bool ink);
    // The same with every inked pixel in `rgb` (0xRRGGBB), its coverage kept.
    const QPixmap& tinted(const QString& file, int pixels, bool ink, std::uint32_t rgb);

    // Draws a glyph afresh at a box of `pixels` (white ground, like the bitmap files) for sizes
    // above the bitmap's own, in place of enlarging the bitmap.
    using Renderer = std::function<QImage(const QString& file, int pixels)>;
    void setRenderer(Renderer renderer) { renderer_ = std::move(renderer); }

  private:
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        QPixmap pixmap;
        QHash<int, QPixmap> sized;      // by pixels * 2 + ink
        QHash<qint64, QPixmap> tinted;  // by rgb, pixels and ink
    };
    QString folder_;
    QHash<QString, Entry> entries_;
    Renderer renderer_;
};

}  // namespace horalun
