#pragma once
// PlatformManager: the endless track. Two slots of track leapfrog: on each shared tick the slot whose move
// point the rider has passed by more than `offset` (slot 1 tested first, at most one move per tick) moves
// ahead of the other slot and gets one of two layouts at random: its normal piece, or its alternative piece
// placed over it. A layout places obstacles and ramps from two alternating pools at distinct spawn points
// drawn by `BetterRNG`, more of them as the run's distance grows, gives every placed obstacle a new shadow,
// and then the layout's coin spawner lays out coins.
#include <cstdint>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/core/transform_ref.h"
#include "run/better_rng.h"
#include "run/coin_spawner.h"

namespace pl {

class PlatformManager : public Component {
public:
    // Rotation of every shadow: 96.869 degrees about the x axis.
    static constexpr float kShadowPitch = 96.869f;

    // Slot bases (moved at every move of their slot; the first child of each holds the normal layout's
    // content) and the alternative pieces placed over them.
    TransformRef platform1;
    TransformRef platform2;
    TransformRef platform3;
    TransformRef platform4;
    // Where the next piece attaches; each travels with its slot's base.
    TransformRef movePoint1;
    TransformRef movePoint2;
    TransformRef player;
    // World units the rider must be past a move point before that slot moves.
    float offset = 50.f;
    // Height of a ramp relative to its spawn point.
    float objOffset = -5.f;
    // Height of an obstacle's shadow relative to its spawn point.
    float shadowOffset = -1.f;
    // Candidate positions of the four layouts, in a fixed order; each list travels with its layout's piece.
    std::vector<TransformRef> spawnPoints1;
    std::vector<TransformRef> spawnPoints2;
    std::vector<TransformRef> spawnPoints3;
    std::vector<TransformRef> spawnPoints4;
    Template shadow;
    Ref<CoinSpawner> cs1;
    Ref<CoinSpawner> cs2;
    Ref<CoinSpawner> cs3;
    Ref<CoinSpawner> cs4;
    // The generator of the spawn-point draws (its own, not the daily quests').
    Ref<::pl::BetterRNG> BetterRNG;
    // The pools of obstacles and ramps, placed in the scene in advance; an entry tagged "Ramp" is a ramp.
    std::vector<Ref<GameObject>> pool1;
    std::vector<Ref<GameObject>> pool2;
    // The pool of the last layout, 1 or 2.
    std::int32_t currPool = 1;
    // The size value a of the last layout.
    float objectLimit = 0.f;
    // The objects the last layout placed.
    std::int32_t placed = 0;

    void OnEnable() override;
    void OnDisable() override;
    // Lays out the first slot's coins (cs2) when the scene starts.
    void Start() override;
    [[nodiscard]] unsigned passes() const override { return 0; }

    // The slot check, run on each shared tick while enabled.
    void CheckPlayerPos();
    // The four layouts: slot 1 normal, slot 2 normal, slot 1 alternative, slot 2 alternative. Each places
    // objects only; the coins are the slot check's next step (or the scene start's, for the first slot).
    void SpawnObjects1();
    void SpawnObjects2();
    void SpawnObjects3();
    void SpawnObjects4();

private:
    // Moves a slot's base to `to`, shows its normal content, and lays out the normal or (one draw in [0, 2)
    // equal to 1) the alternative layout with its coins.
    void MoveSlot(const TransformRef& base, const TransformRef& alternative, const Transform& to, bool slot1);
    void Layout(const std::vector<TransformRef>& spawnPoints);

    Subscription tick_;
};

}  // namespace pl
