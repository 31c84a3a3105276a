#pragma once
// TransformRef: a scene reference to an object's transform (transforms live inside their objects, so the
// handle watches the object). Reads as empty once the object is freed.
#include "platform/core/game_object.h"

namespace pl {

class TransformRef {
public:
    TransformRef() = default;
    TransformRef(std::nullptr_t) {}
    TransformRef(GameObject* go) : go_(go) {}
    TransformRef(GameObject& go) : go_(&go) {}
    TransformRef(Transform& t) : go_(&t.gameObject()) {}

    [[nodiscard]] Transform* get() const {
        GameObject* g = go_.get();
        return g ? &g->transform() : nullptr;
    }
    Transform* operator->() const { return get(); }
    Transform& operator*() const { return *get(); }
    explicit operator bool() const { return static_cast<bool>(go_); }
    [[nodiscard]] GameObject* gameObject() const { return go_.get(); }

private:
    Ref<GameObject> go_;
};

}  // namespace pl
