#include "platform/physics/physics.h"
#include "run/camera_follow.h"
#include "run/defeat_manager.h"
#include "run/game_manager.h"
#include "run/ticker.h"
#include "platform/render/camera.h"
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
    if (parts.rider) cam.transform().SetPosition(parts.rider->transform().position() + follow.offset);
}

void BuildRunScene(Scene& s, bool tutorial) {
    RunParts parts;
    parts.tutorial = tutorial;
    ApplyWinterLook();
    Physics::SetGravity({0.f, -30.f, 0.f});
    AddAudioService(s);
    Light& sun = AddSun(s);
    AddDayCycle(s, sun, 20.f);
    BuildTrack(s, parts);
    BuildRider(s, parts);
    BuildHud(s, parts);
    BuildResults(s, parts);
    BuildLevelBar(s, parts);
    BuildQuestProgress(s, parts);
    BuildDeathScreen(s, parts);
    BuildManagers(s, parts);
    BuildElder(s, parts);
    if (tutorial) BuildTutorialGuide(s, parts);
}

} // namespace pl::scenes::run
