// Visibility culling (check interval, camera and object pose conditions, registration, the manager's
// singleton) and the small decor components.
#include <gtest/gtest.h>

#include <cmath>

#include "daycycle/disable_when_not_visible.h"
#include "daycycle/optimize_mesh.h"
#include "daycycle/rotate_shadow.h"
#include "daycycle/self_rotation.h"
#include "daycycle/visibility_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/pointer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"

namespace pl {
namespace {

// Frames of 1/8 s: with the default interval of 0.5 s a due check comes every fourth frame exactly.
constexpr float kFrame = 0.125f;
const Vector3 kAhead{0.f, 0.f, 10.f};
const Vector3 kBehind{0.f, 0.f, -10.f};

// The position is set before the object starts, so it counts as the resting pose: the box is
// tested only once it has moved from there. A renderer is needed, since an object without one
// takes no part in the culling.
GameObject& AddCulled(Scene& s, const std::string& name, const Vector3& at) {
    GameObject& go = s.CreateObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<MeshFilter>().sharedMesh = MeshBuilder::Box({1.f, 1.f, 1.f});
    go.AddComponent<MeshRenderer>();
    go.AddComponent<DisableWhenNotVisible>();
    return go;
}

class Culling : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1280, 720);
        Log::Clear();
    }
    // A camera at the origin looking along +z, then the manager, then the given objects.
    void Load(const std::function<void(Scene&)>& more = nullptr) {
        // Takes a copy of more, because the engine keeps this callback after Load has returned and
        // the parameter's reference has ended.
        engine.RegisterScene(0, "Cull", [&, more](Scene& s) {
            GameObject& cam = s.CreateObject("Main Camera");
            cam.tag = "MainCamera";
            camera = &cam.AddComponent<Camera>();
            // Created before the tracked objects so that a manager exists when they start; an
            // object that starts without one never registers.
            manager = &s.CreateObject("Visibility").AddComponent<VisibilityManager>();
            if (more) more(s);
        });
        // No frame is run here: the tests count frames from the first one, because the manager's
        // timer does.
        engine.LoadSceneNow(0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    static bool Drawn(GameObject& go) { return go.GetComponent<MeshRenderer>()->enabled(); }

    Engine engine;
    Ref<Camera> camera;
    Ref<VisibilityManager> manager;
};

// The timer gains 0.125 s a frame and reaches the 0.5 s interval at frames 4, 8 and 12. The
// camera's movement decides whether a due check runs, not when it falls due; frame 8 finds a still
// camera, so the box moved back ahead waits for frame 12.
TEST_F(Culling, ChecksComeAtTheIntervalAndOnlyAfterTheCameraMoved) {
    GameObject* box = nullptr;
    Load([&](Scene& s) { box = &AddCulled(s, "Box", kAhead); });
    engine.Frame(kFrame);  // frame 1: the box starts and registers
    ASSERT_EQ(manager->TrackedObjects().size(), 1u);
    box->transform().SetPosition(kBehind);
    Frames(2);
    EXPECT_TRUE(Drawn(*box)) << "frame 3: no check is due yet";
    engine.Frame(kFrame);
    EXPECT_FALSE(Drawn(*box)) << "frame 4: the first due check runs although the camera never moved";

    // The camera stands still: the due check at frame 8 is skipped and the timer starts over.
    box->transform().SetPosition(kAhead);
    Frames(5);
    EXPECT_FALSE(Drawn(*box)) << "frame 9";
    camera->transform().SetEulerAngles({0.f, 1.f, 0.f});
    Frames(2);
    EXPECT_FALSE(Drawn(*box)) << "frame 11: the move does not make a check due";
    engine.Frame(kFrame);
    EXPECT_TRUE(Drawn(*box)) << "frame 12: four frames after the skipped check";

    // A longer interval from scene data; the overshoot of the timer is dropped.
    manager->checkInterval = 0.3f;  // due on every third frame (0.375 s)
    box->transform().SetPosition(kBehind);
    // The camera has to move too, or the due check would be skipped and the box would stay drawn.
    camera->transform().SetPosition({0.f, 0.f, 0.5f});
    Frames(2);
    EXPECT_TRUE(Drawn(*box));
    engine.Frame(kFrame);
    EXPECT_FALSE(Drawn(*box));

    // While the game's time scale is 0 no check is made at all.
    box->transform().SetPosition(kAhead);
    camera->transform().SetPosition({0.f, 0.f, 0.f});
    Time::SetTimeScale(0.f);
    Frames(40);
    EXPECT_FALSE(Drawn(*box));
    Time::SetTimeScale(1.f);
    // Three frames add 0.375 s, past the 0.3 s interval; the moves of box and camera made before
    // the pause still count.
    Frames(3);
    EXPECT_TRUE(Drawn(*box));
}

TEST_F(Culling, OnlyObjectsThatMovedSinceTheirLastCheckAreSwitched) {
    GameObject *still = nullptr, *stops = nullptr, *inside = nullptr;
    Load([&](Scene& s) {
        still = &AddCulled(s, "NeverMoves", kBehind);
        stops = &AddCulled(s, "MovesOutAndStops", kAhead);
        inside = &AddCulled(s, "StopsInside", {0.f, 0.f, 20.f});
    });
    engine.Frame(kFrame);
    stops->transform().SetPosition({30.f, 0.f, 10.f});  // off to the right, outside the 60-degree view
    // Moved but still in view, so it is tested and the result leaves it drawn.
    inside->transform().SetPosition({0.f, 1.f, 20.f});
    Frames(3);
    EXPECT_TRUE(Drawn(*still)) << "never tested, though behind the camera";
    EXPECT_FALSE(Drawn(*stops));
    EXPECT_TRUE(Drawn(*inside));

    // The camera turns right towards the stopped box and away from the other: neither is tested again.
    camera->transform().SetEulerAngles({0.f, 70.f, 0.f});
    // The stopped box lies about 72 degrees to the right, so a camera turned by 70 looks almost
    // straight at it. It stays hidden because its pose has not changed since its last check.
    Frames(4);
    EXPECT_FALSE(Drawn(*stops)) << "stays hidden until it moves again";
    EXPECT_TRUE(Drawn(*inside)) << "stays drawn";
    EXPECT_TRUE(Drawn(*still));

    // Turning on the spot counts as moving.
    stops->transform().SetEulerAngles({0.f, 45.f, 0.f});
    // One more degree is enough to count as a camera move; without it the due check would not run.
    camera->transform().SetEulerAngles({0.f, 71.f, 0.f});
    Frames(4);
    EXPECT_TRUE(Drawn(*stops));
}

// A tracked object carried by a moving parent has moved, though its own local pose never changed; one whose
// parent is set to where it already stands has not.
TEST_F(Culling, AnObjectCarriedByItsParentCountsAsMoved) {
    GameObject *carrier = nullptr, *child = nullptr;
    Load([&](Scene& s) {
        carrier = &s.CreateObject("Carrier");
        child = &AddCulled(s, "Carried", kAhead);
        child->SetParent(carrier, true);
    });
    Frames(4);  // the first check: nothing moved since the start
    ASSERT_TRUE(Drawn(*child));
    carrier->transform().SetPosition({0.f, 0.f, -20.f});  // carries the child behind the camera
    camera->transform().SetPosition({0.f, 0.f, 0.1f});
    Frames(4);
    EXPECT_FALSE(Drawn(*child));
    carrier->transform().SetPosition({0.f, 0.f, -20.f});    // the same place again
    camera->transform().SetEulerAngles({0.f, 180.f, 0.f});  // turns to look at it
    Frames(4);
    EXPECT_FALSE(Drawn(*child)) << "not moved: stays hidden";
    carrier->transform().SetPosition({0.f, 0.f, -25.f});
    camera->transform().SetPosition({0.f, 0.f, 0.2f});
    Frames(4);
    EXPECT_TRUE(Drawn(*child));
}

TEST_F(Culling, RegistrationKeepsOneEntryPerObjectAndDropsDestroyedOnes) {
    GameObject *a = nullptr, *b = nullptr, *bare = nullptr;
    Load([&](Scene& s) {
        a = &AddCulled(s, "A", kAhead);
        b = &AddCulled(s, "B", kAhead);
        bare = &s.CreateObject("NoRenderer");
        bare->AddComponent<DisableWhenNotVisible>();
    });
    engine.Frame(kFrame);
    // A reference into the manager, so the changes below show through it without asking again. It
    // ends with the manager, which is why the last check goes through Instance.
    auto& list = manager->TrackedObjects();
    ASSERT_EQ(list.size(), 2u) << "the object without a renderer takes no part";
    ASSERT_EQ(Log::Warnings().size(), 1u);
    EXPECT_NE(Log::Warnings()[0].find("NoRenderer"), std::string::npos);

    DisableWhenNotVisible& ca = *a->GetComponent<DisableWhenNotVisible>();
    // Registering a tracked object again adds no second entry.
    manager->Register(ca);
    EXPECT_EQ(list.size(), 2u);
    // This object never registered, and removing it must leave the others alone.
    manager->Unregister(*bare->GetComponent<DisableWhenNotVisible>());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), &ca) << "registration order";

    // Leaving and registering again turns the order A, B into B, A.
    manager->Unregister(ca);
    manager->Register(ca);
    EXPECT_EQ(list[1].get(), &ca) << "a new registration goes to the end";

    Destroy(*b);
    engine.Frame(kFrame);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), &ca);

    // An object that starts while no manager exists is never registered and stays drawn.
    Destroy(manager->gameObject());
    engine.Frame(kFrame);
    GameObject& late = AddCulled(engine.activeScene(), "Late", kAhead);
    engine.Frame(kFrame);
    // The new manager comes after Late has started, so eight frames, enough for two due checks,
    // leave Late drawn although it now stands behind the camera.
    engine.activeScene().CreateObject("Visibility2").AddComponent<VisibilityManager>();
    late.transform().SetPosition(kBehind);
    Frames(8);
    EXPECT_TRUE(Drawn(late));
    EXPECT_EQ(VisibilityManager::Instance->TrackedObjects().size(), 0u);
}

