// The coin template: a gold coin standing on its edge, facing down the track, with its trigger, its drop and
// its pickup, and a burst of gold sparks (inactive until the pickup).
#include <glm/gtc/matrix_transform.hpp>

#include "daycycle/disable_when_not_visible.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "run/coin_placement_script.h"
#include "run/coin_value.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kGold{1.f, 0.80f, 0.18f, 1.f};
const Color kGoldRim{0.93f, 0.62f, 0.10f, 1.f};
const Color kSpark{1.f, 0.90f, 0.45f, 1.f};

// Coins stand upright, their faces towards -z.
const Matrix4& Upright() {
    static const Matrix4 m = glm::mat4_cast(Euler(90.f, 0.f, 0.f));
    return m;
}

// The coin's darker rim, upright, with `sides` sides.
std::pair<MeshPtr, Matrix4> Rim(int sides) { return {MeshBuilder::Cylinder(0.6f, 0.14f, sides, kGoldRim), Upright()}; }

// Face towards -z (the camera behind the rider), a darker rim and a raised centre. A coin is small on screen:
// ten sides and eight are round enough.
const MeshPtr& CoinMesh() {
    static const MeshPtr m = [] {
        const Matrix4& upright = Upright();
        return MergeMeshes({
            Rim(10),
            // Turned so that a side faces straight up: the sun catches that edge.
            {MeshBuilder::Cylinder(0.42f, 0.2f, 8, kGold), upright * glm::mat4_cast(Euler(0.f, 22.5f, 0.f))},
        });
    }();
    return m;
}

// The coin beyond kFarCoinDistance, a few pixels across there: six sides, and the raised centre a disc on each
// face (its sliver of a side would not show). Within the near coin's bounds.
constexpr float kFarCoinDistance = 120.f;

const MeshPtr& FarCoinMesh() {
    static const MeshPtr m = [] {
        const Matrix4& upright = Upright();
        const Matrix4 front = upright * glm::translate(Matrix4(1.f), {0.f, 0.1f, 0.f});
        const Matrix4 back =
            upright * glm::translate(Matrix4(1.f), {0.f, -0.1f, 0.f}) * glm::mat4_cast(Euler(180.f, 0.f, 0.f));
        const MeshPtr centre = MeshBuilder::Disc(0.42f, 6, kGold);
        return MergeMeshes({
            Rim(6),  // a side faces straight up
            {centre, front},
            {centre, back},
        });
    }();
    return m;
}

// What a coin casts: its rim alone, which holds the raised centre's outline (the centre only stands out of
// the rim's faces by 0.03, less than a shadow texel).
const MeshPtr& CoinShadowMesh() {
    static const MeshPtr m = MergeMeshes({Rim(10)});
    return m;
}

}  // namespace

Template CoinTemplate() {
    return Template{"Coin", [](Scene& s) -> GameObject& {
                        GameObject& coin = s.CreateObject("Coin");
                        CoinPlacementScript& drop = coin.AddComponent<CoinPlacementScript>();
                        drop.groundOffset = 1.f;
                        CoinValue& value = coin.AddComponent<CoinValue>();
                        SphereCollider& trigger = coin.AddComponent<SphereCollider>();
                        trigger.SetRadius(0.8f);
                        trigger.SetTrigger(true);
                        coin.AddComponent<MeshFilter>().sharedMesh = CoinMesh();
                        MeshRenderer& rend = coin.AddComponent<MeshRenderer>();
                        rend.farMesh = FarCoinMesh();
                        rend.farDistance = kFarCoinDistance;
                        rend.shadowMesh = CoinShadowMesh();
                        coin.AddComponent<DisableWhenNotVisible>();

                        GameObject& part = s.CreateObject("part", &coin);
                        ParticleEffect& sparks = part.AddComponent<ParticleEffect>();
                        sparks.looping = false;
                        sparks.playOnAwake = true;
                        sparks.duration = 0.4f;
                        sparks.emissionRate = 0.f;
                        sparks.burstCount = 16;
                        sparks.maxParticles = 16;
                        sparks.startLifetime = 0.5f;
                        sparks.startSpeed = 5.f;
                        sparks.startSize = 0.22f;
                        sparks.startColor = kSpark;
                        sparks.spreadAngle = 70.f;
                        sparks.gravity = {0.f, -9.f, 0.f};
                        part.SetActive(false);

                        value.rend = &rend;
                        value.part = &part;
                        return coin;
                    }};
}

}  // namespace pl::scenes::run
