// Coins: the rows a spawner lays out (counts, draw order, positions), the drop onto what lies beneath, and
// the pickup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "run/coin_placement_script.h"
#include "run/coin_spawner.h"
#include "run/coin_value.h"
#include "run/score_manager.h"

namespace pl {
namespace {

constexpr float kDt = 1.f / 120.f;

// The coin as the game builds it, without the looks: trigger, drop, pickup, and its hidden particles.
Template TestCoin() {
    // The builder captures nothing, so the template can outlive this function, and each
    // instantiation makes a new coin with its own child and components.
    return Template{"Coin", [](Scene& s) -> GameObject& {
                        GameObject& coin = s.CreateObject("Coin");
                        coin.AddComponent<CoinPlacementScript>();
                        CoinValue& value = coin.AddComponent<CoinValue>();
                        SphereCollider& trigger = coin.AddComponent<SphereCollider>();
                        trigger.SetRadius(0.8f);
                        trigger.SetTrigger(true);
                        value.rend = &coin.AddComponent<MeshRenderer>();
                        GameObject& part = s.CreateObject("part", &coin);
                        // Starts inactive, so that finding it active after a pickup proves the
                        // pickup switched it on.
                        part.SetActive(false);
                        value.part = &part;
                        return coin;
                    }};
}

// Finds coins by their pickup component rather than by name. Callers sort the result or match it
// by position, as no order is promised here.
std::vector<GameObject*> Coins(const Scene& s) {
    std::vector<GameObject*> out;
    for (CoinValue* c : s.FindObjectsOfType<CoinValue>(true)) out.push_back(&c->gameObject());
    return out;
}

// A spawner with its two anchors in an empty world (nothing beneath: every coin stays where it was created).
struct SpawnerWorld {
    Engine engine;
    CoinSpawner* cs = nullptr;
    GameObject* first = nullptr;
    GameObject* second = nullptr;

