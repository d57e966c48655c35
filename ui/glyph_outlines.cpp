/*
 * Gives the glyph cache a renderer that looks a file up in the glyph catalogue and renders its
 * spec, resized to the requested pixels, from the fonts in the configured font folder.
 */
#include "ui/glyph_outlines.h"

#include <QHash>
#include <memory>

#include "tools/horalun_glyphs/glyph_catalogue.h"
#include "tools/horalun_glyphs/glyph_renderer.h"

namespace horalun {

void draw_glyphs_from_outlines(GlyphCache& glyphs) {
    try {
        // Shared pointers keep the catalogue and the renderer alive inside the copied lambda after
        // this function returns.
        auto catalogue = std::make_shared<QHash<QString, GlyphSpec>>();
        for (const GlyphSpec& spec : glyph_catalogue()) catalogue->insert(spec.file, spec);
        auto renderer =
            std::make_shared<GlyphRenderer>(QStringLiteral(HORALUN_FONT_DIR), glyph_catalogue());
        glyphs.setRenderer([catalogue, renderer](const QString& file, int pixels) {
            auto it = catalogue->constFind(file);
            // A file outside the catalogue gives a null image, and the cache answers that by
            // scaling the bitmap.
            if (it == catalogue->constEnd()) return QImage();
            GlyphSpec spec = *it;
            spec.size = pixels;
            return renderer->render(spec);
        });
    } catch (const std::exception&) {
    }
}

}  // namespace horalun
