// The typewriter dialogue box: letter-by-letter typing with a sound per letter, and NextLine completing or
// advancing, through the end of the lines and beyond.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "progression/dialogue_system.h"

namespace pl {
namespace {

// Frames of 1/64 s and a delay of 4 frames, so that every wait ends on an exact frame.
constexpr float kDt = 1.f / 64.f;
constexpr float kDelay = 4.f / 64.f;

class Dialogue : public testing::Test {
protected:
    void Build(std::vector<std::string> lines, bool active = true) {
        AudioDevice::UseNull();
        engine.RegisterScene(0, "Talk", [=, this](Scene& s) {
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject& box = s.CreateObject("Box", &canvas);
            box.AddComponent<RectTransform>().Place({0.5f, 0.f}, {600.f, 200.f}, {0.f, 100.f});
            text = &box.AddComponent<Text>();
            sfx = &box.AddComponent<AudioSource>();
            sfx->SetClip(AudioClip::FromInt16("DialogueBlip", 1, 8000, std::vector<std::int16_t>(8000, 0)));
            DialogueSystem& d = box.AddComponent<DialogueSystem>();
            d.diagText = text.get();
            d.entries = lines;
            d.charSfx = sfx.get();
            d.delay = kDelay;
            d.box = &box;
            d.OnStart.AddListener([this] { ++started; });
            d.OnFinish.AddListener([this] { ++finished; });
            dialogue = &d;
            box.SetActive(active);
        });
        engine.LoadSceneNow(0);
    }
    // One frame; true when the box's sound was restarted in it (a voice started in a frame has not moved yet).
    bool Frame() {
        engine.Frame(kDt);
        return sfx->isPlaying() && sfx->time() == 0.f;
    }
    // Runs frames until the text changes (at most `limit`); the number of frames taken, -1 if it did not.
    int FramesUntilTextChanges(int limit = 50) {
        const std::string before = text->text;
        for (int i = 1; i <= limit; ++i) {
            sounded_ = Frame();
            if (text->text != before) return i;
        }
        return -1;
    }

    Engine engine;
    Ref<Text> text;
    Ref<AudioSource> sfx;
    Ref<DialogueSystem> dialogue;
    int started = 0;
    int finished = 0;
    bool sounded_ = false;
};

TEST_F(Dialogue, TypesOneCharacterPerDelayAndSpacesMakeNoSound) {
    Build({"ab c", "next"});
    EXPECT_TRUE(Frame()) << "the box starts in the first frame and sounds its first letter";
    EXPECT_EQ(text->text, "a");
    EXPECT_EQ(started, 1);
    struct Step {
        const char* shown;
        bool sounds;
    } steps[] = {{"ab", true}, {"ab ", false}, {"ab c", true}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.shown);
        EXPECT_EQ(FramesUntilTextChanges(), 4) << "every character, the space too, takes the delay";
        EXPECT_EQ(text->text, st.shown);
        EXPECT_EQ(sounded_, st.sounds);
    }
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(Frame());
    EXPECT_EQ(text->text, "ab c") << "the line stays until NextLine";
    EXPECT_EQ(finished, 0);
}

TEST_F(Dialogue, NextLineCompletesTheLineSilentlyThenMovesOn) {
    Build({"hello", "bye"});
    Frame();
    ASSERT_EQ(text->text, "h");
    dialogue->NextLine();
    EXPECT_EQ(text->text, "hello") << "shown whole at once";
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(Frame()) << "the letters not yet typed make no sound";
    EXPECT_EQ(text->text, "hello");

    dialogue->NextLine();
    EXPECT_EQ(text->text, "b") << "the next line starts typing at once";
    EXPECT_EQ(dialogue->index, 1);
    EXPECT_EQ(finished, 0);
}

TEST_F(Dialogue, PastTheLastLineItFinishesAndAFurtherCallShowsTheLastLineAgain) {
    Build({"one", "two"});
    Frame();
    const struct {
        const char* shown;
        int finished;
    } presses[] = {
        {"one", 0}, {"t", 0}, {"two", 0}, {"", 1},  // finished: text empty, index still on the last line
        {"two", 1},                                 // the last line whole again
        {"", 2},                                    // and finished once more
    };
    for (const auto& p : presses) {
        dialogue->NextLine();
        EXPECT_EQ(text->text, p.shown);
        EXPECT_EQ(finished, p.finished);
    }
    EXPECT_EQ(dialogue->index, 1);
}

TEST_F(Dialogue, AnEmptyLineTypesNothingAndTheNextCallMovesOnAtOnce) {
    Build({"", "x"});
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Frame());
    EXPECT_EQ(text->text, "");
    dialogue->NextLine();
    EXPECT_EQ(text->text, "x");
    EXPECT_EQ(dialogue->index, 1);
}