    // The arguments are captured by reference and the curves are moved out of theirs, so the scene
    // can be built just once, during this constructor. With `withMid` false the second anchor
    // exists but the spawner does not know it.
    explicit SpawnerWorld(std::vector<Curve> curves, float coinNr = 10.f, bool withMid = true) {
        engine.RegisterScene(0, "Coins", [&](Scene& s) {
            cs = &s.CreateObject("Spawner").AddComponent<CoinSpawner>();
            first = &s.CreateObject("Anchor");
            // The x of 2 and y of -5 are there to be ignored: a coin takes z from its anchor, x
            // from the curve and its height from kDropHeight.
            first->transform().SetPosition({2.f, -5.f, 100.f});
            second = &s.CreateObject("Mid");
            // A row spans 40 units, so the rows of the two anchors cover z 100 to 140 and 250 to
            // 290. They cannot overlap, which lets a test assign a coin to its anchor by z alone.
            second->transform().SetPosition({-3.f, -20.f, 250.f});
            cs->variations = std::move(curves);
            cs->platform = *first;
            if (withMid) cs->mid = *second;
            cs->coinNr = coinNr;
            cs->coin = TestCoin();
        });
        engine.LoadSceneNow(0);
    }
    Scene& scene() { return engine.activeScene(); }
};

TEST(CoinSpawner, RowLengthFollowsTheFloatSteps) {
    struct Case {
        float coinNr;
        int perRow;
        float lastT;  // t of the row's last coin
    };
    // A row steps t by 1 / coinNr while t is at most 1. Quarters add up exactly, so 4 gives t = 0,
    // 0.25, 0.5, 0.75 and 1: five coins. Ten float steps of 0.1 add up to slightly more than 1, so
    // the coin at the end is lost and the row stops at 0.9 with ten.
    const Case cases[] = {{10.f, 10, 0.9f}, {4.f, 5, 1.f}, {5.f, 6, 1.f}, {8.f, 9, 1.f}};
    for (const Case& c : cases) {
        // The constant 0 curve puts the first row at exactly x = 0 and a second row at 15, so the
        // exact comparison with 0 below picks out the first row.
        SpawnerWorld w({Curve::Constant(0.f, 1.f, 0.f)}, c.coinNr, false);
        // Seeds with and without the second row: the first row (x = 0) has the same length either way.
        for (std::uint32_t seed = 0; seed < 4; ++seed) {
            // The world is reused for four seeds, so the coins of the previous one have to go
            // first. Flushing frees them without running a frame; otherwise they would be counted
            // again.
            for (GameObject* coin : Coins(w.scene())) Destroy(*coin);
            w.engine.FlushDestroyed();
            Random::InitState(seed);
            w.cs->SpawnCoins();
            std::vector<float> zs;
            for (GameObject* coin : Coins(w.scene()))
                if (coin->transform().position().x == 0.f) zs.push_back(coin->transform().position().z);
            std::sort(zs.begin(), zs.end());
            ASSERT_EQ(static_cast<int>(zs.size()), c.perRow) << "coinNr " << c.coinNr;
            EXPECT_EQ(zs.front(), 100.f) << "the first coin lies level with its anchor";
            // A row is 40 units long, so the last coin lies at z 136 for t = 0.9 and at 140 for t
            // = 1.
            EXPECT_NEAR(zs.back(), 100.f + c.lastT * 40.f, 1e-3f) << "coinNr " << c.coinNr;
        }
    }
}

TEST(CoinSpawner, TwentyThirtyOrFortyCoinsInTheDrawOrder) {
    // Two curves told apart by their offset; the second row lies distRow × multiplier = 15 to the right.
    const std::vector<Curve> curves = {Curve::Constant(0.f, 1.f, 0.f), Curve::Constant(0.f, 1.f, -2.f)};
    std::map<int, int> totals;
    for (std::uint32_t seed = 0; seed < 24; ++seed) {
        SpawnerWorld w(curves);
        // The draws, replayed: curve and second row for `platform`, then for `mid`.
        Random::InitState(seed);
        int expectTotal = 0;
        struct Expect {
            float x1;
            bool second;
        } expect[2];
        for (Expect& e : expect) {
            e.x1 = Random::Range(0, 2) == 0 ? 0.f : -6.f;
            e.second = Random::Range(0, 2) == 0;
            expectTotal += e.second ? 20 : 10;
        }
        // Rewinds the generator after the replay, so that the spawner receives the very numbers
        // just read.
        Random::InitState(seed);
        w.cs->SpawnCoins();
        const std::vector<GameObject*> coins = Coins(w.scene());
        ASSERT_EQ(static_cast<int>(coins.size()), expectTotal) << "seed " << seed;
        ++totals[expectTotal];
        for (int a = 0; a < 2; ++a) {
            const float z0 = a == 0 ? 100.f : 250.f;
            int row1 = 0, row2 = 0;
            for (GameObject* coin : coins) {
                const Vector3 p = coin->transform().position();
                // A coin outside this anchor's 40 units belongs to the other anchor and is checked
                // in the other pass.
                if (p.z < z0 || p.z > z0 + 40.f) continue;
                EXPECT_EQ(p.y, CoinSpawner::kDropHeight);
                EXPECT_EQ(coin->transform().rotation(), kIdentity);
                // Exact comparison works here because -6, 0, 9 and 15 have exact float values.
                if (p.x == expect[a].x1)
                    ++row1;
                else if (p.x == expect[a].x1 + 15.f)
                    ++row2;
                else
                    ADD_FAILURE() << "coin off both rows at x " << p.x << ", seed " << seed;
            }
            EXPECT_EQ(row1, 10) << "seed " << seed << ", anchor " << a;
            EXPECT_EQ(row2, expect[a].second ? 10 : 0) << "seed " << seed << ", anchor " << a;
        }
    }
    // Both anchors with one row give 20, one of them with two rows gives 30, and both with two
    // give 40.
    EXPECT_EQ(totals.size(), 3u) << "20, 30 and 40 all occur";
}

TEST(CoinSpawner, CurveAndMultiplierGiveAbsoluteX) {
    SpawnerWorld w({Curve::Linear(0.f, -2.f, 1.f, 2.f)}, 10.f, false);
    w.cs->multiplier = 2.f;
    w.cs->SpawnCoins();
    // No seed is set, so a second row may or may not appear, and a coin may match either one. At t
    // = 0.1 the first row lies at (-2 + 0.4) * 2 = -3.2 and the second, 5 * 2 further, at 6.8.
    for (GameObject* coin : Coins(w.scene())) {
        const Vector3 p = coin->transform().position();
        // Recovers t from the coin's z, since the row runs 40 units forward from the anchor at
        // 100.
        const float t = (p.z - 100.f) / 40.f;
        const float x1 = (-2.f + 4.f * t) * 2.f;
        const bool onRow1 = std::abs(p.x - x1) < 1e-3f;
        const bool onRow2 = std::abs(p.x - (x1 + 5.f * 2.f)) < 1e-3f;
        EXPECT_TRUE(onRow1 || onRow2) << "x " << p.x << " at t " << t << " (the anchor's x 2 plays no part)";
    }
}

// An empty curve list and a row count of zero are both accepted input: the call returns without a
// coin and without failing.
TEST(CoinSpawner, UnusableDataLaysNothing) {
    {
        SpawnerWorld none({}, 10.f);
        none.cs->SpawnCoins();
        EXPECT_TRUE(Coins(none.scene()).empty());
    }
    SpawnerWorld zero({Curve::Constant(0.f, 1.f, 0.f)}, 0.f);
    zero.cs->SpawnCoins();
    EXPECT_TRUE(Coins(zero.scene()).empty());
}

// One coin above one collider (or nothing), and what becomes of it.
TEST(CoinPlacement, TheFirstColliderBeneathDecides) {
    // Removed means the coin itself is destroyed. Placed means it moves and loses its drop
    // component. Waits means it stays at its height and keeps that component for another try.
    enum class Fate { Removed, Placed, Waits };
    struct Case {
        const char* what;
        const char* tag;    // tag of the box beneath; nullptr: nothing beneath
        bool triggerAbove;  // a trigger box between the coin and the box (the ray does not see it)
        Fate fate;
    };
    const Case cases[] = {
        {"obstacle", "Obstacle", false, Fate::Removed}, {"ramp", "Ramp", false, Fate::Removed},
        {"ground", "Ground", false, Fate::Placed},      {"ground under a trigger", "Ground", true, Fate::Placed},
        {"other tag", "Decal", false, Fate::Waits},     {"untagged", "Untagged", false, Fate::Waits},
        {"nothing", nullptr, false, Fate::Waits},       {"letter case", "ground", false, Fate::Waits},
    };
    for (const Case& c : cases) {
        Engine engine;
        Ref<GameObject> coin;
        engine.RegisterScene(0, "Drop", [&](Scene& s) {
            if (c.tag) {
                GameObject& box = s.CreateObject("Below");
                box.tag = c.tag;
                box.transform().SetPosition({1.f, -7.f, 30.f});  // top at y = -6
                box.AddComponent<BoxCollider>().SetSize({10.f, 2.f, 10.f});
            }
            // The trigger carries the tag that removes a coin. Were the ray to stop at it, the
            // coin would vanish instead of reaching the ground below, so the case cannot pass by
            // accident.
            if (c.triggerAbove) {
                GameObject& t = s.CreateObject("Trigger");
                t.tag = "Obstacle";
                t.transform().SetPosition({1.f, 50.f, 30.f});
                BoxCollider& bc = t.AddComponent<BoxCollider>();
                bc.SetSize({10.f, 2.f, 10.f});
                bc.SetTrigger(true);
            }
        });
        engine.LoadSceneNow(0);
        const Template t = TestCoin();
        // Created off the box's centre, which is at x 1 and z 30, but still above it. The placed
        // position then shows that the drop changes y and leaves x and z alone.
        coin = &Instantiate(t, {2.f, CoinSpawner::kDropHeight, 31.f}, kIdentity);
        engine.Frame(kDt);
        switch (c.fate) {
            case Fate::Removed:
                EXPECT_FALSE(coin) << c.what << ": removed on its first frame";
                break;
            case Fate::Placed:
                ASSERT_TRUE(coin) << c.what;
                EXPECT_EQ(coin->transform().position(), Vector3(2.f, -6.f + 1.f, 31.f))
                    << c.what << ": hit + groundOffset";
                // The component is looked up one frame after the placement, which gives its
                // removal a frame to take effect.
                engine.Frame(kDt);
                EXPECT_EQ(coin->GetComponent<CoinPlacementScript>(), nullptr) << c.what << ": the drop removes itself";
                break;
            case Fate::Waits:
                for (int i = 0; i < 5; ++i) engine.Frame(kDt);
                ASSERT_TRUE(coin) << c.what;
                EXPECT_EQ(coin->transform().position().y, CoinSpawner::kDropHeight) << c.what;
                EXPECT_NE(coin->GetComponent<CoinPlacementScript>(), nullptr) << c.what << ": keeps trying";
                break;
        }
    }
}

TEST(CoinPlacement, AWaitingCoinSettlesWhenGroundArrives) {
    Engine engine;
    engine.RegisterScene(0, "Drop", [](Scene&) {});
    engine.LoadSceneNow(0);
    const Template t = TestCoin();
    Ref<GameObject> coin(&Instantiate(t, {0.f, CoinSpawner::kDropHeight, 0.f}, kIdentity));
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    // The box is centred at y -1 and is 2 high, so its top lies at 0 and the coin should rest at 0
    // + 1 = 1. It arrives after three frames with nothing beneath, and a single further frame has
    // to be enough.
    GameObject& ground = engine.activeScene().CreateObject("Ground");
    ground.tag = "Ground";
    ground.transform().SetPosition({0.f, -1.f, 0.f});
    ground.AddComponent<BoxCollider>().SetSize({4.f, 2.f, 4.f});
    engine.Frame(kDt);
    ASSERT_TRUE(coin);
    EXPECT_NEAR(coin->transform().position().y, 1.f, 1e-4f);
}

// A resting coin, a score keeper, and a body that can be moved in and out of the coin's trigger.
struct PickupWorld {
    Engine engine;
    Ref<GameObject> coin;
    GameObject* rider = nullptr;
    ScoreManager* sm = nullptr;

