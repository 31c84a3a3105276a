// The endless track: the distinct draws, the layout sizes and placements, the pools, the shadows, and the slot
// check on the shared tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/store/save_store.h"
#include "run/better_rng.h"
#include "run/coin_spawner.h"
#include "run/platform_manager.h"
#include "run/score_manager.h"
#include "run/ticker.h"

namespace pl {
namespace {

// The upper bound is exclusive: 10 values from 0 to 10 use up 0..9, and 5 from -3 to 2 use up
// -3..1. Zero and negative amounts draw nothing and still clear the table.
TEST(BetterRNG, DrawsDistinctValuesAndClearsTheRest) {
    struct Case {
        int ammount, min, max;
        int expectDrawn;
    };
    const Case cases[] = {{3, 0, 10, 3}, {0, 0, 10, 0}, {-4, 0, 10, 0}, {10, 0, 10, 10}, {5, -3, 2, 5}};
    Engine engine;
    BetterRNG* rng = nullptr;
    engine.RegisterScene(0, "Rng", [&](Scene& s) { rng = &s.CreateObject("Rng").AddComponent<BetterRNG>(); });
    engine.LoadSceneNow(0);
    ASSERT_EQ(rng->numbers.size(), 99u);
    for (const Case& c : cases) {
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            // Filled with -1 so that an entry the draw failed to clear shows up, since the tail
            // must read 0 afterwards.
            std::fill(rng->numbers.begin(), rng->numbers.end(), -1);
            Random::InitState(seed);
            rng->GenerateUniqueNumbers(c.ammount, c.min, c.max);
            std::set<int> seen;
            for (int i = 0; i < c.expectDrawn; ++i) {
                const int v = rng->numbers[static_cast<std::size_t>(i)];
                EXPECT_GE(v, c.min);
                EXPECT_LT(v, c.max);
                seen.insert(v);
            }
            EXPECT_EQ(static_cast<int>(seen.size()), c.expectDrawn) << c.ammount << " values, all distinct";
            for (int i = c.expectDrawn; i < 99; ++i)
                ASSERT_EQ(rng->numbers[static_cast<std::size_t>(i)], 0)
                    << "entry " << i << " cleared (" << c.ammount << ")";
        }
    }
}

// Six values are asked of a range that holds four. The draw has to give up instead of searching
// for ever for a fifth, having handed out 0 to 3 in some order and logged an error.
TEST(BetterRNG, ARangeTooSmallIsLoggedAndEnds) {
    Engine engine;
    BetterRNG* rng = nullptr;
    engine.RegisterScene(0, "Rng", [&](Scene& s) { rng = &s.CreateObject("Rng").AddComponent<BetterRNG>(); });
    engine.LoadSceneNow(0);
    rng->numbers.resize(3);
    // Emptied first, so that an error found below comes from this draw.
    Log::Clear();
    rng->GenerateUniqueNumbers(6, 0, 4);
    ASSERT_EQ(rng->numbers.size(), 99u) << "a short table grows to the 99 entries every draw clears";
    EXPECT_EQ(std::set<int>(rng->numbers.begin(), rng->numbers.begin() + 4), (std::set<int>{0, 1, 2, 3}));
    EXPECT_FALSE(Log::Errors().empty());
}

// Two slots of a track with index-coded spawn points (point i of layout k at x = 100k + i), two pools of 19
// (every fifth entry a ramp), a shadow template, four coin spawners (each laying one marker "CoinK"), and a
// score keeper whose distance the test sets.
struct TrackWorld {
    // As many entries as the largest layout places (19 at 132 m), so no layout in these tests
    // needs more than a pool holds.
    static constexpr int kPool = 19;
    static constexpr float kPieceZ = 200.f;
    Engine engine;
    PlatformManager* pm = nullptr;
    ScoreManager* sm = nullptr;
    GameObject* rider = nullptr;
    GameObject* base[4] = {};
    // The parked position of entry i in pool p is at index (p - 1) * kPool + i; Placed and ParkAll
    // rely on that order.
    std::vector<Vector3> park;  // pool1 then pool2

