/*
 * Builds tweens: the starters fill a TweenCore with an owner, accessors and a target, and Launch
 * hands it to the AnimationSystem of a scene. The caller gets a handle made from a weak pointer,
 * so keeping the handle does not keep the tween alive. Transform and body tweens are thin wrappers
 * that supply accessors to To, and float tweens travel in the x of a Vector3.
 */
#include "platform/anim/tween.h"

#include <memory>

#include "platform/anim/animation_system.h"
#include "platform/anim/tween_core.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

namespace {

// The scene whose system runs a tween of `owner`: the owner's own scene, else the active scene.
Scene* SceneFor(Object* owner) {
    // Game objects and components name their scene themselves, so only other kinds of owner need
    // an engine here.
    if (auto* go = dynamic_cast<GameObject*>(owner)) return &go->scene();
    if (auto* c = dynamic_cast<Component*>(owner)) return &c->gameObject().scene();
    return Engine::Exists() ? &Engine::Get().activeScene() : nullptr;
}

TweenHandle Launch(std::shared_ptr<TweenCore> core, float duration, Ease ease) {
    Object* owner = core->owner.get();
    if (!owner) return {};  // the owner is gone already: nothing to run
    Scene* scene = SceneFor(owner);
    if (!scene) {
        Log::Warning("Tween not started: no engine");
        return {};
    }
    core->duration = duration;
    core->ease = ease;
    // Made before the next line, which moves core away and leaves it empty.
    TweenHandle handle{std::weak_ptr<TweenCore>(core)};
    AnimationSystem::Of(*scene).AddTween(std::move(core));
    return handle;
}

}  // namespace

TweenHandle Tween::To(Ref<Object> owner, std::function<float()> get, std::function<void(float)> set, float target,
                      float duration, Ease ease) {
    auto core = std::make_shared<TweenCore>();
    core->owner = owner;
    // Wrapped only when given: a lambda around an empty function would look set to TweenCore's
    // checks and throw when called.
    if (get) core->get = [g = std::move(get)] { return Vector3(g(), 0.f, 0.f); };
    if (set) core->set = [s = std::move(set)](const Vector3& v) { s(v.x); };
    core->to = Vector3(target, 0.f, 0.f);
    return Launch(std::move(core), duration, ease);
}

TweenHandle Tween::To(Ref<Object> owner, std::function<Vector3()> get, std::function<void(const Vector3&)> set,
                      const Vector3& target, float duration, Ease ease) {
    auto core = std::make_shared<TweenCore>();
    core->owner = owner;
    core->get = std::move(get);
    core->set = std::move(set);
    core->to = target;
    return Launch(std::move(core), duration, ease);
}

TweenHandle Tween::Float(Ref<Object> owner, float from, float to, float duration, std::function<void(float)> set,
                         Ease ease) {
    auto core = std::make_shared<TweenCore>();
    core->owner = owner;
    core->fixedFrom = true;
    core->from = Vector3(from, 0.f, 0.f);
    if (set) core->set = [s = std::move(set)](const Vector3& v) { s(v.x); };
    core->to = Vector3(to, 0.f, 0.f);
    return Launch(std::move(core), duration, ease);
}

TweenHandle Tween::Move(Transform& transform, const Vector3& worldTarget, float duration, Ease ease) {
    // The accessors hold a plain pointer; the transform's object is the owner, and TweenCore stops
    // calling them once that owner is gone.
    Transform* t = &transform;
    return To(Ref<Object>(&t->gameObject()), std::function<Vector3()>([t] { return t->position(); }),
              std::function<void(const Vector3&)>([t](const Vector3& p) { t->SetPosition(p); }), worldTarget, duration,
              ease);
}

TweenHandle Tween::MoveLocal(Transform& transform, const Vector3& localTarget, float duration, Ease ease) {
    Transform* t = &transform;
    return To(Ref<Object>(&t->gameObject()), std::function<Vector3()>([t] { return t->localPosition(); }),
              std::function<void(const Vector3&)>([t](const Vector3& p) { t->SetLocalPosition(p); }), localTarget,
              duration, ease);
}

TweenHandle Tween::Scale(Transform& transform, const Vector3& localScale, float duration, Ease ease) {
    Transform* t = &transform;
    return To(Ref<Object>(&t->gameObject()), std::function<Vector3()>([t] { return t->localScale(); }),
              std::function<void(const Vector3&)>([t](const Vector3& s) { t->SetLocalScale(s); }), localScale, duration,
              ease);
}

TweenHandle Tween::Scale(Transform& transform, float uniformScale, float duration, Ease ease) {
    // All three axes head for the same value, so a scale of (1, 2, 1) tweened to 3 ends at (3, 3,
    // 3).
    return Scale(transform, Vector3(uniformScale), duration, ease);
}

TweenHandle Tween::MoveXBody(Ref<Object> body, std::function<Vector3()> get, std::function<void(const Vector3&)> set,
                             float x, float duration, Ease ease) {
    // Checked here because the lambdas below would hide an empty accessor from TweenCore.
    if (!get || !set) {
        Log::Warning("Tween MoveX not started: missing position accessors");
        return {};
    }
    // Shared by both lambdas: one reads the start x, the other rereads the whole position at each
    // write. If the body falls from y 5 to 4 meanwhile, writing x 2 passes on y 4, not 5.
    auto read = std::make_shared<std::function<Vector3()>>(std::move(get));
    return To(body, std::function<float()>([read] { return (*read)().x; }),
              std::function<void(float)>([read, s = std::move(set)](float v) {
                  Vector3 p = (*read)();
                  p.x = v;
                  s(p);
              }),
              x, duration, ease);
}

// Goes through every loaded scene, since an owner without a scene of its own is run by whichever
// scene was active at launch. Scenes without an AnimationSystem add nothing.
int Tween::KillTweensOf(const Object& owner) {
    if (!Engine::Exists()) return 0;
    int n = 0;
    for (Scene* s : Engine::Get().loadedScenes())
        if (s)
            if (AnimationSystem* sys = s->FindExtension<AnimationSystem>()) n += sys->KillTweensOf(owner);
    return n;
}

}  // namespace pl
