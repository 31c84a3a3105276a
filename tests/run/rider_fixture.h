/*
 * Builds and loads a complete one-scene world in the constructor, so that a test can go straight
 * to stepping frames and reading components. Process-wide settings (null audio, a 1280x720 screen,
 * the pointer) are made before the scene is built; Build then creates the objects, keeps plain
 * pointers to the ones tests need and links the components by hand. The engine member holds the
 * scene, so those pointers are for use while that scene is loaded. Tests advance time through
 * Frames.
 */
#pragma once
// A small ridable world for the rider's tests: a flat "Ground" box, a rider built like the run scene's, and a
// camera straight above the slope so that a touch at the screen's centre lands at a chosen x.
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/store/save_store.h"
#include "run/defeat_manager.h"
#include "run/game_manager.h"
#include "run/movement.h"
#include "run/start_power_script.h"
#include "run/tricks_manager.h"

namespace pl::testing_support {

struct RiderWorld {
    Engine engine;
    Movement* mov = nullptr;
    StartPowerScript* sps = nullptr;
    Rigidbody* rb = nullptr;
    DefeatManager* def = nullptr;
    TricksManager* tricks = nullptr;
    AudioSource* sled = nullptr;
    AudioSource* impulse = nullptr;
    Camera* camera = nullptr;
    GameObject* body = nullptr;

    struct Setup {
        // The ground's top face lies at y = 0 (centre -1, height 2), so the rider's origin starts
        // 1.05 above it; with cameraX at 20, a centre touch lands 7 units along x from the rider's
        // 13.
        Vector3 riderAt{13.f, 1.05f, 0.f};
        bool withLaunch = false;
        float timer = 3.f;
        float launchSpeed = 100.f;
        float powerToAdd = 50.f;
        float cameraX = 20.f;  // the touch at the screen's centre lands here
        bool cameraSeesGround = true;
    };

    explicit RiderWorld(const Setup& setup) {
        AudioDevice::UseNull();
        Screen::SetSize(1280, 720);
        Pointer::Reset();
        engine.RegisterScene(0, "Ride", [&](Scene& s) { Build(s, setup); });
        // Build runs during this load and reads setup by reference, so the load has to happen
        // while the constructor's argument is alive.
        engine.LoadSceneNow(0);
    }

    void Build(Scene& s, const Setup& setup) {
        Physics::SetGravity({0.f, -30.f, 0.f});
        GameObject& ground = s.CreateObject("Ground");
        ground.tag = "Ground";
        ground.transform().SetPosition({0.f, -1.f, 500.f});
        ground.AddComponent<BoxCollider>().SetSize({200.f, 2.f, 2000.f});

        GameObject& rider = s.CreateObject("Rider");
        rider.tag = "Player";
        rider.layer = 2;
        rider.transform().SetPosition(setup.riderAt);
        rb = &rider.AddComponent<Rigidbody>();
        // Contacts may push the rider but not tip it over.
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        // Minimum combining takes the smaller friction of the two touching surfaces, so the 0 here
        // wins whatever the ground's material says.
        rider.AddComponent<CapsuleCollider>().SetMaterial(
            {.friction = 0.f, .frictionCombine = PhysicsCombine::Minimum});
        // Without a launch sps stays null, and the wiring further down is skipped on that null.
        if (setup.withLaunch) sps = &rider.AddComponent<StartPowerScript>();
        mov = &rider.AddComponent<Movement>();
        tricks = &rider.AddComponent<TricksManager>();
        def = &rider.AddComponent<DefeatManager>();
        def->SetEnabled(false);
        sled = &rider.AddComponent<AudioSource>();
        impulse = &rider.AddComponent<AudioSource>();
        GameObject& orientation = s.CreateObject("Orientation", &rider);
        body = &s.CreateObject("Body", &rider);
        GameObject& rig = s.CreateObject("Rig", body);
        GameObject& part = s.CreateObject("PartLand", &rider);

        mov->rb = rb;
        mov->orientation = orientation;
        mov->def = def;
        mov->sled = sled;
        mov->ammount = 3.f;
        mov->player = *body;
        mov->partLand = &part;
        mov->playerRig = rig;
        mov->rotNormSpeed = 10.f;
        if (sps) {
            mov->sps = sps;
            sps->timer = setup.timer;
            sps->playerSpeed = setup.launchSpeed;
            sps->powerToAdd = setup.powerToAdd;
            sps->mov = mov;
            sps->trickMan = tricks;
            sps->rb = rb;
            sps->impulseSfx = impulse;
        }

        GameObject& gm = s.CreateObject("GameManager");
        gm.AddComponent<GameManager>().def = def;

        GameObject& cam = s.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        camera->farClipPlane = 1000.f;
        // Straight down at x = cameraX (or up at the sky, where a ray finds nothing).
        cam.transform().SetPosition({setup.cameraX, 50.f, 0.f});
        cam.transform().SetRotation(Euler(setup.cameraSeesGround ? 90.f : -90.f, 0.f, 0.f));
    }

    // Fixed steps keep runs repeatable: Frames(120) at the default step is one second.
    void Frames(int n, float dt = 1.f / 120.f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Half of the 1280x720 set in the constructor; the two have to change together.
    static Vector2 Centre() { return {640.f, 360.f}; }
};

// A clean global save store for each test.
inline void ResetSaves() { SaveStore::Global().ResetForTests(); }

}  // namespace pl::testing_support
