#include "platform/audio/audio_source.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/particle_effect.h"
#include "run/defeat_manager.h"
#include "run/movement.h"
#include "run/start_power_script.h"
#include "run/tags.h"
#include "run/tricks_manager.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"
#include "scenes/sound_bank.h"

namespace pl::scenes::run {
namespace {

const Color kJacket{0.93f, 0.33f, 0.16f, 1.f};
const Color kPants{0.16f, 0.22f, 0.38f, 1.f};
const Color kSkin{0.96f, 0.80f, 0.66f, 1.f};
const Color kHelmet{0.97f, 0.97f, 0.99f, 1.f};
const Color kBoard{0.12f, 0.70f, 0.78f, 1.f};
const Color kGoggles{0.15f, 0.15f, 0.18f, 1.f};

// The rider's figure, modelled facing its local +z with the board along its local x: at the base heading of
// 90 degrees the rider stands sideways on a board that points down the track.
void BuildFigure(Scene& s, GameObject& rig) {
    kit::MeshObject(s, "Board", MeshBuilder::Box({2.3f, 0.1f, 0.55f}, kBoard), {0.f, -0.95f, 0.f}, &rig);
    kit::MeshObject(s, "LegL", MeshBuilder::Box({0.22f, 0.8f, 0.26f}, kPants), {-0.32f, -0.5f, 0.f}, &rig);
    kit::MeshObject(s, "LegR", MeshBuilder::Box({0.22f, 0.8f, 0.26f}, kPants), {0.32f, -0.5f, 0.f}, &rig);
    GameObject& torso = kit::MeshObject(s, "Torso", MeshBuilder::Box({0.75f, 0.8f, 0.4f}, kJacket), {0.f, 0.25f, 0.f}, &rig);
    kit::MeshObject(s, "ArmL", MeshBuilder::Box({0.7f, 0.18f, 0.18f}, kJacket), {-0.6f, 0.15f, 0.f}, &torso)
        .transform().SetLocalRotation(Euler(0.f, 0.f, -25.f));
    kit::MeshObject(s, "ArmR", MeshBuilder::Box({0.7f, 0.18f, 0.18f}, kJacket), {0.6f, 0.15f, 0.f}, &torso)
        .transform().SetLocalRotation(Euler(0.f, 0.f, 25.f));
    GameObject& head = kit::MeshObject(s, "Head", MeshBuilder::Sphere(0.24f, 4, 8, kSkin), {0.f, 0.85f, 0.f}, &rig);
    kit::MeshObject(s, "Helmet", MeshBuilder::Sphere(0.27f, 4, 8, kHelmet), {0.f, 0.08f, -0.02f}, &head);
    kit::MeshObject(s, "Goggles", MeshBuilder::Box({0.36f, 0.1f, 0.08f}, kGoggles), {0.f, 0.02f, 0.22f}, &head);
}

} // namespace

void BuildRider(Scene& s, RunParts& parts) {
    GameObject& rider = s.CreateObject("Rider");
    rider.tag = tags::kPlayer;
    // Rider's layer 2 keeps the touch ray from the camera off the rider's own collider.
    rider.layer = 2;
    const Transform& slot = parts.platform1->transform();
    rider.transform().SetPosition(slot.TransformPoint({0.f, 1.2f, 20.f}));

    Rigidbody& body = rider.AddComponent<Rigidbody>();
    body.SetMass(70.f);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    CapsuleCollider& capsule = rider.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2.f);
    // A board slides: no friction against the snow.
    capsule.SetMaterial({.friction = 0.f, .frictionCombine = PhysicsCombine::Minimum});

    // Launch first, so that it takes the steering away before the movement starts.
    StartPowerScript& launch = rider.AddComponent<StartPowerScript>();
    Movement& mov = rider.AddComponent<Movement>();
    TricksManager& tricks = rider.AddComponent<TricksManager>();
    DefeatManager& defeat = rider.AddComponent<DefeatManager>();
    defeat.SetEnabled(false);

    AudioSource& sled = rider.AddComponent<AudioSource>();
    sled.SetClip(SoundBank::Get("SledLoop"));
    sled.loop = true;
    AudioSource& impulse = rider.AddComponent<AudioSource>();
    impulse.SetClip(SoundBank::Get("Impulse"));

    GameObject& orientation = s.CreateObject("Orientation", &rider);
    GameObject& body3d = s.CreateObject("Body", &rider);
    GameObject& rig = s.CreateObject("Rig", &body3d);
    BuildFigure(s, rig);

    GameObject& spray = s.CreateObject("PartLand", &rider);
    spray.transform().SetLocalPosition({0.f, -0.95f, -0.8f});
    ParticleEffect& snow = spray.AddComponent<ParticleEffect>();
    snow.looping = true;
    snow.playOnAwake = true;
    snow.emissionRate = 60.f;
    snow.startLifetime = 0.6f;
    snow.startSpeed = 3.f;
    snow.startSize = 0.25f;
    snow.startColor = Color{1.f, 1.f, 1.f, 0.85f};
    snow.spreadAngle = 35.f;
    snow.gravity = {0.f, -6.f, 0.f};

    mov.groundDist = 2.f;
    mov.rb = &body;
    mov.distRange = 5.f;
    mov.orientation = orientation;
    mov.def = &defeat;
    mov.sled = &sled;
    mov.ammount = 3.f;
    mov.player = body3d;
    mov.partLand = &spray;
    mov.playerRig = rig;
    mov.rotNormSpeed = 12.f;
    mov.sps = &launch;

    launch.timer = 4.f;
    launch.powerToAdd = 130.f;
    launch.playerSpeed = 600.f;
    launch.mov = &mov;
    launch.trickMan = &tricks;
    launch.rb = &body;
    launch.impulseSfx = &impulse;

    parts.rider = &rider;
    parts.movement = &mov;
    parts.launch = &launch;
    parts.tricks = &tricks;
    parts.defeat = &defeat;
    parts.body = &body;
}

} // namespace pl::scenes::run