    explicit TrackWorld(int spawnCount = 30) {
        SaveStore::Global().ResetForTests();
        engine.RegisterScene(0, "Track", [&](Scene& s) { Build(s, spawnCount); });
        engine.LoadSceneNow(0);
        engine.Frame(0.001f);  // starts (the first slot's coins)
    }

    void Build(Scene& s, int spawnCount) {
        sm = &s.CreateObject("ScoreManager").AddComponent<ScoreManager>();
        sm->SetEnabled(false);  // dist is the test's
        rider = &s.CreateObject("Rider");
        GameObject& go = s.CreateObject("Track");
        pm = &go.AddComponent<PlatformManager>();
        pm->BetterRNG = &go.AddComponent<BetterRNG>();
        pm->player = *rider;
        pm->objOffset = -5.f;
        pm->shadowOffset = -1.f;
        // Pointers to the manager's numbered fields, so that one loop can fill the four layouts.
        std::vector<TransformRef>* lists[4] = {&pm->spawnPoints1, &pm->spawnPoints2, &pm->spawnPoints3,
                                               &pm->spawnPoints4};
        Ref<CoinSpawner>* spawners[4] = {&pm->cs1, &pm->cs2, &pm->cs3, &pm->cs4};
        for (int k = 0; k < 4; ++k) {
            const std::string n = std::to_string(k + 1);
            base[k] = &s.CreateObject("Platform" + n);
            // Platforms 1 and 2 occupy the two slots, at z = 0 and 200; 3 and 4 start out of the
            // way at -1000.
            base[k]->transform().SetPosition({0.f, 0.f, k < 2 ? kPieceZ * static_cast<float>(k) : -1000.f});
            // Created before the move point so that it is the base's first child; the slot test
            // looks at GetChild(0) to see whether the content is hidden.
            GameObject& content = s.CreateObject("Content" + n, base[k]);
            for (int i = 0; i < spawnCount; ++i) {
                GameObject& p = s.CreateObject("Spawn" + n + "_" + std::to_string(i), &content);
                p.transform().SetLocalPosition({100.f * static_cast<float>(k + 1) + static_cast<float>(i), 2.f, 10.f});
                lists[k]->emplace_back(p);
            }
            CoinSpawner& cs = content.AddComponent<CoinSpawner>();
            cs.variations = {Curve::Constant(0.f, 1.f, 0.f)};
            cs.platform = content;
            cs.coinNr = 1.f;
            const std::string marker = "Coin" + n;
            // The marker is captured by value, because the template makes its coins after this
            // loop's string is gone.
            cs.coin = Template{marker, [marker](Scene& sc) -> GameObject& { return sc.CreateObject(marker); }};
            *spawners[k] = &cs;
        }
        for (int k = 0; k < 2; ++k) {
            GameObject& move = s.CreateObject("MovePoint" + std::to_string(k + 1), base[k]);
            // A child one piece length ahead of its platform, so it travels along: the points are
            // at 200 and 400 at the start, and slot 1's is at 600 after its first move.
            move.transform().SetLocalPosition({0.f, 0.f, kPieceZ});
            (k == 0 ? pm->movePoint1 : pm->movePoint2) = move;
        }
        pm->platform1 = *base[0];
        pm->platform2 = *base[1];
        pm->platform3 = *base[2];
        pm->platform4 = *base[3];
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < kPool; ++i) {
                GameObject& e = s.CreateObject("Pool" + std::to_string(p + 1) + "_" + std::to_string(i));
                // Entries 1, 6, 11 and 16 become ramps, which leaves 15 obstacles in a pool.
                e.tag = i % 5 == 1 ? "Ramp" : "Obstacle";
                const Vector3 at{5000.f + 10.f * static_cast<float>(i), 0.f, -5000.f - 100.f * static_cast<float>(p)};
                // The parked spots lie far from the spawn points and differ from one another, so a
                // changed position means the entry was placed. The 12 degree pitch lets a test
                // tell a kept rotation from a replaced one.
                e.transform().SetPositionAndRotation(at, Euler(12.f, 0.f, 0.f));
                park.push_back(at);
                (p == 0 ? pm->pool1 : pm->pool2).emplace_back(&e);
            }
        pm->shadow = Template{"Shadow", [](Scene& sc) -> GameObject& {
                                  GameObject& g = sc.CreateObject("Shadow");
                                  g.tag = "Decal";
                                  return g;
                              }};
    }