    // The tag is the one thing that varies between worlds. The rider's sphere of 0.5 and the
    // coin's of 0.8 touch within 1.3 units, so at z -10 it starts well outside. Being kinematic,
    // it moves just where a test puts it.
    explicit PickupWorld(const char* riderTag) {
        SaveStore::Global().ResetForTests();
        engine.RegisterScene(0, "Pickup", [&](Scene& s) {
            sm = &s.CreateObject("ScoreManager").AddComponent<ScoreManager>();
            rider = &s.CreateObject("Rider");
            rider->tag = riderTag;
            rider->transform().SetPosition({0.f, 0.f, -10.f});
            rider->AddComponent<SphereCollider>().SetRadius(0.5f);
            rider->AddComponent<Rigidbody>().SetKinematic(true);
        });
        engine.LoadSceneNow(0);
        const Template t = TestCoin();
        coin = &Instantiate(t, {0.f, 0.f, 0.f}, kIdentity);
        // Leaves the coin at the origin with pickup alone under test; the frame that follows lets
        // the removal take effect.
        Destroy(*coin->GetComponent<CoinPlacementScript>());  // resting already
        engine.Frame(kDt);
    }
    // Runs frames until `seconds` of game time have passed since `from`.
    void Until(double from, double seconds) {
        while (Time::time() < from + seconds - 1e-9) engine.Frame(kDt);
    }
    // Into the trigger and out again, each for a few physics steps; returns the game time of the frame in
    // which the entry was counted (or of the last frame inside when none was).
    double Pass() {
        const float before = sm->coins;
        double entered = -1.0;
        rider->transform().SetPosition({0.f, 0.f, 0.f});
        const double in = Time::time();
        // Waits by game time, not by a number of frames, so that physics gets the same time to
        // notice the overlap at any time scale: 8 frames at scale 1, about 15 at 0.5.
        while (Time::time() < in + 0.06) {
            engine.Frame(kDt);
            // Keeps the first change alone; -1 stays as the sign that no entry was counted.
            if (entered < 0.0 && sm->coins != before) entered = Time::time();
        }
        rider->transform().SetPosition({0.f, 0.f, -10.f});
        Until(Time::time(), 0.06);
        return entered;
    }
};

TEST(CoinValue, OnlyThePlayerPicksUp) {
    {
        PickupWorld other("Untagged");
        other.Pass();
        // Longer than the one second after which a picked coin is removed, so a wrong pickup would
        // show here as a missing coin.
        other.Until(Time::time(), 1.5);
        ASSERT_TRUE(other.coin) << "a collider tagged anything but Player passes through";
        EXPECT_EQ(other.sm->coins, 0.f);
        EXPECT_TRUE(other.coin->GetComponent<MeshRenderer>()->enabled());
    }

    PickupWorld player("Player");
    player.Pass();
    ASSERT_TRUE(player.coin);
    EXPECT_EQ(player.sm->coins, 1.f);
    EXPECT_FALSE(player.coin->GetComponent<MeshRenderer>()->enabled()) << "mesh hidden";
    EXPECT_TRUE(player.coin->FindChild("part")->activeSelf()) << "particles shown";
}

TEST(CoinValue, EachEntryCountsAndTheCoinGoesOneSecondOfGameTimeLater) {
    PickupWorld w("Player");
    // The scale is shared state that outlives this world, hence the reset to 1 at the end of the
    // test.
    Time::SetTimeScale(0.5f);  // game time runs at half the real rate: the delay is game time
    const double picked = w.Pass();
    ASSERT_GE(picked, 0.0);
    // The second pass starts 0.3 s after the first pickup and is over well within the coin's
    // remaining time. The removal is still measured from `picked`, so a second entry must not
    // postpone it.
    w.Until(picked, 0.3);
    w.Pass();  // a second entry within the coin's last second counts again
    EXPECT_EQ(w.sm->coins, 2.f);
    w.Until(picked, 0.97);
    EXPECT_TRUE(w.coin) << "still there just before one second of game time";
    w.Until(picked, 1.0);
    w.engine.Frame(kDt);
    EXPECT_FALSE(w.coin) << "removed one second of game time after the first pickup";
    Time::SetTimeScale(1.f);
}

}  // namespace
}  // namespace pl
