#pragma once
// The singleton rule of the game's managers, in one place: in Awake, the first live instance takes the static
// handle; a later one finds it taken by another live instance and removes itself (the component, or its whole
// object when the copy came with an object of its own, as a template's does). Because the handle is a Ref, an
// instance freed with its scene leaves the handle empty and the next scene's instance takes it.
//     void GameManager::Awake() { (void)ClaimSingleton(i, *this); }
//     if (!ClaimSingleton(Instance, *this, Duplicate::RemoveObject)) return;  // then the first instance's setup
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace pl {

enum class Duplicate { RemoveComponent, RemoveObject };

// True when `self` holds `handle` (taken now or already its own); false when it is a duplicate, which is then
// destroyed at the end of the frame.
template <class T>
[[nodiscard]] bool ClaimSingleton(Ref<T>& handle, T& self, Duplicate duplicate = Duplicate::RemoveComponent) {
    if (handle && handle.get() != &self) {
        if (duplicate == Duplicate::RemoveObject)
            Destroy(self.gameObject());
        else
            Destroy(self);
        return false;
    }
    handle = &self;
    return true;
}

}  // namespace pl