    // Pools are counted from 1. The entry must still exist, so after a Destroy the pool's Ref has
    // to be tested first.
    [[nodiscard]] GameObject& Entry(int pool, int i) const { return *(pool == 1 ? pm->pool1 : pm->pool2)[i]; }
    [[nodiscard]] bool Placed(int pool, int i) const {
        return Entry(pool, i).transform().position() != park[static_cast<std::size_t>((pool - 1) * kPool + i)];
    }
    [[nodiscard]] int PlacedCount(int pool) const {
        int n = 0;
        for (int i = 0; i < kPool; ++i) n += Placed(pool, i) ? 1 : 0;
        return n;
    }
    [[nodiscard]] int Count(const std::string& name) {
        int n = 0;
        // A destroyed object can stay in the list until it is flushed, so those already marked are
        // left out.
        for (const auto& o : engine.activeScene().objects()) n += o->name == name && !o->isMarkedForDestroy() ? 1 : 0;
        return n;
    }
    [[nodiscard]] std::vector<GameObject*> Shadows() { return engine.activeScene().FindGameObjectsWithTag("Decal"); }
    // The spawn point of layout 2 that an object stands on (its x codes the index), or -1.
    [[nodiscard]] static int PointOf(const GameObject& g) {
        // Layout 2 starts at x = 200, so an object at 204 stands on point 4. One still parked, at
        // 5000 or more, falls outside the 30 points and gives -1.
        const float i = g.transform().position().x - 200.f;
        return i >= 0.f && i < 30.f ? static_cast<int>(std::lround(i)) : -1;
    }
    // Puts back positions but not rotations, and needs every entry alive, so it has to run before
    // a test destroys any.
    void ParkAll() {
        for (int p = 1; p <= 2; ++p)
            for (int i = 0; i < kPool; ++i)
                Entry(p, i).transform().SetPosition(park[static_cast<std::size_t>((p - 1) * kPool + i)]);
    }
};

// The limit follows 7 + dist / 12: 12 at 60 m, 17.5 at 126 m, 18 at 132 m. At 138 m that would be
// 18.5, and the limit drops to 13 instead. Placing covers index 0 up to and including the limit,
// so a whole limit places one entry more than was drawn; that one reads a cleared 0 and lands on
// point 0. With 17.5, 18 are drawn and 18 placed.
TEST(PlatformManager, LayoutSizeGrowsWithTheDistanceAndFallsBack) {
    struct Case {
        float dist;
        float a;
        int drawn;
        int placed;
        bool lastAtPointZero;
    };
    const Case cases[] = {
        {0.f, 7.f, 7, 8, true},      {60.f, 12.f, 12, 13, true},  {126.f, 17.5f, 18, 18, false},
        {132.f, 18.f, 18, 19, true}, {138.f, 13.f, 13, 14, true},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 0; seed < 6; ++seed) {
            TrackWorld w;
            w.ParkAll();
            w.pm->currPool = 2;  // the layout uses pool 1
            w.sm->dist = c.dist;
            Random::InitState(seed);
            w.pm->SpawnObjects2();
            EXPECT_FLOAT_EQ(w.pm->objectLimit, c.a) << c.dist << " m";
            const std::vector<int>& numbers = w.pm->BetterRNG->numbers;
            std::set<int> drawn(numbers.begin(), numbers.begin() + c.drawn);
            EXPECT_EQ(static_cast<int>(drawn.size()), c.drawn) << c.dist << " m: distinct points";
            EXPECT_LT(*drawn.rbegin(), 29) << "the last point of the list is never drawn";
            for (int i = c.drawn; i < 99; ++i) ASSERT_EQ(numbers[static_cast<std::size_t>(i)], 0);
            EXPECT_EQ(w.PlacedCount(1), c.placed) << c.dist << " m";
            EXPECT_EQ(w.PlacedCount(2), 0) << "one pool per layout";
            for (int i = 0; i < c.placed; ++i) {
                const int expect = i < c.drawn ? numbers[static_cast<std::size_t>(i)] : 0;
                EXPECT_EQ(TrackWorld::PointOf(w.Entry(1, i)), expect) << c.dist << " m, entry " << i;
            }
            EXPECT_EQ(c.lastAtPointZero, c.placed > c.drawn);
        }
    }
}

