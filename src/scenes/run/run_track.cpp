// The endless track: two slots that leapfrog, each a base tilted down the slope whose first child is the
// slot's normal piece, and one alternative piece per slot ("glade" pieces, parked off the track until a
// layout places them over their slot). Every piece carries its spawn points and its coin spawner with two
// anchors, so that they travel with it. The track spawner, its generator and the pools complete it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "daycycle/disable_when_not_visible.h"
#include "daycycle/optimize_mesh.h"
#include "daycycle/visibility_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "run/better_rng.h"
#include "run/coin_spawner.h"
#include "run/platform_manager.h"
#include "run/tags.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kSnow{0.93f, 0.96f, 1.f, 1.f};
const Color kSnowShade{0.82f, 0.88f, 0.96f, 1.f};
const Color kIce{0.80f, 0.90f, 0.99f, 1.f};
const Color kIceStripe{0.68f, 0.82f, 0.97f, 1.f};
const Color kPole{1.f, 0.45f, 0.10f, 1.f};
const Color kPine{0.13f, 0.40f, 0.30f, 1.f};
const Color kPineDark{0.10f, 0.30f, 0.24f, 1.f};
const Color kBark{0.42f, 0.28f, 0.18f, 1.f};

// Alternative pieces wait here until their slot first chooses them: far to the side (clear of coins' rays and
// of the camera's view) and far down the slope, beyond the z of any ride, so that nothing on them that
// compares z with the rider's (a bird's take-off) ever takes the rider for near.
const Vector3 kParkAlt3{-4000.f, 0.f, 1.0e6f};
const Vector3 kParkAlt4{-4400.f, 0.f, 1.0e6f};

// Spawn points per layout, and where they may lie on a piece (local units; the rider reaches x -11.5..13).
constexpr int kSpawnPoints = 30;
constexpr float kSpawnMinX = -11.f;
constexpr float kSpawnMaxX = 13.f;
constexpr float kSpawnFirstZ = 18.f;
constexpr float kSpawnBand = 21.f;
// The coin anchors along a piece (local z).
constexpr float kCoinAnchorZ = 32.f;
constexpr float kCoinMidZ = 138.f;
// How far past a move point (world units) the rider is when its slot moves ahead. Below the usual 50 so
// that a new slot appears as far ahead as possible (lookahead = piece length - offset).
constexpr float kMoveOffset = 25.f;
// The ground's look carries on beyond a piece's end (drawn just below the next piece's surface), so the
// next slot's snow is already there when it arrives.
constexpr float kApron = 160.f;
constexpr float kWallThickness = 3.f;
// Tall enough that no jump off a ramp or a rock carries the rider over it.
constexpr float kWallHeight = 40.f;

Matrix4 At(const Vector3& pos, const Vector3& eulerDegrees = Vector3(0.f), const Vector3& scale = Vector3(1.f)) {
    return glm::translate(Matrix4(1.f), pos) * glm::mat4_cast(Euler(eulerDegrees)) * glm::scale(Matrix4(1.f), scale);
}

