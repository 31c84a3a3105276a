/*
 * Turns a trigger entry into score, sound and a log event, after two early returns have filtered
 * it.
 */
#include "run/under_slide.h"

#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "run/audio_manager.h"
#include "run/defeat_manager.h"
#include "run/score_manager.h"
#include "run/tags.h"

namespace pl {

void UnderSlide::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    // Looked up on the collider's own object; if it has no defeat manager, the entry still scores.
    if (const DefeatManager* def = other.gameObject().GetComponent<DefeatManager>(); def && def->isDead) return;
    EventLog::Emit("underslide");
    if (ScoreManager::i) ScoreManager::i->GiveScore(15.f, "Underslide");
    if (AudioManager::Instance) AudioManager::Instance->PlaySFX("short-finger-snap-one-shot");
}

}  // namespace pl
