// Every text of the intro, the lobby, the cabin, the shop and a run's results screen reads at every hour: drawn
// offscreen with the texts made invisible, the pixels behind each text's rect keep a contrast of at least 4.5:1
// (relative luminance, sRGB) with the text's colour, by day and at midnight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/gl_window.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/render/gl/gl_render_target.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/offscreen_gl_test.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "run/defeat_manager.h"
#include "scenes/scene_index.h"
#include "scenes/scenes.h"

namespace pl {
namespace {

constexpr int kWidth = 640, kHeight = 360;

double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(double r, double g, double b) {
    return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class TextContrast : public render_test::OffscreenGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        if (IsSkipped()) return;
        AudioDevice::UseNull();
        savedWidth_ = Screen::width();
        savedHeight_ = Screen::height();
        Screen::SetSize(kWidth, kHeight);
        Pointer::Reset();
    }
    void TearDown() override {
        if (!window_) return;
        Screen::SetSize(savedWidth_, savedHeight_);
        RenderSettings::Reset();
        RenderPipeline::Reset();
    }

    int savedWidth_ = 0, savedHeight_ = 0;
};

struct Shown {
    std::string name;
    Rect rect;
    Color color;
};

TEST_F(TextContrast, TextsStandOutFromWhatIsBehindThemAtEveryHour) {
    struct Case {
        int scene;
        float hour;
        bool boardEquipped;  // the lobby shows PLAY, else the shop hint
        const char* press;   // a control pressed before the look (a screen it opens), or null
        bool death = false;  // the rider dies first; `press` waits until the death screen offers it
    };
    std::vector<Case> cases;
    // The intro and the lobby at every hour step of the ladder; the lobby also before any board, with its
    // settings screen open, and with GO and its hint; the rooms by day and at night.
    for (const float hour : {8.f, 10.f, 13.f, 16.f, 18.f, 24.f}) {
        cases.push_back({scenes::kIntro, hour, true, nullptr});
        cases.push_back({scenes::kLobby, hour, true, nullptr});
    }
    for (const float hour : {8.f, 24.f}) {
        cases.push_back({scenes::kLobby, hour, false, nullptr});
        cases.push_back({scenes::kLobby, hour, true, "SettingsButton"});
        cases.push_back({scenes::kLobby, hour, true, "PlayButton"});
        cases.push_back({scenes::kCabin, hour, true, nullptr});
        cases.push_back({scenes::kShop, hour, hour < 12.f, nullptr});
        cases.push_back({scenes::kRun, hour, true, "ShowResultsButton", true});
    }
    for (const Case& c : cases) {
        std::ostringstream label;
        label << "scene " << c.scene << " at hour " << c.hour << (c.boardEquipped ? "" : " before any board")
              << (c.press ? std::string(" after ") + c.press : std::string());
        SCOPED_TRACE(label.str());
        SaveStore::Global().ResetForTests();
        RenderSettings::Reset();
        RenderPipeline::Reset();
        Saves::SaveFloat("TimeOfDay", c.hour);
        Saves::SaveInt("CurrentDay", 0);
        Saves::SaveInt("LastDay", 0);
        if (c.boardEquipped) Saves::SaveInt("EquippedBoardId", 0);

        Engine engine;
        scenes::RegisterScenes(engine);
        ASSERT_TRUE(engine.LoadSceneNow(c.scene));
        for (int i = 0; i < 5; ++i) engine.Frame(1.f / 60.f);
        if (c.death) {
            const std::vector<DefeatManager*> defeats = engine.activeScene().FindObjectsOfType<DefeatManager>();
            ASSERT_FALSE(defeats.empty());
            defeats.front()->Die();
            bool pressed = false;
            for (int i = 0; i < 20 * 60 && !pressed; ++i) {
                engine.Frame(1.f / 60.f);
                pressed = UI::Press(c.press);
            }
            ASSERT_TRUE(pressed) << "no " << c.press << " after the death";
            // The results' entrance and the level bar's fill.
            for (int i = 0; i < 5 * 60; ++i) engine.Frame(1.f / 60.f);
        } else if (c.press) {
            ASSERT_TRUE(UI::Press(c.press));
            for (int i = 0; i < 30; ++i) engine.Frame(1.f / 60.f);
        }

        // The texts on screen, then the frame with all of them made invisible.
        std::vector<Shown> shown;
        std::vector<std::pair<Text*, float>> alphas;
        for (UIElement* e : UISystem::Get().DrawOrder()) {
            auto* t = dynamic_cast<Text*>(e);
            if (!t || t->plainText().empty() || t->color.a <= 0.f) continue;
            const Canvas* root = RectTransform::RootCanvasOf(t->gameObject());
            if (!root || root->renderMode != Canvas::RenderMode::ScreenSpace) continue;
            // A text under a modal screen (a canvas drawn over its own that takes the presses there) is not
            // meant to be read.
            if (const UIElement* top = UI::Raycast(t->ScreenRect().center())) {
                const Canvas* over = RectTransform::RootCanvasOf(top->gameObject());
                if (over && over != root && over->sortingOrder > root->sortingOrder) continue;
            }
            shown.push_back({t->gameObject().name, t->ScreenRect(), t->color});
            alphas.emplace_back(t, t->color.a);
            t->color.a = 0.f;
        }
        ASSERT_GE(shown.size(), 2u);
        auto renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->Init());
        GlRenderTarget target;
        ASSERT_TRUE(target.Resize(kWidth, kHeight));
        renderer->Render(target.framebuffer(), kWidth, kHeight);
        const RgbaImage frame = target.ReadPixels();
        for (auto& [t, a] : alphas) t->color.a = a;

        for (const Shown& s : shown) {
            const double text = Luminance(s.color.r, s.color.g, s.color.b);
            // Inside the rect, away from its very edge (rounded panel corners).
            const int x0 = static_cast<int>(std::ceil(s.rect.x + 3.f)),
                      x1 = static_cast<int>(std::floor(s.rect.x + s.rect.width - 3.f));
            const int y0 = static_cast<int>(std::ceil(s.rect.y + 3.f)),
                      y1 = static_cast<int>(std::floor(s.rect.y + s.rect.height - 3.f));
            int samples = 0, poor = 0;
            double worst = 100.0;
            for (int y = std::max(y0, 0); y <= std::min(y1, kHeight - 1); y += 2)
                for (int x = std::max(x0, 0); x <= std::min(x1, kWidth - 1); x += 2) {
                    const std::uint32_t p = frame.At(x, kHeight - 1 - y);
                    const double behind =
                        Luminance((p & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, ((p >> 16) & 0xFF) / 255.0);
                    const double ratio = Contrast(text, behind);
                    worst = std::min(worst, ratio);
                    ++samples;
                    poor += ratio < 4.5;
                }
            ASSERT_GT(samples, 0) << s.name << " is off screen";
            EXPECT_LE(poor, samples / 100) << s.name << ": " << poor << " of " << samples
                                           << " points behind it below 4.5:1 (worst " << worst << ":1)";
        }
        renderer.reset();
    }
}

}  // namespace
}  // namespace pl