// A small deterministic sequence for scene data (the game's Random is left untouched by building).
struct Scatter {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// A pine trunk without its top: that cap lies inside the lower cone, where nothing ever sees it (and, facing the
// sun, it draws nothing into the shadow map either).
MeshPtr OpenTopTrunk() {
    return WithoutFaces(MeshBuilder::Cylinder(0.35f, 2.f, 5, kBark), [](const Vector3& n) { return n.y > 0.99f; });
}

// Pines on both sides beyond the banks, merged into kForestChunks meshes per side along the piece, so that the
// stretches out of view (behind the camera, beside it) are culled.
constexpr int kForestChunks = 4;

std::vector<MeshPtr> Forest(std::uint32_t seed, int perSide) {
    Scatter r{seed};
    std::vector<std::vector<std::pair<MeshPtr, Matrix4>>> chunks(2 * kForestChunks);
    static const MeshPtr trunk = OpenTopTrunk();
    static const MeshPtr low = MeshBuilder::Cone(2.4f, 3.4f, 7, kPineDark);
    static const MeshPtr high = MeshBuilder::Cone(1.7f, 3.f, 7, kPine);
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.f : 1.f;
        for (int i = 0; i < perSide; ++i) {
            const float z = (static_cast<float>(i) + r.Range(0.1f, 0.9f)) * kPieceLength / static_cast<float>(perSide);
            const float x = side * r.Range(kTrackWidth * 0.5f + 8.f, kTrackWidth * 0.5f + 34.f);
            const float k = r.Range(0.8f, 1.5f);
            const float y = r.Range(1.f, 3.f);
            auto& trees = chunks[static_cast<std::size_t>(s * kForestChunks + i * kForestChunks / perSide)];
            trees.push_back({trunk, At({x, y + 1.f * k, z}, Vector3(0.f), Vector3(k))});
            trees.push_back({low, At({x, y + 3.2f * k, z}, Vector3(0.f), Vector3(k))});
            trees.push_back({high, At({x, y + 5.2f * k, z}, {0.f, 30.f, 0.f}, Vector3(k))});
        }
    }
    std::vector<MeshPtr> out;
    for (const auto& trees : chunks)
        if (!trees.empty()) out.push_back(MergeMeshes(trees));
    return out;
}

void PlaceForest(Scene& s, const std::string& name, GameObject& piece, std::uint32_t seed, int perSide) {
    int n = 0;
    for (const MeshPtr& mesh : Forest(seed, perSide))
        kit::MeshObject(s, name + "Forest" + std::to_string(n++), mesh, Vector3(0.f), &piece)
            .AddComponent<OptimizeMesh>();
}

// The ridable ground of a piece: a solid box tagged "Ground" whose top is the piece's local y = 0; a tall solid
// wall (unseen, untagged) along each edge that keeps a rider knocked or thrown sideways on the track (a board
// has no friction, so nothing else would stop it); and the apron (look only) that reaches on under the next piece.
void Ground(Scene& s, const std::string& name, GameObject& piece, const Color& color) {
    kit::SolidBox(s, name + "Ground", {kTrackWidth, 2.f, kPieceLength}, color, {0.f, -1.f, kPieceLength * 0.5f}, &piece,
                  tags::kGround);
    for (const float side : {-1.f, 1.f}) {
        GameObject& wall = s.CreateObject(name + (side < 0 ? "WallL" : "WallR"), &piece);
        wall.transform().SetLocalPosition(
            {side * (kTrackWidth * 0.5f + kWallThickness * 0.5f), kWallHeight * 0.5f - 2.f, kPieceLength * 0.5f});
        wall.AddComponent<BoxCollider>().SetSize({kWallThickness, kWallHeight, kPieceLength});
    }
    kit::MeshObject(s, name + "Apron", MeshBuilder::Box({kTrackWidth + 12.f, 0.2f, kApron}, color),
                    {0.f, -0.35f, kPieceLength + kApron * 0.5f}, &piece);
}

// The normal piece's look: white banks on both sides and a forest beyond.
void NormalLook(Scene& s, const std::string& name, GameObject& piece, std::uint32_t seed) {
    Ground(s, name, piece, kSnow);
    for (const float side : {-1.f, 1.f}) {
        kit::MeshObject(s, name + (side < 0 ? "BankL" : "BankR"),
                        MeshBuilder::Box({6.f, 4.f, kPieceLength}, kSnowShade),
                        {side * (kTrackWidth * 0.5f + 3.f), 1.f, kPieceLength * 0.5f}, &piece);
    }
    PlaceForest(s, name, piece, seed, 9);
}

