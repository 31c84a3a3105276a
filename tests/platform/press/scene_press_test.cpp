// Presses of scene objects: a press no UI element takes reaches every component of the first collider's
// object under it, enabled or not; a press on a button stays with the button; scripted presses by name.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/physics/box_collider.h"
#include "platform/press/scene_press.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace pl {
namespace {

// Counts the presses delivered to one component. Only the down event is counted, so a complete tap
// adds one.
class PressCounter : public Component {
public:
    int presses = 0;
    void OnPointerDown() override { ++presses; }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

// A running scene with a camera, two boxes in line and, if asked for, a button in front. The
// constructor loads the scene, which fills the pointers, so they can be used as soon as it
// returns. The scene function and the button's listener capture this object, so it must stay where
// it was built.
struct PressWorld {
    Engine engine;
    PressCounter* near = nullptr;
    PressCounter* nearDisabled = nullptr;
    PressCounter* far = nullptr;
    int buttonClicks = 0;

    explicit PressWorld(bool withButton) {
        Screen::SetSize(1280, 720);
        // Pointer and screen are shared by the whole process, so both are set here to keep one
        // test's input out of the next.
        Pointer::Reset();
        ScenePress::Install();
        engine.RegisterScene(0, "Press", [&](Scene& s) {
            GameObject& cam = s.CreateObject("Main Camera");
            cam.tag = "MainCamera";
            cam.AddComponent<Camera>();
            // Two boxes straight ahead of the camera, one behind the other.
            near = &Box(s, "Near", 5.f);
            // A second counter on the same object, switched off, shows whether a press reaches
            // every component or just the enabled ones.
            nearDisabled = &near->gameObject().AddComponent<PressCounter>();
            nearDisabled->SetEnabled(false);
            far = &Box(s, "Far", 10.f);
            if (withButton) {
                GameObject& canvas = s.CreateObject("Canvas");
                canvas.AddComponent<Canvas>();
                GameObject& b = s.CreateObject("Button", &canvas);
                RectTransform& rt = b.AddComponent<RectTransform>();
                rt.anchorMin = rt.anchorMax = rt.pivot = {0.f, 0.f};
                rt.anchoredPosition = {540.f, 260.f};
                // The button covers 540 to 740 across and 260 to 460 up, so its centre is the
                // middle of the 1280 x 720 screen, in front of both boxes.
                rt.sizeDelta = {200.f, 200.f};
                b.AddComponent<Button>().onClick.AddListener([this] { ++buttonClicks; });
            }
        });
        engine.LoadSceneNow(0);
        engine.Frame(0.01f);
    }
    static PressCounter& Box(Scene& s, const char* name, float z) {
        GameObject& go = s.CreateObject(name);
        go.transform().SetPosition({0.f, 0.f, z});
        go.AddComponent<BoxCollider>().SetSize({1.f, 1.f, 1.f});
        return go.AddComponent<PressCounter>();
    }
    // Down and up go in separate frames, so each is handled on its own and the pointer is released
    // before the next tap.
    void Tap(Vector2 at) {
        Pointer::Queue({PointerEvent::Type::Down, at});
        engine.Frame(0.01f);
        Pointer::Queue({PointerEvent::Type::Up, at});
        engine.Frame(0.01f);
    }
};

TEST(ScenePress, APressReachesEveryComponentOfTheNearestObjectOnce) {
    PressWorld w(false);
    w.Tap({640.f, 360.f});
    EXPECT_EQ(w.near->presses, 1);
    EXPECT_EQ(w.nearDisabled->presses, 1) << "disabled components are pressed too";
    EXPECT_EQ(w.far->presses, 0) << "only the first collider hit";
    w.Tap({10.f, 10.f});
    EXPECT_EQ(w.near->presses, 1) << "a press beside the objects hits nothing";
}

TEST(ScenePress, APressTheUITakesDoesNotReachTheScene) {
    PressWorld w(true);
    // The first test shows that this same point presses the near box when there is no button, so a
    // count of 0 here is the button's doing.
    w.Tap({640.f, 360.f});
    EXPECT_EQ(w.buttonClicks, 1);
    EXPECT_EQ(w.near->presses, 0);
}

TEST(ScenePress, PressObjectByNameNeedsACollider) {
    PressWorld w(false);
    // The far box stands behind the near one, yet a press by name reaches it, since no ray from
    // the camera is involved.
    EXPECT_TRUE(ScenePress::PressObject("Far"));
    EXPECT_EQ(w.far->presses, 1);
    w.engine.activeScene().CreateObject("NoCollider");
    // An object that exists but has no collider gives the same false as a name that is not in the
    // scene.
    EXPECT_FALSE(ScenePress::PressObject("NoCollider"));
    EXPECT_FALSE(ScenePress::PressObject("Missing"));
}

}  // namespace
}  // namespace pl
