// The settings: first-start defaults through the sliders, the render pipeline's values and their saving.
#include <gtest/gtest.h>

#include "lobby/settings_manager.h"
#include "platform/core/engine.h"
#include "platform/render/render_pipeline.h"
#include "platform/store/save_store.h"

namespace pl {
namespace {

// Builds a scene around SettingsManager with real controls and runs one frame, so its start-up
// work is done before a test looks. The save store and the render pipeline are shared by the whole
// process, so each world resets both before the scene is built. The tests then change the controls
// or call the manager, and read the results back through Saves, RenderPipeline and the controls
// themselves.
struct SettingsWorld {
    Engine engine;
    SettingsManager* sm = nullptr;
    Slider *scale = nullptr, *strafe = nullptr, *swipe = nullptr, *shadowRes = nullptr;
    Toggle* toggle = nullptr;

    struct Setup {
        bool withToggle = true;
        bool withShadowRes = true;
        float strafeMax = 200.f;
        float shadowResValue = 3.f;
    };
    explicit SettingsWorld(const Setup& setup, std::function<void()> saves = nullptr) {
        SaveStore::Global().ResetForTests();
        RenderPipeline::Reset();
        // Runs after the reset, which would wipe the values, and before the scene loads, so the
        // manager finds them at its start. Without a function the world is a first start.
        if (saves) saves();
        engine.RegisterScene(0, "Settings", [&](Scene& s) {
            auto slider = [&](const char* name, float lo, float hi, float v) {
                Slider& sl = s.CreateObject(name).AddComponent<Slider>();
                sl.SetRange(lo, hi);
                sl.SetValue(v);
                return &sl;
            };
            sm = &s.CreateObject("Settings").AddComponent<SettingsManager>();
            scale = slider("Scale", 0.1f, 2.f, 0.7f);
            strafe = slider("Strafe", 10.f, setup.strafeMax, 10.f);
            // The swipe slider starts at 20, so a saved 120 can come only from the manager's
            // default and not from the slider's own start value.
            swipe = slider("Swipe", 20.f, 300.f, 20.f);
            sm->scaleSlider = scale;
            sm->strafeSlider = strafe;
            sm->swipeSlider = swipe;
            if (setup.withToggle) {
                toggle = &s.CreateObject("Shadows").AddComponent<Toggle>();
                // Starts off, so the first-start test finds it on only if the manager turned it
                // on.
                toggle->SetIsOnWithoutNotify(false);
                sm->toggle = toggle;
            }
            if (setup.withShadowRes) {
                shadowRes = slider("ShadowRes", 1.f, 5.f, setup.shadowResValue);
                sm->shadowResSlider = shadowRes;
            }
        });
        engine.LoadSceneNow(0);
        engine.Frame(0.01f);
    }
};

TEST(Settings, FirstStartWritesTheDefaultsThroughTheControls) {
    SettingsWorld w({.strafeMax = 50.f});
    EXPECT_EQ(Saves::LoadFloat("StrafeSpeed"), 50.f) << "60 held by a slider that ends at 50";
    EXPECT_EQ(Saves::LoadFloat("SwipeAmmount"), 120.f);
    EXPECT_TRUE(Saves::LoadBool("ToggleShadows"));
    EXPECT_TRUE(w.toggle->isOn());
    EXPECT_EQ(RenderPipeline::shadowDistance(), 120.f);
    EXPECT_EQ(Saves::LoadFloat("ResolutionScale"), RenderPipeline::renderScale()) << "the scale in force";
    EXPECT_EQ(RenderPipeline::mainLightShadowmapResolution(), 1024);
    EXPECT_EQ(Saves::LoadFloat("ShadowRes"), 3.f);
}

TEST(Settings, ScaleShadowResolutionAndShadowsTable) {
    {
        SettingsWorld w({.shadowResValue = 2.5f});
        EXPECT_EQ(Saves::LoadFloat("ShadowRes"), 2.5f) << "no row matches, saved all the same";
        EXPECT_EQ(RenderPipeline::mainLightShadowmapResolution(), RenderPipeline::kMaxShadowmapResolution / 2)
            << "unchanged from the pipeline's own value";
    }
    {
        // This world starts from a reset store and pipeline, so the 2.5 saved above does not reach
        // it.
        SettingsWorld w({});
        struct Case {
            void (SettingsManager::*preset)();
            float expect;
        };
        // Each preset has to move the pipeline and the slider together, so both are compared with
        // the same number.
        for (const Case c : {Case{&SettingsManager::PotatoQuality, 0.3f}, Case{&SettingsManager::LowQuality, 0.5f},
                             Case{&SettingsManager::NormalQuality, 1.f}, Case{&SettingsManager::HighQuality, 2.f}}) {
            (w.sm->*c.preset)();
            EXPECT_FLOAT_EQ(RenderPipeline::renderScale(), c.expect);
            EXPECT_FLOAT_EQ(w.scale->value(), c.expect);
        }
        // The wider range lets the slider hold 3, so the 2 read back from the pipeline is a limit
        // applied after the slider. The saved scale further down is also the limited 2, not the 3
        // on the slider.
        w.scale->SetRange(0.1f, 5.f);
        w.scale->SetValue(3.f);
        w.sm->CustomQuality();
        EXPECT_EQ(RenderPipeline::renderScale(), 2.f);
        w.toggle->SetIsOn(false);
        w.sm->ManageShadows();
        EXPECT_EQ(RenderPipeline::shadowDistance(), 0.f);
        EXPECT_EQ(Saves::LoadFloat("ResolutionScale"), 2.f);
        EXPECT_FALSE(Saves::LoadBool("ToggleShadows"));
    }
}

TEST(Settings, WithoutTheOptionalControlsOnlyTheSavedValuesApply) {
    // None of these saves equals a first-start result, so a default written over one of them would
    // show in the checks below.
    SettingsWorld w({.withToggle = false, .withShadowRes = false}, [] {
        Saves::SaveBool("ToggleShadows", false);
        Saves::SaveFloat("ResolutionScale", 0.5f);
        Saves::SaveFloat("ShadowRes", 5.f);
        Saves::SaveFloat("StrafeSpeed", 30.f);
    });
    EXPECT_EQ(w.strafe->value(), 30.f);
    EXPECT_FALSE(Saves::LoadBool("ToggleShadows"));
    EXPECT_EQ(RenderPipeline::shadowDistance(), 0.f);
    EXPECT_EQ(RenderPipeline::renderScale(), 0.5f);
    // A saved 5 selects 4096 with no slider present, where the slider's 3 in the first test
    // selected 1024.
    EXPECT_EQ(RenderPipeline::mainLightShadowmapResolution(), 4096);
    EXPECT_EQ(w.scale->value(), 0.7f) << "the scale slider is set only with the toggle";
}

}  // namespace
}  // namespace pl
