#pragma once
// DialogueSystem: a typewriter dialogue box. When its object first becomes active it raises OnStart, clears
// the text and types line 0: one character at a time (a UTF-16 unit counts as one character), the first at
// once, each followed by a wait of `delay` seconds of scaled time (after the last one too); every character
// but a space restarts `charSfx`.
// NextLine(): while the shown text is not the whole current line, shows it whole (the rest makes no sound);
// otherwise clears the text and either types the next line or, past the last line, raises OnFinish (`index`
// stays on the last line, so a later call shows it whole again).
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace pl {

class DialogueSystem : public Component {
public:
    Ref<Text> diagText;
    // At least one line.
    std::vector<std::string> entries;
    int index = 0;
    Ref<AudioSource> charSfx;
    // Seconds of scaled time after each typed character.
    float delay = 0.f;
    EventList OnFinish;
    EventList OnStart;
    Ref<GameObject> box;

    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    void NextLine();
    // Raises the box's world position by `pos` in y; x and z stay. A box laid out by a canvas moves as far in
    // that canvas's world: `pos` screen pixels on a screen-space canvas, `pos` world units on a world-space one
    // (its layout offset changes by `pos` over the canvas's scale). A canvas's own object moves in the world.
    void ChangeBoxPosY(float pos);
    // The typing routine of line `lineIndex` (started by the box itself).
    Routine ShowText(int lineIndex);

private:
    [[nodiscard]] bool HasLine(int i) const { return i >= 0 && i < static_cast<int>(entries.size()); }
    void Type(int lineIndex);

    RoutineHandle typing_;
};

}  // namespace pl
