// What a frame draws, gathered without GL: renderers, outlines over children, particles and the sun.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/gl/render_list.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/outline.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"

namespace pl {
namespace {

// Checks what RenderList::Collect picks out of a live scene, with no window or GL context. Build
// loads a scene made by the test's lambda, steps the engine once and collects; the tests then look
// entries up by object name. Pointers taken inside the lambda stay usable afterwards because the
// fixture keeps the engine and its scene alive. RenderSettings is global, so it is reset after
// each test.
class RenderListTest : public testing::Test {
protected:
    void TearDown() override { RenderSettings::Reset(); }

    // Collect comes last, so the list shows the scene as it stands after one step. A failed load
    // returns from Build alone, and the calling test goes on with an empty list.
    void Build(const std::function<void(Scene&)>& build) {
        engine.RegisterScene(0, "List", build);
        ASSERT_TRUE(engine.LoadSceneNow(0));
        engine.Frame(1.f / 120.f);
        list.Collect();
    }
    // Inside the fixture this name hides the Mesh class, which is why a test that wants the class
    // writes pl::Mesh.
    static GameObject& Mesh(Scene& s, const std::string& name, GameObject* parent = nullptr) {
        GameObject& go = s.CreateObject(name, parent);
        go.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Box({1.f, 1.f, 1.f});
        go.AddComponent<MeshRenderer>();
        return go;
    }
    [[nodiscard]] bool Listed(const std::string& name) const {
        for (const auto& m : list.meshes())
            if (m.renderer->gameObject().name == name) return true;
        return false;
    }
    // Null means either that the object has no outline or that it is not in the list.
    [[nodiscard]] const Outline* OutlineOf(const std::string& name) const {
        for (const auto& m : list.meshes())
            if (m.renderer->gameObject().name == name) return m.outline;
        return nullptr;
    }

