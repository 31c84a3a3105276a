#pragma once
// Ray-cast queries: what a hit reports and what a cast may see.
#include <cstdint>

#include "platform/core/math.h"

namespace pl {

class Collider;
class GameObject;
class Rigidbody;

// The nearest hit of a ray. The pointers stay valid until the end of the frame (destruction is deferred);
// keep a Ref<T> to hold on to them longer.
struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};   // unit surface normal at the hit, facing the ray's origin side
    float distance = 0.f;  // world units from the ray's origin
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the hit collider belongs to, if any
};

struct RaycastOptions {
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    // Layer 2 is "ignore raycast": objects on it (the rider) are left out of ordinary ray casts.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kDefaultLayers = ~(1u << kIgnoreRaycastLayer);
    // Trigger colliders are hit by default (as most engines do); pass false for rays that must only see solid
    // geometry (e.g. a coin looking for the ground beneath it).
    bool hitTriggers = true;
    // Bit n admits colliders whose object has layer n (0..31). Objects with a layer outside 0..31 are seen
    // only with all bits set. By default every layer but "ignore raycast".
    std::uint32_t layerMask = kDefaultLayers;
    // Mesh colliders are one-sided for rays: a triangle is hit only from the side its normal
    // cross(b - a, c - a) points to, so a ray from inside a closed mesh leaves it unhit. Set to see both sides.
    bool hitBackfaces = false;
};

}  // namespace pl
