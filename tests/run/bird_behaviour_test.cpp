// Birds: one in three stays when enabled; a bird takes off once when the rider's z comes within its offset,
// counts as caught, plays its call only on an idle effect source, and takes its night look after hour 16.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "daycycle/day_night_cycle_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "run/bird_behaviour.h"
#include "run/score_manager.h"
#include "run/ticker.h"
#include "run_test_audio.h"

namespace pl {
namespace {

// A seed whose first draw in [0, 6) keeps a bird.
std::uint32_t KeepingSeed() {
    // Tries seeds upwards from 1 until one draws 1 or 5, the two values out of six that keep a
    // bird. The search leaves the generator one draw further on, so a caller has to seed again
    // with the result.
    for (std::uint32_t seed = 1;; ++seed) {
        Random::InitState(seed);
        const int r = Random::Range(0, 6);
        if (r == 1 || r == 5) return seed;
    }
}

// A scene with one bird, its rider and the services it uses. The scene owns the objects; the
// pointers only refer to them. A bird removed by its draw would leave `bird` dangling, which is
// why the tests assert `kept` first.
struct BirdWorld {
    Engine engine;
    GameObject* rider = nullptr;
    BirdBehaviour* bird = nullptr;
    Ref<BirdBehaviour> kept;  // empty once the draw removed the bird
    Animator* anim = nullptr;
    MeshRenderer* rend = nullptr;
    GameObject* light = nullptr;
    GameObject* trail = nullptr;
    GameObject* target = nullptr;
    ScoreManager* score = nullptr;

