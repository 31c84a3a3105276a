/*
 * Creates a scene's objects, searches them and frees them. Objects of every depth sit in one flat
 * list in creation order, and the parent and child links are kept in the objects themselves. The
 * name and tag searches scan that list from the front and skip objects marked for destruction.
 */
#include "platform/core/scene.h"

namespace pl {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Objects first: their components may still talk to the scene's extensions while they are freed.
    while (!objects_.empty()) objects_.pop_back();
    extensions_.clear();
}

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    // The unique_ptr keeps the object's address fixed while the vector grows, so the parent and
    // child pointers and the returned reference stay valid.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& go = *objects_.back();
    if (parent) {
        go.parent_ = parent;
        parent->children_.push_back(&go);
        // A child made under an inactive parent starts inactive in the hierarchy, so Find passes
        // over it while FindAny can return it.
        go.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return go;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::Find(const std::string& objectName) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && !o->isMarkedForDestroy() && o->name == objectName) return o.get();
    return nullptr;
}

GameObject* Scene::FindAny(const std::string& objectName) const {
    for (const auto& o : objects_)
        if (!o->isMarkedForDestroy() && o->name == objectName) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& t) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && !o->isMarkedForDestroy() && o->tag == t) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& t) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy() && !o->isMarkedForDestroy() && o->tag == t) out.push_back(o.get());
    return out;
}

}  // namespace pl
