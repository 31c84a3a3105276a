#pragma once
// The run scene is built in parts (track, rider, HUD, managers); each part records here what the others wire
// to. All pointers are valid only while the scene is being built.
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/mesh.h"

namespace pl {
class Movement;
class StartPowerScript;
class TricksManager;
class DefeatManager;
class PlatformManager;
class GameManager;
class Rigidbody;
class Slider;
class ScoreManager;
class LeaderboardManager;
class Animator;
class RagdollManager;
class DisableCam;
class FlowStateScript;
}  // namespace pl

namespace pl::scenes::run {

// Shape of the track: pieces tilt down along +z by kSlopePitch degrees; a piece is kPieceLength units long
// (along its own z) and kTrackWidth wide; its top surface is the piece's local y = 0.
inline constexpr float kSlopePitch = 12.f;
inline constexpr float kPieceLength = 240.f;
inline constexpr float kTrackWidth = 34.f;

struct RunParts {
    bool tutorial = false;
    GameObject* rider = nullptr;
    Movement* movement = nullptr;
    StartPowerScript* launch = nullptr;
    TricksManager* tricks = nullptr;
    DefeatManager* defeat = nullptr;
    Rigidbody* body = nullptr;
    PlatformManager* track = nullptr;
    GameManager* game = nullptr;
    GameObject* hud = nullptr;
    Slider* powerSlider = nullptr;
    Slider* timeSlider = nullptr;
    ScoreManager* score = nullptr;
    LeaderboardManager* leaderboard = nullptr;
    // The results panel (score, distance, coins, leaderboard rows), hidden until a death shows it.
    GameObject* resultsPanel = nullptr;
    // The bases of the two track slots.
    GameObject* platform1 = nullptr;
    GameObject* platform2 = nullptr;
    // The alternative pieces of slot 1 and slot 2 (placed over their base when the alternative layout is
    // chosen; parked far off the track until then).
    GameObject* platform3 = nullptr;
    GameObject* platform4 = nullptr;
    // The rider's rig animator, its ragdoll switch, the flip and death camera hooks, and the flow state (its
    // bar is added with the death screen's overlays).
    Animator* riderAnim = nullptr;
    RagdollManager* ragdoll = nullptr;
    DisableCam* disableCam = nullptr;
    FlowStateScript* flow = nullptr;
};

// In build order: the track (slots, pieces, pools, coin spawners), the rider, the in-run HUD with the score
// keeper, the results panel with the leaderboard, the death screen, then the managers and the camera.
void BuildTrack(Scene& s, RunParts& parts);
void BuildRider(Scene& s, RunParts& parts);
void BuildHud(Scene& s, RunParts& parts);
void BuildResults(Scene& s, RunParts& parts);
void BuildDeathScreen(Scene& s, RunParts& parts);
void BuildManagers(Scene& s, RunParts& parts);
// The quest progress panel on the results screen (after BuildResults), and the elder's spawner on the track.
void BuildQuestProgress(Scene& s, RunParts& parts);
void BuildElder(Scene& s, RunParts& parts);

// Decor that track pieces carry (bird perches, pods, bent pieces), placed on a piece as it is built.
void DecoratePiece(Scene& s, GameObject& piece, const RunParts& parts);
// The start banner: a distance sign standing at the start of the track, apart from the pieces that leapfrog.
GameObject& BuildStartSign(Scene& s);
// What an obstacle of the pools carries beyond its body (an underslide trigger under the ones that can be
// slid beneath).
void DecorateObstacle(Scene& s, GameObject& obstacle, bool canSlideUnder);

// Track content (run_obstacles.cpp, run_coins.cpp): the two pools of obstacles and ramps, parked off the track
// and handed to the track spawner with the shadow template; and the coin template.
void BuildPools(Scene& s, RunParts& parts);
[[nodiscard]] Template ShadowTemplate();
[[nodiscard]] Template CoinTemplate();
// One mesh made of several meshes, each placed by its matrix (models made of a few shapes, in one draw).
[[nodiscard]] MeshPtr MergeMeshes(const std::vector<std::pair<MeshPtr, Matrix4>>& pieces);
// A copy of a flat-shaded `mesh` without the faces whose normal `drop` picks (faces that another part of a
// model covers wholly), and without their vertices.
[[nodiscard]] MeshPtr WithoutFaces(const MeshPtr& mesh, const std::function<bool(const Vector3& normal)>& drop);

// The tutorial run's guidance texts and its way back to the lobby.
void BuildTutorialGuide(Scene& s, RunParts& parts);

// The whole run scene; the tutorial run sets the defeat manager's tutorial flag.
void BuildRunScene(Scene& s, bool tutorial);

}  // namespace pl::scenes::run
