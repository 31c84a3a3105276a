#include <cmath>
#include "daycycle/day_night_cycle_manager.h"

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "run/camera_follow.h"
#include "run/defeat_manager.h"
#include "run/game_manager.h"
#include "run/ticker.h"
#include "scenes/common.h"
#include "scenes/run/run_level_bar.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

void BuildManagers(Scene& s, RunParts& parts) {
    s.CreateObject("Ticker").AddComponent<Ticker>();

    GameObject& gmObj = s.CreateObject("GameManager");
    GameManager& gm = gmObj.AddComponent<GameManager>();
    gm.def = parts.defeat;
    gm.pm = parts.track;
    parts.game = &gm;

    GameObject& cam = s.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    Camera& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 60.f;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 600.f;
    camera.clearColor = Color{0.62f, 0.78f, 0.93f, 1.f};
    CameraFollow& follow = cam.AddComponent<CameraFollow>();
    follow.target = parts.rider;
    // The track's surface passes through every slot's base and falls by the slope's pitch; the camera rides
    // 8 units above it (7 above the rider's body) and 12 behind the rider, looking 6 down over 22 ahead.
    follow.surfaceY = 0.f;
    follow.gradient = -std::tan(kSlopePitch * kDeg2Rad);
    follow.offset = {0.f, 8.f, -12.f};
    follow.lookOffset = {0.f, 2.f, 10.f};
    if (parts.rider) cam.transform().SetPosition(follow.Goal(parts.rider->transform().position()));
}

namespace {

// The rider's own light: a warm point light above the rider that travels with it. Dark by day; the game clock
// brightens it from the evening on.
Light& AddPlayerLight(Scene& s, const RunParts& parts) {
    GameObject& go = s.CreateObject("PlayerLight", parts.rider);
    go.transform().SetLocalPosition({0.f, 6.f, 0.f});
    Light& light = go.AddComponent<Light>();
    light.type = Light::Type::Point;
    light.color = Color{1.f, 0.86f, 0.66f, 1.f};
    light.intensity = 0.f;
    light.range = 22.f;
    light.shadows = false;
    return light;
}

}  // namespace

void BuildRunScene(Scene& s, bool tutorial) {
    RunParts parts;
    parts.tutorial = tutorial;
    ApplyWinterLook();
    Physics::SetGravity({0.f, -30.f, 0.f});
    AddAudioService(s);
    Light& sun = AddSun(s);
    DayNightCycleManager& cycle = AddDayCycle(s, sun, 20.f);
    BuildTrack(s, parts);
    BuildRider(s, parts);
    cycle.playerLight = &AddPlayerLight(s, parts);
    BuildHud(s, parts);
    BuildResults(s, parts);
    BuildLevelBar(s, parts);
    BuildQuestProgress(s, parts);
    BuildDeathScreen(s, parts);
    BuildManagers(s, parts);
    BuildElder(s, parts);
    if (tutorial) BuildTutorialGuide(s, parts);
}

}  // namespace pl::scenes::run