// The glade piece's look: icy snow with pale stripes along the line, banks that rise into side walls, orange
// marker poles along both edges and a denser forest.
void GladeLook(Scene& s, const std::string& name, GameObject& piece, std::uint32_t seed) {
    Ground(s, name, piece, kIce);
    std::vector<std::pair<MeshPtr, Matrix4>> marks;
    const MeshPtr stripe = MeshBuilder::Box({0.6f, 0.04f, kPieceLength - 10.f}, kIceStripe);
    for (const float x : {-7.f, 1.f, 9.f}) marks.push_back({stripe, At({x, 0.02f, kPieceLength * 0.5f})});
    const MeshPtr wall = MeshBuilder::Wedge({kPieceLength, 5.f, 8.f}, kSnowShade);
    // A wedge rising to +z, turned so that it rises away from the track on each side.
    marks.push_back({wall, At({-(kTrackWidth * 0.5f + 4.f), 1.5f, kPieceLength * 0.5f}, {0.f, -90.f, 0.f})});
    marks.push_back({wall, At({kTrackWidth * 0.5f + 4.f, 1.5f, kPieceLength * 0.5f}, {0.f, 90.f, 0.f})});
    const MeshPtr pole = MeshBuilder::Cylinder(0.12f, 2.2f, 5, kPole);
    for (int i = 0; i < 12; ++i)
        for (const float side : {-1.f, 1.f})
            marks.push_back({pole, At({side * (kTrackWidth * 0.5f - 1.f), 1.1f, 10.f + 20.f * static_cast<float>(i)})});
    kit::MeshObject(s, name + "Marks", MergeMeshes(marks), Vector3(0.f), &piece);
    PlaceForest(s, name, piece, seed, 14);
}

// kSpawnPoints points on the piece's surface in bands across the track, three per band on staggered lanes,
// so that no two points of a layout crowd each other.
std::vector<TransformRef> SpawnPoints(Scene& s, const std::string& name, GameObject& piece, std::uint32_t seed) {
    Scatter r{seed};
    GameObject& group = s.CreateObject(name + "SpawnPoints", &piece);
    std::vector<TransformRef> points;
    const float lane = (kSpawnMaxX - kSpawnMinX) / 3.f;
    for (int i = 0; i < kSpawnPoints; ++i) {
        const int band = i / 3;
        const float stagger = band % 2 ? 0.5f : 0.f;
        float x = kSpawnMinX + lane * (static_cast<float>(i % 3) + 0.25f + stagger) + r.Range(-1.2f, 1.2f);
        x = glm::clamp(x, kSpawnMinX, kSpawnMaxX);
        const float z = kSpawnFirstZ + kSpawnBand * static_cast<float>(band) + r.Range(-3.f, 3.f);
        GameObject& p = s.CreateObject(name + "Spawn" + std::to_string(i), &group);
        p.transform().SetLocalPosition({x, 0.f, z});
        points.emplace_back(p);
    }
    return points;
}

// Row shapes in curve units (x = value × 3). The first row keeps to x -11.4..-0.9 so that the second row, 15
// units to its right, still lies within the rider's reach (its centre goes to 13; the coin's trigger and the
// rider's body add about 1.3).
std::vector<Curve> CoinCurves() {
    Curve zigzag({{0.f, -3.5f}, {0.25f, -0.3f}, {0.5f, -3.5f}, {0.75f, -0.3f}, {1.f, -3.5f}},
                 Curve::Interpolation::Linear);
    Curve arc({{0.f, -0.3f}, {0.5f, -3.5f}, {1.f, -0.3f}});
    return {
        Curve::Constant(0.f, 1.f, -2.f),           // straight, in the middle of each half
        Curve::EaseInOut(0.f, -3.8f, 1.f, -0.3f),  // S-bend from the far left to the middle
        Curve::EaseInOut(0.f, -0.3f, 1.f, -3.8f),  // S-bend outwards
        arc,
        zigzag,
        Curve::Constant(0.f, 1.f, -0.3f),  // straight, down the middle and along the right edge
    };
}

