#pragma once
// The run scene is built in parts (track, rider, HUD, managers); each part records here what the others wire
// to. All pointers are valid only while the scene is being built.
#include "platform/core/scene.h"

namespace pl {
class Movement;
class StartPowerScript;
class TricksManager;
class DefeatManager;
class PlatformManager;
class GameManager;
class Rigidbody;
class Slider;
} // namespace pl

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
    // Slot 1's base and where the rider starts on it.
    GameObject* platform1 = nullptr;
    GameObject* platform2 = nullptr;
};

void BuildTrack(Scene& s, RunParts& parts);
void BuildRider(Scene& s, RunParts& parts);
void BuildHud(Scene& s, RunParts& parts);
void BuildManagers(Scene& s, RunParts& parts);

// The whole run scene; the tutorial run sets the defeat manager's tutorial flag.
void BuildRunScene(Scene& s, bool tutorial);

} // namespace pl::scenes::run
