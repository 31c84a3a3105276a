// The level bar: the saved progress shown at the start, the run's distance credited in about a second with
// level-ups, and the level and progress saved one frame after the distance is used up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/store/save_store.h"
#include "progression/level_manager.h"
#include "run/score_manager.h"
#include "scenes/sound_bank.h"

namespace pl {
namespace {

// Frames of a quarter second: each filling frame credits a quarter of the run's distance, exactly.
constexpr float kDt = 0.25f;

// Rows of levels 1..5; reaching level 2 unlocks a board.
const std::vector<Levels> kRows = {{100.f, false}, {200.f, true}, {300.f, false}, {400.f, false}, {500.f, false}};

// A results scene whose level manager is wired by hand to the widgets the tests read. The pointers
// are filled by the scene builder while the constructor loads scene 0, and they point at objects
// of that scene, so they are good only while it stays loaded. The builder also captures `this`, so
// a world has to stay where it was constructed.
struct LevelWorld {
    Engine engine;
    LevelManager* level = nullptr;
    ScoreManager* score = nullptr;
    Slider* bar = nullptr;
    Text* levelText = nullptr;
    Text* progress = nullptr;
    GameObject* unlock = nullptr;
    GameObject* options = nullptr;
    ParticleEffect* sparks = nullptr;
    AudioSource* sfx = nullptr;

