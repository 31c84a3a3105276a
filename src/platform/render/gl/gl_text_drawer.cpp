/*
 * Turns styled UTF-8 runs into textured quads and hands them to a quad batch. Layout does the work
 * in four passes: characters to glyph items, items to lines, line metrics, then placement and quad
 * output. Measure runs the same passes without output. The slotless Draw lays out afresh into
 * scratch_, while the slot version reuses a stored quad list until an input or the atlas
 * generation changes. y grows upwards throughout. EndFrame has to follow the frame's draws,
 * because it drops the slots whose frame mark is not the current one.
 */
#include "platform/render/gl/gl_text_drawer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl/gl_font_atlas.h"
#include "platform/render/gl/gl_quad_batch.h"

namespace pl {

// One character of the flattened text. A '\n' is kept as an item with zero advance so that the
// line pass can see it, but no line's range includes it.
struct GlTextDrawer::Item {
    char32_t cp = 0;
    // Index into the caller's runs, which placement reads again for colour, slant and bars.
    std::size_t run = 0;
    int pixels = 0;
    bool bold = false;
    float unit = 1.f;  // target units per raster pixel
    GlFontAtlas::Glyph glyph;
    float x = 0.f;  // pen position within its line (target units)
    float advance = 0.f;
};

struct GlTextDrawer::Line {
    std::size_t begin = 0, end = 0;  // items [begin, end)
    // Reaches to the end of the last non-blank item, so trailing blanks do not shift centred or
    // right-aligned text.
    float width = 0.f;
    float ascent = 0.f, descent = 0.f, gap = 0.f;
};

namespace {

// Raster sizes for unsnapped (world) text: a short ladder, so that a sign coming closer does not rasterise
// a new size every frame.
int LadderPixels(float pixels) {
    static constexpr int kLadder[] = {8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128};
    // A step also serves sizes up to 8% above it: 17 gives 16 (limit 17.28), 18 gives 20. Past the
    // last step, glyphs are enlarged from 128.
    for (int p : kLadder)
        if (pixels <= static_cast<float>(p) * 1.08f) return p;
    return 128;
}

// 0x3000 is the ideographic space. The no-break space is not listed, so a line does not wrap after
// it.
bool Blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

GlTextDrawer::Caret GlTextDrawer::Measure(const std::vector<TextRun>& runs, const Rect& rect, const Style& style) {
    return Layout(runs, rect, style, nullptr);
}

GlTextDrawer::Caret GlTextDrawer::Draw(const std::vector<TextRun>& runs, const Rect& rect, const Style& style,
                                       GlQuadBatch& batch) {
    scratch_.clear();
    const Caret caret = Layout(runs, rect, style, &scratch_);
    Queue(scratch_, batch);
    return caret;
}

namespace {

bool SameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || !a[i].SameStyle(b[i])) return false;
    return true;
}

}  // namespace

GlTextDrawer::Caret GlTextDrawer::Draw(const void* slot, const std::vector<TextRun>& runs, const Rect& rect,
                                       const Style& style, GlQuadBatch& batch) {
    // The first use of a slot creates its entry. An address taken over by another text is caught
    // by the comparison below, which looks at contents and not at the key alone.
    Kept& k = kept_[slot];
    // Marked even when the layout is reused; otherwise EndFrame would drop it.
    k.frame = frame_;
    // The quads hold atlas texture coordinates, so a new atlas generation makes them stale even
    // when the text is the same.
    if (k.generation != atlas_.generation() || !(k.rect == rect) || !(k.style == style) || !SameRuns(k.runs, runs)) {
        k.quads.clear();
        k.caret = Layout(runs, rect, style, &k.quads);
        k.runs = runs;
        k.rect = rect;
        k.style = style;
        // A glyph that did not fit is missing from the layout: make it again once the atlas has started over.
        k.generation = atlas_.overflowed() ? 0 : atlas_.generation();
    }
    Queue(k.quads, batch);
    return k.caret;
}

void GlTextDrawer::EndFrame() {
    // The comparison has to come before the increment; after it no entry would match and every
    // layout would go.
    std::erase_if(kept_, [this](const auto& entry) { return entry.second.frame != frame_; });
    ++frame_;
}

void GlTextDrawer::Queue(const std::vector<Quad>& quads, GlQuadBatch& batch) {
    for (const Quad& q : quads) batch.Add(q.corners, q.color, q.shape);
}

