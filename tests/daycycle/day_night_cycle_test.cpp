// The game clock: the saved hour ladder and day counter across scenes, the lighting it applies, the
// per-frame drift of colour temperature and player light, and the clock's singleton.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "daycycle/day_manager.h"
#include "daycycle/day_night_cycle_manager.h"
#include "daycycle/save_new_day_script.h"
#include "daycycle/winter_preset.h"
#include "lobby/event_tab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"
#include "platform/ui/text.h"

namespace pl {
namespace {

// Hand-checkable gradients: ambient goes black -> white over the day, fog red -> blue, and the sun is black at
// midnight and white at noon.
LightingPresetPtr TestPreset() {
    auto p = std::make_shared<LightingPreset>();
    p->AmbientColor = Gradient::TwoColors(Color::black(), Color::white());
    p->FogColor = Gradient::TwoColors(Color::red(), Color::blue());
    // The sun's grey rises to the middle key and falls again, so hours 6 and 18 both give 0.5;
    // ambient and fog, which run one way, are what tell the two apart.
    p->DirectionalColor = Gradient({{Color::black(), 0.f}, {Color::white(), 0.5f}, {Color::black(), 1.f}}, {});
    return p;
}

struct ClockSetup {
    float timeScale = 1.f;  // one second per clock hour
    float sceneKelvin = 6570.f;
    float playerIntensity = 0.f;
    bool withPreset = true;
    bool withDayManager = false;
    bool withSaveNewDay = false;
};

// One scene as scene data builds it: the sun doubles as the global light, a separate player light, the clock,
// and optionally the day banner with its EventTab.
struct ClockScene {
    // These are Refs because a test looks at them after the object may be gone: a Ref to a
    // destroyed object tests false, as dayObject does on a same-day start.
    Ref<DayNightCycleManager> clock;
    Ref<Light> sun, player;
    Ref<Text> banner;
    Ref<GameObject> dayObject;
    // Raised by a listener that captures this object's address, so a ClockScene must not move once
    // Build has run.
    int sameDayEvents = 0;

    void Build(Scene& s, const ClockSetup& c) {
        GameObject& sunGo = s.CreateObject("Sun");
        sun = &sunGo.AddComponent<Light>();
        sun->colorTemperature = c.sceneKelvin;
        player = &s.CreateObject("PlayerLight").AddComponent<Light>();
        player->type = Light::Type::Point;
        player->intensity = c.playerIntensity;
        clock = &s.CreateObject("Cycle").AddComponent<DayNightCycleManager>();
        clock->DirectionalLight = sun;
        clock->globalLight = sun;
        clock->playerLight = player;
        clock->timeScale = c.timeScale;
        if (c.withPreset) clock->Preset = TestPreset();
        if (c.withDayManager) {
            GameObject& day = s.CreateObject("DayBanner");
            dayObject = &day;
            DayManager& dm = day.AddComponent<DayManager>();
            banner = &day.AddComponent<Text>();
            EventTab& tab = s.CreateObject("SameDay").AddComponent<EventTab>();
            tab.OnInvoke.AddListener([this] { ++sameDayEvents; });
            dm.dayText = banner;
            dm.OnEvent = &tab;
            dm.cycle = clock;
        }
        if (c.withSaveNewDay) s.CreateObject("NewDay").AddComponent<SaveNewDayScript>();
    }
};

// Saves, render settings and the log are global, so SetUp clears them: an hour or day left by
// another test would change where a clock starts and whether the banner stays.
class GameClock : public testing::Test {
protected:
    void SetUp() override {
        SaveStore::Global().ResetForTests();
        RenderSettings::Reset();
        Log::Clear();
    }
    void TearDown() override { SaveStore::Global().ResetForTests(); }

    // Registers the setup as scene `index` and loads it; the first frame runs the starts.
    ClockScene& Load(const ClockSetup& c, int index = 0) {
        // Held by pointer because the vector may reallocate when a later scene is added, while the
        // scene callback, the EventTab listener and the caller's reference all need this address
        // to stay the same.
        scenes_.push_back(std::make_unique<ClockScene>());
        ClockScene* cs = scenes_.back().get();
        engine.RegisterScene(index, "Clock" + std::to_string(index), [cs, c](Scene& s) { cs->Build(s, c); });
        engine.LoadSceneNow(index);
        // A frame of zero length runs the starts without advancing the clock or the temperature,
        // so tests can compare the starting values exactly.
        engine.Frame(0.f);
        return *cs;
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }

