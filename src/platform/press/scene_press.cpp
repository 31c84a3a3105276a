#include "platform/press/scene_press.h"

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace pl {

ScenePress::ScenePress(Scene&) {
    sub_ = UI::OnUnconsumedPress().Subscribe([](Vector2 p) {
        Camera* cam = Camera::main();
        if (!cam) return;
        const Ray ray = cam->ScreenPointToRay(p);
        if (auto hit = Physics::Raycast(ray.origin, ray.direction)) {
            if (hit->gameObject) Deliver(*hit->gameObject);
        }
    });
}

void ScenePress::Install() { (void)Engine::Get().persistentScene().Extension<ScenePress>(); }

void ScenePress::Deliver(GameObject& go) {
    // Snapshot: a handler may add or remove components.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go.components()) targets.emplace_back(c.get());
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
        for (Pressable* p : s->FindObjectsOfType<Pressable>()) out.push_back(p->gameObject().name);
    return out;
}

} // namespace pl
