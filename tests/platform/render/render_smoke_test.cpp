// The GL renderer drawn offscreen (SDL's offscreen video driver, EGL; llvmpipe on machines without a GPU):
// the frame reaches a PNG and back, and the sky, the slope, the rider, shadows, outlines, far meshes, the
// render scale and UI text show where they should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/gl_window.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/render/gl/gl_font_atlas.h"
#include "platform/render/gl/gl_render_target.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/gl_text_drawer.h"
#include "platform/render/gl/png_file.h"
#include "platform/render/offscreen_gl_test.h"
#include "platform/render/outline.h"
#include "platform/render/render_demo_scene.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/render_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pl {
namespace {

namespace fs = std::filesystem;
using render_test::BuildDemoScene;
using render_test::DemoObjects;
using render_test::DemoScene;

// Renders whole frames with GlRenderer into an offscreen target and judges them by the pixels read
// back and by the renderer's own statistics. A test calls Start to build a scene and step it, then
// Draw as often as it likes, changing objects or settings in between. ScreenOf turns a world
// position into the pixel to look at, which works because the screen is set to the target's size.
// Screen size, render settings, pipeline settings and pointer are global, so the fixture puts them
// back after each test. Several tests compare a renderer that has kept data with a new one that
// has none.
constexpr int kWidth = 320, kHeight = 180;

// Signed ints, so the difference of two channels can go below zero without wrapping.
struct Rgb {
    int r, g, b;
};
// Image rows count from the top while screen positions count from the bottom: with 180 rows, y = 0
// reads row 179. Red is in the lowest byte, so 0x0000FF is pure red. The position must lie inside
// the image, or the row index leaves its range.
Rgb PixelAt(const RgbaImage& img, int x, int yFromBottom) {
    const std::uint32_t p = img.At(x, img.height - 1 - yFromBottom);
    return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF)};
}
// Sum of the three channel differences: 0 for equal colours, 765 between black and white.
int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
int Brightness(const Rgb& a) { return a.r + a.g + a.b; }

// Owns one engine, renderer and target per test, while the window and its GL context are shared by
// the whole suite.
class GlRender : public render_test::OffscreenGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        OffscreenGlTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the GL
        // set-up would run with no context.
        if (IsSkipped()) return;
        // Saved before the size is changed, so that TearDown can restore it.
        savedWidth_ = Screen::width();
        savedHeight_ = Screen::height();
        Screen::SetSize(kWidth, kHeight);
        RenderSettings::Reset();
        RenderPipeline::Reset();
        renderer_ = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer_->Init());
        target_ = std::make_unique<GlRenderTarget>();
        ASSERT_TRUE(target_->Resize(kWidth, kHeight));
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too. The screen size was not saved then, and
        // restoring it would set 0 x 0.
        if (!window_) return;
        // GL objects are released while the context is still open; the window closes after the
        // suite's last test. The renderer also goes before the engine whose scene it drew.
        target_.reset();
        renderer_.reset();
        engine_.reset();
        RenderSettings::Reset();
        RenderPipeline::Reset();
        Pointer::Reset();
        Screen::SetSize(savedWidth_, savedHeight_);
    }

    // A fresh engine with one scene built by `build`, run a few frames.
    void Start(const std::function<void(Scene&)>& build) {
        // The old engine is destroyed first, so two never exist at once. Pointers into its scene
        // are dead from here on.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->RegisterScene(0, "RenderTest", build);
        // A failure here leaves Start but not the test that called it.
        ASSERT_TRUE(engine_->LoadSceneNow(0));
        for (int i = 0; i < 3; ++i) engine_->Frame(1.f / 120.f);
    }
    RgbaImage Draw() {
        // Draws the scene as it is, without stepping the engine, so two calls in a row differ just
        // by what the test changed in between.
        renderer_->Render(target_->framebuffer(), kWidth, kHeight);
        return target_->ReadPixels();
    }
    // A canvas of the target's size covered by a white panel; texts added to it read against white.
    static GameObject& WhiteCanvas(Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        // The reference resolution equals the target's size, so one canvas unit is one pixel and
        // rects can be compared with pixel positions.
        canvas.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
        // Added before the texts, its later siblings, so that they are drawn over it.
        GameObject& panel = s.CreateObject("Panel", &canvas);
        panel.AddComponent<RectTransform>().Stretch();
        panel.AddComponent<Image>().color = Color::white();
        return canvas;
    }
    static Vector2 ScreenOf(const Vector3& world) {
        // The loaded scene must have a main camera, since the pointer is used unchecked.
        const Camera* cam = Camera::main();
        const Vector3 p = cam->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<GlRenderTarget> target_;
    int savedWidth_ = 0, savedHeight_ = 0;
};

