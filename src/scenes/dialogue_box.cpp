/*
 * Builds the box from the kit's widgets and wires them to one DialogueSystem. The lines and the
 * delay go from the table's entry into that component, and presses come back to it through a
 * single shared listener. The labels and the audio source are made first because the component is
 * given pointers to them. The caller gets the component back to bind its events.
 */
#include "scenes/dialogue_box.h"

#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "progression/dialogue_system.h"
#include "scenes/kit.h"
#include "scenes/sound_bank.h"

namespace pl::scenes {
namespace {

const Color kPanel{0.12f, 0.09f, 0.08f, 0.92f};
const Color kSpeaker{1.f, 0.78f, 0.42f, 1.f};
const Color kLine{0.98f, 0.95f, 0.90f, 1.f};
const Color kNext{0.76f, 0.27f, 0.04f, 1.f};

}  // namespace

DialogueSystem& BuildDialogueBox(Scene& s, GameObject& canvas, const std::string& name, const DialogueLines& lines) {
    Image& panel = kit::Panel(s, name, canvas, {0.5f, 0.f}, {980.f, 180.f}, kPanel, {0.f, 24.f});
    panel.sprite = "panel";
    GameObject& box = panel.gameObject();

    Text& speaker = kit::Label(s, name + "Speaker", box,
                               {.anchor = {0.f, 1.f},
                                .size = {400.f, 44.f},
                                .text = lines.speaker,
                                .fontSize = 28.f,
                                .color = kSpeaker,
                                .offset = {30.f, -12.f}});
    speaker.alignment = TextAnchor::MiddleLeft;
    speaker.bold = true;
    // Neither label takes pointer hits, so a press on the words is left to the panel's own Button.
    speaker.raycastTarget = false;
    // 920 wide in a panel of 980 leaves 30 on each side, the same inset as the speaker's name.
    Text& text = kit::Label(s, name + "Text", box,
                            {.anchor = {0.5f, 0.5f},
                             .size = {920.f, 90.f},
                             .text = "",
                             .fontSize = 30.f,
                             .color = kLine,
                             .offset = {0.f, 2.f}});
    // From the upper left the typed line grows out of a fixed corner; centred text would shift
    // with each character.
    text.alignment = TextAnchor::UpperLeft;
    text.raycastTarget = false;

    AudioSource& blip = box.AddComponent<AudioSource>();
    blip.SetClip(SoundBank::Get("DialogueBlip"));
    blip.SetVolume(0.6f);

    DialogueSystem& d = box.AddComponent<DialogueSystem>();
    d.diagText = &text;
    d.entries = lines.lines;
    d.charSfx = &blip;
    d.delay = lines.delay;
    d.box = &box;

    Ref<DialogueSystem> dialogue(&d);
    const auto next = Bind(dialogue, &DialogueSystem::NextLine);
    box.AddComponent<Button>().onClick.AddListener(next);
    Button& nextButton =
        kit::TextButton(s, name + "NextButton", box, {1.f, 0.f}, {160.f, 56.f}, "Next", kNext, {-20.f, 16.f});
    nextButton.onClick.AddListener(next);
    return d;
}

}  // namespace pl::scenes
