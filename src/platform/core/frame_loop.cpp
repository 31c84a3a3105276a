#include "platform/core/frame_loop.h"

#include <algorithm>

#include "platform/input/pointer.h"

namespace pl {

template <class F>
void Engine::ForEachLive(unsigned pass, F&& f) {
    // Components created during the pass are not started yet; they are left out by taking the size first.
    // Freed components leave null entries (the lists are compacted only at the end of a frame), and passes
    // skip marked ones.
    int index = 0;
    while ((1u << index) != pass) ++index;
    const std::vector<Component*>& list = passLists_[index].items;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->live_ || !c->started_ || c->marked_) continue;
        f(*c);
    }
}

void Engine::Frame(float realDt) {
    // 1. pointer
    Pointer::BeginFrame();
    if (Pointer::down()) pointerPressed_.Raise(Pointer::position());

    // 2. time
    const float dt = std::clamp(realDt, 0.f, Time::maximumDeltaTime_);
    Time::unscaledDeltaTime_ = dt;
    Time::deltaTime_ = dt * Time::timeScale_;
    Time::time_ += Time::deltaTime_;
    Time::unscaledTime_ += dt;
    ++Time::frameCount_;

    // 3. start
    RunStarts();

    // 4. physics steps on scaled time
    fixedAccumulator_ += Time::deltaTime_;
    const double step = Time::fixedDeltaTime_;
    while (step > 0.0 && fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        Time::inFixedStep_ = true;
        ForEachLive(Component::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        for (Scene* s : loadedScenes())
            for (std::size_t i = 0; i < s->extensions_.size(); ++i)
                s->extensions_[i].second->FixedStep(Time::fixedDeltaTime_);
        Time::inFixedStep_ = false;
    }
    if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

    // 5. update
    ForEachLive(Component::kUpdate, [](Component& c) { c.Update(); });

    // 6. routines, delayed destroys, tweens and animators
    ResumeRoutines();
    if (!delayed_.empty()) {
        const double now = Time::time();
        std::vector<DelayedDestroy> due;
        delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                      [&](const DelayedDestroy& d) {
                                          if (!d.target) return true;
                                          if (now + 1e-6 < d.at) return false;
                                          due.push_back(d);
                                          return true;
                                      }),
                       delayed_.end());
        for (auto& d : due)
            if (d.target) Destroy(*d.target);
    }
    for (Scene* s : loadedScenes())
        for (std::size_t i = 0; i < s->extensions_.size(); ++i) s->extensions_[i].second->Advance(Time::deltaTime_);

    // 7. late update
    ForEachLive(Component::kLateUpdate, [](Component& c) { c.LateUpdate(); });

    // 8. destruction, then a pending scene load
    FlushDestroyed();
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        pendingLoad_ = -1;
        BuildScene(index);
        FlushDestroyed();
    }
}

}  // namespace pl