TEST_F(GlRender, SkySlopeAndRiderReachThePngInTheirOwnColours) {
    DemoObjects objects;
    // The lambda fills these pointers while the scene loads; they stay good as long as engine_
    // does.
    Start([&](Scene& s) { objects = BuildDemoScene(s, DemoScene{}); });
    const RgbaImage frame = Draw();

    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const fs::path file = fs::temp_directory_path() / ("pl-render-smoke-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SavePng(file, frame));
    const std::optional<RgbaImage> back = LoadPng(file);
    // Removed before the result is checked, so a failed load leaves no file behind.
    fs::remove(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, kWidth);
    ASSERT_EQ(back->height, kHeight);

    int lit = 0;
    // Every fourth pixel both ways gives 80 x 45 = 3600 samples, of which more than 1800 must be
    // brighter than 30 out of 765.
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4) lit += Brightness(PixelAt(*back, x, y)) > 30;
    EXPECT_GT(lit, (kWidth / 4) * (kHeight / 4) / 2) << "the frame is mostly black";

    const Rgb sky = PixelAt(*back, kWidth / 2, kHeight - 3);
    const Vector2 riderAt = ScreenOf(objects.rider->transform().position());
    const Rgb rider = PixelAt(*back, static_cast<int>(riderAt.x), static_cast<int>(riderAt.y));
    // Four units to the side of the slope's middle, well clear of the rider, which stands at x = 0
    // and is 1 wide.
    const Vector2 slopeAt = ScreenOf(objects.slope->transform().TransformPoint({-4.f, 0.f, 0.f}));
    const Rgb slope = PixelAt(*back, static_cast<int>(slopeAt.x), static_cast<int>(slopeAt.y));

    EXPECT_GT(Distance(sky, slope), 40) << "sky and slope look alike";
    EXPECT_GT(Distance(sky, rider), 80) << "sky and rider look alike";
    EXPECT_GT(Distance(slope, rider), 80) << "slope and rider look alike";
    // Light and shade change the exact colours, so the hue is judged by comparing channels with
    // each other.
    EXPECT_GT(rider.r, rider.b + 60) << "the rider is not orange";
    EXPECT_GT(sky.b, sky.r) << "the sky is not blue";
}

TEST_F(GlRender, TheRiderCastsAShadowOnlyWhileShadowsAreOn) {
    DemoObjects objects;
    DemoScene d;
    // A pillar 4 high throws a shadow long enough to sample away from its foot. Its centre is put
    // 2 above the slope, so it stands on the surface.
    d.riderSize = {1.f, 4.f, 1.f};
    d.riderPosition = {0.f, 2.f, 4.f};
    Start([&](Scene& s) { objects = BuildDemoScene(s, d); });
    // Where the sun's ray through the top half of the pillar meets the slope.
    const Transform& slope = objects.slope->transform();
    // In the pillar's own space its top is at y = 2, so this point is halfway between centre and
    // top, 3 above the slope.
    const Vector3 top = objects.rider->transform().TransformPoint({0.f, 1.f, 0.f});
    const Vector3 dir = glm::normalize(objects.sun->direction());
    const Vector3 n = slope.up(), p0 = slope.position();
    // Solves dot(top + dir * t - p0, n) = 0 for t. The point is 3 above the slope, so the
    // numerator is -3; the sun's direction has about -0.74 along the normal, so t is about 4.1.
    // Both are negative, so the hit lies ahead along the ray.
    const float t = glm::dot(p0 - top, n) / glm::dot(dir, n);
    const Vector2 at = ScreenOf(top + dir * t);
    // Guards the pixel reads below, which need a position inside the image.
    ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < kWidth && at.y < kHeight);

    const Rgb shadowed = PixelAt(Draw(), static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(renderer_->stats().shadows);
    const struct {
        const char* what;
        std::function<void()> off;
    } cases[] = {
        {"shadow distance 0", [] { RenderPipeline::SetShadowDistance(0.f); }},
        {"the light casts none", [&] { objects.sun->shadows = false; }},
        {"the slope receives none", [&] { objects.slope->GetComponent<MeshRenderer>()->receiveShadows = false; }},
    };
    for (const auto& c : cases) {
        // Undoes the previous case first, so that exactly one thing keeps the shadow away each
        // time.
        RenderPipeline::Reset();
        objects.sun->shadows = true;
        objects.slope->GetComponent<MeshRenderer>()->receiveShadows = true;
        c.off();
        const Rgb open = PixelAt(Draw(), static_cast<int>(at.x), static_cast<int>(at.y));
        // The same pixel must brighten by more than 60 out of 765 once the shadow is gone.
        EXPECT_GT(Brightness(open), Brightness(shadowed) + 60) << c.what;
    }
}