    // Declared before the list, so it is destroyed after it: the list's entries point at objects
    // the engine owns.
    Engine engine;
    RenderList list;
};

TEST_F(RenderListTest, OnlyEnabledRenderersOnActiveObjectsWithTrianglesAreDrawn) {
    Build([](Scene& s) {
        Mesh(s, "Shown").transform().SetPosition({0.f, 0.f, 5.f});
        Mesh(s, "Disabled").GetComponent<MeshRenderer>()->SetEnabled(false);
        Mesh(s, "Inactive").SetActive(false);
        GameObject& parent = s.CreateObject("Parent");
        Mesh(s, "UnderInactive", &parent);
        // The child itself stays active; it must vanish because an ancestor is inactive.
        parent.SetActive(false);
        Mesh(s, "NoMesh").GetComponent<MeshFilter>()->sharedMesh = nullptr;
        Mesh(s, "EmptyMesh").GetComponent<MeshFilter>()->sharedMesh = std::make_shared<pl::Mesh>();
        s.CreateObject("NoFilter").AddComponent<MeshRenderer>();
    });
    EXPECT_TRUE(Listed("Shown"));
    for (const char* hidden : {"Disabled", "Inactive", "UnderInactive", "NoMesh", "EmptyMesh", "NoFilter"})
        EXPECT_FALSE(Listed(hidden)) << hidden;
    // The exact count also catches an entry whose name was not asked about, or one listed twice.
    ASSERT_EQ(list.meshes().size(), 1u);
    // World bounds follow the transform.
    EXPECT_NEAR(list.meshes()[0].bounds.center.z, 5.f, 1e-5f);
    EXPECT_NEAR(list.meshes()[0].bounds.size.x, 1.f, 1e-5f);
}

TEST_F(RenderListTest, AnOutlineCoversItsObjectAndChildrenTheNearestWinning) {
    Outline* outer = nullptr;
    Outline* inner = nullptr;
    Build([&](Scene& s) {
        GameObject& rider = Mesh(s, "Rider");
        outer = &rider.AddComponent<Outline>();
        GameObject& board = Mesh(s, "Board", &rider);
        GameObject& arm = Mesh(s, "Arm", &rider);
        inner = &arm.AddComponent<Outline>();
        Mesh(s, "Hand", &arm);
        Mesh(s, "Tree");
        // A disabled outline must count as no outline at all, though the object is still drawn.
        GameObject& off = Mesh(s, "OffOutlined");
        off.AddComponent<Outline>().SetEnabled(false);
        (void)board;
    });
    EXPECT_EQ(OutlineOf("Rider"), outer);
    EXPECT_EQ(OutlineOf("Board"), outer);
    EXPECT_EQ(OutlineOf("Arm"), inner);
    // Hand has both Arm and Rider above it, and the search upwards stops at Arm, the nearer one.
    EXPECT_EQ(OutlineOf("Hand"), inner);
    EXPECT_EQ(OutlineOf("Tree"), nullptr);
    EXPECT_EQ(OutlineOf("OffOutlined"), nullptr);
}

// Builds its own engines, one per case, so it does not use the fixture (which holds one).
TEST(RenderListSun, TheSunIsTheDesignatedLightElseTheFirstDirectionalOne) {
    struct Case {
        const char* what;
        bool designate;  // RenderSettings::sun = the "Designated" light
        bool designatedEnabled;
        bool withDirectional;  // a plain directional light exists besides
        const char* want;      // name of the sun's object, or "" for none
    };
    // In the second case the disabled light is passed over twice, as the designated one and as the
    // first directional one, so Plain wins. In the last the directional light exists but is
    // disabled, which leaves no sun.
    const Case cases[] = {
        {"designated", true, true, true, "Designated"},
        {"designated but disabled", true, false, true, "Plain"},
        {"none designated", false, true, true, "Designated"},  // the first directional one in creation order
        {"only a point light", false, false, false, ""},
    };
    for (const Case& c : cases) {
        Engine e;
        // The sun is a global reference; without the reset, the previous case's choice would carry
        // over into this one.
        RenderSettings::Reset();
        e.RegisterScene(0, "Sun", [&](Scene& s) {
            // Created first, so a search that took the first light of whatever type would wrongly
            // choose it.
            s.CreateObject("Lamp").AddComponent<Light>().type = Light::Type::Point;
            // The type is left at its default, which the cases rely on being directional.
            Light& d = s.CreateObject("Designated").AddComponent<Light>();
            d.SetEnabled(c.designatedEnabled);
            if (c.designate) RenderSettings::sun = Ref<Light>(&d);
            if (c.withDirectional) s.CreateObject("Plain").AddComponent<Light>();
        });
        ASSERT_TRUE(e.LoadSceneNow(0));
        RenderList l;
        l.Collect();
        const std::string got = l.sun() ? l.sun()->gameObject().name : "";
        EXPECT_EQ(got, c.want) << c.what;
        // In the first case Plain is enabled and directional but not the sun, and it must not turn
        // up here either.
        ASSERT_EQ(l.lights().size(), 1u) << c.what << ": only the point light is one of the other lights";
        EXPECT_EQ(l.lights()[0]->gameObject().name, "Lamp");
    }
    RenderSettings::Reset();
}

TEST_F(RenderListTest, ParticleEffectsWithLiveParticlesSplitIntoWorldAndCanvas) {
    Build([](Scene& s) {
        ParticleEffect& world = s.CreateObject("Snow").AddComponent<ParticleEffect>();
        // With automatic play off, the particles present are those emitted by hand, and they must
        // outlive the single 1/120 s step Build takes.
        world.playOnAwake = false;
        world.Emit(5);
        ParticleEffect& canvas = s.CreateObject("Burst").AddComponent<ParticleEffect>();
        canvas.onCanvas = true;
        canvas.playOnAwake = false;
        canvas.Emit(3);
        // Nothing is emitted here, so this effect has no live particles and belongs in neither
        // list.
        ParticleEffect& idle = s.CreateObject("Idle").AddComponent<ParticleEffect>();
        idle.playOnAwake = false;
    });
    ASSERT_EQ(list.worldParticles().size(), 1u);
    EXPECT_EQ(list.worldParticles()[0]->gameObject().name, "Snow");
    ASSERT_EQ(list.canvasParticles().size(), 1u);
    EXPECT_EQ(list.canvasParticles()[0]->gameObject().name, "Burst");
}

}  // namespace
}  // namespace pl
