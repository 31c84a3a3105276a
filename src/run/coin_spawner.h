#pragma once
// CoinSpawner: lays out the coins of one track layout. For the anchor `platform` and then for `mid` it draws
// a curve of `variations` and lays a row of coins along it, and with probability 1/2 a second row beside the
// first. Coins are created high above the track (y = 9999) without rotation; each coin's placement component
// then drops it onto the ground. x is an absolute world coordinate (the track runs along world z).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/core/transform_ref.h"
#include "platform/render/curve.h"

namespace pl {

class CoinSpawner : public Component {
public:
    // Height at which coins are created, above anything on the track.
    static constexpr float kDropHeight = 9999.f;

    // Row shapes: t in 0..1 along the row gives the sideways offset in curve units.
    std::vector<Curve> variations;
    // The anchors: their world z is where the first and the second row pair begin.
    TransformRef platform;
    TransformRef mid;
    // Steps into which a row's length is divided (the step in t is 1 / coinNr).
    float coinNr = 10.f;
    // World units per curve unit (sideways).
    float multiplier = 3.f;
    // Length of a row along the track for t = 1, world units.
    float coinDist = 40.f;
    // Sideways distance of the second row from the first, curve units.
    float distRow = 5.f;
    Template coin;

    // Random draws, in order: curve for `platform`, second row for `platform`, curve for `mid`, second row for
    // `mid`. t is accumulated in 32-bit floats, so a row of the default coinNr 10 has 10 coins (the eleventh t
    // is just above 1) and rows of coinNr 4, 5 or 8 have 5, 6 or 9. A missing anchor is skipped without
    // drawing; no curves, no coin template or a coinNr that is not positive lays nothing (logged).
    void SpawnCoins();

    // The coins this spawner laid that still exist and still take part in physics.
    [[nodiscard]] std::size_t reachableCoins() const { return laid_.size(); }
    // Takes the coins this spawner laid whose world z is below `z` out of physics: their trigger no longer
    // hears anything and a coin still falling stops looking for the ground. They stay where they are, as they
    // are. The track spawner calls it with a z well behind the rider, whom the track only ever carries towards
    // +z, so nothing could reach those coins any more; without it every coin ever laid would stay in the
    // physics world and be checked on every step and every ray cast of the run.
    void RetireCoinsBehind(float z);

    [[nodiscard]] unsigned passes() const override { return 0; }

private:
    void SpawnAt(const Transform& anchor);
    void Row(const Curve& curve, float z0, float shift);

    std::vector<Ref<GameObject>> laid_;
};

}  // namespace pl