TEST_F(GlRender, TheShadowMapIsDrawnAgainOnlyWhenACasterOrTheLightMoves) {
    DemoObjects objects;
    Start([&](Scene& s) { objects = BuildDemoScene(s, DemoScene{}); });
    (void)Draw();
    // The first draw fills the shadow map; without one there would be nothing to keep in the cases
    // below.
    ASSERT_TRUE(renderer_->stats().shadows);
    // The changes add up from case to case. The last case changes nothing after a redraw, showing
    // that the map is kept again once things are still.
    const struct {
        const char* what;
        std::function<void()> change;
        bool kept;
    } cases[] = {
        {"nothing moved", [] {}, true},
        {"the rider moved",
         [&] {
             objects.rider->transform().Translate({0.5f, 0.f, 0.f});
         },
         false},
        {"the sun turned",
         [&] {
             objects.sun->transform().Rotate({0.f, 5.f, 0.f});
         },
         false},
        {"the rider was scaled",
         [&] {
             objects.rider->transform().SetLocalScale({1.f, 1.5f, 1.f});
         },
         false},
        {"still again", [] {}, true},
    };
    for (const auto& c : cases) {
        c.change();
        const RgbaImage kept = Draw();
        EXPECT_EQ(renderer_->stats().shadowMapKept, c.kept) << c.what;
        if (!c.kept) continue;
        // A kept map draws what a fresh one would.
        renderer_ = std::make_unique<GlRenderer>();
        // The new renderer has no map yet and must draw one. It also takes the old one's place, so
        // the next case starts from the map drawn here.
        ASSERT_TRUE(renderer_->Init());
        const RgbaImage fresh = Draw();
        EXPECT_FALSE(renderer_->stats().shadowMapKept);
        // Counts pixels whose channels differ by more than 6 in total, which lets rounding pass;
        // not one pixel may differ by more.
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) differing += Distance(PixelAt(kept, x, y), PixelAt(fresh, x, y)) > 6;
        EXPECT_EQ(differing, 0) << c.what;
    }
}

