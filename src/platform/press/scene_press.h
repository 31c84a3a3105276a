#pragma once
// Presses of scene objects: a press that no UI element took is cast as a ray from the main camera; the first
// collider hit gets OnPointerDown on every component of its object (enabled or not). Objects meant to be
// pressed carry a `Pressable` marker, which names them for scripted presses and reports.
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
    // Names of the active objects that carry a Pressable marker.
    [[nodiscard]] static std::vector<std::string> PressableObjects();

private:
    static void Deliver(GameObject& go);
    Subscription sub_;
};

} // namespace pl
