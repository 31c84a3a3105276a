// Trigger zones and underslides: every entry of a "Player"-tagged collider counts, other tags never do; a dead
// rider scores no underslide (the zone itself still sees it).
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/store/save_store.h"
#include "run/defeat_manager.h"
#include "run/score_manager.h"
#include "run/trigger_zone_script.h"
#include "run/under_slide.h"
#include "run_test_audio.h"

namespace pl {
namespace {

// Sends a weightless sphere twice through a box trigger that carries both an UnderSlide and a
// TriggerZoneScript, and compares what the two report. A PassCase sets the rider's tag and whether
// it is dead. Entries are counted by a listener on the zone, underslides by the ScoreManager in
// the same scene. The pointers to the body and the score are filled while the scene is built, so
// they may be used only after LoadSceneNow.
struct PassCase {
    const char* name;
    const char* tag;
    int counted;        // of two passes
    bool dead = false;  // the rider's DefeatManager says it is dead
};

class TriggerPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(TriggerPass, EachEntryOfThePlayerCountsAgain) {
    const PassCase& c = GetParam();
    AudioDevice::UseNull();
    SaveStore::Global().ResetForTests();
    Engine engine;
    Rigidbody* body = nullptr;
    ScoreManager* score = nullptr;
    int entered = 0;
    engine.RegisterScene(0, "Zone", [&](Scene& s) {
        testing_support::AddSilentAudio(s);
        score = &s.CreateObject("Score").AddComponent<ScoreManager>();
        GameObject& zone = s.CreateObject("UnderBar");
        zone.transform().SetPosition({0.f, 0.f, 5.f});
        BoxCollider& box = zone.AddComponent<BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({4.f, 3.f, 1.f});
        zone.AddComponent<UnderSlide>();
        zone.AddComponent<TriggerZoneScript>().OnEnter.AddListener([&] { ++entered; });
        GameObject& rider = s.CreateObject("Rider");
        rider.tag = c.tag;
        body = &rider.AddComponent<Rigidbody>();
        // Without gravity the body keeps its height and speed, so it crosses the box in a straight
        // line.
        body->SetUseGravity(false);
        rider.AddComponent<SphereCollider>().SetRadius(0.5f);
        if (c.dead) {
            DefeatManager& def = rider.AddComponent<DefeatManager>();
            // Only the flag is set, on a disabled component: the case rests on isDead and not on
            // anything Die would do.
            def.SetEnabled(false);
            def.isDead = true;
        }
    });
    engine.LoadSceneNow(0);
    for (int pass = 0; pass < 2; ++pass) {
        // Moving the body back to the start takes it out of the zone, so the second pass is a new
        // entry. The box spans z 4.5 to 5.5 and the sphere's radius is 0.5, so they touch from z =
        // 4 to z = 6; 180 frames at 10 units per second end at z = 15.
        body->SetPosition({0.f, 0.f, 0.f});
        body->SetVelocity({0.f, 0.f, 10.f});
        for (int i = 0; i < 180; ++i) engine.Frame(1.f / 120.f);  // through and well past the zone
    }
    EXPECT_EQ(entered, c.counted);
    // The dead rider is where the counts part: two entries, yet no underslide and a score of 0. A
    // living player gets 2 x 15 = 30.
    const int scored = c.dead ? 0 : c.counted;
    EXPECT_EQ(score->underslides, scored);
    EXPECT_FLOAT_EQ(score->score, 15.f * static_cast<float>(scored));
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerPass,
                         ::testing::Values(PassCase{"Player", "Player", 2}, PassCase{"Untagged", "Untagged", 0},
                                           PassCase{"LowerCasePlayer", "player", 0},
                                           PassCase{"DeadPlayer", "Player", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pl