TEST_F(GlRender, PointAndSpotLightsLightWhatIsWithinTheirReach) {
    DemoObjects objects;
    Light* lamp = nullptr;
    Start([&](Scene& s) {
        objects = BuildDemoScene(s, DemoScene{});
        lamp = &s.CreateObject("Lamp").AddComponent<Light>();
    });
    // Night: no sun, a dim ambient light. The lamp hangs 3 units above the slope's middle.
    objects.sun->intensity = 0.f;
    RenderSettings::ambientLight = Color{0.05f, 0.05f, 0.08f, 1.f};
    const Transform& slope = objects.slope->transform();
    // Both points lie on the slope at the same z, at x = -4 and x = 8, so they are 12 apart.
    const Vector3 below = slope.TransformPoint({-4.f, 0.f, 10.f}), far = slope.TransformPoint({8.f, 0.f, 10.f});
    // Raised along the slope's normal and not straight up, so the lamp is exactly 3 from the lit
    // point. The other point is then sqrt(9 + 144), about 12.4, away, beyond the longest range of
    // 8.
    lamp->transform().SetPosition(below + slope.up() * 3.f);
    // Faces straight down at the slope, which matters to the spot light.
    lamp->transform().SetRotation(LookRotation(-slope.up()));
    lamp->color = Color{1.f, 0.9f, 0.7f, 1.f};
    lamp->intensity = 6.f;
    const Vector2 at = ScreenOf(below), away = ScreenOf(far);
    ASSERT_TRUE(at.x > 0 && at.y > 0 && at.x < kWidth && at.y < kHeight);
    ASSERT_TRUE(away.x > 0 && away.y > 0 && away.x < kWidth && away.y < kHeight);

    // The frame without the lamp gives the brightness that the later ones are measured against.
    lamp->SetEnabled(false);
    const RgbaImage dark = Draw();
    EXPECT_EQ(renderer_->stats().lights, 0);
    const int darkBelow = Brightness(PixelAt(dark, static_cast<int>(at.x), static_cast<int>(at.y)));
    lamp->SetEnabled(true);
    // The lamp is 3 from the surface: a range of 8 reaches it and a range of 2.5 stops short.
    const struct {
        const char* what;
        Light::Type type;
        float range, spotAngle;
        bool litBelow;
    } cases[] = {
        {"a point light in reach", Light::Type::Point, 8.f, 30.f, true},
        {"a spot light shining at it", Light::Type::Spot, 8.f, 60.f, true},
        {"a point light out of reach", Light::Type::Point, 2.5f, 30.f, false},
    };
    for (const auto& c : cases) {
        lamp->type = c.type;
        lamp->range = c.range;
        lamp->spotAngle = c.spotAngle;
        const RgbaImage frame = Draw();
        const int lit = Brightness(PixelAt(frame, static_cast<int>(at.x), static_cast<int>(at.y)));
        // The number of lights is checked just where the lamp must show; out of reach, the pixels
        // alone decide.
        if (c.litBelow) {
            EXPECT_EQ(renderer_->stats().lights, 1) << c.what;
            EXPECT_GT(lit, darkBelow + 150) << c.what;
        } else {
            EXPECT_LT(lit, darkBelow + 10) << c.what;
        }
        EXPECT_LT(Brightness(PixelAt(frame, static_cast<int>(away.x), static_cast<int>(away.y))), darkBelow + 10)
            << c.what << ": 12 units away, beyond its reach";
    }
}

TEST_F(GlRender, AnOutlineSurroundsTheOutlinedObjectOnly) {
    DemoObjects objects;
    Start([&](Scene& s) { objects = BuildDemoScene(s, DemoScene{}); });
    auto countOutline = [&](const RgbaImage& img) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb p = PixelAt(img, x, y);
                // Nearly pure green. Nothing else in the scene comes close, as the count of 0
                // before the outline is added confirms.
                n += p.g > 200 && p.r < 40 && p.b < 40;
            }
        return n;
    };
    EXPECT_EQ(countOutline(Draw()), 0);
    Outline& o = objects.rider->AddComponent<Outline>();
    o.color = Color::green();
    o.width = 3.f;
    const RgbaImage img = Draw();
    EXPECT_GT(countOutline(img), 40);
    // The object itself keeps its colour inside the outline.
    const Vector2 c = ScreenOf(objects.rider->transform().position());
    // Red stays high in the rider's orange, whereas an outline painted over the object would leave
    // almost none.
    EXPECT_GT(PixelAt(img, static_cast<int>(c.x), static_cast<int>(c.y)).r, 200);
}