TEST_F(Dialogue, StartsOnlyWhenItsObjectIsFirstActive) {
    Build({"hi"}, /*active=*/false);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(text->text, "");
    dialogue->gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(text->text, "h");
}

TEST_F(Dialogue, ACharacterBeyondSixteenBitsCountsAsTwo) {
    // "é" is one UTF-16 unit, the snowflake emoji U+1F328 two: it shows at once, then sounds and waits twice.
    Build({"\xC3\xA9\xF0\x9F\x8C\xA8!"});
    Frame();
    EXPECT_EQ(text->text, "\xC3\xA9");
    EXPECT_EQ(FramesUntilTextChanges(), 4);
    EXPECT_EQ(text->text, "\xC3\xA9\xF0\x9F\x8C\xA8");
    EXPECT_EQ(FramesUntilTextChanges(), 8) << "two delays for the two units";
}

TEST_F(Dialogue, ChangeBoxPosYRaisesTheBoxInWorldY) {
    Build({"hi"});
    Scene& scene = engine.activeScene();
    // A 3D sign, a box on a world-space canvas scaled 0.02, and the box on the screen canvas at two screen sizes
    // (720 and 1080 pixels high: 1 and 1.5 screen pixels per reference pixel).
    GameObject& sign = scene.CreateObject("Sign");
    sign.transform().SetPosition({1.f, 2.f, 3.f});
    GameObject& board = scene.CreateObject("Board");
    board.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
    board.transform().SetLocalScale(Vector3(0.02f));
    GameObject& bubble = scene.CreateObject("Bubble", &board);
    bubble.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {300.f, 100.f});
    GameObject& screenBox = dialogue->gameObject();

    struct Case {
        GameObject* box;
        int screenHeight;
        float pos;
        float offsetChange;  // of the layout offset; NaN: a world move of the object itself
    };
    const float kWorld = std::nanf("");
    const Case cases[] = {
        {&sign, 720, -0.5f, kWorld},   {&board, 720, 1.f, kWorld},     {&bubble, 720, 0.5f, 25.f},
        {&screenBox, 720, 40.f, 40.f}, {&screenBox, 1080, 30.f, 20.f},
    };
    const int width = Screen::width(), height = Screen::height();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->name + " at " + std::to_string(c.screenHeight));
        Screen::SetSize(c.screenHeight * 16 / 9, c.screenHeight);
        dialogue->box = c.box;
        RectTransform* rt = c.box->GetComponent<RectTransform>();
        const Vector3 before = c.box->transform().position();
        const Vector2 offset = rt ? rt->anchoredPosition : Vector2{0.f, 0.f};
        const Rect rect = RectTransform::RectOf(*c.box);
        dialogue->ChangeBoxPosY(c.pos);
        if (std::isnan(c.offsetChange)) {
            EXPECT_EQ(c.box->transform().position(), before + Vector3(0.f, c.pos, 0.f));
        } else {
            EXPECT_FLOAT_EQ(rt->anchoredPosition.y, offset.y + c.offsetChange);
            EXPECT_FLOAT_EQ(rt->anchoredPosition.x, offset.x);
            if (c.box == &screenBox) {
                EXPECT_NEAR(RectTransform::RectOf(*c.box).y, rect.y + c.pos, 1e-3f) << "moved by pos screen pixels";
            }
        }
    }
    Screen::SetSize(width, height);
}

}  // namespace
}  // namespace pl
