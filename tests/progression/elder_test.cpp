// The elder storyline: whether a run places the elder, where it stands, and how meeting it brings the run to a
// standstill, raises the run manager's two event tabs and unlocks the quest board.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "lobby/event_tab.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/pointer.h"
#include "platform/physics/box_collider.h"
#include "platform/store/save_store.h"
#include "progression/elder_in_game_script.h"
#include "progression/elder_spawner.h"
#include "progression/enable_quest_check.h"
#include "run/defeat_manager.h"
#include "run/game_manager.h"
#include "run/movement.h"

namespace pl {
namespace {

// At 100 frames per second of unscaled time, frame counts in these tests read as hundredths of a
// second: 200 frames are 2 s.
constexpr float kDt = 1.f / 100.f;

// --- placement -------------------------------------------------------------------------------------------

class ElderPlacement : public testing::Test {
protected:
    // The store is emptied here and not in Build, so that a test can save cabin progress in
    // between and the spawner finds it when the scene starts.
    void SetUp() override {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Log::Clear();
    }
    // The store is global and outlives the fixture, so progress saved here would otherwise reach
    // later tests.
    void TearDown() override { SaveStore::Global().ResetForTests(); }

    // A spawner at (3, 10, 0) looking for ground at z = 500, and the ground under z = 500 (top at y = -2),
    // optionally covered by an untagged box.
    void Build(bool groundActive = true, bool coveredByBox = false) {
        // The two flags are captured by value, so the builder does not depend on Build's arguments
        // still being alive.
        engine.RegisterScene(0, "Track", [=, this](Scene& s) {
            GameObject& ground = s.CreateObject("Ground");
            ground.tag = "Ground";
            ground.transform().SetPosition({0.f, -3.f, 500.f});
            // The box is centred on its object: half of the height 2 above y = -3 puts the top at
            // -2. It spans x from -20 to 20 and z from 450 to 550, which takes in the search point
            // at x = 3, z = 500.
            ground.AddComponent<BoxCollider>().SetSize({40.f, 2.f, 100.f});
            ground.SetActive(groundActive);
            groundRef = &ground;
            if (coveredByBox) {
                GameObject& box = s.CreateObject("Obstacle");
                box.tag = "Obstacle";
                // This box fills x 2 to 4 and y -1 to 1 at the search point, so anything looking
                // down from y = 10 meets it at y = 1, before the ground at -2.
                box.transform().SetPosition({3.f, 0.f, 500.f});
                box.AddComponent<BoxCollider>().SetSize({2.f, 2.f, 2.f});
                boxRef = &box;
            }
            GameObject& go = s.CreateObject("ElderSpawner");
            go.transform().SetPosition({3.f, 10.f, 0.f});
            ElderSpawner& sp = go.AddComponent<ElderSpawner>();
            sp.pos = 500.f;
            // Counting in the factory catches a second elder, which looking one up by name would
            // not reveal.
            sp.elder = Template{"Elder", [this](Scene& sc) -> GameObject& {
                                    ++created;
                                    return sc.CreateObject("Elder");
                                }};
            spawner = &sp;
        });
        engine.LoadSceneNow(0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    [[nodiscard]] GameObject* Elder() { return engine.activeScene().FindAny("Elder"); }

    Engine engine;
    // This reference turns false once the spawner is gone, which is how the tests see that it has
    // removed itself.
    Ref<ElderSpawner> spawner;
    Ref<GameObject> groundRef, boxRef;
    int created = 0;
};

// Two different outcomes leave the run without an elder. An incomplete cabin removes the spawner,
// while an elder already met leaves it in the scene but unarmed. Progress 9 against 10 pins the
// limit at the tenth furnishing.
TEST_F(ElderPlacement, CabinProgressAndTheMeetingDecideWhetherARunPlacesTheElder) {
    struct Case {
        const char* what;
        bool hasProgress;
        int progress;
        bool elderFound;
        bool spawnerStays;
        bool elderPlaced;
    } cases[] = {
        {"no progress saved", false, 0, false, false, false},
        {"cabin not complete", true, 9, false, false, false},
        {"cabin complete, elder met", true, 10, true, true, false},
        {"cabin complete, elder not met", true, 10, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveStore::Global().ResetForTests();
        if (c.hasProgress) Saves::SaveInt("CabinOneProgress", c.progress);
        Saves::SaveBool("ElderFound", c.elderFound);
        created = 0;
        // Scene 0 is registered and loaded afresh for each case, after the saves are in place;
        // `spawner` then refers to the new scene's object.
        Build();
        Frames(5);
        EXPECT_EQ(static_cast<bool>(spawner), c.spawnerStays);
        EXPECT_EQ(created, c.elderPlaced ? 1 : 0);
        if (c.spawnerStays) {
            EXPECT_FALSE(spawner->armed()) << "idle, not searching";
        }
    }
}

TEST_F(ElderPlacement, TheElderStandsOnTheGroundBelowTheSpawnerAtItsZ) {
    Saves::SaveInt("CabinOneProgress", 10);
    Build();
    Frames(1);
    GameObject* elder = Elder();
    ASSERT_NE(elder, nullptr);
    const Vector3 p = elder->transform().position();
    EXPECT_FLOAT_EQ(p.x, 3.f);
    EXPECT_NEAR(p.y, -2.f, 1e-4f) << "on the ground's top face";
    EXPECT_FLOAT_EQ(p.z, 500.f);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // its absolute value is what counts.
    EXPECT_NEAR(std::abs(glm::dot(elder->transform().rotation(), kIdentity)), 1.f, 1e-6f) << "unrotated";
    Frames(2);
    EXPECT_FALSE(spawner) << "the spawner removes itself";
    EXPECT_EQ(created, 1);
}

// The search is blocked in two ways, one after the other: first there is no active ground at all,
// then the ground is there but hidden under the box. The spawner must stay armed through both and
// place one elder when the view clears.
TEST_F(ElderPlacement, SearchWaitsForGroundAndIgnoresAnyOtherFirstHit) {
    Saves::SaveInt("CabinOneProgress", 10);
    Build(/*groundActive=*/false, /*coveredByBox=*/true);
    Frames(10);
    EXPECT_EQ(created, 0) << "no ground yet, an obstacle in the way";
    ASSERT_TRUE(spawner);
    EXPECT_TRUE(spawner->armed());
    EXPECT_FLOAT_EQ(spawner->transform().position().z, 500.f) << "moved to its z, keeping x and y";
    EXPECT_FLOAT_EQ(spawner->transform().position().y, 10.f);

    groundRef->SetActive(true);  // the track lays a slot there
    Frames(10);
    EXPECT_EQ(created, 0) << "the first hit is the untagged box, not the ground";

    // The box now spans x 29 to 31, well away from the spawner's x of 3, so the ground becomes the
    // first hit.
    boxRef->transform().SetPosition({30.f, 0.f, 500.f});
    Frames(2);
    EXPECT_EQ(created, 1) << "the next frame with a clear view of the ground places it";
}

// --- the meeting -----------------------------------------------------------------------------------------

class ElderMeeting : public testing::Test {
protected:
    // The work sits in Start so that a test with several cases can call it again for a new run
    // each time.
    void SetUp() override { Start(); }
    void TearDown() override { SaveStore::Global().ResetForTests(); }

    // A fresh run: the rider (tagged "Player", a first child half a unit up), the run's manager with its two
    // tabs, and the elder at (0, 0, 100).
    void Start() {
        // The old engine goes first, so that its scene is no longer there when the global audio,
        // store and pointer state is reset and the next engine is made.
        engine.reset();
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Pointer::Reset();
        Log::Clear();
        braking = afterStop = 0;
        engine = std::make_unique<Engine>();
        engine->RegisterScene(0, "Run", [this](Scene& s) {
            GameObject& r = s.CreateObject("Rider");
            r.tag = "Player";
            r.transform().SetPosition({0.f, 1.f, 0.f});
            mov = &r.AddComponent<Movement>();
            def = &r.AddComponent<DefeatManager>();
            // Must stay the rider's first child: the elder turns towards this point, half a unit
            // above the rider's own position, and the tests fetch it with GetChild(0).
            GameObject& child = s.CreateObject("Orientation", &r);
            child.transform().SetLocalPosition({0.f, 0.5f, 0.f});
            rider = &r;

            GameObject& gmObj = s.CreateObject("GameManager");
            gm = &gmObj.AddComponent<GameManager>();
            // The tab on the manager itself is the one that fires after the standstill, so it has
            // its own counter.
            gmObj.AddComponent<EventTab>().OnInvoke.AddListener([this] { ++afterStop; });
            // Must stay the manager's first child, because the tab fired in each braking frame is
            // the one found there.
            GameObject& first = s.CreateObject("Meeting", &gmObj);
            first.AddComponent<EventTab>().OnInvoke.AddListener([this] { ++braking; });

            GameObject& e = s.CreateObject("Elder");
            e.transform().SetPosition({0.f, 0.f, 100.f});
            elder = &e.AddComponent<ElderInGameScript>();
        });
        engine->LoadSceneNow(0);
        // Past the rider's own start (it enables the defeat manager 0.5 s in).
        Frames(60);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }
    // The rider, straight behind the elder at `distance`, on the line it steers to (x = 0), so that its own frame
    // leaves its speed alone.
    void RiderAt(float distance) { rider->transform().SetPosition({0.f, 0.f, 100.f - distance}); }

    // Held by pointer so that Start can throw the whole engine away and build another within one
    // test.
    std::unique_ptr<Engine> engine;
    Ref<GameObject> rider;
    Ref<Movement> mov;
    Ref<DefeatManager> def;
    Ref<GameManager> gm;
    Ref<ElderInGameScript> elder;
    int braking = 0;
    int afterStop = 0;
};

TEST_F(ElderMeeting, TheElderTurnsItsRightAxisTowardsTheRidersFirstChild) {
    // Confirms that the rider's own start is over. Otherwise a disabled defeat manager in later
    // checks could simply mean it had not been enabled yet.
    ASSERT_TRUE(def->enabled());
    // Both places are far beyond the reach of 10, roughly 63 and 32 units from the elder, and they
    // lie on opposite sides of it, so a fixed rotation could not pass both.
    for (const Vector3 at : {Vector3{-20.f, 1.f, 40.f}, Vector3{30.f, 6.f, 90.f}}) {
        rider->transform().SetPosition(at);
        Frames(1);
        // Read after the frame, since the rider may have moved during it.
        const Vector3 target = rider->GetChild(0)->transform().position();
        const Vector3 want = glm::normalize(target - elder->transform().position());
        // Both are unit vectors, so a dot product of 1 means they point the same way.
        EXPECT_NEAR(glm::dot(elder->transform().right(), want), 1.f, 1e-4f);
    }
    EXPECT_EQ(braking, 0) << "out of reach: no meeting";
    EXPECT_TRUE(gm->enabled());
    EXPECT_TRUE(mov->enabled());
    EXPECT_FALSE(Saves::HasKey("ElderFound"));
}

TEST_F(ElderMeeting, BrakingTakesFortyPerFrameAndTheLastFrameStopsTheRider) {
    struct Case {
        float speed;
        float afterFirstFrame;  // when the first frame does not stop the rider yet
        // From 100 the speed goes 60, 20, 0, which is three frames. From 30 it first drops below
        // zero to -10, which does not yet count as stopped, and the second frame sets it to 0.
        // From 20 or 0 the first frame is also the last.
        int brakingFrames;
    } cases[] = {{100.f, 60.f, 3}, {30.f, -10.f, 2}, {20.f, 0.f, 1}, {0.f, 0.f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // A meeting leaves the manager, the rider and the elder switched off, so each case needs a
        // run of its own.
        Start();
        mov->playerSpeed = c.speed;
        RiderAt(10.f);  // exactly at the reach
        Frames(1);
        EXPECT_TRUE(Saves::LoadBool("ElderFound")) << "saved from the first braking frame on";
        EXPECT_FALSE(gm->enabled());
        EXPECT_FALSE(def->enabled());
        // A separate field from playerSpeed: braking lowers playerSpeed step by step but sets this
        // one to 9999 in the first frame.
        EXPECT_EQ(mov->speed, 9999.f);
        if (c.brakingFrames > 1) {
            EXPECT_FLOAT_EQ(mov->playerSpeed, c.afterFirstFrame);
        }
        // More frames than any case needs, so the counter also shows that the tab stops firing
        // once the rider stands. The 0.11 s in all is far short of the 2 s wait, hence no
        // afterStop yet.
        Frames(10);
        EXPECT_EQ(braking, c.brakingFrames) << "the first child's tab fires once per braking frame";
        EXPECT_EQ(mov->playerSpeed, 0.f);
        EXPECT_FALSE(mov->enabled());
        EXPECT_FALSE(elder->running());
        EXPECT_EQ(afterStop, 0);
    }
}

TEST_F(ElderMeeting, TheManagersOwnTabFiresTwoSecondsOfGameTimeAfterTheStop) {
    // Slow enough to stop within a single braking frame, so the wait begins in the one frame run
    // below.
    mov->playerSpeed = 10.f;
    RiderAt(5.f);
    Frames(1);
    ASSERT_FALSE(elder->running());
    // The run's manager no longer holds the time scale; half speed stretches the wait to 4 s.
    Time::SetTimeScale(0.5f);
    // At half speed 390 frames of 0.01 s are 1.95 s of game time, just short of 2 s; the next 20
    // bring it to 2.05 s. A wait in real time would have ended after about 200 frames.
    Frames(390);
    EXPECT_EQ(afterStop, 0);
    Frames(20);
    EXPECT_EQ(afterStop, 1);
    RiderAt(1.f);
    Frames(200);
    EXPECT_EQ(afterStop, 1) << "once";
    EXPECT_EQ(braking, 1) << "a stopped elder does nothing more";
}

TEST_F(ElderMeeting, ARiderWhoLeavesTheReachBeforeStoppingRidesOn) {
    mov->playerSpeed = 200.f;
    RiderAt(8.f);
    Frames(1);
    EXPECT_FLOAT_EQ(mov->playerSpeed, 160.f);
    // 50 units past the elder, out of reach again after one braking frame took the speed from 200
    // to 160.
    rider->transform().SetPosition({0.f, 1.f, 150.f});
    // 3 s, longer than the wait after a stop, so a wait begun by mistake would have fired by the
    // end.
    Frames(300);
    EXPECT_FLOAT_EQ(mov->playerSpeed, 160.f) << "keeps what it has left";
    EXPECT_TRUE(mov->enabled());
    EXPECT_FALSE(gm->enabled()) << "the manager stays off";
    EXPECT_FALSE(def->enabled());
    EXPECT_TRUE(Saves::LoadBool("ElderFound"));
    EXPECT_EQ(afterStop, 0) << "no standstill, no wait";
    EXPECT_TRUE(elder->running());
    // Turning has no limit of distance, unlike the meeting, and goes on as long as the rider has
    // not been stopped.
    const Vector3 want = glm::normalize(rider->GetChild(0)->transform().position() - elder->transform().position());
    EXPECT_NEAR(glm::dot(elder->transform().right(), want), 1.f, 1e-4f) << "still turning after the rider";
}

// --- the quest board check -------------------------------------------------------------------------------

TEST(EnableQuestCheck, ShowsTheQuestBoardOnlyOnceTheElderHasBeenMet) {
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        SaveStore::Global().ResetForTests();
        Saves::SaveBool("ElderFound", found);
        Engine engine;
        Ref<GameObject> info, quests;
        engine.RegisterScene(0, "Cabin", [&](Scene& s) {
            info = &s.CreateObject("InfoText");
            quests = &s.CreateObject("QuestBoard");
            // Starting from the wrong state in both cases means the check has to switch both
            // objects; one that did nothing would fail either way.
            quests->SetActive(!found);  // the opposite of what the check will choose
            info->SetActive(found);
            EnableQuestCheck& check = s.CreateObject("QuestCheck").AddComponent<EnableQuestCheck>();
            check.infoText = info.get();
            check.quests = quests.get();
        });
        engine.LoadSceneNow(0);
        engine.Frame(kDt);
        EXPECT_EQ(info->activeSelf(), !found);
        EXPECT_EQ(quests->activeSelf(), found);
    }
    // This test has no fixture to clean up after it, so the flag saved in the last pass is removed
    // here.
    SaveStore::Global().ResetForTests();
}

}  // namespace
}  // namespace pl
