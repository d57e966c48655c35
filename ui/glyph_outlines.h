// Glyphs larger than their bitmaps, drawn afresh from the font outlines the bitmaps were made
// from, for pictures and reports of any size.
#pragma once

#include "ui/glyph_cache.h"

namespace horalun {

// Gives the cache a renderer from the DejaVu Sans outlines; without the fonts the cache keeps
// scaling the bitmaps.
void draw_glyphs_from_outlines(GlyphCache& glyphs);

}  // namespace horalun
