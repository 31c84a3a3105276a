#include "progression/dialogue_system.h"

#include <cmath>
#include "platform/core/log.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pl {
namespace {

// Byte length of the UTF-8 sequence at `s[i]` and the number of UTF-16 units its code point takes. A byte that
// does not start a well-formed sequence is one character of one byte.
struct Glyph {
    std::size_t bytes = 1;
    int units = 1;
    bool space = false;
};

Glyph GlyphAt(const std::string& s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    Glyph g;
    g.space = c == ' ';
    std::size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    if (n == 0 || i + n > s.size()) return g;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return g;
    g.bytes = n;
    g.units = n == 4 ? 2 : 1;
    return g;
}

}  // namespace

void DialogueSystem::Start() {
    OnStart.Invoke();
    if (diagText) diagText->text.clear();
    index = 0;
    Type(0);
}

void DialogueSystem::Type(int lineIndex) {
    if (!HasLine(lineIndex)) {
        Log::Error("DialogueSystem on '" + gameObject().name + "': no line " + std::to_string(lineIndex));
        return;
    }
    typing_ = StartRoutine(ShowText(lineIndex));
}

Routine DialogueSystem::ShowText(int lineIndex) {
    if (!HasLine(lineIndex)) co_return;
    const std::string line = entries[static_cast<std::size_t>(lineIndex)];
    for (std::size_t i = 0; i < line.size();) {
        const Glyph g = GlyphAt(line, i);
        if (diagText) diagText->text.append(line, i, g.bytes);
        i += g.bytes;
        // A code point beyond the 16-bit range is two characters: it shows with the first, the second only
        // sounds and waits.
        for (int u = 0; u < g.units; ++u) {
            if (!g.space && charSfx) {
                charSfx->Stop();
                charSfx->Play();
            }
            co_await Wait(delay);
        }
    }
}

void DialogueSystem::NextLine() {
    if (!HasLine(index)) {
        Log::Error("DialogueSystem on '" + gameObject().name + "': no line " + std::to_string(index));
        return;
    }
    if (!diagText) {
        Log::Error("DialogueSystem on '" + gameObject().name + "': no text to show the lines in");
        return;
    }
    const std::string& line = entries[static_cast<std::size_t>(index)];
    if (diagText->text != line) {
        StopRoutine(typing_);
        diagText->text = line;
        return;
    }
    diagText->text.clear();
    if (index == static_cast<int>(entries.size()) - 1) {
        OnFinish.Invoke();
    } else {
        ++index;
        Type(index);
    }
}

void DialogueSystem::ChangeBoxPosY(float pos) {
    if (!box) return;
    RectTransform* rt = box->GetComponent<RectTransform>();
    const Canvas* root = rt ? RectTransform::RootCanvasOf(*box) : nullptr;
    if (!rt || !root || &root->gameObject() == box.get()) {
        const Vector3 p = box->transform().position();
        box->transform().SetPosition({p.x, p.y + pos, p.z});
        return;
    }
    // A box laid out by its canvas moves in that canvas's world: a screen-space canvas's world is the screen in
    // pixels; a world-space canvas maps its units to the world by its object's scale.
    float unitsPerCanvasPixel = root->scaleFactor();
    if (root->renderMode == Canvas::RenderMode::WorldSpace) unitsPerCanvasPixel = root->transform().lossyScale().y;
    if (std::abs(unitsPerCanvasPixel) < 1e-6f) return;
    rt->anchoredPosition.y += pos / unitsPerCanvasPixel;
}

}  // namespace pl
