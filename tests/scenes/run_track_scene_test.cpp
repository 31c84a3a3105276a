// The run scene's endless track as a rider meets it: the first slot laid out at the start, the slots
// leapfrogging under a fast rider with ground always beneath, coins collected into the HUD and the results,
// shadows left behind, and coins far behind taken out of physics.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "online/leaderboard_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/input/pointer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/services/fake_leaderboard_client.h"
#include "platform/services/services.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "run/coin_placement_script.h"
#include "run/coin_value.h"
#include "run/movement.h"
#include "run/platform_manager.h"
#include "run/score_manager.h"
#include "run/start_power_script.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

constexpr float kDt = 1.f / 120.f;

struct RunTrack {
    Engine engine;
    std::shared_ptr<FakeLeaderboardClient> board = std::make_shared<FakeLeaderboardClient>();
    Movement* mov = nullptr;
    PlatformManager* pm = nullptr;

    RunTrack() {
        AudioDevice::UseNull();
        SaveStore::Global().ResetForTests();
        Saves::SaveFloat("SwipeAmmount", 120.f);
        Saves::SaveFloat("StrafeSpeed", 60.f);
        Services::SetLeaderboard(board);
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        Random::InitState(5);
        scenes::RegisterScenes(engine);
        EXPECT_TRUE(engine.LoadSceneNow(scenes::kRun));
        mov = FindObjectOfType<Movement>(true);
        pm = FindObjectOfType<PlatformManager>(true);
    }
    ~RunTrack() { Services::SetLeaderboard(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    [[nodiscard]] float SlotZ(int slot) const { return (slot == 1 ? pm->platform1 : pm->platform2)->position().z; }
};

TEST(RunTrackScene, TheFirstSlotIsLaidOutAtTheStart) {
    RunTrack run;
    run.Frames(3);
    // Eight objects of pool 2 (the size at the rider's start distance) on slot 2, the slot ahead.
    int onSlot2 = 0;
    const float from = run.SlotZ(2), to = run.pm->movePoint2->position().z;
    for (const Ref<GameObject>& e : run.pm->pool2)
        if (e && e->transform().position().z > from && e->transform().position().z < to) ++onSlot2;
    EXPECT_EQ(onSlot2, 8);
    EXPECT_EQ(run.pm->currPool, 2);
    for (const Ref<GameObject>& e : run.pm->pool1) EXPECT_GT(std::abs(e->transform().position().x), 1000.f) << "parked";
    // Its coins have settled on the ground of slot 2 (or gone over obstacles and ramps); none still falls.
    const std::vector<CoinValue*> coins = run.engine.activeScene().FindObjectsOfType<CoinValue>();
    ASSERT_GE(coins.size(), 10u);
    EXPECT_TRUE(run.engine.activeScene().FindObjectsOfType<CoinPlacementScript>().empty());
    for (const CoinValue* c : coins) {
        const Vector3 p = c->transform().position();
        EXPECT_GT(p.z, from);
        EXPECT_LT(p.z, to);
        EXPECT_GE(p.x, -11.5f);
        EXPECT_LE(p.x, 14.2f) << "every coin within the rider's reach";
        const auto below = Physics::Raycast(p, Vec3::down, 3.f, {.hitTriggers = false});
        ASSERT_TRUE(below);
        EXPECT_EQ(below->gameObject->tag, "Ground");
        EXPECT_NEAR(below->distance, 1.f, 0.01f) << below->gameObject->name << " " << p.x << " " << p.z;
    }
    int obstacles = 0;
    for (const Ref<GameObject>& e : run.pm->pool2)
        if (e->CompareTag("Obstacle") && e->transform().position().z > from && e->transform().position().z < to)
            ++obstacles;
    EXPECT_EQ(static_cast<int>(run.engine.activeScene().FindGameObjectsWithTag("Decal").size()), obstacles)
        << "a shadow for each obstacle, none for the ramps";
    EXPECT_LT(obstacles, onSlot2) << "pool 2's first eight hold a ramp";
}

TEST(RunTrackScene, AFastRiderRidesOverManySlotMovesWithGroundAlwaysBeneath) {
    RunTrack run;
    // The track is the subject here, not dodging: the obstacles let the rider's fixed line through. Ramps stay.
    for (const auto* pool : {&run.pm->pool1, &run.pm->pool2})
        for (const Ref<GameObject>& e : *pool)
            if (e->CompareTag("Obstacle"))
                for (Collider* c : e->GetComponents<Collider>()) c->SetEnabled(false);
    Pointer::Queue({PointerEvent::Type::Down, {640.f, 250.f}});
    run.Frames(120 * 7);  // the launch window and its hand-over
    ASSERT_FALSE(FindObjectOfType<StartPowerScript>(true));

    std::set<float> slotPlaces{run.SlotZ(1), run.SlotZ(2)};
    int airborneFrames = 0, frames = 0;
    const float startZ = run.mov->transform().position().z;
    while (run.mov->transform().position().z < startZ + 2600.f && frames < 120 * 90) {
        run.mov->playerSpeed = std::max(run.mov->playerSpeed, 2600.f);  // 52 units per second
        run.engine.Frame(kDt);
        ++frames;
        const Vector3 p = run.mov->transform().position();
        ASSERT_LE(std::abs(p.x), 17.f) << "on the track, between its walls, at z " << p.z << " height "
                                       << p.y + p.z * std::tan(12.f * kDeg2Rad) << " vx " << run.mov->rb->velocity().x
                                       << " grounded " << run.mov->grounded;
        // The slope is one plane through the origin; the rider is never below it.
        ASSERT_GT(p.y, -p.z * std::tan(12.f * kDeg2Rad)) << "fell through at z " << p.z;
        const auto below = Physics::Raycast(p, Vec3::down, Physics::kInfinity, {.hitTriggers = false});
        ASSERT_TRUE(below) << "nothing beneath the rider at z " << p.z;
        ASSERT_TRUE(below->gameObject->CompareTag("Ground") || below->gameObject->CompareTag("Ramp"))
            << below->gameObject->name << " beneath the rider at z " << p.z;
        if (!run.mov->grounded) ++airborneFrames;
        slotPlaces.insert(run.SlotZ(1));
        slotPlaces.insert(run.SlotZ(2));
    }
    ASSERT_GT(run.mov->transform().position().z, startZ + 2600.f) << "kept riding";
    EXPECT_GE(slotPlaces.size(), 12u) << "the slots leapfrogged about once per piece";
    EXPECT_LT(airborneFrames, frames * 3 / 4) << "ramps give air, but the rider keeps coming down onto the snow";

    ScoreManager& sm = *ScoreManager::i;
    EXPECT_NEAR(sm.dist, run.mov->transform().position().z / 3.f, 1.f);
    EXPECT_GT(sm.coins, 0.f) << "the rider's line crosses coin rows";
    EXPECT_EQ(run.engine.activeScene().Find("CoinsText")->GetComponent<Text>()->text, FormatWhole(sm.coins));
    EXPECT_GT(run.engine.activeScene().FindGameObjectsWithTag("Decal").size(), 40u) << "shadows stay behind";
    // Coins far behind stay where they rest, out of physics: the world holds no more colliders than a few
    // slots' worth, however far the ride.
    int behind = 0;
    const float z = run.mov->transform().position().z;
    for (const CoinValue* c : run.engine.activeScene().FindObjectsOfType<CoinValue>())
        if (c->transform().position().z < z - 600.f) {
            ++behind;
            EXPECT_FALSE(c->GetComponent<Collider>()->enabled());
        }
    EXPECT_GT(behind, 50);
    EXPECT_LT(run.engine.activeScene().Extension<PhysicsWorld>().colliderCount(), 300u);

    // The results panel takes the run's numbers at a death (here: asked directly).
    sm.LoadResults();
    GameObject* panel = run.engine.activeScene().FindAny("ResultsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf()) << "hidden until the death screen shows it";
    EXPECT_EQ(run.engine.activeScene().FindAny("FinalDistance")->GetComponent<Text>()->text,
              FormatWhole(sm.dist) + "m");
    EXPECT_EQ(run.engine.activeScene().FindAny("FinalCoins")->GetComponent<Text>()->text, FormatWhole(sm.coins));
}

TEST(RunTrackScene, LeaderboardRowsFillFromTheListAskedAtTheStart) {
    RunTrack run;
    run.Frames(2);
    ASSERT_TRUE(run.board->AnswerList({{1, "Kestrel", 4210}, {2, "Ann", 3000}}));
    EXPECT_EQ(run.engine.activeScene().FindAny("LeaderboardRow1")->GetComponent<Text>()->text, "1. Kestrel - 4210");
    EXPECT_EQ(run.engine.activeScene().FindAny("LeaderboardRow2")->GetComponent<Text>()->text, "2. Ann - 3000");
    EXPECT_EQ(run.engine.activeScene().FindAny("LeaderboardRow3")->GetComponent<Text>()->text, "");
}

// A row of the results panel as drawn: its text shortened to the row's rect on the panel's canvas.
struct ShownRow {
    std::string shown;
    float width = 0.f;  // laid out, screen pixels
    float limit = 0.f;  // the row's rect
};

ShownRow Shown(const Text& row) {
    const Canvas* root = RectTransform::RootCanvasOf(row.gameObject());
    const float scale = root ? root->scaleFactor() : 1.f;
    const float limit = RectTransform::RectOf(row.gameObject()).width;
    return {row.shownText(limit, scale),
            Text::LineWidth(row.ShownRuns(limit, scale), row.fontSize * scale, scale, row.bold), limit};
}

TEST(RunTrackScene, LeaderboardRowsFitTheirRectWithRankAndScoreInFull) {
    ASSERT_TRUE(FontMetrics::Default().loaded()) << "the UI font (fonts-dejavu-core) measures the rows";
    const struct {
        const char* what;
        std::string name;
        bool cut;
    } cases[] = {
        {"short", "Ann", false},
        {"127 wide glyphs", std::string(127, 'W'), true},
        {"markup-looking", "<size=200><color=red>" + std::string(60, 'M') + "</color>", true},
        {"mixed scripts and blanks", "Kestrel \xC3\x85sa \xE6\x9D\xB1\xE4\xBA\xAC " + std::string(40, 'x') + "   tail",
         true},
        {"markup, short", "<b>x</b>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunTrack run;
        run.Frames(2);
        ASSERT_TRUE(run.board->AnswerList({{1, c.name, 4210}, {12, "Wren", 999999}}));
        const Text& row = *run.engine.activeScene().FindAny("LeaderboardRow1")->GetComponent<Text>();
        const ShownRow r = Shown(row);
        EXPECT_GT(r.limit, 0.f);
        EXPECT_LE(r.width, r.limit + 0.01f) << r.shown;
        EXPECT_EQ(r.shown.rfind("1. ", 0), 0u) << r.shown;
        ASSERT_GE(r.shown.size(), 7u);
        EXPECT_EQ(r.shown.substr(r.shown.size() - 7), " - 4210") << "the distance shows in full: " << r.shown;
        const bool cut = r.shown.find("\xE2\x80\xA6") != std::string::npos;
        EXPECT_EQ(cut, c.cut) << r.shown;
        if (!c.cut)
            EXPECT_EQ(r.shown, "1. " + c.name + " - 4210") << "a short name is drawn literally, in full";
        else {
            EXPECT_GT(r.width, r.limit * 0.8f) << "the cut keeps as much of the name as fits: " << r.shown;
            EXPECT_EQ(r.shown.find(" \xE2\x80\xA6"), std::string::npos) << "no blank before the ellipsis";
        }
        EXPECT_EQ(Shown(*run.engine.activeScene().FindAny("LeaderboardRow2")->GetComponent<Text>()).shown,
                  "12. Wren - 999999");
        // Narrower than rank, ellipsis and score together: the whole name goes, rank and score stay.
        EXPECT_EQ(row.shownText(10.f, 1.f), "1. \xE2\x80\xA6 - 4210");
    }
}

}  // namespace
}  // namespace pl