// A renderer's far mesh is drawn instead of its own beyond its distance from the camera, and only there.
TEST_F(GlRender, TheFarMeshIsDrawnBeyondItsDistanceOnly) {
    DemoObjects objects;
    Start([&](Scene& s) { objects = BuildDemoScene(s, DemoScene{}); });
    MeshRenderer& r = *objects.rider->GetComponent<MeshRenderer>();
    r.farMesh = MeshBuilder::Sphere(0.5f, 3, 6, Color::green());  // 24 faces against the box's 12
    // Measured from the camera to the middle of the world box, so the cases can sit 1 unit to
    // either side of the switch.
    const float distance = glm::length(r.bounds().center - Camera::main()->transform().position());
    const Vector2 c = ScreenOf(objects.rider->transform().position());
    struct Case {
        const char* what;
        float farDistance;
        bool far;
    };
    const Case cases[] = {{"no far distance", 0.f, false},
                          {"nearer than the far distance", distance + 1.f, false},
                          {"beyond the far distance", distance - 1.f, true}};
    // Set by the near cases, which must therefore come before the far one that uses it.
    long nearTriangles = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        r.farDistance = k.farDistance;
        const RgbaImage img = Draw();
        const Rgb p = PixelAt(img, static_cast<int>(c.x), static_cast<int>(c.y));
        if (!k.far) {
            EXPECT_GT(p.r, 200);
            nearTriangles = renderer_->stats().triangles;
        } else {
            EXPECT_GT(p.g, 100);
            EXPECT_LT(p.r, 60);
            // The sphere's 24 faces replace the box's 12, so the total rises by 12. A rise of 24
            // would mean that both were drawn.
            EXPECT_EQ(renderer_->stats().triangles, nearTriangles + 12);
        }
    }
}

// A shadow mesh is what the renderer casts (the view still draws its own mesh); where the far mesh is drawn,
// the far mesh casts.
TEST_F(GlRender, TheShadowMeshIsCastInsteadOfTheMesh) {
    DemoObjects objects;
    DemoScene d;
    d.riderSize = {1.f, 4.f, 1.f};
    d.riderPosition = {0.f, 2.f, 4.f};
    Start([&](Scene& s) { objects = BuildDemoScene(s, d); });
    MeshRenderer& r = *objects.rider->GetComponent<MeshRenderer>();
    (void)Draw();
    ASSERT_TRUE(renderer_->stats().shadows);
    // Triangles drawn for the view and for the shadow map are counted apart, which lets the test
    // tell a change in one from a change in the other.
    const long viewTriangles = renderer_->stats().triangles, castTriangles = renderer_->stats().shadowTriangles;
    ASSERT_GT(castTriangles, 0);

    r.shadowMesh = MeshBuilder::Sphere(0.5f, 3, 6, Color::white());  // 24 faces against the box's 12
    (void)Draw();
    EXPECT_EQ(renderer_->stats().triangles, viewTriangles);
    // 24 faces cast in place of 12; the view's count stays as it was because the shadow mesh is
    // not seen.
    EXPECT_EQ(renderer_->stats().shadowTriangles, castTriangles + 12);

    r.farMesh = MeshBuilder::Box(Vector3(0.5f), Color::white());
    r.farDistance = 0.1f;  // the far mesh, as many faces as the box, is drawn and cast
    (void)Draw();
    // The shadow mesh is still set, yet the count falls back from 24 faces to the far box's 12, so
    // the far mesh takes precedence.
    EXPECT_EQ(renderer_->stats().shadowTriangles, castTriangles);
}

TEST_F(GlRender, RenderScaleDrawsTheViewSmallerAndFillsTheTarget) {
    Start([&](Scene& s) { BuildDemoScene(s, DemoScene{}); });
    // A global setting, put back by the pipeline reset in TearDown.
    RenderPipeline::SetRenderScale(0.5f);
    const RgbaImage img = Draw();
    // Half of 320 x 180 is 160 x 90.
    EXPECT_EQ(renderer_->stats().sceneWidth, kWidth / 2);
    EXPECT_EQ(renderer_->stats().sceneHeight, kHeight / 2);
    // Upscaled to the full target: the top-right corner is sky, the bottom is slope.
    EXPECT_GT(PixelAt(img, kWidth - 2, kHeight - 2).b, 150);
    // The second row from the bottom must be bright as well, which it would not be if the smaller
    // view filled just part of the target.
    EXPECT_GT(Brightness(PixelAt(img, kWidth / 2, 2)), 500);
}

