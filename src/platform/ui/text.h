#pragma once
// Text: a text in the UI, drawn in its rect at `fontSize` reference pixels in its colour, laid out by
// `alignment`. With richText, the style tags of RichText are read from `text` (Runs()); without, the text is
// drawn as written. Game code writes `text` directly.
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

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 32.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool bold = false;
    // Whether lines longer than the rect wrap (else they overflow).
    bool wrap = true;

    // The runs to draw (one plain run when richText is off); recomputed when `text` has changed.
    [[nodiscard]] const std::vector<TextRun>& Runs() const;
    // The text as shown, without tags.
    [[nodiscard]] std::string plainText() const;

private:
    mutable std::string parsedText_;
    mutable bool parsedRich_ = true;
    mutable bool parsed_ = false;
    mutable std::vector<TextRun> runs_;
};

}  // namespace pl