// Spawn points have y = 2, so ramps end at -3 (offset -5) and obstacles and their shadows at 1.
// The whole pool is used: 4 ramps and 15 obstacles, hence 15 shadows.
TEST(PlatformManager, ObstaclesTurnAndGetAShadowRampsKeepTheirPitch) {
    TrackWorld w;
    w.ParkAll();
    // Earlier shadows would spoil the count below, which expects one per obstacle of this layout;
    // the flush takes them out of the scene.
    for (GameObject* s : w.Shadows()) Destroy(*s);
    w.engine.FlushDestroyed();
    w.pm->currPool = 2;
    w.sm->dist = 132.f;  // 19 objects: every entry of the pool
    Random::InitState(3);
    w.pm->SpawnObjects2();
    int obstacles = 0;
    for (int i = 0; i < TrackWorld::kPool; ++i) {
        const GameObject& e = w.Entry(1, i);
        const int point = TrackWorld::PointOf(e);
        ASSERT_GE(point, 0);
        const Vector3 p = w.pm->spawnPoints2[static_cast<std::size_t>(point)]->position();
        if (e.CompareTag("Ramp")) {
            EXPECT_EQ(e.transform().position(), Vector3(p.x, p.y - 5.f, p.z)) << "ramp at objOffset";
            EXPECT_NEAR(glm::dot(e.transform().rotation(), Euler(12.f, 0.f, 0.f)), 1.f, 1e-6f) << "ramp rotation kept";
            continue;
        }
        ++obstacles;
        EXPECT_EQ(e.transform().position(), Vector3(p.x, p.y - 1.f, p.z));
        // Had the parked pitch of 12 degrees survived, up.y would be about 0.978.
        const Vector3 up = e.transform().up();
        EXPECT_NEAR(up.y, 1.f, 1e-5f) << "a turn about the up axis only";
        float yaw = e.transform().eulerAngles().y;
        // Angles can come back as 0 to 360, so a turn of -30 may read 330 and is folded to -30
        // before the limit of 50 is checked.
        if (yaw > 180.f) yaw -= 360.f;
        EXPECT_LE(std::abs(yaw), 50.f + 1e-3f);
    }
    const std::vector<GameObject*> shadows = w.Shadows();
    ASSERT_EQ(static_cast<int>(shadows.size()), obstacles) << "one shadow per obstacle, none for ramps";
    const Quaternion pitch = AngleAxis(PlatformManager::kShadowPitch, Vec3::right);
    for (const GameObject* s : shadows) {
        EXPECT_NEAR(std::abs(glm::dot(s->transform().rotation(), pitch)), 1.f, 1e-6f);
        const int point = TrackWorld::PointOf(*s);
        ASSERT_GE(point, 0);
        const Vector3 p = w.pm->spawnPoints2[static_cast<std::size_t>(point)]->position();
        EXPECT_EQ(s->transform().position(), Vector3(p.x, p.y - 1.f, p.z)) << "at shadowOffset";
    }
}

// The switch of pools must not depend on anything being placed: currPool changes here although not
// one entry leaves its parked spot.
TEST(PlatformManager, PoolsAlternateAlsoForLayoutsThatPlaceNothing) {
    TrackWorld small(3);  // 3 spawn points: a = -0.5, nothing placed
    small.ParkAll();
    const int before = small.pm->currPool;
    small.pm->SpawnObjects1();
    EXPECT_NE(small.pm->currPool, before);
    EXPECT_EQ(small.PlacedCount(1) + small.PlacedCount(2), 0);
}

// currPool names the pool used last, so a start value of 1 makes pool 2 the first. 3 - expectPool
// swaps 2 and 1, and at 0 m the limit of 7 places 8 entries per layout.
TEST(PlatformManager, FirstLayoutUsesPoolTwoThenTheyTakeTurns) {
    TrackWorld w;  // the scene start lays only the first slot's coins
    EXPECT_EQ(w.pm->currPool, 1);
    EXPECT_GT(w.Count("Coin2"), 0) << "cs2 lays the first slot's coins when the scene starts";
    EXPECT_EQ(w.Count("Coin1") + w.Count("Coin3") + w.Count("Coin4"), 0);
    int expectPool = 2;
    for (int layout = 0; layout < 4; ++layout) {
        w.ParkAll();
        w.pm->SpawnObjects2();
        EXPECT_EQ(w.pm->currPool, expectPool);
        EXPECT_EQ(w.PlacedCount(expectPool), 8);
        EXPECT_EQ(w.PlacedCount(3 - expectPool), 0);
        expectPool = 3 - expectPool;
    }
}

