#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/event.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/raycast.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/outline.h"
#include "platform/render/particle_effect.h"
#include "run/defeat_manager.h"
#include "run/disable_cam.h"
#include "run/flow_state_script.h"
#include "run/movement.h"
#include "run/ragdoll_manager.h"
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
// 90 degrees the rider stands sideways on a board that points down the track. The limbs double as the ragdoll.
struct Figure {
    std::vector<GameObject*> limbs;  // torso, legs, arms, head
};

// One limb of the ragdoll: a box collider (off while the rig is animated) and a kinematic body, on the
// "ignore raycast" layer like the rider, so that neither the ground ray nor the touch ray sees it.
void MakeLimb(GameObject& limb, const Vector3& size, Figure& fig) {
    limb.layer = RaycastOptions::kIgnoreRaycastLayer;
    BoxCollider& box = limb.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetEnabled(false);
    Rigidbody& rb = limb.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetMass(8.f);
    rb.SetAngularDrag(0.5f);
    fig.limbs.push_back(&limb);
}

Figure BuildFigure(Scene& s, GameObject& rig) {
    Figure fig;
    kit::MeshObject(s, "Board", MeshBuilder::Box({2.3f, 0.1f, 0.55f}, kBoard), {0.f, -0.95f, 0.f}, &rig);
    const Vector3 leg{0.22f, 0.8f, 0.26f};
    MakeLimb(kit::MeshObject(s, "LegL", MeshBuilder::Box(leg, kPants), {-0.32f, -0.5f, 0.f}, &rig), leg, fig);
    MakeLimb(kit::MeshObject(s, "LegR", MeshBuilder::Box(leg, kPants), {0.32f, -0.5f, 0.f}, &rig), leg, fig);
    const Vector3 chest{0.75f, 0.8f, 0.4f};
    GameObject& torso = kit::MeshObject(s, "Torso", MeshBuilder::Box(chest, kJacket), {0.f, 0.25f, 0.f}, &rig);
    MakeLimb(torso, chest, fig);
    const Vector3 arm{0.7f, 0.18f, 0.18f};
    GameObject& armL = kit::MeshObject(s, "ArmL", MeshBuilder::Box(arm, kJacket), {-0.6f, 0.15f, 0.f}, &torso);
    armL.transform().SetLocalRotation(Euler(0.f, 0.f, -25.f));
    MakeLimb(armL, arm, fig);
    GameObject& armR = kit::MeshObject(s, "ArmR", MeshBuilder::Box(arm, kJacket), {0.6f, 0.15f, 0.f}, &torso);
    armR.transform().SetLocalRotation(Euler(0.f, 0.f, 25.f));
    MakeLimb(armR, arm, fig);
    GameObject& head = kit::MeshObject(s, "Head", MeshBuilder::Sphere(0.24f, 4, 8, kSkin), {0.f, 0.85f, 0.f}, &rig);
    kit::MeshObject(s, "Helmet", MeshBuilder::Sphere(0.27f, 4, 8, kHelmet), {0.f, 0.08f, -0.02f}, &head);
    kit::MeshObject(s, "Goggles", MeshBuilder::Box({0.36f, 0.1f, 0.08f}, kGoggles), {0.f, 0.02f, 0.22f}, &head);
    MakeLimb(head, Vector3(0.54f), fig);
    return fig;
}

// --- the rig's animation ---------------------------------------------------------------------------------
constexpr const char* kIdle = "metarig_Idle";
constexpr const char* kFlipForward = "metarig_Flip_Forward";
constexpr const char* kFlipBackwards = "metarig_Flip_Backwards";
// Short enough to land off a ramp taken at the bare start speed (about 0.7 s in the air) with a prompt swipe.
constexpr float kFlipSeconds = 0.5f;
// The figure's pivot below the rig: the clips turn it, so that the rig itself stays with the slope alignment.
constexpr const char* kHips = "Hips";

