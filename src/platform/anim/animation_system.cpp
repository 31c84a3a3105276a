#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animated_component.h"
#include "platform/anim/tween_core.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace pl {

AnimationSystem::AnimationSystem(Scene& scene) : scene_(scene), alive_(std::make_shared<bool>(true)) {}

AnimationSystem::~AnimationSystem() {
    *alive_ = false;
    for (const auto& t : tweens_) t->Kill(false);
    for (const auto& r : animated_)
        if (AnimatedComponent* c = r.get(); c && c->system_ == this) {
            // A component may outlive the system; with the pointer cleared, its later LeaveSystem
            // has nothing to unregister from.
            c->system_ = nullptr;
            c->systemAlive_.reset();
        }
}

std::size_t AnimationSystem::tweenCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive(); }));
}

std::size_t AnimationSystem::animatedCount() const {
    return static_cast<std::size_t>(
        std::count_if(animated_.begin(), animated_.end(), [](const auto& r) { return static_cast<bool>(r); }));
}

void AnimationSystem::Register(AnimatedComponent& c) {
    // A second entry would tick the component twice per frame. The flag is checked too, because a
    // new system could sit at a freed one's address.
    if (c.system_ == this && !c.systemAlive_.expired()) return;
    c.LeaveSystem();
    animated_.emplace_back(&c);
    c.system_ = this;
    c.systemAlive_ = alive_;
}

void AnimationSystem::Unregister(AnimatedComponent& c) {
    // Entries are emptied, not erased, because Advance may be indexing the list at this moment.
    for (auto& r : animated_)
        if (r == &c) r.reset();
    if (c.system_ == this) {
        c.system_ = nullptr;
        c.systemAlive_.reset();
    }
}

void AnimationSystem::AddTween(std::shared_ptr<TweenCore> tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

int AnimationSystem::KillTweensOf(const Object& owner) {
    int n = 0;
    for (const auto& t : tweens_)
        if (t->IsActive() && t->owner.get() == &owner) {
            t->Kill(false);
            ++n;
        }
    return n;
}

void AnimationSystem::Advance(float dt) {
    // This copy stays readable after a callback has freed the system, when the member alive_ no
    // longer exists.
    const std::shared_ptr<bool> alive = alive_;
    AdvanceTweens(dt, Time::unscaledDeltaTime());
    if (!*alive) return;

    const std::size_t n = animated_.size();  // components registered during the loop start next frame
    for (std::size_t i = 0; i < n; ++i) {
        AnimatedComponent* c = animated_[i].get();
        if (!c) continue;
        Scene& home = c->gameObject().scene();
        if (&home != &scene_) {  // moved to another scene (DontDestroyOnLoad)
            Unregister(*c);
            Of(home).Register(*c);
            continue;
        }
        if (!c->isActiveAndEnabled() || c->isMarkedForDestroy()) continue;
        c->Tick(dt);
        if (!*alive) return;
    }
    animated_.erase(std::remove_if(animated_.begin(), animated_.end(), [](const auto& r) { return !r; }),
                    animated_.end());
}

void AnimationSystem::AdvanceTweens(float dt, float unscaledDt) {
    const std::shared_ptr<bool> alive = alive_;
    const std::size_t n = tweens_.size();  // tweens created during the advance start next frame
    std::vector<double> steps(n, -1.0);
    // Phase 1: delays, and every start value before anything is written this frame.
    // Tweens stay in the list until the sweep at the end, so plain pointers to the first n stay valid (the
    // list may grow meanwhile and move its storage, not the tweens).
    for (std::size_t i = 0; i < n; ++i) {
        TweenCore* t = tweens_[i].get();
        steps[i] = t->Prepare(t->unscaled ? unscaledDt : dt);
        if (steps[i] >= 0.0) t->Begin();
    }
    // Phase 2: writes in creation order; completions call back at once.
    for (std::size_t i = 0; i < n; ++i) {
        if (steps[i] < 0.0) continue;
        TweenCore* t = tweens_[i].get();
        if (!t->Apply(steps[i])) continue;
        if (t->onComplete) {
            auto call = std::move(t->onComplete);
            t->onComplete = nullptr;
            call();
            if (!*alive) return;
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->IsActive(); }),
                  tweens_.end());
}

}  // namespace pl
