#pragma once
// What a contact hook receives. Collision describes "the other" side from the receiver's point of view; its
// pointers are valid for the duration of the hook (keep a Ref<T> to hold on to anything longer).
#include <vector>

#include "platform/core/math.h"

namespace pl {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point{0.f};      // world space, midway between the two surfaces
    Vector3 normal{0.f};     // unit, pointing from the other collider towards the receiver's collider
    float separation = 0.f;  // world units; negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other collider's object
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to; null for a static collider
    // Velocity of the other side minus the receiver's, as they approached: taken before the first step in which
    // the pair came within contact range (world units per second). Read the receiver's velocity from its body
    // for the velocity after the contact.
    Vector3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts;
};

}  // namespace pl