TEST_F(GlRender, TextAndStrikeThroughDrawInTheirRect) {
    // A black text on a white panel filling the screen; the second line is struck through.
    Start([&](Scene& s) {
        GameObject& canvas = WhiteCanvas(s);
        GameObject& top = s.CreateObject("Top", &canvas);
        // The position is a fraction of the canvas counted from the bottom: the centre is at y =
        // 135, and a height of 60 covers 105 to 165. The struck text below is centred at 45 and
        // covers 15 to 75.
        top.AddComponent<RectTransform>().Place({0.5f, 0.75f}, {300.f, 60.f});
        Text& a = top.AddComponent<Text>();
        a.text = "HHHH";
        a.fontSize = 40.f;
        a.color = Color::black();
        GameObject& bottom = s.CreateObject("Bottom", &canvas);
        bottom.AddComponent<RectTransform>().Place({0.5f, 0.25f}, {300.f, 60.f});
        Text& b = bottom.AddComponent<Text>();
        b.text = "<s>HHHH</s>";
        b.fontSize = 40.f;
        b.color = Color::black();
    });
    const RgbaImage img = Draw();
    // Rows crossing each text: the longest dark run along a row. Plain "HHHH" has gaps between the letters'
    // stems at mid-height above the bar; the struck one is dark all along the line.
    auto longestDark = [&](int y) {
        int best = 0, run = 0;
        for (int x = 0; x < kWidth; ++x) {
            // One light pixel ends the run and the count starts over.
            run = Brightness(PixelAt(img, x, y)) < 200 ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    };
    auto darkIn = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kWidth; ++x) n += Brightness(PixelAt(img, x, y)) < 200;
        return n;
    };
    EXPECT_GT(darkIn(kHeight * 3 / 4 - 20, kHeight * 3 / 4 + 20), 200) << "no glyphs drawn";
    // Rows 80 to 99 lie between the two rects, which end at 75 and start at 105, so a single dark
    // pixel there is ink outside its rect.
    EXPECT_EQ(darkIn(kHeight / 2 - 10, kHeight / 2 + 10), 0) << "ink between the texts";
    int plain = 0, struck = 0;
    // Searches 41 rows about each centre, so the test need not know the line's exact height. In
    // the plain text even the row through the crossbars breaks between letters, so its longest run
    // is about one letter wide.
    for (int dy = -20; dy <= 20; ++dy) {
        plain = std::max(plain, longestDark(kHeight * 3 / 4 + dy));
        struck = std::max(struck, longestDark(kHeight / 4 + dy));
    }
    EXPECT_GT(struck, plain + 30) << "no line through the struck text";
    EXPECT_GT(struck, 80);
}

