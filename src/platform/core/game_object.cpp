/*
 * Keeps an object's place in the tree and its cached active state in step. SetActive and SetParent
 * both go through RefreshHierarchy, which derives activeInHierarchy_ from the object's own flag
 * and its parent's cached value. Components are synced only when that result changes.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace pl {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The owner is set and the component stored before Register and Sync see it. Moving the
    // unique_ptr leaves the component where it is, so ref stays valid.
    ref.owner_ = this;
    components_.push_back(std::move(c));
    Engine::Get().Register(ref);
    ref.Sync();
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshHierarchy();
    if (!on) Engine::Get().StopInactiveRoutines();
}

void GameObject::RefreshHierarchy() {
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // Children depend only on this cached value, so an unchanged result ends the walk. Toggling an
    // object under an inactive parent therefore syncs nothing.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Components see the change in order; a hook that changes the tree again is seen by the loops below,
    // which read the live lists.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->Sync();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshHierarchy();
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so an object cannot become its own parent either. A
    // cycle would make the recursive tree walks endless.
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: '" + name + "' cannot become a child of its own descendant");
            return;
        }
    }
    if (newParent && newParent->scene_ != scene_) {
        Log::Error("SetParent: '" + name + "' and its new parent are in different scenes");
        return;
    }
    // The world pose must be read while the old parent is still in place.
    const Vector3 pos = transform_.position();
    const Quaternion rot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        transform_.SetPositionAndRotation(pos, rot);
    } else {
        transform_.SetLocalPosition(transform_.localPosition());
    }
    RefreshHierarchy();
    // Runs after every move, since a new parent that is inactive can switch the whole subtree off.
    Engine::Get().StopInactiveRoutines();
}

// A match deep under the first child wins over a later direct child. The object itself is not
// tested.
GameObject* GameObject::FindChild(const std::string& childName) const {
    for (GameObject* c : children_) {
        if (c->name == childName) return c;
        if (GameObject* g = c->FindChild(childName)) return g;
    }
    return nullptr;
}

}  // namespace pl
