/*
 * Runs the rider's cycle of death, hold and revive. Both kinds of death write their texts and then
 * go through Fall, SettleBody and RefuseRevivesIfSpent; both kinds of revive end in Revive. isDead
 * blocks a second death until then, while heldFrom_ tells the body helpers whether the body is
 * currently held and what to restore. Drops and the delayed death event run as routines across
 * frames.
 */
#include "run/defeat_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/event_log.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"
#include "run/audio_manager.h"
#include "run/movement.h"
#include "run/ragdoll_manager.h"
#include "run/score_manager.h"
#include "run/tags.h"
#include "run/tricks_manager.h"

namespace pl {
namespace {
constexpr int kMaxRevives = 3;
constexpr float kRevivePrice = 2.f;

float Distance() { return ScoreManager::i ? ScoreManager::i->dist : 0.f; }
// The crystals the player has, over the price of a revive: "3/2".
std::string CrystalLabel() { return FormatGeneral(Saves::LoadFloat("Crystals")) + "/" + FormatGeneral(kRevivePrice); }

// Scene data can replace the list with a shorter one, so a missing entry is logged instead of read
// out of bounds.
void RaiseEntry(const std::vector<EventList>& lists, std::size_t index) {
    if (index < lists.size())
        lists[index].Invoke();
    else
        Log::Warning("DefeatManager: OnDie has no entry " + std::to_string(index));
}
}  // namespace

void DefeatManager::Update() {
    if (isTutorial) Destroy(*this);  // takes effect at the end of the frame; the check below still runs
    if (tricksManager && !tricksManager->isDone && mov && mov->grounded) {
        // Ends the flip before the death; left running, it would kill the rider again right after
        // a revive on the ground.
        tricksManager->isDone = true;
        Die();
    }
}

void DefeatManager::Die() {
    if (isDead) return;
    EventLog::Emit("death", {{"cause", "landing"}, {"dist", Distance()}});
    SetText(crystalsText, CrystalLabel());
    SetText(distanceText, "C'mon, " + FormatGeneral(Distance()) + " is all you can do?");
    Fall();
    // Onto the ground straight below, if that is "Ground".
    const Vector3 origin = transform().position();
    // This ray follows the body's own down axis, so a tilted rider lands where its feet point, and
    // x and z can change. SettleBody then looks straight down from the new place.
    if (const auto hit = Physics::Raycast(origin, -transform().up()))
        if (hit->gameObject && hit->gameObject->CompareTag(tags::kGround))
            transform().SetPosition({hit->point.x, hit->point.y + groundOffset, hit->point.z});
    SettleBody();
    RefuseRevivesIfSpent();
}

void DefeatManager::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(tags::kObstacle)) return;
    if (!mov || !mov->rb || isDead) return;
    // A hit at higher forward speed is survived: with diff 3, a velocity of 2 kills and 5 does
    // not.
    if (!(mov->rb->velocity().z <= diff)) return;
    EventLog::Emit("death", {{"cause", "obstacle"}, {"dist", Distance()}});
    SetText(distanceText, "C'mon, " + FormatWhole(Distance()) + "m is all you can do?");
    SetText(crystalsText, CrystalLabel());
    Fall();
    SettleBody();
    RefuseRevivesIfSpent();
}

// Expects the caller to have checked isDead. The flag is set first, so contacts reported from here
// on are ignored by both deaths.
void DefeatManager::Fall() {
    isDead = true;
    if (mov) mov->SetEnabled(false);
    HoldBody();
    AudioManager* audio = AudioManager::Instance.get();
    if (audio) audio->PlaySFX("young-man-being-hurt-95628");
    StartRoutine(RaiseDeathEventLater());
    if (RagdollManager* ragdoll = RagdollManager::instance.get()) {
        ragdoll->EnableRagdoll();
        ragdoll->LaunchRagdoll();
    }
    if (audio && audio->musicSource) audio->musicSource->Pause();
    if (audio) audio->PlaySFX("GameOver");
    if (anim) anim->applyRootMotion = true;
    if (ScoreManager::i) ScoreManager::i->LoadResults();
}

Routine DefeatManager::RaiseDeathEventLater() {
    co_await Wait(2.0);
    RaiseEntry(OnDie, 0);
}

void DefeatManager::RefuseRevivesIfSpent() {
    // Revives are counted when used, so the buttons go off at the fourth death, after three
    // revives.
    if (revives != kMaxRevives) return;
    if (bttn1) bttn1->SetEnabled(false);
    if (bttn2) bttn2->SetEnabled(false);
    if (revText) revText->SetActive(true);
}

