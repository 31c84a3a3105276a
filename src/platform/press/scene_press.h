#pragma once
// Presses of scene objects: a press that no UI element took is cast as a ray from the main camera; the first
// collider hit gets OnPointerDown on every component of its object (enabled or not). Objects meant to be
// pressed carry a `Pressable` marker, which names them for scripted presses and reports.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/scene.h"

namespace pl {

class Pressable : public Component {
public:
    [[nodiscard]] unsigned passes() const override { return 0; }
};

class ScenePress final : public SceneExtension {
public:
    explicit ScenePress(Scene& persistent);
    // Installs the router on the engine's persistent scene (idempotent).
    static void Install();
    // Presses the active object named `name` as a tap on its collider would; false when there is none.
    static bool PressObject(const std::string& name);
    // Names of the active objects that carry a Pressable marker and that a tap reaches (Reachable).
    [[nodiscard]] static std::vector<std::string> PressableObjects();
    // The object whose collider a press at a screen position hits through the main camera (null: none). It
    // does not look at the UI; see PointerTarget.
    [[nodiscard]] static GameObject* HitObject(const Vector2& position);
    // Where a scene object shows on the screen: its collider's (else its transform's) centre through the main
    // camera; nothing when there is no main camera or the point is behind it.
    [[nodiscard]] static std::optional<Vector2> ScreenPointOf(const GameObject& go);
    // Whether a tap at ScreenPointOf(go) reaches the object: on the screen, no UI element takes it, and the
    // camera's ray hits the object's collider first.
    [[nodiscard]] static bool Reachable(const GameObject& go);

private:
    static void Deliver(GameObject& go);
    Subscription sub_;
};

// The object that a press at a screen position reaches through the real pointer path: the UI's press target,
// else the scene object hit through the main camera; null when neither takes it.
[[nodiscard]] GameObject* PointerTarget(const Vector2& position);

}  // namespace pl