TEST_F(GlRender, AnEllipsisRowDrawsInsideItsRectWithItsEndInFull) {
    // The CPU measurement that shortens a text agrees with the GL layout that draws it.
    GlFontAtlas atlas;
    ASSERT_TRUE(atlas.Init(GlFontAtlas::DefaultRegular(), GlFontAtlas::DefaultBold()));
    GlTextDrawer drawer(atlas);
    const struct {
        std::string text;
        float size;
        bool bold;
    } lines[] = {{"1. WWWWWWWW - 4210", 24.f, false},
                 {"AVAVA Ta.yo \xC3\x85\xE2\x80\xA6 <x>", 17.f, true},
                 {"\xE6\x9D\xB1 tab\there", 31.f, false}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.text);
        TextRun run;
        run.text = l.text;
        GlTextDrawer::Style style;
        style.fontSize = l.size;
        style.bold = l.bold;
        // Without wrapping the pen stays on one line, and since that line starts at x = 0 the
        // final pen position is its width.
        style.wrap = false;
        style.alignment = TextAnchor::MiddleLeft;
        const GlTextDrawer::Caret caret = drawer.Measure({run}, {0.f, 0.f, 1000.f, 50.f}, style);
        EXPECT_NEAR(Text::LineWidth({run}, l.size, 1.f, l.bold), caret.pen.x, 0.01f);
    }

    // Black rows on white: a row of wide glyphs cut to its rect, left-aligned in the middle of the screen.
    const Rect rect{60.f, 70.f, 200.f, 40.f};
    Start([&](Scene& s) {
        GameObject& canvas = WhiteCanvas(s);
        GameObject& row = s.CreateObject("Row", &canvas);
        // 200 x 40 centred in 320 x 180 leaves 60 at the sides and 70 above and below, which is
        // the rect declared above.
        row.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {rect.width, rect.height});
        Text& t = row.AddComponent<Text>();
        // Far wider than 200 pixels, so the middle has to be cut.
        t.text = "1. " + std::string(127, 'W') + " - 4210";
        t.fontSize = 20.f;
        t.color = Color::black();
        t.alignment = TextAnchor::MiddleLeft;
        t.overflow = TextOverflow::Ellipsis;
        // Three characters cover the leading "1. " and the seven below cover " - 4210", so the cut
        // may fall among the W's alone.
        t.keepStart = 3;
        t.keepEnd = 7;
    });
    const RgbaImage img = Draw();
    // Starting from opposite extremes, the first dark pixel sets both; right still at -1 means no
    // pixel was dark.
    int left = kWidth, right = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Brightness(PixelAt(img, x, y)) < 300) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0) << "no text drawn";
    EXPECT_GE(left, static_cast<int>(rect.x));
    EXPECT_LE(right, static_cast<int>(rect.x + rect.width)) << "the row runs past its rect";
    // The ink must end between x = 248 and 260, so a row cut much too short fails as well as one
    // that overruns.
    EXPECT_GE(right, static_cast<int>(rect.x + rect.width) - 12) << "the cut keeps the row about as wide as its rect";
}

TEST_F(GlRender, AChangedTextDrawsAsAFreshRendererDrawsIt) {
    // Texts are laid out once and drawn again while nothing changed: after each change the kept renderer draws
    // what a renderer that never saw the text before draws.
    Text* text = nullptr;
    Start([&](Scene& s) {
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
        GameObject& label = s.CreateObject("Label", &canvas);
        label.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {200.f, 60.f});
        text = &label.AddComponent<Text>();
        // Assigned through the pointer kept outside, which the changes below use again after the
        // scene is loaded.
        text->text = "Score 10";
        text->fontSize = 30.f;
    });
    RectTransform* place = text->gameObject().GetComponent<RectTransform>();
    // Each change builds on the ones before. The last assigns an equal string, so a layout that is
    // kept must still draw the same picture.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"text", [&] { text->text = "Score 11"; }},
        {"colour",
         [&] {
             text->color = Color{1.f, 0.8f, 0.1f, 1.f};
         }},
        {"place",
         [&] {
             place->anchoredPosition = {12.f, -30.f};
         }},
        {"size", [&] { text->fontSize = 24.f; }},
        {"bold", [&] { text->bold = true; }},
        {"alignment", [&] { text->alignment = TextAnchor::LowerRight; }},
        {"a tag's colour", [&] { text->text = "Score <color=#ff0000>11</color>"; }},
        {"the same text again", [&] { text->text = "Score <color=#ff0000>11</color>"; }},
    };
    // Gives the kept renderer a layout to hold on to before the first change.
    Draw();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        // Steps the engine so the UI takes in the change before either renderer draws.
        engine_->Frame(1.f / 120.f);
        const RgbaImage kept = Draw();
        GlRenderer fresh;
        ASSERT_TRUE(fresh.Init());
        // Draws into the same target, which is why the kept renderer's pixels were read back
        // first.
        fresh.Render(target_->framebuffer(), kWidth, kHeight);
        const RgbaImage expected = target_->ReadPixels();
        // Both pictures come from the same GL context, so they are compared exactly, with no
        // tolerance.
        EXPECT_EQ(kept.pixels, expected.pixels);
    }
}

TEST_F(GlRender, NoCameraGivesABlackViewUnderTheUi) {
    // An empty scene, so there is no camera and no canvas.
    Start([](Scene&) {});
    const RgbaImage img = Draw();
    // Exactly 0: the view must be cleared to black, not left holding whatever was in the target.
    EXPECT_EQ(Brightness(PixelAt(img, kWidth / 2, kHeight / 2)), 0);
}

}  // namespace
}  // namespace pl
