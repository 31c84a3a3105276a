#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font_metrics.h"

namespace pl {

const std::vector<TextRun>& Text::Runs() const {
    // `text` is a public field with no setter to mark it dirty, so a stale cache is found by
    // comparison.
    if (!parsed_ || parsedText_ != text || parsedRich_ != richText) {
        parsed_ = true;
        parsedText_ = text;
        parsedRich_ = richText;
        if (richText) {
            runs_ = RichText::Parse(text);
        } else {
            runs_.clear();
            if (!text.empty()) {
                TextRun run;
                run.text = text;
                runs_.push_back(std::move(run));
            }
        }
    }
    return runs_;
}

std::string Text::plainText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

}  // namespace pl

namespace pl {
namespace {

// One character of a line, with what its width depends on.
struct Glyph {
    char32_t cp = 0;
    std::size_t run = 0;
    int pixels = 0;
    bool bold = false;
};

bool Blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

constexpr char32_t kEllipsis = U'\u2026';

std::vector<Glyph> GlyphsOf(const std::vector<TextRun>& runs, float fontSize, float scale, bool bold) {
    std::vector<Glyph> out;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        const float size = run.size ? *run.size * scale : fontSize;
        const int pixels = static_cast<int>(std::lround(std::max(size, 0.f)));
        for (char32_t cp : DecodeUtf8(run.text))
            if (cp != U'\r') out.push_back({cp, r, pixels, run.bold || bold});
    }
    return out;
}

// The advance of `a` followed by `b` (kerning only between characters of one size and weight).
float AdvanceOf(const Glyph& a, const Glyph* b) {
    const bool kern = b && b->pixels == a.pixels && b->bold == a.bold;
    return FontMetrics::Default().Advance(a.cp, kern ? b->cp : 0, a.pixels, a.bold);
}

float WidthOf(const std::vector<Glyph>& line) {
    float x = 0.f, width = 0.f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        x += AdvanceOf(line[i], i + 1 < line.size() ? &line[i + 1] : nullptr);
        if (!Blank(line[i].cp)) width = x;
    }
    return width;
}

}  // namespace

float Text::LineWidth(const std::vector<TextRun>& runs, float fontSize, float scale, bool bold) {
    return WidthOf(GlyphsOf(runs, fontSize, scale, bold));
}

const std::vector<TextRun>& Text::ShownRuns(float width, float scale) const {
    const std::vector<TextRun>& runs = Runs();
    if (overflow != TextOverflow::Ellipsis) return runs;
    if (fit_.text == text && fit_.rich == richText && fit_.bold == bold && fit_.width == width && fit_.scale == scale &&
        fit_.fontSize == fontSize && fit_.keepStart == keepStart && fit_.keepEnd == keepEnd)
        return fit_.runs;
    fit_ = Fit{text, richText, bold, width, scale, fontSize, keepStart, keepEnd, runs};

    const std::vector<Glyph> line = GlyphsOf(runs, fontSize * scale, scale, bold);
    const float limit = width + 1e-3f;
    if (WidthOf(line) <= limit) return fit_.runs;

    const std::size_t n = line.size();
    const std::size_t head = std::min(keepStart, n), tail = std::min(keepEnd, n - head);
    if (head + tail == n) return fit_.runs;  // nothing may be cut
    // Advances within the line: before[i] is the pen after line[0..i) with each advance kerned to its
    // successor in the line.
    std::vector<float> before(n + 1, 0.f);
    for (std::size_t i = 0; i < n; ++i)
        before[i + 1] = before[i] + AdvanceOf(line[i], i + 1 < n ? &line[i + 1] : nullptr);
    // Keep line[0..m) + "…" + line[n-tail..n); the greatest m that fits, at least `head`.
    std::size_t keep = head;
    std::vector<Glyph> best;
    for (std::size_t m = n - tail; m-- > head;) {
        std::size_t end = m;
        while (end > head && Blank(line[end - 1].cp)) --end;  // no blank before the ellipsis
        Glyph dots = line[m];
        dots.cp = kEllipsis;
        std::vector<Glyph> cand;
        cand.reserve(end + 1 + tail);
        // The kept start's width comes from the prefix sums, save for its last advance, kerned to "…".
        float w = end > 0 ? before[end - 1] + AdvanceOf(line[end - 1], &dots) : 0.f;
        const Glyph* after = tail > 0 ? &line[n - tail] : nullptr;
        w += AdvanceOf(dots, after);
        if (tail > 0) {
            std::vector<Glyph> rest(line.end() - static_cast<std::ptrdiff_t>(tail), line.end());
            w += WidthOf(rest);
        }
        if (w <= limit || m == head) {
            keep = end;
            best.assign(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end));
            best.push_back(dots);
            best.insert(best.end(), line.end() - static_cast<std::ptrdiff_t>(tail), line.end());
            break;
        }
    }
    (void)keep;
    // Back to runs: consecutive characters of one run stay one run; the ellipsis is a run of its own.
    std::vector<TextRun> out;
    std::size_t current = static_cast<std::size_t>(-1);
    for (const Glyph& g : best) {
        const bool dots = g.cp == kEllipsis && &g == &best[keep];
        if (dots || g.run != current || out.empty()) {
            TextRun r = runs[g.run];
            r.text.clear();
            out.push_back(std::move(r));
            current = dots ? static_cast<std::size_t>(-1) : g.run;
        }
        AppendUtf8(out.back().text, g.cp);
    }
    fit_.runs = std::move(out);
    return fit_.runs;
}

std::string Text::shownText(float width, float scale) const {
    std::string out;
    for (const TextRun& r : ShownRuns(width, scale)) out += r.text;
    return out;
}

}  // namespace pl