// Every clip poses every limb (path below the rig, rest pose): that is what brings a ragdoll back together
// when the animator runs again after a revive. `tuck` (0..1 over the clip's keys) pulls the knees and arms in;
// `torsoBob` lowers the upper body by that much halfway through the clip.
void AddLimbPose(AnimationClip& clip, const std::vector<GameObject*>& limbs, const std::vector<Keyframe>& tuck,
                 float torsoBob = 0.f) {
    for (GameObject* limb : limbs) {
        const std::string& path = limb->name;  // unique below the rig
        const Vector3 p = limb->transform().localPosition();
        // Euler angles come in [0, 360); signed, a limb's small tilt does not turn into a spin in a tuck.
        const Vector3 e = glm::mod(limb->transform().localEulerAngles() + 180.f, Vector3(360.f)) - 180.f;
        const bool leg = limb->name.rfind("Leg", 0) == 0;
        const bool arm = limb->name.rfind("Arm", 0) == 0;
        auto keys = [&](float rest, float tucked) {
            std::vector<Keyframe> k;
            for (const Keyframe& t : tuck) k.push_back({t.time, rest + (tucked - rest) * t.value});
            return k;
        };
        clip.AddCurve(path, AnimProperty::LocalPositionX, keys(p.x, p.x), Interpolation::Smooth);
        if (limb->name == "Torso" && torsoBob != 0.f)
            clip.AddCurve(path, AnimProperty::LocalPositionY,
                          {{0.f, p.y}, {clip.length * 0.5f, p.y - torsoBob}, {clip.length, p.y}},
                          Interpolation::Smooth);
        else
            clip.AddCurve(path, AnimProperty::LocalPositionY, keys(p.y, leg ? p.y + 0.3f : p.y), Interpolation::Smooth);
        clip.AddCurve(path, AnimProperty::LocalPositionZ, keys(p.z, p.z), Interpolation::Smooth);
        clip.AddCurve(path, AnimProperty::LocalEulerX, keys(e.x, leg ? 35.f : e.x), Interpolation::Smooth);
        clip.AddCurve(path, AnimProperty::LocalEulerY, keys(e.y, e.y), Interpolation::Smooth);
        clip.AddCurve(path, AnimProperty::LocalEulerZ, keys(e.z, arm ? e.z * 3.f : e.z), Interpolation::Smooth);
    }
}

AnimationClip IdleClip(const std::vector<GameObject*>& limbs) {
    AnimationClip clip(kIdle, 1.6f, true);
    // Upright: a landing or a revive in the middle of a flip is straightened at once.
    for (const AnimProperty p : {AnimProperty::LocalEulerX, AnimProperty::LocalEulerY, AnimProperty::LocalEulerZ})
        clip.AddCurve(kHips, p, {{0.f, 0.f}});
    // The rest pose with a slow crouch-and-rise of the upper body.
    AddLimbPose(clip, limbs, {{0.f, 0.f}}, 0.04f);
    return clip;
}

