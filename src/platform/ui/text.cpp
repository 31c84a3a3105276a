/*
 * Turns the text into runs on demand and caches them, keyed on the text and the richText flag, so
 * repeated calls parse again only after a change.
 */
#include "platform/ui/text.h"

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
