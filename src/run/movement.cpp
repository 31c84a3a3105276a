#include "run/movement.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/tween.h"
#include "platform/core/time.h"
#include "platform/input/pointer.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/store/save_store.h"
#include "run/audio_manager.h"
#include "run/start_power_script.h"
#include "run/ticker.h"

namespace pl {
namespace {
const RaycastOptions kSolid{.hitTriggers = false};
// Steering away from the current line costs forward speed: per second, the sideways distance (world units) to
// the touched point divided by this.
constexpr float kSteerCostDistance = 5.f;
// The sliding sound's volume is the sideways distance (plus a little) divided by this.
constexpr float kSledVolumeDistance = 12.f;
// The steering target is held between the slope's edges (world x).
constexpr float kSlopeLeftEdge = -11.5f;
constexpr float kSlopeRightEdge = 13.f;
// In the air the steering tween lasts this many times longer, and the body turns this many times less.
constexpr float kAirSteerSlowdown = 15.f;
constexpr float kAirYawDivisor = 5.f;
}  // namespace

void Movement::OnEnable() {
    tick_ = Ticker::OnTickAction.Subscribe([this] { AlignNormal(); });
}

void Movement::OnDisable() { tick_.Reset(); }

void Movement::Start() {
    speed = lastSpeed = Saves::LoadFloat("StrafeSpeed");
    ammountAirborne = ammount;
    StartRoutine(StartDie());
    if (sled) sled->Play();
    if (AudioManager::Instance) AudioManager::Instance->PlayMusic("Abyss2", true);
}

Routine Movement::StartDie() {
    co_await Wait(0.5);
    if (def) def->SetEnabled(true);
}

void Movement::Update() {
    const float dt = Time::deltaTime();
    const float x = transform().position().x;
    const float side = pos.x - x;

    // 1. Steering away from the current line costs speed.
    playerSpeed -= dt * (std::abs(side) / kSteerCostDistance);

    // 2. Turn the visible body towards the touched point.
    if (player) player->SetRotation(Euler(0.f, side * ammount + 90.f, 0.f));

    // 3. The sliding sound grows with the sideways distance.
    if (sled) sled->SetVolume(std::abs(side + 0.2f) / kSledVolumeDistance);

    // 4. Ground test, against every solid collider whatever its tag (coins' and underslides' triggers are not
    // ground: a rider flipping low over a coin row must not count as landed).
    const bool hit = Physics::Raycast(transform().position(), -transform().up(), groundDist, kSolid).has_value();
    grounded = hit;
    if (sled) sled->SetEnabled(hit);
    if (partLand) partLand->SetActive(hit);

    // 5. The touched point of the world.
    if (Pointer::held()) {
        if (Camera* cam = Camera::main()) {
            const Ray ray = cam->ScreenPointToRay(Pointer::position());
            if (auto touch = Physics::Raycast(ray.origin, ray.direction, Physics::kInfinity, kSolid))
                pos = touch->point;
        }
    }

    // 6. Steer: a fresh tween every frame towards the touched x, held on the slope.
    if (!sps && rb) Tween::MoveX(*rb, std::clamp(pos.x, kSlopeLeftEdge, kSlopeRightEdge), speed * dt);

    // 7. Values for the next frame.
    if (grounded) {
        speed = lastSpeed;
        ammount = ammountAirborne;
    } else {
        speed = lastSpeed * kAirSteerSlowdown;
        ammount = ammountAirborne / kAirYawDivisor;
    }
}

void Movement::FixedUpdate() {
    if (!rb) return;
    const Vector3 v = rb->velocity();
    rb->SetVelocity({v.x, v.y, playerSpeed * Time::deltaTime()});
}

void Movement::AlignNormal() {
    if (!orientation || !playerRig) return;
    const auto hit = Physics::Raycast(orientation->position(), -orientation->up(), distRange, kSolid);
    if (!hit) return;
    const Quaternion current = playerRig->rotation();
    const Quaternion target = FromToRotation(playerRig->up(), hit->normal) * current;
    playerRig->SetRotation(glm::slerp(current, target, Clamp01(Time::deltaTime() * rotNormSpeed)));
}

}  // namespace pl
