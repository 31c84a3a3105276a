/*
 * Routes presses that the UI left unconsumed to scene objects: the screen point becomes a camera
 * ray, and the object it hits has its components notified. Scripted presses by name skip the ray
 * and join the same path at Deliver. The reachability queries run the other way, projecting an
 * object to a screen point and then asking PointerTarget whether a press there comes back to that
 * object.
 */
#include "platform/press/scene_press.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace pl {

ScenePress::ScenePress(Scene&) {
    sub_ = UI::OnUnconsumedPress().Subscribe([](Vector2 p) {
        if (GameObject* go = HitObject(p)) Deliver(*go);
    });
}

void ScenePress::Install() { (void)Engine::Get().persistentScene().Extension<ScenePress>(); }

void ScenePress::Deliver(GameObject& go) {
    // Snapshot: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go.components()) targets.emplace_back(c.get());
    // An earlier handler may have destroyed a later component in the snapshot, so each is checked
    // just before its call.
    for (const Ref<Component>& c : targets)
        if (c && !c->isMarkedForDestroy()) c->OnPointerDown();
}

bool ScenePress::PressObject(const std::string& name) {
    GameObject* go = FindObject(name);
    if (!go || !go->GetComponent<Collider>()) return false;
    Deliver(*go);
    return true;
}

std::vector<std::string> ScenePress::PressableObjects() {
    std::vector<std::string> out;
    for (Scene* s : Engine::Get().loadedScenes())
        for (Pressable* p : s->FindObjectsOfType<Pressable>())
            if (Reachable(p->gameObject())) out.push_back(p->gameObject().name);
    return out;
}

GameObject* ScenePress::HitObject(const Vector2& position) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    const Ray ray = cam->ScreenPointToRay(position);
    if (auto hit = Physics::Raycast(ray.origin, ray.direction)) return hit->gameObject;
    return nullptr;
}

std::optional<Vector2> ScenePress::ScreenPointOf(const GameObject& go) {
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    const Collider* col = go.GetComponent<Collider>();
    const Vector3 world = col ? col->bounds().center : go.transform().position();
    const Vector3 p = cam->WorldToScreenPoint(world);
    // A point at or behind the camera has no usable screen position; the negated test also turns
    // away NaN.
    if (!(p.z > 0.f)) return std::nullopt;
    return Vector2{p.x, p.y};
}

bool ScenePress::Reachable(const GameObject& go) {
    const std::optional<Vector2> p = ScreenPointOf(go);
    // The upper bounds are exclusive: on a screen 1920 wide, x = 1919.5 passes and 1920 does not.
    if (!p || !(p->x >= 0.f && p->y >= 0.f && p->x < static_cast<float>(Screen::width()) &&
                p->y < static_cast<float>(Screen::height())))
        return false;
    return PointerTarget(*p) == &go;
}

GameObject* PointerTarget(const Vector2& position) {
    // Once the UI is hit its answer is final, even if null, so scene objects behind it are not
    // tried.
    if (UI::Raycast(position)) return UI::PressTarget(position);
    return ScenePress::HitObject(position);
}

}  // namespace pl
