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
//
// Layouts drawn through a slot (one per text on screen, e.g. its UI element) are kept, and drawn again as they
// are while the runs, the rect, the style and the atlas's glyphs stay the same; EndFrame drops the layouts of
// slots not drawn since the last EndFrame.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/gl/gl_quad_batch.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/rect.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace pl {

class GlFontAtlas;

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

        [[nodiscard]] bool operator==(const Style&) const = default;
    };
    // Where the next character would go: the pen on the last line's baseline and that line's extent.
    struct Caret {
        Vector2 pen{0.f};
        float ascent = 0.f;
        float descent = 0.f;
    };

    explicit GlTextDrawer(GlFontAtlas& atlas) : atlas_(atlas) {}

    Caret Draw(const std::vector<TextRun>& runs, const Rect& rect, const Style& style, GlQuadBatch& batch);
    // Draw through `slot`'s kept layout (see above); `slot` only names the text and is never read.
    Caret Draw(const void* slot, const std::vector<TextRun>& runs, const Rect& rect, const Style& style,
               GlQuadBatch& batch);
    // The layout's caret without drawing (an empty run list gives the caret of an empty field).
    Caret Measure(const std::vector<TextRun>& runs, const Rect& rect, const Style& style);
    void EndFrame();

    [[nodiscard]] std::size_t keptLayouts() const { return kept_.size(); }

private:
    struct Item;
    struct Line;
    struct Quad {
        GlQuadBatch::Corner corners[4];
        Color color;
        GlQuadBatch::Shape shape;
    };
    // A slot's layout and what it was made from.
    struct Kept {
        std::vector<TextRun> runs;
        Rect rect;
        Style style;
        std::uint64_t generation = 0;
        std::uint64_t frame = 0;  // drawn last in this frame
        Caret caret;
        std::vector<Quad> quads;
    };

    // Lays out and, with `out`, lists the quads.
    Caret Layout(const std::vector<TextRun>& runs, const Rect& rect, const Style& style, std::vector<Quad>* out);
    static void Queue(const std::vector<Quad>& quads, GlQuadBatch& batch);

    GlFontAtlas& atlas_;
    std::unordered_map<const void*, Kept> kept_;
    std::vector<Quad> scratch_;
    std::uint64_t frame_ = 0;
};

}  // namespace pl
