/*
 * Turns changes of the enabled flag and of the object's active state into lifecycle hooks. Sync
 * compares the wanted state with what was already delivered, so repeating it is harmless. Routines
 * are handed on to the engine, which owns them.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pl {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Sync();
}

void Component::Sync() {
    // Once marked, hooks come only from the engine's freeing code.
    if (marked_ || !owner_) return;
    if (!owner_->activeInHierarchy()) {
        if (live_) {
            live_ = false;
            OnDisable();
        }
        return;
    }
    Engine& engine = Engine::Get();
    if (!awoken_) {
        if (engine.building()) {
            engine.DeferSync(*this);
            return;
        }
        awoken_ = true;
        Awake();
        // Awake may have destroyed the component or deactivated its object; OnEnable must not
        // follow then.
        if (marked_ || !owner_->activeInHierarchy()) return;
    }
    if (enabled_ && !live_) {
        // Set before the hook, so that a SetEnabled(false) inside OnEnable sees a live component
        // and delivers OnDisable.
        live_ = true;
        OnEnable();
        if (!started_) engine.QueueStart(*this);
    } else if (!enabled_ && live_) {
        live_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_->activeInHierarchy() || marked_) {
        Log::Warning("Routine not started: object '" + owner_->name + "' is inactive");
        return {};
    }
    return Engine::Get().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Get().StopRoutine(handle); }

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrowing lets the handlers below sort the exception by type; none leaves the
        // coroutine.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown exception");
    }
}

}  // namespace pl
