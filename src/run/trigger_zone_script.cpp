/*
 * Passes a trigger entry on to the bound handlers after testing the collider's own object.
 */
#include "run/trigger_zone_script.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "run/tags.h"

namespace pl {

void TriggerZoneScript::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(tags::kPlayer)) OnEnter.Invoke();
}

}  // namespace pl