    Engine engine;
    std::vector<std::unique_ptr<ClockScene>> scenes_;
};

void ExpectDirection(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(GameClock, UpdateHourSavesTheStepTheRunningClockReached) {
    struct Case {
        float clock;
        float savedHour;  // what "TimeOfDay" reads afterwards (13 before every case)
        int day;          // what "CurrentDay" reads afterwards (4 before every case)
    };
    // Above 8 and below 24 the saved step is the first of 10, 13, 16, 18 and 24 that is not below
    // the clock: 10 gives 10, 10.01 gives 13. At 24 exactly it is 8 and the day goes from 4 to 5.
    // At 8 or below the saved hour keeps its earlier 13.
    const Case cases[] = {
        {24.f, 8.f, 5},     {23.99f, 24.f, 4}, {18.001f, 24.f, 4}, {18.f, 18.f, 4},   {16.5f, 18.f, 4},
        {16.f, 16.f, 4},    {13.5f, 16.f, 4},  {13.f, 13.f, 4},    {10.01f, 13.f, 4}, {10.f, 10.f, 4},
        {8.0001f, 10.f, 4}, {8.f, 13.f, 4},    {0.04f, 13.f, 4},   {0.f, 13.f, 4},
    };
    ClockScene& cs = Load({});
    for (const Case& c : cases) {
        Saves::SaveFloat("TimeOfDay", 13.f);
        Saves::SaveInt("CurrentDay", 4);
        cs.clock->TimeOfDay = c.clock;
        cs.clock->UpdateHour();
        EXPECT_EQ(Saves::LoadFloat("TimeOfDay"), c.savedHour) << "clock " << c.clock;
        EXPECT_EQ(Saves::LoadInt("CurrentDay"), c.day) << "clock " << c.clock;
        EXPECT_EQ(cs.clock->TimeOfDay, c.clock) << "the running clock is left alone";
    }
}

// Each Load builds a new clock, so hour and day pass from scene to scene through the saved keys
// alone; the store must not be reset between the loads.
TEST_F(GameClock, TheLadderCarriesTheHourAndTheDayAcrossScenes) {
    // First play: the banner shows day 0 and the clock starts at the morning step.
    ClockScene* cs = &Load({.withDayManager = true});
    EXPECT_EQ(Saves::LoadInt("LastDay"), 0);
    EXPECT_EQ(Saves::LoadInt("CurrentDay"), 0);
    ASSERT_TRUE(cs->banner) << "a new day keeps the banner";
    EXPECT_EQ(cs->banner->text, "Day 0");
    EXPECT_EQ(cs->clock->TimeOfDay, 8.f);
    EXPECT_EQ(cs->sun->colorTemperature, 20000.f);
    EXPECT_EQ(cs->sameDayEvents, 0);

    // 2.5 clock hours later the next step is 13 (10 is skipped).
    Run(20, 0.125f);
    EXPECT_NEAR(cs->clock->TimeOfDay, 10.5f, 1e-4f);
    cs->clock->UpdateHour();
    EXPECT_EQ(Saves::LoadFloat("TimeOfDay"), 13.f);

    // Same day: the EventTab fires and the banner's object goes; the clock starts at the saved step.
    cs = &Load({.withDayManager = true}, 1);
    // LastDay and CurrentDay are both 0 since the first scene, and equal counters are what make
    // this a same-day start.
    EXPECT_EQ(cs->sameDayEvents, 1);
    EXPECT_FALSE(cs->dayObject) << "destroyed with its banner";
    EXPECT_EQ(cs->clock->TimeOfDay, 13.f);
    EXPECT_EQ(cs->sun->colorTemperature, 9000.f);

    // A scene at step 24 stands at midnight, lit at fraction 1, and its UpdateHour starts the next day.
    Saves::SaveFloat("TimeOfDay", 24.f);
    cs = &Load({}, 2);
    Run(40, 0.125f);
    EXPECT_EQ(cs->clock->TimeOfDay, 24.f);
    EXPECT_EQ(cs->sun->colorTemperature, 1000.f) << "1000 K does not drift";
    // Fraction 24 / 24 is the white end of the ambient gradient; a clock wrapped to 0 would give
    // black.
    EXPECT_EQ(RenderSettings::ambientLight, Color::white());
    // Raises CurrentDay to 1 while LastDay still holds 0, and that difference brings the banner
    // back in the next banner scene.
    cs->clock->UpdateHour();
    EXPECT_EQ(Saves::LoadFloat("TimeOfDay"), 8.f);
    EXPECT_EQ(Saves::LoadInt("CurrentDay"), 1);

    // The next banner scene sees the new day and remembers it.
    cs = &Load({.withDayManager = true}, 3);
    ASSERT_TRUE(cs->banner);
    EXPECT_EQ(cs->banner->text, "Day 1");
    EXPECT_EQ(Saves::LoadInt("LastDay"), 1);
    EXPECT_EQ(cs->sameDayEvents, 0);
}

TEST_F(GameClock, ARaisedDayCounterBringsTheBannerAndMorningInTheNextScene) {
    Saves::SaveInt("LastDay", 6);
    Saves::SaveInt("CurrentDay", 6);
    Saves::SaveFloat("TimeOfDay", 16.f);
    ClockScene& raising = Load({.withSaveNewDay = true});
    // The added SaveNewDayScript raised this from 6 during the load; LastDay stays at 6 until a
    // banner scene takes over the new value.
    EXPECT_EQ(Saves::LoadInt("CurrentDay"), 7);
    EXPECT_EQ(raising.clock->TimeOfDay, 16.f) << "the raise alone moves no hour";

    ClockScene& banner = Load({.withDayManager = true}, 1);
    ASSERT_TRUE(banner.banner);
    EXPECT_EQ(banner.banner->text, "Day 7");
    EXPECT_EQ(Saves::LoadInt("LastDay"), 7);
    EXPECT_EQ(Saves::LoadFloat("TimeOfDay"), 8.f);
    EXPECT_EQ(banner.clock->TimeOfDay, 8.f) << "the clock started at 16 and was reset";
    EXPECT_EQ(banner.sun->colorTemperature, 20000.f);
    EXPECT_EQ(banner.sameDayEvents, 0);
}

// UpdateDayTime sets the hour and applies the lighting in the call itself, so no frame is run
// between the call and the checks.
TEST_F(GameClock, LightingFollowsTheGradientsAndTheSunTurnsOncePerDay) {
    struct Case {
        float hour;
        float ambient;  // grey level of the black -> white ambient
        float sun;      // grey level of the sun: 0 at midnight, 1 at noon
        Vector3 sunDirection;
    };
    // Yaw 150: the level sun of hour 6 shines along (sin 150, 0, cos 150).
    const Vector3 level{0.5f, 0.f, -0.8660254f};
    // Hour 6 is fraction 0.25: ambient 0.25, fog red 0.75 and blue 0.25, and the sun halfway to
    // its noon key at 0.5. The sun's pitch is fraction * 360 - 90, so hour 0 points straight up, 6
    // level, 12 straight down, and 18 is hour 6 reversed.
    const Case cases[] = {
        {0.f, 0.f, 0.f, {0.f, 1.f, 0.f}}, {6.f, 0.25f, 0.5f, level},         {12.f, 0.5f, 1.f, {0.f, -1.f, 0.f}},
        {18.f, 0.75f, 0.5f, -level},      {24.f, 1.f, 0.f, {0.f, 1.f, 0.f}},
    };
    ClockScene& cs = Load({});
    for (const Case& c : cases) {
        cs.clock->UpdateDayTime(c.hour);
        EXPECT_EQ(cs.clock->TimeOfDay, c.hour);
        const Color a = RenderSettings::ambientLight;
        EXPECT_NEAR(a.r, c.ambient, 1e-5f) << "hour " << c.hour;
        EXPECT_NEAR(a.b, c.ambient, 1e-5f) << "hour " << c.hour;
        EXPECT_NEAR(RenderSettings::fogColor.r, 1.f - c.ambient, 1e-5f) << "fog from red to blue";
        EXPECT_NEAR(RenderSettings::fogColor.b, c.ambient, 1e-5f);
        EXPECT_NEAR(cs.sun->color.g, c.sun, 1e-5f) << "hour " << c.hour;
        ExpectDirection(cs.sun->direction(), c.sunDirection);
    }
    EXPECT_EQ(cs.sun->colorTemperature, 6570.f) << "UpdateDayTime sets no temperature";
    EXPECT_EQ(Saves::HasKey("TimeOfDay"), false) << "and saves nothing";
}

TEST_F(GameClock, SceneStartSetsTheColourTemperatureOfExactStepsOnly) {
    struct Case {
        bool saved;
        float hour;
        float kelvin;
    };
    // The first six rows are the steps, each with its own temperature. 9.5 is saved but is no
    // step, and the last row saves nothing, so both keep the scene's 4321 K.
    const Case cases[] = {
        {true, 8.f, 20000.f}, {true, 10.f, 15000.f}, {true, 13.f, 9000.f}, {true, 16.f, 2400.f},
        {true, 18.f, 2000.f}, {true, 24.f, 1000.f},  {true, 9.5f, 4321.f}, {false, 0.f, 4321.f},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Without this the last row would still find the 9.5 saved by the row before it.
        SaveStore::Global().ResetForTests();
        if (c.saved) Saves::SaveFloat("TimeOfDay", c.hour);
        ClockScene& cs = Load({.sceneKelvin = 4321.f}, index++);
        EXPECT_EQ(cs.sun->colorTemperature, c.kelvin) << "hour " << c.hour;
        EXPECT_NEAR(cs.clock->TimeOfDay, c.hour, 1e-6f);
        // Shows that the start already applies the lighting for the hour: 8 gives a pitch of 8 /
        // 24 * 360 - 90 = 30 degrees, a sun shining 30 degrees downwards.
        ExpectDirection(cs.sun->direction(), Euler(c.hour / 24.f * 360.f - 90.f, 150.f, 0.f) * Vec3::forward);
    }
}

// The temperature falls while it is above 1000 K and not above 20000 K, and the test comes before
// the subtraction: 1010 drops to 990 in one frame and stays there. The player light likewise takes
// one step of 0.5 from 29.9 to 30.4 and stops, being no longer below 30.
TEST_F(GameClock, PerFrameDriftPlayerLightAndWrap) {
    struct Case {
        const char* what;
        float startHour;
        float kelvin;
        float intensity;
        float timeScale;  // game time scale of the frames
        bool working;
        int frames;
        // Two frames from 23.99 reach 24.01, which wraps to 0.01.
        float wantKelvin, wantIntensity, wantHour;
    };
    // Clock: 10 s per hour, frames of 0.1 s, so 0.01 h and 20 K per frame.
    const Case cases[] = {
        {"20000 K drifts", 9.f, 20000.f, 0.f, 1.f, true, 1, 19980.f, 0.f, 9.01f},
        {"above 20000 K stands", 9.f, 20001.f, 0.f, 1.f, true, 5, 20001.f, 0.f, 9.05f},
        {"1000 K stands", 9.f, 1000.f, 0.f, 1.f, true, 5, 1000.f, 0.f, 9.05f},
        {"last step goes below 1000", 9.f, 1010.f, 0.f, 1.f, true, 3, 990.f, 0.f, 9.03f},
        {"player light after 16", 17.f, 20001.f, 29.9f, 1.f, true, 3, 20001.f, 30.4f, 17.03f},
        {"no player light at 16", 15.99f, 20001.f, 0.f, 1.f, true, 1, 20001.f, 0.f, 16.f},
        {"wraps past midnight", 23.99f, 20001.f, 30.f, 1.f, true, 2, 20001.f, 30.f, 0.01f},
        {"time scale 0", 17.f, 15000.f, 1.f, 0.f, true, 10, 15000.f, 1.f, 17.f},
        {"not working", 17.f, 15000.f, 1.f, 1.f, false, 10, 15000.f, 1.f, 17.f},
    };
    int index = 0;
    for (const Case& c : cases) {
        SaveStore::Global().ResetForTests();
        Saves::SaveFloat("TimeOfDay", c.startHour);  // no step: the scene's kelvin stays
        ClockScene& cs = Load({.timeScale = 10.f, .sceneKelvin = c.kelvin, .playerIntensity = c.intensity}, index++);
        cs.clock->isWorking = c.working;
        // Set after Load, so the start ran at normal speed, and put back below because the scale
        // is global and the next case's scene would inherit it.
        Time::SetTimeScale(c.timeScale);
        Run(c.frames, 0.1f);
        Time::SetTimeScale(1.f);
        EXPECT_NEAR(cs.sun->colorTemperature, c.wantKelvin, 0.01f) << c.what;
        EXPECT_NEAR(cs.player->intensity, c.wantIntensity, 1e-4f) << c.what;
        EXPECT_NEAR(cs.clock->TimeOfDay, c.wantHour, 1e-4f) << c.what;
        if (c.wantHour < 8.f) {
            // A clock wrapped past midnight is below 8: its UpdateHour leaves the saved step alone.
            Saves::SaveFloat("TimeOfDay", 24.f);
            cs.clock->UpdateHour();
            EXPECT_EQ(Saves::LoadFloat("TimeOfDay"), 24.f) << c.what;
        }
    }
}

TEST_F(GameClock, WithoutAPresetOrTimeScaleTheClockStandsAndSaysWhy) {
    Saves::SaveFloat("TimeOfDay", 13.f);
    ClockScene& bare = Load({.withPreset = false});
    const Color ambient = RenderSettings::ambientLight;
    Run(8, 0.125f);
    EXPECT_EQ(bare.clock->TimeOfDay, 13.f);
    EXPECT_EQ(RenderSettings::ambientLight, ambient) << "no lighting applied";
    // Eight frames of 0.125 s are one clock hour here, and the drift is 2000 K per clock hour, the
    // same rate as 20 K per 0.01 h in the drift test.
    EXPECT_NEAR(bare.sun->colorTemperature, 9000.f - 2000.f, 0.1f) << "the drift still runs";
    ASSERT_EQ(Log::Warnings().size(), 1u);
    EXPECT_NE(Log::Warnings()[0].find("no lighting preset"), std::string::npos);

    Log::Clear();
    ClockScene& still = Load({.timeScale = 0.f}, 1);
    Run(8, 0.125f);
    EXPECT_EQ(still.clock->TimeOfDay, 13.f);
    // The drift is measured in clock hours, so with no rate for the clock it stands too, unlike in
    // the scene without a preset.
    EXPECT_EQ(still.sun->colorTemperature, 9000.f);
    ASSERT_EQ(Log::Warnings().size(), 1u) << "once, not per frame";
    EXPECT_NE(Log::Warnings()[0].find("positive timeScale"), std::string::npos);
}

TEST_F(GameClock, ALaterManagerRemovesOnlyItsComponentAndTheNextSceneRegisters) {
    ClockScene* first = nullptr;
    engine.RegisterScene(0, "Two", [&](Scene& s) {
        scenes_.push_back(std::make_unique<ClockScene>());
        first = scenes_.back().get();
        // Built before the second manager, so this scene's first clock becomes the Instance and
        // the later one gives way.
        first->Build(s, {});
        GameObject& second = s.CreateObject("SecondCycle");
        second.AddComponent<DayNightCycleManager>().Preset = TestPreset();
        second.AddComponent<Light>();
    });
    engine.LoadSceneNow(0);
    engine.Frame(0.f);
    EXPECT_EQ(DayNightCycleManager::Instance.get(), first->clock.get());
    GameObject* second = engine.activeScene().FindAny("SecondCycle");
    ASSERT_NE(second, nullptr) << "its object stays";
    EXPECT_EQ(second->GetComponent<DayNightCycleManager>(), nullptr);
    EXPECT_NE(second->GetComponent<Light>(), nullptr);

    // Loading scene 1 takes the first clock away with scene 0; Instance must let go of it, or the
    // new clock would be removed as a later manager.
    ClockScene& next = Load({}, 1);
    EXPECT_EQ(DayNightCycleManager::Instance.get(), next.clock.get());
}

TEST(WinterPreset, ColdDawnWhiteNoonWarmEveningDeepBlueNight) {
    const LightingPreset p = daycycle::MakeWinterPreset();
    auto at = [](const Gradient& g, float hour) { return g.Evaluate(hour / 24.f); };
    // Rec. 709 luminance weights, so brightness is compared as the eye sees it, with green
    // counting most.
    auto luma = [](const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    for (const Gradient* g : {&p.AmbientColor, &p.FogColor, &p.DirectionalColor}) {
        const Color dawn = at(*g, 7.5f), noon = at(*g, 12.f), evening = at(*g, 17.f), night = at(*g, 23.f);
        EXPECT_GT(dawn.b, dawn.r) << "cold dawn";
        EXPECT_GT(evening.r, evening.b) << "warm evening";
        EXPECT_GT(night.b, 1.5f * night.r) << "blue night";
        EXPECT_LT(luma(night), 0.25f) << "dark night";
        EXPECT_GT(luma(noon), luma(dawn));
        EXPECT_GT(luma(noon), luma(night) * 3.f);
        EXPECT_LT(std::abs(noon.r - noon.b), 0.1f) << "nearly white noon";
        // The clock wraps from 24 to 0, so ends that differed would show as a jump in the light at
        // midnight.
        EXPECT_EQ(at(*g, 0.f), at(*g, 24.f)) << "midnight joins up";
    }
}

}  // namespace
}  // namespace pl
