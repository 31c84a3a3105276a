#pragma once
// DefeatManager: the rider's deaths and revives.
//  - Landing death: while enabled, each frame, a running flip (`tricksManager->isDone` false) on a grounded rider
//    kills (Die). Obstacle death: a contact with an "Obstacle" object at a forward (z) velocity of at most
//    `diff` kills, whether or not the component is enabled.
//  - A death stops the movement and holds the rider's body where it fell (no velocity, no steering tween left
//    running, every axis frozen), so that nothing of the run counts on while the rider is dead. A body killed
//    in the air drops straight down (x and z kept, under gravity) until it is `groundOffset` above the first
//    solid surface below it, and rests there; with nothing below it stays where it died. A revive releases the
//    body where it is, with the constraints it had. A death throws the ragdoll, pauses the music, fills in the death
//    texts and the results (which uploads the distance) and raises OnDie[0] two seconds of game time later, even if a
//    revive came in between.
//  - Up to three revives per run, for two saved "Crystals" or after a rewarded advertisement; each ends the
//    ragdoll, raises OnDie[1], restarts the music and removes the "Obstacle" and then the "Decal" objects within
//    `minDist` of the rider.
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/physics/rigidbody.h"

namespace pl {

class Animator;
class EventTrigger;
class Movement;
class Text;
class TricksManager;

class DefeatManager : public Component {
public:
    Ref<Movement> mov;
    // OnDie[0]: raised 2 s after each death; OnDie[1]: raised by each revive. At least two entries.
    std::vector<EventList> OnDie = std::vector<EventList>(2);
    Ref<Animator> anim;
    // World units per second: the obstacle death applies at a forward velocity up to and including this.
    float diff = 0.f;
    // True from a death until the next revive.
    bool isDead = false;
    // World units above the ground at which the landing death places the rider.
    float groundOffset = 0.f;
    // World units: a revive clears obstacles and marks up to and including this distance from the rider.
    float minDist = 0.f;
    // Revives used in this run, 0 to 3.
    int revives = 0;
    Ref<Text> crystalsText;
    Ref<Text> distanceText;
    Ref<EventTrigger> bttn1;
    Ref<EventTrigger> bttn2;
    Ref<GameObject> revText;
    // The component removes itself the first time its per-frame check runs.
    bool isTutorial = false;
    Ref<TricksManager> tricksManager;

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    [[nodiscard]] unsigned passes() const override { return kUpdate; }

    // The landing death; ignored while dead.
    void Die();
    // Revive for two crystals; refused (nothing changes) at three revives or below two crystals.
    void OnReviveCrystals();
    // Revive without payment; refused at three revives.
    void OnReviveAd();

private:
    // The steps both deaths share, from `isDead` to the results.
    void Fall();
    void Revive();
    void RefuseRevivesIfSpent();
    void ClearAround(const char* tag) const;
    void HoldBody();
    void ReleaseBody();
    // Starts the drop of a held body that died above its resting height.
    void SettleBody();
    Routine DropTo(float restY);
    Routine RaiseDeathEventLater();

    // The body's constraints before the death's hold; set while it is held.
    std::optional<RigidbodyConstraints> heldFrom_;
    // The drop of the held body, running until it rests or a revive stops it.
    RoutineHandle drop_;
};

}  // namespace pl