void DefeatManager::OnReviveCrystals() {
    if (revives == kMaxRevives) return;
    const float crystals = Saves::LoadFloat("Crystals");
    if (crystals < kRevivePrice) return;
    // The price is taken only after both refusals have passed, so a refused revive costs nothing.
    Saves::SaveFloat("Crystals", crystals - kRevivePrice);
    EventLog::Emit("revive", {{"kind", "crystals"}});
    Revive();
}

void DefeatManager::OnReviveAd() {
    if (revives == kMaxRevives) return;
    EventLog::Emit("revive", {{"kind", "ad"}});
    Revive();
}

void DefeatManager::Revive() {
    if (RagdollManager* ragdoll = RagdollManager::instance.get()) ragdoll->DisableRagdoll();
    isDead = false;
    // Stopped explicitly: if the rider died again soon, an old drop would find the body held once
    // more and pull it to the previous resting height.
    StopRoutine(drop_);
    drop_ = {};
    ReleaseBody();
    revives += 1;
    RaiseEntry(OnDie, 1);
    if (AudioManager::Instance && AudioManager::Instance->musicSource) AudioManager::Instance->musicSource->Play();
    if (AudioManager::Instance) AudioManager::Instance->PlayMusic("Abyss2", true);
    if (anim) anim->applyRootMotion = false;
    ClearAround(tags::kObstacle);
    ClearAround(tags::kDecal);
}

void DefeatManager::HoldBody() {
    Rigidbody* rb = mov ? mov->rb.get() : nullptr;
    if (!rb) return;
    // Recorded only when not already held; a second hold would otherwise save FreezeAll as the
    // state to restore, and the rider would stay frozen after the revive.
    if (!heldFrom_) heldFrom_ = rb->constraints();
    // The steering's last tweens would still slide it sideways, and a frictionless slope would carry it off.
    Tween::KillTweensOf(*rb);
    rb->SetVelocity(Vector3(0.f));
    rb->SetAngularVelocity(Vector3(0.f));
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
}

void DefeatManager::SettleBody() {
    Rigidbody* rb = mov ? mov->rb.get() : nullptr;
    if (!rb || !heldFrom_) return;
    // The first solid surface straight below (the rider and its limbs are on the ray-ignoring layer; coins and
    // other triggers are not ground). With nothing below, off the track's edge, the body stays where it is.
    const Vector3 at = transform().position();
    const auto hit = Physics::Raycast(at, {0.f, -1.f, 0.f}, Physics::kInfinity, RaycastOptions{.hitTriggers = false});
    if (!hit) return;
    // With ground at y 2 and groundOffset 1 the body rests at 3: one that died at 5 drops, one at
    // or below 3 stays put.
    const float restY = hit->point.y + groundOffset;
    if (at.y > restY) drop_ = StartRoutine(DropTo(restY));
}

Routine DefeatManager::DropTo(float restY) {
    const float g = std::abs(Physics::gravity().y);
    float fall = 0.f;  // world units per second, downwards
    for (;;) {
        co_await NextFrame();
        // Looked up again after each wait, since the body may have been removed or released in the
        // meantime.
        Rigidbody* rb = mov ? mov->rb.get() : nullptr;
        if (!rb || !heldFrom_) co_return;
        const float dt = Time::deltaTime();
        // The hold freezes the body for the physics step, so the fall is integrated by hand. At g
        // 9.81 and dt 0.02 the first frame reaches a speed of 0.196 and moves about 0.004 units.
        fall += g * dt;
        Vector3 p = transform().position();
        // Clamped so that a long frame can't carry the body through the surface.
        p.y = std::max(restY, p.y - fall * dt);
        rb->SetPosition(p);
        if (p.y <= restY) co_return;
    }
}

void DefeatManager::ReleaseBody() {
    Rigidbody* rb = mov ? mov->rb.get() : nullptr;
    if (!rb || !heldFrom_) return;
    rb->SetConstraints(*heldFrom_);
    rb->SetVelocity(Vector3(0.f));
    // Marks the body as free, which lets the next death record its constraints afresh.
    heldFrom_.reset();
}

void DefeatManager::ClearAround(const char* tag) const {
    const Vector3 here = transform().position();
    // Distance is measured to each object's own position, so a long obstacle whose origin lies
    // beyond minDist stays even if part of it is near.
    for (GameObject* go : FindGameObjectsWithTag(tag))
        if (glm::distance(go->transform().position(), here) <= minDist) Destroy(*go);
}

}  // namespace pl