TEST(PlatformManager, RemovedPoolEntriesAreSkipped) {
    TrackWorld w;
    w.ParkAll();
    Destroy(w.Entry(2, 2));
    Destroy(w.Entry(2, 3));
    w.engine.FlushDestroyed();
    w.pm->SpawnObjects2();  // pool 2, entries 0..7
    int placed = 0;
    // The pool entry is tested before Placed, which would dereference a removed one.
    for (int i = 0; i < TrackWorld::kPool; ++i)
        if (w.pm->pool2[static_cast<std::size_t>(i)] && w.Placed(2, i)) ++placed;
    EXPECT_EQ(placed, 6) << "two of the eight entries are gone; nothing takes their place";
}

// Raising the tick by hand runs one slot check at a time. A check moves at most one slot, and slot
// 2 gets its turn when slot 1 has no need to move. Slot 1 goes to move point 2 and slot 2 to move
// point 1, so the pieces leapfrog: slots at 0 and 200 become 400 and 200, then 400 and 600.
TEST(PlatformManager, SlotCheckOnTheTickStrictAndSlotOneFirst) {
    TrackWorld w;
    const auto z = [&](int k) { return w.base[k]->transform().position().z; };
    const float move1 = w.pm->movePoint1->position().z;  // 200
    // Both are read before anything moves, since the move points are children of the platforms and
    // go with them.
    const float move2 = w.pm->movePoint2->position().z;  // 400

    // Exactly `offset` past move point 1: no move.
    w.rider->transform().SetPosition({0.f, 0.f, move1 + 50.f});
    // The comparison is strict: at z = 250 the rider is not yet past 200 + 50, and the next float
    // above it is.
    Ticker::OnTickAction.Raise();
    EXPECT_EQ(z(0), 0.f);
    // Any further: slot 1 moves to move point 2 at the tick.
    w.rider->transform().SetPosition({0.f, 0.f, std::nextafter(move1 + 50.f, 1e9f)});
    // Slot 1 may be laid out by layout 1 or 3, so the coins of both are counted together.
    const int coinsBefore = w.Count("Coin1") + w.Count("Coin3");
    Ticker::OnTickAction.Raise();
    EXPECT_EQ(z(0), move2);
    EXPECT_GT(w.Count("Coin1") + w.Count("Coin3"), coinsBefore) << "the chosen layout's spawner laid its coins";
    const bool alternative = !w.base[0]->GetChild(0)->activeSelf();
    EXPECT_EQ(alternative, z(2) == move2) << "the alternative piece goes over the base when its first child is hidden";

    // Both slots past their thresholds: slot 1 moves at this tick, slot 2 at the next.
    w.rider->transform().SetPosition({0.f, 0.f, 5000.f});
    const float slot2Before = z(1);
    Ticker::OnTickAction.Raise();
    EXPECT_EQ(z(1), slot2Before) << "only slot 1 moves";
    EXPECT_EQ(z(0), move2) << "slot 1 took move point 2's place again";
    // 460 is past slot 2's threshold of 450 (400 + 50) but short of slot 1's 650 (600 + 50).
    w.rider->transform().SetPosition({0.f, 0.f, move2 + 60.f});  // slot 1 no longer past (its point is at 600)
    Ticker::OnTickAction.Raise();
    EXPECT_EQ(z(1), z(0) + TrackWorld::kPieceZ) << "slot 2 leapfrogs ahead of slot 1";

    // Disabled, the spawner no longer hears the tick.
    w.pm->SetEnabled(false);
    w.rider->transform().SetPosition({0.f, 0.f, 1e6f});
    const float slot1 = z(0);
    Ticker::OnTickAction.Raise();
    EXPECT_EQ(z(0), slot1);
}

}  // namespace
}  // namespace pl