CoinSpawner& Coins(Scene& s, const std::string& name, GameObject& piece, const Template& coin) {
    CoinSpawner& cs = piece.AddComponent<CoinSpawner>();
    GameObject& first = s.CreateObject(name + "CoinAnchor", &piece);
    first.transform().SetLocalPosition({0.f, 0.f, kCoinAnchorZ});
    GameObject& second = s.CreateObject(name + "CoinMid", &piece);
    second.transform().SetLocalPosition({0.f, 0.f, kCoinMidZ});
    cs.variations = CoinCurves();
    cs.platform = first;
    cs.mid = second;
    cs.coin = coin;
    return cs;
}

struct Piece {
    GameObject* root = nullptr;  // the slot's base, or the alternative piece
    GameObject* content = nullptr;
    std::vector<TransformRef> points;
    CoinSpawner* coins = nullptr;
};

using PieceLook = void (*)(Scene&, const std::string&, GameObject&, std::uint32_t);

// A piece tilted down the slope at `at`: its root, and under it the piece's content (the look, the decor, the
// spawn points and the coin spawner). For a slot the root is the base, whose first child is the normal piece;
// an alternative piece is parked at `at` until a layout moves it in.
Piece BuildPiece(Scene& s, const RunParts& parts, const std::string& name, const Vector3& at, std::uint32_t seed,
                 const Template& coin, PieceLook look) {
    Piece p;
    GameObject& root = s.CreateObject(name);
    root.transform().SetPositionAndRotation(at, Euler(kSlopePitch, 0.f, 0.f));
    GameObject& content = s.CreateObject(name + "Piece", &root);
    look(s, name, content, seed);
    DecoratePiece(s, content, parts);
    p.points = SpawnPoints(s, name, content, seed * 31u + 7u);
    p.coins = &Coins(s, name, content, coin);
    p.root = &root;
    p.content = &content;
    return p;
}

GameObject& MovePoint(Scene& s, const std::string& name, GameObject& base) {
    GameObject& move = s.CreateObject(name, &base);
    move.transform().SetLocalPosition({0.f, 0.f, kPieceLength});
    return move;
}

}  // namespace

void BuildTrack(Scene& s, RunParts& parts) {
    const Template coin = CoinTemplate();
    Piece p1 = BuildPiece(s, parts, "Platform1", {0.f, 0.f, 0.f}, 11u, coin, NormalLook);
    GameObject& move1 = MovePoint(s, "MovePoint1", *p1.root);
    Piece p2 = BuildPiece(s, parts, "Platform2", move1.transform().position(), 23u, coin, NormalLook);
    GameObject& move2 = MovePoint(s, "MovePoint2", *p2.root);
    Piece p3 = BuildPiece(s, parts, "Platform3", kParkAlt3, 37u, coin, GladeLook);
    Piece p4 = BuildPiece(s, parts, "Platform4", kParkAlt4, 41u, coin, GladeLook);
    parts.platform1 = p1.root;
    parts.platform2 = p2.root;
    parts.platform3 = p3.root;
    parts.platform4 = p4.root;

    GameObject& track = s.CreateObject("Track");
    PlatformManager& pm = track.AddComponent<PlatformManager>();
    pm.BetterRNG = &track.AddComponent<BetterRNG>();
    pm.platform1 = *p1.root;
    pm.platform2 = *p2.root;
    pm.platform3 = *p3.root;
    pm.platform4 = *p4.root;
    pm.movePoint1 = move1;
    pm.movePoint2 = move2;
    pm.offset = kMoveOffset;
    pm.spawnPoints1 = p1.points;
    pm.spawnPoints2 = p2.points;
    pm.spawnPoints3 = p3.points;
    pm.spawnPoints4 = p4.points;
    pm.cs1 = p1.coins;
    pm.cs2 = p2.coins;
    pm.cs3 = p3.coins;
    pm.cs4 = p4.coins;
    // pm.player is the rider's, wired once the rider exists (BuildHud).
    parts.track = &pm;
    BuildPools(s, parts);
    BuildStartSign(s);
    // The scene's visibility culling; it takes the main camera (built with the managers) when it starts.
    s.CreateObject("VisibilityManager").AddComponent<VisibilityManager>();
}

}  // namespace pl::scenes::run
