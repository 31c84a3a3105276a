#pragma once
// GlTextDrawer: lays out rich-text runs in a rect and queues their glyphs (and the lines of struck-through
// and underlined runs) into a quad batch, drawing from the font atlas.
//
// Units: the rect, the font size and the output are in "target units": screen pixels for a screen-space
// canvas, canvas units for a world-space one. `pixelsPerUnit` says how many raster pixels a unit covers, so
// glyphs are rasterised at about the size they appear on screen. With `pixelSnap` (screen canvases) sizes
// are whole pixels and lines and line starts sit on whole pixels, for crisp text.
//
// Layout: lines break at '\n' and, with `wrap`, before a word that would pass the rect's right edge (a word
// wider than the rect breaks between characters). Each line is as high as its tallest run (ascent, descent
// and the font's line gap); the block of lines and each line within it are placed by `alignment`. Text may
// overflow the rect; it is not clipped.
#include <vector>

#include "platform/render/color.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/rect.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace pl {

class GlFontAtlas;
class GlQuadBatch;

class GlTextDrawer {
public:
    struct Style {
        float fontSize = 32.f;  // target units
        Color color = Color::white();
        bool bold = false;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = true;
        // Target units per <size=N> unit (a canvas's scale factor).
        float sizeScale = 1.f;
        float pixelsPerUnit = 1.f;
        bool pixelSnap = true;
        float z = 0.f;
    };
    // Where the next character would go: the pen on the last line's baseline and that line's extent.
    struct Caret {
        Vector2 pen{0.f};
        float ascent = 0.f;
        float descent = 0.f;
    };

    explicit GlTextDrawer(GlFontAtlas& atlas) : atlas_(atlas) {}

    Caret Draw(const std::vector<TextRun>& runs, const Rect& rect, const Style& style, GlQuadBatch& batch);
    // The layout's caret without drawing (an empty run list gives the caret of an empty field).
    Caret Measure(const std::vector<TextRun>& runs, const Rect& rect, const Style& style);

private:
    struct Item;
    struct Line;

    // Lays out and, with `out`, queues the quads.
    Caret Layout(const std::vector<TextRun>& runs, const Rect& rect, const Style& style, GlQuadBatch* out);

    GlFontAtlas& atlas_;
};

}  // namespace pl