    // `saves` runs on the empty store before the scene starts.
    explicit LevelWorld(const std::function<void()>& saves = nullptr, std::vector<Levels> rows = kRows) {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        if (saves) saves();
        // The rows are captured by value because the constructor's parameter dies when it returns,
        // while the builder has been handed to the engine.
        engine.RegisterScene(0, "Results", [&, rows](Scene& s) {
            score = &s.CreateObject("ScoreManager").AddComponent<ScoreManager>();
            GameObject& panel = s.CreateObject("LevelPanel");
            level = &panel.AddComponent<LevelManager>();
            level->levels = rows;
            bar = &s.CreateObject("LevelSlider", &panel).AddComponent<Slider>();
            levelText = &s.CreateObject("LevelText", &panel).AddComponent<Text>();
            // A marker that is no level number: finding it later shows that nothing wrote the
            // level text.
            levelText->text = "start";
            progress = &s.CreateObject("LevelProgressText", &panel).AddComponent<Text>();
            unlock = &s.CreateObject("UnlockNotice", &panel);
            // The notice and the options start hidden, so a test that finds either one active
            // knows it was turned on during the run.
            unlock->SetActive(false);
            options = &s.CreateObject("Options", &panel);
            options->SetActive(false);
            sparks = &s.CreateObject("Sparks", &panel).AddComponent<ParticleEffect>();
            // With play-on-awake off, sparks that play must have been started by the animation.
            sparks->playOnAwake = false;
            sfx = &panel.AddComponent<AudioSource>();
            sfx->SetClip(scenes::SoundBank::Get("LevelUp"));
            level->levelSlider = bar;
            level->levelText = levelText;
            level->progressText = progress;
            level->unlockText = unlock;
            level->options = options;
            level->partImg = sparks;
            level->levelUpSfx = sfx;
        });
        engine.LoadSceneNow(0);
        // This frame lets the manager's start run, so a test can check saves and texts as soon as
        // the world is constructed.
        Frame();
    }
    void Frame() { engine.Frame(kDt); }
    // Starts the animation and runs it until it has ended (at most `limit` frames).
    int Run(float dist, int limit = 20) {
        score->dist = dist;
        level->StartUpdate();
        int frames = 0;
        // The first frame runs whatever `canUpdate` says, so a run of 0 m still gets the frame
        // that saves. The ending frame is counted too: 4 filling frames and 1 ending frame return
        // 5. The limit stops the loop should the flag stay set.
        for (; frames < limit && (frames == 0 || level->canUpdate); ++frames) Frame();
        return frames;
    }
};

// Each block has its own world, so the first engine is gone before the second one resets the
// shared store. In the second block 120.4 stays exact in the bar while the text shows 120, and
// level 3 uses row index 2.
TEST(LevelBar, StartShowsTheSavedProgressAndWritesTheDefaults) {
    {
        LevelWorld w;
        EXPECT_EQ(Saves::LoadInt("Level"), 1);
        // Asks for the key itself, since reading 0 on the next line need not prove that anything
        // was written.
        EXPECT_TRUE(Saves::HasKey("LevelProgress"));
        EXPECT_EQ(Saves::LoadFloat("LevelProgress"), 0.f);
        EXPECT_EQ(w.bar->maxValue(), 100.f);
        EXPECT_EQ(w.progress->text, "0/100m");
        EXPECT_EQ(w.levelText->text, "start") << "the start does not write the level text";
    }
    {
        LevelWorld w([] {
            Saves::SaveInt("Level", 3);
            Saves::SaveFloat("LevelProgress", 120.4f);
        });
        EXPECT_EQ(w.level->currLevel, 3);
        EXPECT_EQ(w.level->currIndex, 2);
        EXPECT_FLOAT_EQ(w.bar->value(), 120.4f);
        EXPECT_EQ(w.progress->text, "120/300m");
    }
}

// One run: the saved state before it, the distance credited, and the state expected in the store
// afterwards.
struct AnimationCase {
    const char* name;
    int savedLevel;  // 0: no saved values
    float savedProgress;
    float dist;
    int level;
    float levelProgress;
    bool unlockShown;
};

// With frames of a quarter second, each filling frame raises the bar by dist / 4.
const AnimationCase kAnimations[] = {
    {"a run of 0 m saves the old values again", 2, 50.f, 0.f, 2, 50.f, false},
    {"a short run only fills the bar", 1, 20.f, 40.f, 1, 60.f, false},
    {"a level-up drops the bar to 0, the rest keeps filling", 1, 70.f, 80.f, 2, 40.f, true},
    {"a frame's excess over the maximum is lost", 3, 270.f, 200.f, 4, 150.f, false},
    {"several level-ups in one animation, one per frame", 1, 0.f, 1200.f, 4, 300.f, true},
    {"levels past the table keep the last row", 5, 0.f, 2000.f, 9, 0.f, false},
};

// Traced with the bar's maximum: 70 + 20 = 90, then 110 passes 100 and gives level 2 at 0, then 20
// and 40. Reaching the maximum exactly is enough: 1200 m adds 300 a frame, which passes 100 and
// 200, meets 300, and ends as 300 of 400 on level 4. From level 5, 500 a frame meets the last
// row's 500 four times, giving level 9 at 0.
TEST(LevelBar, AnimationCreditsTheRunAndSavesAtTheEnd) {
    for (const AnimationCase& c : kAnimations) {
        SCOPED_TRACE(c.name);
        LevelWorld w([&] {
            if (c.savedLevel == 0) return;
            Saves::SaveInt("Level", c.savedLevel);
            Saves::SaveFloat("LevelProgress", c.savedProgress);
        });
        const int frames = w.Run(c.dist);
        EXPECT_EQ(frames, c.dist > 0.f ? 5 : 1) << "four rising frames, then the end one frame later";
        EXPECT_EQ(Saves::LoadInt("Level"), c.level);
        EXPECT_FLOAT_EQ(Saves::LoadFloat("LevelProgress"), c.levelProgress);
        EXPECT_EQ(w.unlock->activeSelf(), c.unlockShown);
        EXPECT_TRUE(w.options->activeSelf());
        EXPECT_FALSE(w.sparks->isPlaying());
        // A level text is expected only if the level changed; otherwise the marker from the scene
        // builder must still be there.
        const bool levelledUp = c.level != (c.savedLevel == 0 ? 1 : c.savedLevel);
        EXPECT_EQ(w.levelText->text, levelledUp ? std::to_string(c.level) : "start");
    }
}

TEST(LevelBar, FillFramesRefreshTheTextBeforeTheRiseAndPlayTheLevelUp) {
    LevelWorld w([] {
        Saves::SaveInt("Level", 1);
        Saves::SaveFloat("LevelProgress", 70.f);
    });
    w.score->dist = 80.f;
    w.level->StartUpdate();
    EXPECT_FALSE(w.sparks->isPlaying()) << "the animation starts on the next frame";

    w.Frame();
    EXPECT_EQ(w.progress->text, "70/100m");
    EXPECT_EQ(w.bar->value(), 90.f);
    EXPECT_TRUE(w.sparks->isPlaying());
    EXPECT_FALSE(w.sfx->isPlaying());

    // Were the distance read again, the next rises would be 1250 instead of 20, and the bar could
    // not stand at 40 two frames after the level-up.
    w.score->dist = 5000.f;  // read once, on the first filling frame
    w.Frame();
    EXPECT_EQ(w.bar->value(), 0.f);
    EXPECT_EQ(w.bar->maxValue(), 200.f);
    EXPECT_EQ(w.progress->text, "0/200m");
    EXPECT_EQ(w.levelText->text, "2");
    EXPECT_TRUE(w.sfx->isPlaying());
    EXPECT_TRUE(w.unlock->activeSelf());

    // These two frames raise the bar from 0 to 20 and from 20 to 40. The text is written before
    // each rise, so it lags one step behind the bar, at 20.
    w.Frame();
    w.Frame();
    EXPECT_EQ(w.progress->text, "20/200m");
    EXPECT_EQ(w.bar->value(), 40.f);
    EXPECT_FALSE(w.options->activeSelf()) << "the end comes one frame after the distance is used up";
    // The screen already shows level 2, but the store keeps the old level until the ending frame.
    EXPECT_EQ(Saves::LoadInt("Level"), 1);
    w.Frame();
    EXPECT_TRUE(w.options->activeSelf());
    EXPECT_EQ(Saves::LoadInt("Level"), 2);
    EXPECT_EQ(Saves::LoadFloat("LevelProgress"), 40.f);
}

// The first run puts 60 m on the bar, below the 100 of level 1. The second asks for 900 m, yet
// ends after one frame without moving anything.
TEST(LevelBar, ASecondStartUpdateCreditsNothingMore) {
    LevelWorld w;
    w.Run(60.f);
    ASSERT_EQ(Saves::LoadFloat("LevelProgress"), 60.f);
    // Hidden again so that the last check proves the second ending opens the options once more.
    w.options->SetActive(false);
    // A wrong value is planted in the store; reading 60 afterwards shows that the second ending
    // really saved, and from the manager's own state rather than from the store.
    Saves::SaveFloat("LevelProgress", 1.f);
    EXPECT_EQ(w.Run(900.f), 1);
    EXPECT_EQ(Saves::LoadFloat("LevelProgress"), 60.f) << "the same values are saved again";
    EXPECT_EQ(Saves::LoadInt("Level"), 1);
    EXPECT_TRUE(w.options->activeSelf());
}

}  // namespace
}  // namespace pl
