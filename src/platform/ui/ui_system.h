#pragma once
// UISystem: the engine's one UI event system (an extension of the persistent scene, created when the first
// UI element is enabled or the UI facade is first asked). It keeps the enabled UI elements, takes every
// pointer press of Engine::OnPointerPressed (frame step 1) and routes it:
//  1. Hit: among the enabled elements on active objects under enabled screen-space canvases whose rect
//     contains the position and that are raycast targets, the top-most in drawing order (the canvas's
//     sortingOrder, then creation order of root canvases, then hierarchy order) is hit.
//  2. Handler: from the hit element's object upwards (to its canvas), the first object with an enabled press
//     handler takes the press; without one, the hit object itself.
//  3. Delivery: each enabled, interactable press handler on that object gets OnPress; then every component of
//     the object gets Component::OnPointerDown. Later, the frame's step 6 (Advance) delivers OnDrag while
//     the pointer is held and OnRelease when it is released.
//  A press that hits an element is consumed by the UI (also when nothing on the object reacts); a press that
//  hits nothing is raised again on OnUnconsumedPress for the scene's own press routing. A press that does not
//  land on the focused text input ends its editing.
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace pl {

class Canvas;
class UIElement;
class TextInput;

class UISystem : public SceneExtension {
public:
    explicit UISystem(Scene& scene);

    // The engine's UI system, created on first use; Find() does not create it.
    [[nodiscard]] static UISystem& Get();
    [[nodiscard]] static UISystem* Find();

    void Register(UIElement& e);
    void Unregister(UIElement& e);

    // The top-most raycast target at a screen position, or null.
    [[nodiscard]] UIElement* Raycast(const Vector2& position) const;
    // The object that a press at a screen position would be delivered to (steps 1 and 2 above), or null when
    // the press would not be consumed by the UI.
    [[nodiscard]] GameObject* PressTarget(const Vector2& position) const;
    // Whether a tap at the centre of the object's rect would be delivered to the object: the centre lies on
    // the screen and PressTarget there is the object (a panel drawn over it makes this false).
    [[nodiscard]] bool Reachable(const GameObject& go) const;
    // Routes a press as described above; true when the UI consumed it.
    bool RoutePress(const Vector2& position);
    // Whether the last routed press was consumed by the UI (see UI::ConsumedPressThisFrame).
    [[nodiscard]] bool lastPressConsumed() const { return lastConsumed_; }
    Event<Vector2>& OnUnconsumedPress() { return unconsumed_; }

    // Presses the top-most active, interactable press handler on an object named `objectName` as a tap
    // would (press at its rect's centre, then release). False when there is none.
    bool Press(const std::string& objectName);
    // Names of the objects with an active, interactable press handler that a tap reaches (Reachable), top-most
    // first (an object once).
    [[nodiscard]] std::vector<std::string> Pressables() const;

    // The enabled elements under enabled canvases (screen and world), back to front: what a renderer draws,
    // in its order (elements of one object in the order they were enabled). Valid for the current call.
    [[nodiscard]] std::vector<UIElement*> DrawOrder() const;
    // DrawOrder with each element's root canvas.
    struct DrawItem {
        UIElement* element = nullptr;
        const Canvas* root = nullptr;
    };
    [[nodiscard]] std::vector<DrawItem> DrawList() const;

    // Text entry: the focused input, if any.
    [[nodiscard]] TextInput* focused() const;
    void Focus(TextInput* input);
    void Unfocus(const TextInput& input);

    void Advance(float dt) override;

private:
    struct Handler;
    [[nodiscard]] std::vector<UIElement*> Live() const;
    void Deliver(GameObject& target, const Vector2& position);

    std::vector<Ref<UIElement>> elements_;
    Subscription pressSubscription_;
    Event<Vector2> unconsumed_;
    bool lastConsumed_ = false;
    Ref<GameObject> pressed_;
    Ref<TextInput> focused_;
};

}  // namespace pl
