#pragma once
// Scene: owns its game objects and its per-scene systems (extensions such as the physics world).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/game_object.h"

namespace pl {

// A per-scene system that the frame loop drives (see frame_loop.h for when each hook runs).
class SceneExtension {
public:
    virtual ~SceneExtension() = default;
    // Step 4, once per physics step, after every FixedUpdate of the step.
    virtual void FixedStep(float /*dt*/) {}
    // Step 6, after the timed routines have resumed (tweens, animators); dt is the scaled frame time.
    virtual void Advance(float /*dt*/) {}
};

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] const std::string& name() const { return name_; }

    // Creates an object, active, at the parent's origin (or the world's).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    [[nodiscard]] std::vector<GameObject*> rootObjects() const;
    // Active objects only, in creation order.
    [[nodiscard]] GameObject* Find(const std::string& objectName) const;
    [[nodiscard]] GameObject* FindWithTag(const std::string& t) const;
    [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(const std::string& t) const;
    // Any object, active or not (scene data and tests).
    [[nodiscard]] GameObject* FindAny(const std::string& objectName) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->isMarkedForDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->isMarkedForDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }

    // The scene's extension of type T, created on first use.
    template <class T>
    T& Extension() {
        if (T* t = FindExtension<T>()) return *t;
        auto e = std::make_unique<T>(*this);
        T& ref = *e;
        extensions_.push_back({std::type_index(typeid(T)), std::move(e)});
        return ref;
    }
    template <class T>
    [[nodiscard]] T* FindExtension() const {
        for (const auto& [type, e] : extensions_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(e.get());
        return nullptr;
    }

private:
    friend class Engine;
    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneExtension>>> extensions_;
};

// A template (prefab): a builder that creates an object tree in a scene and returns its root.
struct Template {
    std::string name;
    std::function<GameObject&(Scene&)> build;
    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(build); }
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace pl
