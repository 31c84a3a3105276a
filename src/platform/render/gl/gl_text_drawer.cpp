#include "platform/render/gl/gl_text_drawer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl/gl_font_atlas.h"
#include "platform/render/gl/gl_quad_batch.h"

namespace pl {

struct GlTextDrawer::Item {
    char32_t cp = 0;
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
    float width = 0.f;
    float ascent = 0.f, descent = 0.f, gap = 0.f;
};

namespace {

// Raster sizes for unsnapped (world) text: a short ladder, so that a sign coming closer does not rasterise
// a new size every frame.
int LadderPixels(float pixels) {
    static constexpr int kLadder[] = {8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128};
    for (int p : kLadder)
        if (pixels <= static_cast<float>(p) * 1.08f) return p;
    return 128;
}

bool Blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

GlTextDrawer::Caret GlTextDrawer::Measure(const std::vector<TextRun>& runs, const Rect& rect, const Style& style) {
    return Layout(runs, rect, style, nullptr);
}

GlTextDrawer::Caret GlTextDrawer::Draw(const std::vector<TextRun>& runs, const Rect& rect, const Style& style,
                                       GlQuadBatch& batch) {
    return Layout(runs, rect, style, &batch);
}

GlTextDrawer::Caret GlTextDrawer::Layout(const std::vector<TextRun>& runs, const Rect& rect, const Style& style,
                                         GlQuadBatch* out) {
    const float ppu = std::max(style.pixelsPerUnit, 1e-4f);
    auto rasterOf = [&](float size, int& pixels, float& unit) {
        const float px = std::max(size, 0.f) * ppu;
        pixels = GlFontAtlas::HoldPixels(style.pixelSnap ? static_cast<int>(std::lround(px)) : LadderPixels(px));
        unit = style.pixelSnap ? 1.f / ppu : size / static_cast<float>(pixels);
    };

    // 1. Items with their glyphs and advances.
    std::vector<Item> items;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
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
                if (it.glyph.index == 0 && it.cp > 0x20) it.glyph = atlas_.Get(U'?', it.pixels, it.bold);
                it.advance = it.glyph.advance * it.unit;
            }
            items.push_back(it);
        }
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        Item& a = items[i - 1];
        const Item& b = items[i];
        if (a.pixels == b.pixels && a.bold == b.bold && a.cp != U'\n' && b.cp != U'\n')
            a.advance += atlas_.Kerning(a.glyph.index, b.glyph.index, a.pixels, a.bold) * a.unit;
    }

    // 2. Lines.
    std::vector<Line> lines;
    const float limit = rect.width + 1e-3f;
    std::size_t start = 0;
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
        const float baseline = snap(top - line.ascent);
        float left = rect.x;
        if (column == 1) left = rect.x + (rect.width - line.width) * 0.5f;
        if (column == 2) left = rect.x + rect.width - line.width;
        left = snap(left);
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
            Color c = run.color ? run.color->WithAlpha(run.color->a * style.color.a) : style.color;
            const Vector2 pen{left + it.x, baseline};
            const Vector2 lo = pen + it.glyph.boxMin * it.unit, hi = pen + it.glyph.boxMax * it.unit;
            const float shear = run.italic ? 0.2f : 0.f;
            const GlQuadBatch::Corner corners[4] = {
                {{lo.x + shear * (lo.y - baseline), lo.y, style.z}, {it.glyph.uvMin.x, it.glyph.uvMin.y}, {0, 0}},
                {{hi.x + shear * (lo.y - baseline), lo.y, style.z}, {it.glyph.uvMax.x, it.glyph.uvMin.y}, {0, 0}},
                {{hi.x + shear * (hi.y - baseline), hi.y, style.z}, {it.glyph.uvMax.x, it.glyph.uvMax.y}, {0, 0}},
                {{lo.x + shear * (hi.y - baseline), hi.y, style.z}, {it.glyph.uvMin.x, it.glyph.uvMax.y}, {0, 0}},
            };
            out->Add(corners, c);
        }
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
                    const float size = static_cast<float>(items[i].pixels) * items[i].unit;
                    const float x0 = left + items[i].x, x1 = left + items[last - 1].x + items[last - 1].advance;
                    const float thick = std::max(size * 0.07f, 1.f / ppu);
                    const Color c = run.color ? run.color->WithAlpha(run.color->a * style.color.a) : style.color;
                    if (run.strikethrough) {
                        const float y = snap(baseline + size * 0.3f);
                        out->AddRect({x0, y - thick * 0.5f}, {x1, y + thick * 0.5f}, white, white, c,
                                     GlQuadBatch::Shape::Flat, 0.f, style.z);
                    }
                    if (run.underline) {
                        const float y = snap(baseline - size * 0.11f);
                        out->AddRect({x0, y - thick * 0.5f}, {x1, y + thick * 0.5f}, white, white, c,
                                     GlQuadBatch::Shape::Flat, 0.f, style.z);
                    }
                }
            }
            i = j;
        }
    }
    return caret;
}

}  // namespace pl