TEST(SceneSingletons, ALaterVisibilityManagerDestroysItsWholeObject) {
    Engine engine;
    Ref<VisibilityManager> first;
    auto build = [&](Scene& s) {
        s.CreateObject("Cam").AddComponent<Camera>();
        first = &s.CreateObject("Visibility").AddComponent<VisibilityManager>();
        GameObject& dup = s.CreateObject("Visibility (copy)");
        dup.AddComponent<VisibilityManager>();
        dup.AddComponent<Light>();
    };
    engine.RegisterScene(0, "A", build);
    engine.RegisterScene(1, "B", build);
    engine.LoadSceneNow(0);
    engine.Frame(0.f);
    EXPECT_EQ(VisibilityManager::Instance.get(), first.get());
    EXPECT_EQ(engine.activeScene().FindAny("Visibility (copy)"), nullptr) << "with everything on it";
    // The camera has no MainCamera tag in these scenes, and the manager still finds one.
    ASSERT_NE(first->MainCamera(), nullptr);

    // Copied before the second load, because its build points first at the new manager.
    const Ref<VisibilityManager> old = first;
    engine.LoadSceneNow(1);
    engine.Frame(0.f);
    EXPECT_FALSE(old) << "freed with its scene";
    ASSERT_TRUE(VisibilityManager::Instance);
    EXPECT_EQ(VisibilityManager::Instance.get(), first.get()) << "the next scene's first manager registers";
}

