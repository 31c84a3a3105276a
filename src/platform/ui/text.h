#pragma once
// Text: a text in the UI, drawn in its rect at `fontSize` reference pixels in its colour, laid out by
// `alignment`. With richText, the style tags of RichText are read from `text` (Runs()); without, the text is
// drawn as written. Game code writes `text` directly.
//
// A line wider than the rect runs past its right edge (overflow Overflow), or, with overflow Ellipsis, is
// cut so that it fits: the text between the first `keepStart` and the last `keepEnd` characters of the
// shown text (code points, tags not counted) loses characters from its end, and "…" (in the style of the
// first character cut) stands where they were. The kept parts always show in full; when even they and "…"
// do not fit, the whole cuttable part goes and the line overflows. Ellipsis lays the text on one line
// (wrap does not apply) and measures it with FontMetrics as the GL text drawer lays it out on a
// screen canvas.
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"

namespace pl {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class TextOverflow { Overflow, Ellipsis };

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool bold = false;
    // Whether lines longer than the rect wrap (else they overflow).
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    std::size_t keepStart = 0;
    std::size_t keepEnd = 0;

    // The runs to draw (one plain run when richText is off); recomputed when `text` has changed.
    [[nodiscard]] const std::vector<TextRun>& Runs() const;
    // The text as shown, without tags.
    [[nodiscard]] std::string plainText() const;
    // The runs as laid out in a rect `width` wide (target units: screen pixels on a screen canvas) on a
    // canvas of `scale` (target units per reference pixel): Runs(), shortened by the ellipsis when the
    // overflow is Ellipsis and the line is wider than `width`. Valid until the text or a setting changes.
    [[nodiscard]] const std::vector<TextRun>& ShownRuns(float width, float scale) const;
    // ShownRuns without tags: the text as drawn.
    [[nodiscard]] std::string shownText(float width, float scale) const;
    // The width of `runs` laid on one line (up to the last character that is not blank), in target units,
    // runs without a size at `fontSize`, sized runs at their size × `scale`.
    [[nodiscard]] static float LineWidth(const std::vector<TextRun>& runs, float fontSize, float scale, bool bold);

private:
    mutable std::string parsedText_;
    mutable bool parsedRich_ = true;
    mutable bool parsed_ = false;
    mutable std::vector<TextRun> runs_;
    struct Fit {
        std::string text;
        bool rich = true, bold = false;
        float width = -1.f, scale = 0.f, fontSize = 0.f;
        std::size_t keepStart = 0, keepEnd = 0;
        std::vector<TextRun> runs;
    };
    mutable Fit fit_;
};

}  // namespace pl