// A full turn of the figure about the rig's local z (the direction the rider faces, across the track): positive
// turns the head towards the travel direction (front flip), negative away from it (back flip).
AnimationClip FlipClip(const char* name, float turn, const std::vector<GameObject*>& limbs) {
    AnimationClip clip(name, kFlipSeconds, false);
    clip.AddCurve(kHips, AnimProperty::LocalEulerZ, {{0.f, 0.f}, {kFlipSeconds, turn}}, Interpolation::Smooth);
    AddLimbPose(clip, limbs,
                {{0.f, 0.f}, {kFlipSeconds * 0.25f, 1.f}, {kFlipSeconds * 0.75f, 1.f}, {kFlipSeconds, 0.f}});
    return clip;
}

}  // namespace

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
    const Figure figure = BuildFigure(s, s.CreateObject(kHips, &rig));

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

    // The rig's animator: idle while riding, the two flips in the air. The clips pose the figure below the rig
    // (its pivot and limbs), never the rig itself, which the slope alignment turns; root motion (off during a
    // flip, on otherwise) therefore changes nothing that shows.
    Animator& anim = rig.AddComponent<Animator>();
    anim.applyRootMotion = true;
    anim.defaultState = kIdle;
    anim.AddState(kIdle, IdleClip(figure.limbs));
    AnimationClip front = FlipClip(kFlipForward, 360.f, figure.limbs);
    AnimationClip back = FlipClip(kFlipBackwards, -360.f, figure.limbs);

    // The flip's end hooks, and the trick camera: a side view of the flip, drawn over the main camera while
    // on (untagged, so the steering keeps using the main camera).
    DisableCam& hooks = rider.AddComponent<DisableCam>();
    hooks.tricksMan = &tricks;
    GameObject& trickCam = s.CreateObject("TrickCam", &rider);
    const Vector3 trickAt{11.f, 3.f, 5.f};
    trickCam.transform().SetLocalPosition(trickAt);
    trickCam.transform().SetLocalRotation(LookRotation(Vector3{0.f, 0.3f, 2.f} - trickAt));
    Camera& trickLens = trickCam.AddComponent<Camera>();
    trickLens.fieldOfView = 50.f;
    trickLens.depth = 1.f;
    trickLens.farClipPlane = 600.f;
    trickLens.clearColor = Color{0.62f, 0.78f, 0.93f, 1.f};
    trickCam.SetActive(false);

    // The flow state lives on its own object; the bar is added with the HUD's overlays.
    GameObject& flowObj = s.CreateObject("FlowState");
    FlowStateScript& flow = flowObj.AddComponent<FlowStateScript>();
    flow.rb = &body;
    flow.jumpPower = 42000.f;  // about 12 units/s upwards for the rider's 70 mass
    flow.powerRequired = 200.f;
    flow.anim = &anim;
    Outline& glow = rig.AddComponent<Outline>();
    glow.color = Color{1.f, 0.82f, 0.2f, 1.f};
    glow.width = 3.f;
    flow.outline = &glow;

    Ref<DisableCam> hooksRef(&hooks);
    Ref<TricksManager> tricksRef(&tricks);
    Ref<FlowStateScript> flowRef(&flow);
    for (AnimationClip* clip : {&front, &back}) {
        EventList& end = clip->AddEvent(kFlipSeconds);
        end.AddListener(Bind(hooksRef, &DisableCam::DisTrickCam));
        end.AddListener(Bind(tricksRef, &TricksManager::DisableCam));
        end.AddListener([flowRef] {
            if (flowRef) flowRef->FillBar(40.f);
        });
    }
    anim.AddState(kFlipForward, std::move(front), kIdle);
    anim.AddState(kFlipBackwards, std::move(back), kIdle);

    tricks.mov = &mov;
    tricks.anim = &anim;
    tricks.trickCam = &trickCam;
    tricks.useTrickCam = true;

    // The ragdoll: the figure's limbs, thrown up and forward (the rider's axes) at a death.
    RagdollManager& ragdoll = rider.AddComponent<RagdollManager>();
    for (GameObject* limb : figure.limbs) {
        ragdoll.colliders.emplace_back(limb->GetComponent<BoxCollider>());
        ragdoll.rigidbodies.emplace_back(limb->GetComponent<Rigidbody>());
    }
    ragdoll.anim = &anim;
    ragdoll.jumpForce = 40000.f;  // per limb of mass 100: 8 units/s up, 16 forward

    defeat.mov = &mov;
    defeat.anim = &anim;
    defeat.diff = 6.f;
    defeat.groundOffset = 1.05f;
    defeat.minDist = 45.f;
    defeat.tricksManager = &tricks;
    defeat.isTutorial = parts.tutorial;

    parts.rider = &rider;
    parts.movement = &mov;
    parts.launch = &launch;
    parts.tricks = &tricks;
    parts.defeat = &defeat;
    parts.body = &body;
    parts.riderAnim = &anim;
    parts.ragdoll = &ragdoll;
    parts.disableCam = &hooks;
    parts.flow = &flow;
}

}  // namespace pl::scenes::run
