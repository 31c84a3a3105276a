/*
 * Drives a bird from the shared ticker instead of a per-frame pass. Enabling subscribes Tick,
 * finds the rider and rolls whether the bird stays; disabling drops the subscription. Each tick
 * then tests the take-off and, independently of it, the night look.
 */
#include "run/bird_behaviour.h"

#include "daycycle/day_night_cycle_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/event_log.h"
#include "platform/core/random.h"
#include "platform/render/mesh_renderer.h"
#include "run/audio_manager.h"
#include "run/score_manager.h"
#include "run/tags.h"
#include "run/ticker.h"

namespace pl {

void BirdBehaviour::OnEnable() {
    if (anim) anim->SetEnabled(false);
    tick_ = Ticker::OnTickAction.Subscribe([this] { Tick(); });
    GameObject* rider = FindWithTag(tags::kPlayer);
    player = rider ? TransformRef(*rider) : TransformRef();
    const int r = Random::Range(0, 6);
    // The roll gives 0 to 5 and only 1 and 5 keep the bird, 2 cases of 6.
    if (r != 1 && r != 5) Destroy(gameObject());
}

void BirdBehaviour::OnDisable() { tick_.Reset(); }

void BirdBehaviour::Tick() {
    // Removal is deferred, so a bird that lost the roll is already subscribed and can still be
    // ticked; without this check it could count as caught.
    if (gameObject().isMarkedForDestroy()) return;
    if (!isScared && player && transform().position().z <= player->position().z + offset) {
        isScared = true;
        const Vector3 at = transform().position();
        if (anim) anim->SetEnabled(true);
        if (target) Tween::Move(transform(), target->position(), kFlightSeconds);
        if (ScoreManager::i) ScoreManager::i->birdsCatched += 1;
        // Where the bird sat and where the rider was (world x and z) when it took off.
        EventLog::Emit("bird", {{"x", at.x}, {"z", at.z}, {"riderZ", player->position().z}});
        AudioManager* audio = AudioManager::Instance.get();
        // Skipped while the effect source is busy, so birds taking off together don't stack their
        // calls.
        if (audio && audio->sfxSource && !audio->sfxSource->isPlaying()) audio->PlaySFX("bird");
    }
    const DayNightCycleManager* clock = DayNightCycleManager::Instance.get();
    if (clock && clock->TimeOfDay > kNightFromHour) {
        if (rend) rend->SetEnabled(false);
        if (light) light->SetActive(true);
        if (trail) trail->SetActive(false);
    }
}

void BirdBehaviour::Disappear() { Destroy(gameObject()); }

}  // namespace pl