GlTextDrawer::Caret GlTextDrawer::Layout(const std::vector<TextRun>& runs, const Rect& rect, const Style& style,
                                         std::vector<Quad>* out) {
    // The floor keeps the divisions by ppu finite when a style passes zero.
    const float ppu = std::max(style.pixelsPerUnit, 1e-4f);
    // Snapped text maps one raster pixel to one screen pixel: 17.4 units at ppu 1 ask for 17
    // pixels, with unit 1. Unsnapped text keeps its exact size by scaling the raster: 0.5 units at
    // ppu 40 ask for 20 pixels, and with 20 held the unit is 0.025.
    auto rasterOf = [&](float size, int& pixels, float& unit) {
        const float px = std::max(size, 0.f) * ppu;
        pixels = GlFontAtlas::HoldPixels(style.pixelSnap ? static_cast<int>(std::lround(px)) : LadderPixels(px));
        unit = style.pixelSnap ? 1.f / ppu : size / static_cast<float>(pixels);
    };

    // 1. Items with their glyphs and advances.
    std::vector<Item> items;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        // Only a run's own size needs sizeScale; style.fontSize already comes in target units.
        const float size = run.size ? *run.size * style.sizeScale : style.fontSize;
        Item base;
        base.run = r;
        base.bold = run.bold || style.bold;
        rasterOf(size, base.pixels, base.unit);
        for (char32_t cp : DecodeUtf8(run.text)) {
            if (cp == U'\r') continue;
            Item it = base;
            it.cp = cp == U'\t' ? U' ' : cp;
            if (it.cp != U'\n') {
                it.glyph = atlas_.Get(it.cp, it.pixels, it.bold);
                // Glyph index 0 is the missing glyph in the usual font formats, so '?' takes its
                // place.
                if (it.glyph.index == 0 && it.cp > 0x20) it.glyph = atlas_.Get(U'?', it.pixels, it.bold);
                it.advance = it.glyph.advance * it.unit;
            }
            items.push_back(it);
        }
    }
    // Kerning goes into the left item's advance, so wrapping, widths and the caret all take it in.
    // Pairs across a change of size or weight get none, as the atlas is asked for one size and
    // weight.
    for (std::size_t i = 1; i < items.size(); ++i) {
        Item& a = items[i - 1];
        const Item& b = items[i];
        if (a.pixels == b.pixels && a.bold == b.bold && a.cp != U'\n' && b.cp != U'\n')
            a.advance += atlas_.Kerning(a.glyph.index, b.glyph.index, a.pixels, a.bold) * a.unit;
    }

    // 2. Lines.
    std::vector<Line> lines;
    // The small margin stops rounding errors from wrapping text that exactly fills the rect.
    const float limit = rect.width + 1e-3f;
    std::size_t start = 0;
    // The test is <= so that empty text still makes one line, which gives the caret a place and a
    // height.
    while (start <= items.size()) {
        Line line;
        line.begin = start;
        float x = 0.f;
        std::size_t i = start, lastBreak = start;
        bool hard = false;
        for (; i < items.size(); ++i) {
            if (items[i].cp == U'\n') {
                hard = true;
                break;
            }
            if (Blank(items[i].cp)) lastBreak = i + 1;
            // Blanks never cause a break, and i > start puts at least one character on a wrapped
            // line, so a very narrow rect cannot stall the loop. With a width of 50 and advances
            // of 10, "ab cdef" overflows at e (50 + 10); lastBreak is 3, so this line is "ab " and
            // the next starts at c.
            if (style.wrap && i > start && !Blank(items[i].cp) && x + items[i].advance > limit) {
                if (lastBreak > start) i = lastBreak;
                break;
            }
            x += items[i].advance;
        }
        line.end = i;
        lines.push_back(line);
        if (i >= items.size()) break;
        start = hard ? i + 1 : i;
        if (hard && start == items.size()) {  // a text ending in '\n' has an empty last line
            Line empty;
            empty.begin = empty.end = start;
            lines.push_back(empty);
            break;
        }
    }

    // 3. Line metrics and widths.
    int basePixels = 0;
    float baseUnit = 1.f;
    // The style's own font size supplies the metrics of lines without items, such as the one
    // between two '\n'.
    rasterOf(style.fontSize, basePixels, baseUnit);
    const GlFontAtlas::LineMetrics baseMetrics = atlas_.Metrics(basePixels, style.bold);
    float total = 0.f;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        Line& line = lines[l];
        float x = 0.f, width = 0.f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            it.x = x;
            x += it.advance;
            if (!Blank(it.cp)) width = x;
            const GlFontAtlas::LineMetrics m = atlas_.Metrics(it.pixels, it.bold);
            line.ascent = std::max(line.ascent, m.ascent * it.unit);
            line.descent = std::max(line.descent, m.descent * it.unit);
            line.gap = std::max(line.gap, m.lineGap * it.unit);
        }
        if (line.begin == line.end) {
            line.ascent = baseMetrics.ascent * baseUnit;
            line.descent = baseMetrics.descent * baseUnit;
            line.gap = baseMetrics.lineGap * baseUnit;
        }
        line.width = width;
        // The gap counts only between lines: two lines of ascent 8, descent 2 and gap 1 total 21.
        total += line.ascent + line.descent + (l + 1 < lines.size() ? line.gap : 0.f);
    }

    // 4. Placement.
    const int a = static_cast<int>(style.alignment);
    const int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
    float top = rect.y + rect.height;
    if (row == 1) top = rect.y + rect.height * 0.5f + total * 0.5f;
    if (row == 2) top = rect.y + total;
    auto snap = [&](float v) { return style.pixelSnap ? std::round(v * ppu) / ppu : v; };

    Caret caret;
    const Vector2 white = atlas_.whiteUV();
    for (const Line& line : lines) {
        // The next line's top is derived from this snapped baseline, so rounding carries on down
        // the block.
        const float baseline = snap(top - line.ascent);
        float left = rect.x;
        if (column == 1) left = rect.x + (rect.width - line.width) * 0.5f;
        if (column == 2) left = rect.x + rect.width - line.width;
        left = snap(left);
        // Overwritten for each line, so the last one remains. Unlike line.width it counts trailing
        // blanks, so the caret moves on after a space at the end.
        caret = {{left + (line.end > line.begin ? items[line.end - 1].x + items[line.end - 1].advance : 0.f), baseline},
                 line.ascent,
                 line.descent};
        top = baseline - line.descent - line.gap;
        if (!out) continue;

        // Glyphs, then the run lines over them.
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            if (!it.glyph.drawable) continue;
            const TextRun& run = runs[it.run];
            // A run's own colour replaces the style's but is still faded by its alpha: 0.8 under a
            // style alpha of 0.5 gives 0.4.
            Color c = run.color ? run.color->WithAlpha(run.color->a * style.color.a) : style.color;
            const Vector2 pen{left + it.x, baseline};
            const Vector2 lo = pen + it.glyph.boxMin * it.unit, hi = pen + it.glyph.boxMax * it.unit;
            // The slant pivots on the baseline: a corner 10 units above it moves 2 to the right,
            // and one below it moves left. Advances do not change.
            const float shear = run.italic ? 0.2f : 0.f;
            const GlQuadBatch::Corner corners[4] = {
                {{lo.x + shear * (lo.y - baseline), lo.y, style.z}, {it.glyph.uvMin.x, it.glyph.uvMin.y}, {0, 0}},
                {{hi.x + shear * (lo.y - baseline), lo.y, style.z}, {it.glyph.uvMax.x, it.glyph.uvMin.y}, {0, 0}},
                {{hi.x + shear * (hi.y - baseline), hi.y, style.z}, {it.glyph.uvMax.x, it.glyph.uvMax.y}, {0, 0}},
                {{lo.x + shear * (hi.y - baseline), hi.y, style.z}, {it.glyph.uvMin.x, it.glyph.uvMax.y}, {0, 0}},
            };
            out->push_back({{corners[0], corners[1], corners[2], corners[3]}, c, GlQuadBatch::Shape::Plain});
        }
        // Walks stretches of equal run index, so a wrapped run gets its own bar on each line it
        // reaches.
        for (std::size_t i = line.begin; i < line.end;) {
            const std::size_t r = items[i].run;
            std::size_t j = i;
            while (j < line.end && items[j].run == r) ++j;
            const TextRun& run = runs[r];
            if (run.strikethrough || run.underline) {
                // Trailing blanks of the line carry no line.
                std::size_t last = j;
                while (last > i && Blank(items[last - 1].cp) && last == line.end) --last;
                if (last > i) {
                    // Multiplying back gives the drawn size, which is the run's and not the
                    // style's, so bars fit text of mixed sizes.
                    const float size = static_cast<float>(items[i].pixels) * items[i].unit;
                    const float x0 = left + items[i].x, x1 = left + items[last - 1].x + items[last - 1].advance;
                    // At least one raster pixel: size 10 at ppu 1 would give 0.7 and gets 1.
                    const float thick = std::max(size * 0.07f, 1.f / ppu);
                    const Color c = run.color ? run.color->WithAlpha(run.color->a * style.color.a) : style.color;
                    // A flat bar centred on y.
                    auto bar = [&](float y) {
                        const float y0 = y - thick * 0.5f, y1 = y + thick * 0.5f;
                        out->push_back({{{{x0, y0, style.z}, white, {0, 0}},
                                         {{x1, y0, style.z}, white, {0, 0}},
                                         {{x1, y1, style.z}, white, {0, 0}},
                                         {{x0, y1, style.z}, white, {0, 0}}},
                                        c,
                                        GlQuadBatch::Shape::Flat});
                    };
                    if (run.strikethrough) bar(snap(baseline + size * 0.3f));
                    if (run.underline) bar(snap(baseline - size * 0.11f));
                }
            }
            i = j;
        }
    }
    return caret;
}

}  // namespace pl