    // `extra` runs last while the scene is being built, after the save store was reset, so a value
    // it saves is there for the components it adds. It is captured by reference, so the scene has
    // to be loaded before this constructor returns.
    explicit BirdWorld(const std::function<void(Scene&)>& extra = {}) {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        // Seeding again rewinds the draw spent by the search. The bird's own draw must then be the
        // first one made in the scene; a component drawing earlier would shift it.
        Random::InitState(KeepingSeed());
        engine.RegisterScene(0, "Birds", [&](Scene& s) {
            testing_support::AddSilentAudio(s);
            s.CreateObject("Ticker").AddComponent<Ticker>();
            score = &s.CreateObject("Score").AddComponent<ScoreManager>();
            rider = &s.CreateObject("Rider");
            rider->tag = "Player";
            target = &s.CreateObject("Target");
            target->transform().SetPosition({20.f, 30.f, 80.f});
            GameObject& b = s.CreateObject("Bird");
            b.transform().SetPosition({5.f, 2.f, 50.f});
            rend = &b.AddComponent<MeshRenderer>();
            anim = &b.AddComponent<Animator>();
            // The flight lasts as long as this clip, 4 s, which sets how many ticks the take-off
            // test has to wait.
            anim->AddState("Fly", AnimationClip("Fly", 4.f));
            light = &s.CreateObject("Glow", &b);
            light->SetActive(false);
            trail = &s.CreateObject("Trail", &b);
            bird = &b.AddComponent<BirdBehaviour>();
            bird->target = *target;
            bird->anim = anim;
            bird->rend = rend;
            bird->light = light;
            bird->trail = trail;
            kept = bird;
            if (extra) extra(s);
        });
        engine.LoadSceneNow(0);
    }
    void Tick() {
        // The float sum of 1/120 may need a 25th frame to reach 0.2, so 24 frames could end just
        // short of the tick.
        for (int i = 0; i < 25; ++i) engine.Frame(1.f / 120.f);  // 0.2 s: one tick
    }
    // Only z varies. The bird sits 5 to the side and 2 up, so a check of the full distance would
    // fail with offset 0 even when the rider is level with it.
    void RiderAt(float z) { rider->transform().SetPosition({0.f, 0.f, z}); }
};

TEST(Birds, OneInThreeStaysAndTheDrawIsMadeAtEveryEnabling) {
    AudioDevice::UseNull();
    constexpr int kBirds = 900;
    constexpr std::uint32_t kSeed = 2024;
    Random::InitState(kSeed);
    int expected = 0;
    // Replays the draws in advance from the same seed, one per bird, to know the exact number that
    // should stay.
    for (int i = 0; i < kBirds; ++i) {
        const int r = Random::Range(0, 6);
        expected += (r == 1 || r == 5) ? 1 : 0;
    }

    Random::InitState(kSeed);
    Engine engine;
    std::vector<Ref<GameObject>> birds;
    engine.RegisterScene(0, "Flock", [&](Scene& s) {
        s.CreateObject("Rider").tag = "Player";
        for (int i = 0; i < kBirds; ++i) {
            GameObject& b = s.CreateObject("Bird");
            b.AddComponent<BirdBehaviour>();
            birds.emplace_back(&b);
        }
    });
    engine.LoadSceneNow(0);
    engine.Frame(1.f / 120.f);
    std::vector<GameObject*> kept;
    for (const Ref<GameObject>& b : birds)
        if (b) kept.push_back(b.get());
    EXPECT_EQ(static_cast<int>(kept.size()), expected) << "each enabling draws once from the game's random source";
    // For 900 draws at one in three the standard deviation is about 0.016, so 0.04 leaves room for
    // 2.5 of them. The seed is fixed, so the outcome does not vary between runs.
    EXPECT_NEAR(static_cast<double>(kept.size()) / kBirds, 1.0 / 3.0, 0.04);

    // Disabled and enabled again, the kept ones draw again.
    for (GameObject* b : kept) b->SetActive(false);
    for (GameObject* b : kept) b->SetActive(true);
    engine.Frame(1.f / 120.f);
    int again = 0;
    for (const Ref<GameObject>& b : birds) again += b ? 1 : 0;
    // The second round has no exact count, just some gone and some left. `kept` may now hold
    // pointers to removed birds, so from here on only its size is used.
    EXPECT_LT(again, static_cast<int>(kept.size()));
    EXPECT_GT(again, 0);
}

TEST(Birds, WithOffsetZeroTheBirdTakesOffOnTheFirstTickTheRiderReachesItsZAndCountsOnce) {
    BirdWorld w;
    ASSERT_TRUE(w.kept) << "the seed keeps the bird";
    EXPECT_FALSE(w.anim->enabled()) << "off while perched";
    w.RiderAt(49.9f);
    w.Tick();
    EXPECT_FALSE(w.bird->isScared);
    w.RiderAt(50.f);
    w.Tick();
    EXPECT_TRUE(w.bird->isScared);
    EXPECT_TRUE(w.anim->enabled());
    EXPECT_EQ(w.score->birdsCatched, 1);
    EXPECT_EQ(AudioManager::Instance->sfxSource->oneShotCount(), 1) << "\"bird\"";
    w.RiderAt(60.f);
    for (int i = 0; i < 5; ++i) w.Tick();
    EXPECT_EQ(w.score->birdsCatched, 1) << "counts once, however long it stays within reach";
    // With the five ticks above this makes 20 ticks of 25 frames, about 4.17 s since take-off, so
    // the bird has arrived at its target.
    for (int i = 0; i < 15; ++i) w.Tick();  // past the 4-second flight
    const Vector3 p = w.bird->transform().position();
    EXPECT_NEAR(glm::distance(p, Vector3{20.f, 30.f, 80.f}), 0.f, 1e-3f);
}

TEST(Birds, TheCallIsNotPlayedOverABusyEffectSourceButTheBirdStillCounts) {
    BirdWorld w;
    ASSERT_TRUE(w.kept);
    // The rider stays at z 0 and the bird sits at 50; an offset of 100 puts the rider within reach
    // on the first tick without moving it.
    w.bird->offset = 100.f;
    AudioManager::Instance->PlaySFX("long");
    w.Tick();
    EXPECT_TRUE(w.bird->isScared);
    EXPECT_EQ(w.score->birdsCatched, 1);
    EXPECT_EQ(AudioManager::Instance->sfxSource->oneShotCount(), 1) << "only the long effect";
}

TEST(Birds, TheNightLookComesStrictlyAfterHour16AndStays) {
    BirdWorld w([](Scene& s) {
        // Saved before the clock component is added, so that the clock starts at 16. The test
        // asserts the hour again after a tick, because a clock that had moved on would make the
        // boundary check meaningless.
        Saves::SaveFloat("TimeOfDay", 16.f);
        s.CreateObject("Clock").AddComponent<DayNightCycleManager>();
    });
    ASSERT_TRUE(w.kept);
    ASSERT_TRUE(DayNightCycleManager::Instance);
    w.Tick();
    ASSERT_EQ(DayNightCycleManager::Instance->TimeOfDay, 16.f);
    EXPECT_TRUE(w.rend->enabled()) << "exactly 16 keeps the day look";
    EXPECT_FALSE(w.light->activeSelf());
    DayNightCycleManager::Instance->TimeOfDay = 16.01f;
    w.Tick();
    EXPECT_FALSE(w.rend->enabled());
    EXPECT_TRUE(w.light->activeSelf());
    EXPECT_FALSE(w.trail->activeSelf());
    // Back to a daytime hour: a look chosen afresh from the hour on each tick would now return to
    // the day form.
    DayNightCycleManager::Instance->TimeOfDay = 9.f;
    w.Tick();
    EXPECT_FALSE(w.rend->enabled()) << "nothing brings the day look back";
}

TEST(Birds, WithoutAClockTheDayLookStays) {
    BirdWorld w;
    ASSERT_TRUE(w.kept);
    for (int i = 0; i < 3; ++i) w.Tick();
    EXPECT_TRUE(w.rend->enabled());
    EXPECT_TRUE(w.trail->activeSelf());
}

}  // namespace
}  // namespace pl
