#pragma once
// Component: a behaviour attached to a GameObject. The engine calls the hooks below in a fixed order
// (see frame_loop.h):
//   Awake       once, when the object is first active in the hierarchy (after a scene or template build has
//               set every field), whether or not the component is enabled;
//   OnEnable    each time the component becomes enabled on an active object (right after Awake the first time);
//   Start       once, before the first Update, the first time the component is enabled;
//   FixedUpdate every physics step; Update and LateUpdate every frame (enabled components only);
//   OnDisable   each time it stops being enabled and active (also before OnDestroy);
//   OnDestroy   once, when it is freed at the end of the frame, if it had been awoken.
// Contact, trigger and press hooks reach a component whether or not it is enabled.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace pl {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool CompareTag(const std::string& t) const { return tag() == t; }

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, awoken, on an object active in the hierarchy, and not marked for destruction.
    [[nodiscard]] bool isActiveAndEnabled() const { return live_; }
    [[nodiscard]] bool isMarkedForDestroy() const { return marked_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;

    // Starts a routine owned by this component (see routine.h). On an inactive object the routine is not
    // started and a warning is logged.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnPointerDown() {}

    // Which passes the component takes part in; components that override none of Update, LateUpdate and
    // FixedUpdate may say so to keep the per-frame passes short. Default: all.
    enum Pass : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAllPasses = 7 };
    [[nodiscard]] virtual unsigned passes() const { return kAllPasses; }

private:
    friend class GameObject;
    friend class Engine;
    // Brings the delivered state (awoken, OnEnable/OnDisable) in line with enabled and the object's state.
    void Sync();

    GameObject* owner_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool marked_ = false;
    bool startQueued_ = false;
};

}  // namespace pl