TEST(Decor, RotateShadowAddsItsParentsHeadingOnceAtStart) {
    Engine engine;
    Ref<GameObject> parent, shadow;
    engine.RegisterScene(0, "D", [&](Scene& s) {
        parent = &s.CreateObject("Obstacle");
        parent->transform().SetEulerAngles({0.f, 30.f, 0.f});
        shadow = &s.CreateObject("Shadow", parent.get());
        shadow->AddComponent<RotateShadow>();
        // Set before the first frame, so the start finds heading 20 and adds the parent's 30;
        // pitch 10 and roll 5 stay, which gives the 50 expected below.
        shadow->transform().SetEulerAngles({10.f, 20.f, 5.f});
    });
    engine.LoadSceneNow(0);
    engine.Frame(kFrame);
    const Quaternion want = Euler(10.f, 50.f, 5.f);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared: near 1 means equal.
    EXPECT_GT(std::abs(glm::dot(shadow->transform().rotation(), want)), 0.99999f);
    // Turning the parent by 30 more carries the shadow from heading 50 to 80. An addition in every
    // frame would take it further.
    parent->transform().SetEulerAngles({0.f, 60.f, 0.f});
    engine.Frame(kFrame);
    EXPECT_GT(std::abs(glm::dot(shadow->transform().rotation(), Euler(0.f, 30.f, 0.f) * want)), 0.99999f)
        << "later frames add nothing (the shadow just follows its parent)";
}

TEST(Decor, SelfRotationTurnsAboutItsOwnUpAxisBySpeedPerSecond) {
    Engine engine;
    Ref<GameObject> spinner;
    Ref<OptimizeMesh> optimize;
    MeshPtr mesh = MeshBuilder::Box({1.f, 2.f, 1.f});
    engine.RegisterScene(0, "D", [&](Scene& s) {
        spinner = &s.CreateObject("Crystal");
        spinner->transform().SetEulerAngles({30.f, 0.f, 0.f});  // tilted: its own up is not the world's
        spinner->AddComponent<SelfRotation>().Speed = 90.f;
        spinner->AddComponent<MeshFilter>().sharedMesh = mesh;
        optimize = &spinner->AddComponent<OptimizeMesh>();
    });
    engine.LoadSceneNow(0);
    const Vector3 up0 = spinner->transform().up(), forward0 = spinner->transform().forward();
    const Vector3 right0 = spinner->transform().right();
    for (int i = 0; i < 8; ++i) engine.Frame(kFrame);  // one second of game time
    const Transform& t = spinner->transform();
    // A spin about the world's up would swing the tilted up axis away from where it began.
    EXPECT_NEAR(glm::dot(t.up(), up0), 1.f, 1e-5f);
    EXPECT_NEAR(glm::dot(t.forward(), right0), 1.f, 1e-4f) << "a quarter turn, clockwise seen from its top";
    EXPECT_NEAR(glm::dot(t.forward(), forward0), 0.f, 1e-4f);

    EXPECT_EQ(optimize->mesh(), mesh) << "takes the filter's mesh";
    EXPECT_EQ(spinner->GetComponent<MeshFilter>()->sharedMesh, mesh) << "and changes nothing";
}

}  // namespace
}  // namespace pl
