#include "run/tricks_manager.h"

#include "platform/anim/animator.h"
#include "platform/core/application.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/physics/collision.h"
#include "platform/store/save_store.h"
#include "run/audio_manager.h"
#include "run/movement.h"
#include "run/score_manager.h"
#include "run/tags.h"

namespace pl {
namespace {
// The engine's vector equality: a squared length below 1e-10 is the zero vector.
bool IsZero(const Vector3& v) { return glm::dot(v, v) < 1e-10f; }
bool Airborne(const Ref<Movement>& mov) { return mov && !mov->grounded; }
}  // namespace

void TricksManager::Start() {
    Application::targetFrameRate = 120;
    sens = Saves::LoadFloat("SwipeAmmount");
}

void TricksManager::LateUpdate() {
    // No tricks from a rider that its defeat manager holds dead, or that a revive has released but whose
    // movement has not come back yet: the movement's ground test still reads as at the death then, and a flip
    // begun on it would kill the rider at its first landing (a dead rider's animator does not even play it).
    if (mov && mov->def && (mov->def->isDead || !mov->enabled())) return;
    const Vector2 p = Pointer::position();
    // 1. The airtime's start position.
    if (Airborne(mov) && IsZero(startPos) && isDone && cnt == 0) {
        cnt = 1;
        startPos = {p.x, p.y, 0.f};
    }
    // 2. Front flip.
    if (Airborne(mov) && p.y >= startPos.y + sens && !IsZero(startPos) && isDone) {
        startPos = Vector3(0.f);
        DoFlip(Flip::Front);
        return;
    }
    // 3. Back flip.
    if (Airborne(mov) && p.y <= startPos.y - sens && !IsZero(startPos) && isDone) {
        startPos = Vector3(0.f);
        DoFlip(Flip::Back);
    }
}

void TricksManager::DoFlip(Flip flip) {
    const bool front = flip == Flip::Front;
    isDone = false;
    (front ? frontTricks : backTricks) += 1;
    EventLog::Emit("flip", {{"dir", front ? "front" : "back"}});
    if (useTrickCam && trickCam) trickCam->SetActive(true);
    if (AudioManager::Instance) AudioManager::Instance->PlaySFX("camera-13695");
    if (anim) {
        anim->applyRootMotion = false;
        anim->Play(front ? "metarig_Flip_Forward" : "metarig_Flip_Backwards");
    }
    if (ScoreManager::i) ScoreManager::i->GiveScore(120.f, front ? "Front flip" : "Back flip");
}

void TricksManager::OnCollisionEnter(const Collision& collision) {
    // Touching an obstacle or a ramp does not open a new airtime.
    if (!collision.gameObject || !collision.gameObject->CompareTag(tags::kGround)) return;
    if (anim) {
        anim->applyRootMotion = true;
        anim->Play("metarig_Idle");
    }
    // `isDone` is left alone, so a landing in mid-flip still reads as an unfinished flip for the
    // defeat manager's check.
    cnt = 0;
    startPos = Vector3(0.f);
}

void TricksManager::DisableCam() {
    if (anim) anim->applyRootMotion = true;
    if (trickCam) trickCam->SetActive(false);
}

}  // namespace pl
