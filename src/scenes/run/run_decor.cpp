// Decor of the track pieces and the obstacles: perches along the banks that get fresh birds each time their
// piece is laid on the track, lamp pylons with a spinning wind gauge and a blob shadow, a bent snow cornice
// beyond one bank, the start banner (a distance sign that stays at the start), and the underslide triggers
// under the obstacles that the rider can slide beneath. Nothing here stands in the ride lane (the rider
// reaches x -11.5..13).
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "daycycle/disable_when_not_visible.h"
#include "daycycle/optimize_mesh.h"
#include "daycycle/pose_match.h"
#include "daycycle/rotate_shadow.h"
#include "daycycle/self_rotation.h"
#include "daycycle/weight_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "run/bird_behaviour.h"
#include "run/curve_deformer.h"
#include "run/distance_display.h"
#include "run/flow_state_script.h"
#include "run/pod_behaviour.h"
#include "run/trigger_zone_script.h"
#include "run/under_slide.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kPost{0.36f, 0.26f, 0.18f, 1.f};
const Color kFeather{0.22f, 0.24f, 0.30f, 1.f};
const Color kBelly{0.86f, 0.36f, 0.22f, 1.f};
const Color kBeak{0.98f, 0.72f, 0.18f, 1.f};
const Color kGlow{1.f, 0.93f, 0.55f, 1.f};
const Color kSteel{0.52f, 0.56f, 0.62f, 1.f};
const Color kLamp{1.f, 0.92f, 0.70f, 1.f};
const Color kDrift{0.90f, 0.94f, 1.f, 1.f};
const Color kBanner{0.10f, 0.30f, 0.62f, 1.f};
const Color kBannerPole{0.92f, 0.92f, 0.95f, 1.f};
const Color kPylonShadow{0.08f, 0.10f, 0.18f, 1.f};

// Local geometry of a piece: the banks' tops (y = 3) between |x| 17 and 23.
constexpr float kBankX = kTrackWidth * 0.5f + 3.f;
constexpr float kBankTop = 3.f;

// Pieces are tilted by the slope; this local turn makes a child stand upright in the world.
Quaternion Upright() { return Euler(-kSlopePitch, 0.f, 0.f); }

Matrix4 At(const Vector3& pos, const Vector3& eulerDegrees = Vector3(0.f)) {
    return glm::translate(Matrix4(1.f), pos) * glm::mat4_cast(Euler(eulerDegrees));
}

// --- birds -------------------------------------------------------------------------------------------------
constexpr float kBirdOffset = 28.f;  // takes off when the rider is this far behind it (world z)
constexpr float kFlapPeriod = 0.16f;
constexpr float kBirdScale = 1.8f;

// The body: `rings` and `sides` of the body sphere; the belly and the head have one ring and one side fewer.
MeshPtr BirdBody(const char* name, int rings, int sides) {
    auto mesh = std::make_shared<Mesh>(name);
    MeshBuilder::Append(*mesh, *MeshBuilder::Sphere(0.32f, rings, sides, kFeather), At({0.f, 0.f, 0.f}));
    MeshBuilder::Append(*mesh, *MeshBuilder::Sphere(0.2f, rings - 1, sides - 1, kBelly), At({0.f, -0.08f, 0.2f}));
    MeshBuilder::Append(*mesh, *MeshBuilder::Sphere(0.19f, rings, sides - 1, kFeather), At({0.f, 0.28f, 0.26f}));
    MeshBuilder::Append(*mesh, *MeshBuilder::Cone(0.07f, 0.2f, sides - 2, kBeak),
                        At({0.f, 0.26f, 0.48f}, {90.f, 0.f, 0.f}));
    MeshBuilder::Append(*mesh, *MeshBuilder::Box({0.18f, 0.06f, 0.3f}, kFeather),
                        At({0.f, 0.05f, -0.4f}, {-15.f, 0.f, 0.f}));
    return mesh;
}

MeshPtr BirdBodyMesh() {
    static const MeshPtr m = BirdBody("Bird", 4, 7);
    return m;
}

// Beyond kFarBirdDistance a bird is a few pixels long.
constexpr float kFarBirdDistance = 100.f;

MeshPtr FarBirdBodyMesh() {
    static const MeshPtr m = BirdBody("BirdFar", 3, 5);
    return m;
}

// The flight: wings flapping for the whole tween, then the bird is gone.
AnimationClip FlightClip(const Ref<BirdBehaviour>& bird) {
    AnimationClip clip("BirdFly", BirdBehaviour::kFlightSeconds, false);
    std::vector<Keyframe> left, right;
    for (int i = 0; static_cast<float>(i) * kFlapPeriod * 0.5f <= BirdBehaviour::kFlightSeconds; ++i) {
        const float t = static_cast<float>(i) * kFlapPeriod * 0.5f;
        const float a = i % 2 ? -35.f : 50.f;
        left.push_back({t, a});
        right.push_back({t, -a});
    }
    clip.AddCurve("WingL", AnimProperty::LocalEulerZ, left, Interpolation::Smooth);
    clip.AddCurve("WingR", AnimProperty::LocalEulerZ, right, Interpolation::Smooth);
    clip.AddEvent(BirdBehaviour::kFlightSeconds, Bind(bird, &BirdBehaviour::Disappear));
    return clip;
}

// The bird template: the body (its renderer is the day look), two wings that flap in flight, the glow (night
// look) and the trail. The wings' feathers are culled out of view while they move; the body is not, since its
// renderer is the bird's own day/night switch.
Template BirdTemplate() {
    return Template{"Bird", [](Scene& s) -> GameObject& {
                        GameObject& bird = s.CreateObject("Bird");
                        bird.AddComponent<MeshFilter>().sharedMesh = BirdBodyMesh();
                        MeshRenderer& body = bird.AddComponent<MeshRenderer>();
                        body.farMesh = FarBirdBodyMesh();
                        body.farDistance = kFarBirdDistance;
                        bird.transform().SetLocalScale(Vector3(kBirdScale));
                        for (const float wing : {-1.f, 1.f}) {
                            GameObject& w = s.CreateObject(wing < 0 ? "WingL" : "WingR", &bird);
                            w.transform().SetLocalPosition({wing * 0.22f, 0.08f, -0.02f});
                            GameObject& feathers =
                                kit::MeshObject(s, w.name + "Feathers", MeshBuilder::Box({0.5f, 0.05f, 0.3f}, kFeather),
                                                {wing * 0.25f, 0.f, 0.f}, &w);
                            feathers.AddComponent<DisableWhenNotVisible>();
                        }
                        GameObject& glow = kit::MeshObject(s, "BirdGlow", MeshBuilder::Sphere(0.45f, 3, 8, kGlow),
                                                           Vector3(0.f), &bird);
                        glow.GetComponent<MeshRenderer>()->castShadows = false;
                        glow.SetActive(false);
                        GameObject& trail = s.CreateObject("BirdTrail", &bird);
                        trail.transform().SetLocalPosition({0.f, 0.f, -0.4f});
                        ParticleEffect& fx = trail.AddComponent<ParticleEffect>();
                        fx.emissionRate = 14.f;
                        fx.startLifetime = 0.6f;
                        fx.startSpeed = 0.2f;
                        fx.startSize = 0.12f;
                        fx.maxParticles = 16;
                        fx.startColor = Color{1.f, 1.f, 1.f, 0.7f};

                        BirdBehaviour& b = bird.AddComponent<BirdBehaviour>();
                        b.offset = kBirdOffset;
                        b.rend = &body;
                        b.light = &glow;
                        b.trail = &trail;
                        Animator& anim = bird.AddComponent<Animator>();
                        anim.AddState("Fly", FlightClip(Ref<BirdBehaviour>(&b)));
                        b.anim = &anim;
                        return bird;
                    }};
}

// A piece's perches. Every time the piece comes to rest at a new place on the track (and when it starts on the
// track), each perch whose bird has flown or gone gets a new bird from the template (a flown one still in the
// air is removed); the bird's own draw then keeps one in three. A piece parked off the track carries no birds.
// Runs late in the frame, after the track spawner has moved and shown the piece.
class BirdPerches : public Component {
public:
    struct Perch {
        TransformRef seat;    // where a bird sits (its world pose is the bird's)
        TransformRef target;  // where it flies to
        Ref<BirdBehaviour> bird;
    };
    std::vector<Perch> perches;
    Template bird;

    void Start() override {
        lastPosition_ = transform().position();
        if (OnTrack()) Refill();
    }
    void LateUpdate() override {
        const Vector3 now = transform().position();
        if (pose::SamePosition(now, lastPosition_)) return;
        lastPosition_ = now;
        if (OnTrack()) Refill();
    }
    [[nodiscard]] unsigned passes() const override { return kLateUpdate; }

private:
    [[nodiscard]] bool OnTrack() const { return std::abs(transform().position().x) < kTrackWidth; }
    void Refill() {
        for (Perch& p : perches) {
            if (!p.seat) continue;
            if (p.bird && !p.bird->gameObject().isMarkedForDestroy() && !p.bird->isScared) continue;
            // A bird that took off here is behind the rider now; one still on its way would otherwise come
            // along, frozen mid-flight, when its piece was hidden and is shown again.
            if (p.bird && p.bird->isScared) Destroy(p.bird->gameObject());
            GameObject& go = Instantiate(bird, p.seat->position(), p.seat->rotation(), p.seat.gameObject());
            BirdBehaviour* b = go.GetComponent<BirdBehaviour>();
            if (b) b->target = p.target;
            p.bird = b;
        }
    }
    Vector3 lastPosition_{0.f};
};

// A post on the bank, the flight target (up and away from the track, ahead of the perch) and the seat.
BirdPerches::Perch Perch(Scene& s, GameObject& piece, const std::string& name, float side, float z) {
    const Vector3 perch{side * (kBankX - 1.f), kBankTop, z};
    GameObject& post = kit::MeshObject(s, name + "Post", MeshBuilder::Cylinder(0.12f, 1.6f, 5, kPost),
                                       perch + Vector3{0.f, 0.8f, 0.f}, &piece);
    post.transform().SetLocalRotation(Upright());
    GameObject& target = s.CreateObject(name + "Target", &piece);
    target.transform().SetLocalPosition(perch + Vector3{side * 30.f, 22.f, 45.f});
    GameObject& seat = s.CreateObject(name + "Seat", &piece);
    seat.transform().SetLocalPosition(perch + Vector3{0.f, 1.6f + 0.3f * kBirdScale, 0.f});
    // Facing its flight, outwards and ahead.
    seat.transform().SetLocalRotation(Upright() * Euler(0.f, side * 35.f, 0.f));
    return {TransformRef(seat), TransformRef(target), {}};
}

// --- pods (lamp pylons), modelled with their up along local z ---------------------------------------------
MeshPtr PylonMesh() {
    static const MeshPtr m = [] {
        auto mesh = std::make_shared<Mesh>("Pylon");
        // Along z: Euler(-90, 0, 0) turns the builders' y axis onto z.
        MeshBuilder::Append(*mesh, *MeshBuilder::Cylinder(0.16f, 6.f, 6, kSteel),
                            At({0.f, 0.f, 3.f}, {-90.f, 0.f, 0.f}));
        MeshBuilder::Append(*mesh, *MeshBuilder::Box({1.8f, 0.14f, 0.14f}, kSteel), At({0.8f, 0.f, 5.9f}));
        MeshBuilder::Append(*mesh, *MeshBuilder::Box({0.5f, 0.3f, 0.22f}, kLamp), At({1.6f, 0.f, 5.75f}));
        MeshBuilder::Append(*mesh, *MeshBuilder::Cylinder(0.45f, 0.3f, 8, kSteel),
                            At({0.f, 0.f, 0.15f}, {-90.f, 0.f, 0.f}));
        return mesh;
    }();
    return m;
}

// The wind gauge on a pylon's top: three cups on arms about a hub, spinning about the vertical; modelled with
// its up along y (its object stands in the pylon's frame turned back upright). The arms' ends lie inside the
// hub and the cups, so they have none. The far look, a dozen pixels across, has four-sided hub and cups.
MeshPtr Gauge(const char* name, int hubSides, int cupRings, int cupSides) {
    auto mesh = std::make_shared<Mesh>(name);
    MeshBuilder::Append(*mesh, *MeshBuilder::Cylinder(0.07f, 0.5f, hubSides, kSteel), At({0.f, 0.25f, 0.f}));
    const MeshPtr arm = WithoutFaces(MeshBuilder::Box({0.05f, 0.05f, 0.7f}, kSteel),
                                     [](const Vector3& n) { return std::abs(n.z) > 0.99f; });
    const MeshPtr cup = MeshBuilder::Sphere(0.13f, cupRings, cupSides, kLamp);
    for (int k = 0; k < 3; ++k) {
        const float a = 120.f * static_cast<float>(k);
        const Matrix4 turn = At(Vector3(0.f), {0.f, a, 0.f});
        MeshBuilder::Append(*mesh, *arm, turn * At({0.f, 0.5f, 0.35f}));
        MeshBuilder::Append(*mesh, *cup, turn * At({0.f, 0.5f, 0.72f}));
    }
    return mesh;
}

constexpr float kFarGaugeDistance = 100.f;

MeshPtr GaugeMesh() {
    static const MeshPtr m = Gauge("WindGauge", 5, 3, 6);
    return m;
}

MeshPtr FarGaugeMesh() {
    static const MeshPtr m = Gauge("WindGaugeFar", 4, 2, 4);
    return m;
}

// A dark disc round the pylon's foot, in the pylon's frame (its up along z).
MeshPtr PylonShadowMesh() {
    static const MeshPtr m = [] {
        auto mesh = std::make_shared<Mesh>("PylonShadow");
        MeshBuilder::Append(*mesh, *MeshBuilder::Disc(0.9f, 12, kPylonShadow),
                            At({0.f, 0.f, 0.01f}, {-90.f, 0.f, 0.f}));
        return mesh;
    }();
    return m;
}

void Pod(Scene& s, GameObject& piece, const std::string& name, float side, float z) {
    GameObject& pod = kit::MeshObject(s, name, PylonMesh(), {side * (kBankX + 1.5f), kBankTop - 0.2f, z}, &piece);
    pod.AddComponent<PodBehaviour>().podE = pod;
    pod.AddComponent<DisableWhenNotVisible>();
    pod.AddComponent<OptimizeMesh>();
    pod.AddComponent<WeightController>();
    GameObject& gauge = kit::MeshObject(s, name + "Gauge", GaugeMesh(), {0.f, 0.f, 6.05f}, &pod);
    MeshRenderer& gaugeLook = *gauge.GetComponent<MeshRenderer>();
    gaugeLook.farMesh = FarGaugeMesh();
    gaugeLook.farDistance = kFarGaugeDistance;
    gauge.transform().SetLocalRotation(Euler(-90.f, 0.f, 0.f));
    gauge.AddComponent<SelfRotation>().Speed = side * 150.f;
    gauge.AddComponent<DisableWhenNotVisible>();
    GameObject& shadow = kit::MeshObject(s, name + "Shadow", PylonShadowMesh(), {0.f, 0.f, 0.25f}, &pod);
    MeshRenderer& r = *shadow.GetComponent<MeshRenderer>();
    r.color = Color{1.f, 1.f, 1.f, 0.35f};  // see-through: the renderer blends by this alpha
    r.castShadows = false;
    r.receiveShadows = false;
    shadow.AddComponent<RotateShadow>();
}

// --- the bent cornice: a drift beyond the right bank that curls up and away from the track ------------------
// The bend goes across (x) only, so the drift is straight along its length: one cell along z is the same surface.
void Cornice(Scene& s, GameObject& piece, const std::string& name, float z) {
    const MeshPtr flat = MeshBuilder::Plane(12.f, 90.f, 12, 1, kDrift);
    GameObject& drift = kit::MeshObject(s, name, flat, {kBankX + 8.f, kBankTop - 0.3f, z}, &piece);
    drift.GetComponent<MeshRenderer>()->castShadows = false;
    drift.AddComponent<MeshCollider>().SetMesh(flat->vertices(), flat->triangles());
    drift.AddComponent<WeightController>();
    CurveDeformer& bend = drift.AddComponent<CurveDeformer>();
    bend.deformationAxis = CurveDeformer::Axis::X;
    bend.curveScale = 6.f;
}

// --- the start banner: a gantry over the track whose face is a distance sign -------------------------------
// High enough that the following camera passes beneath it.
constexpr float kBannerY = 12.5f;

GameObject& DistanceSign(Scene& s, const std::string& name, const Vector3& at) {
    GameObject& sign = s.CreateObject(name);
    sign.transform().SetPosition(at);
    // Everything that shows belongs to the sign's canvas object, so a sign that is not shown leaves nothing.
    GameObject& board = s.CreateObject(name + "Canvas", &sign);
    for (const float side : {-1.f, 1.f})
        kit::MeshObject(s, name + (side < 0 ? "PoleL" : "PoleR"), MeshBuilder::Cylinder(0.2f, 12.f, 6, kBannerPole),
                        {side * kBankX, 8.f, 0.f}, &board);
    kit::MeshObject(s, name + "Board", MeshBuilder::Box({2.f * kBankX, 2.2f, 0.2f}, kBanner), {0.f, kBannerY, 0.15f},
                    &board);
    GameObject& face = s.CreateObject(name + "Face", &board);
    face.transform().SetLocalPosition({0.f, kBannerY, -0.05f});
    face.transform().SetLocalScale(Vector3(0.02f));
    Canvas& canvas = face.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    face.AddComponent<RectTransform>().sizeDelta = {1600.f, 110.f};
    Text& label = kit::Label(
        s, name + "Text", face,
        {.anchor = {0.5f, 0.5f}, .size = {1600.f, 110.f}, .text = "", .fontSize = 96.f, .color = Color::white()});
    label.bold = true;

    DistanceDisplay& display = sign.AddComponent<DistanceDisplay>();
    display.distText = &label;
    display.canvas = &board;
    return sign;
}

// Flow for sliding beneath an obstacle; the flow state is looked up when it is earned (pool entries are built
// before it).
void FillFlow(float amount) {
    if (FlowStateScript* flow = FindObjectOfType<FlowStateScript>()) flow->FillBar(amount);
}

}  // namespace

void DecoratePiece(Scene& s, GameObject& piece, const RunParts&) {
    const std::string n = piece.name;
    BirdPerches& perches = piece.AddComponent<BirdPerches>();
    perches.bird = BirdTemplate();
    perches.perches = {Perch(s, piece, n + "BirdA", 1.f, 70.f), Perch(s, piece, n + "BirdB", -1.f, 135.f),
                       Perch(s, piece, n + "BirdC", 1.f, 205.f)};
    Pod(s, piece, n + "PodA", -1.f, 40.f);
    Pod(s, piece, n + "PodB", 1.f, 110.f);
    Pod(s, piece, n + "PodC", -1.f, 180.f);
    Cornice(s, piece, n + "Cornice", 150.f);
}

GameObject& BuildStartSign(Scene& s) {
    // On the slope's surface 90 units down the first piece (which starts at the origin), standing upright; the
    // sign reads its place once, when it starts, and stays there.
    return DistanceSign(s, "StartSign", Euler(kSlopePitch, 0.f, 0.f) * Vector3{0.f, 0.f, 90.f});
}

void DecorateObstacle(Scene& s, GameObject& obstacle, bool canSlideUnder) {
    if (!canSlideUnder) return;
    // Under the widest box of the obstacle (its crossbar), between its posts, down to the snow.
    Vector3 size{5.6f, 2.8f, 1.6f};
    Vector3 center{0.f, 2.4f, 0.f};
    const BoxCollider* bar = nullptr;
    for (const BoxCollider* box : obstacle.GetComponents<BoxCollider>())
        if (!bar || box->size().x > bar->size().x) bar = box;
    if (bar && bar->size().x > 2.f) {
        const float top = bar->center().y - bar->size().y * 0.5f;
        const float bottom = 0.8f;
        size = {bar->size().x - 1.2f, std::max(0.5f, top - bottom), 1.6f};
        center = {bar->center().x, bottom + size.y * 0.5f, bar->center().z};
    }
    GameObject& zone = s.CreateObject(obstacle.name + "UnderSlide", &obstacle);
    BoxCollider& trigger = zone.AddComponent<BoxCollider>();
    trigger.SetTrigger(true);
    trigger.SetSize(size);
    trigger.SetCenter(center);
    zone.AddComponent<UnderSlide>();
    zone.AddComponent<TriggerZoneScript>().OnEnter.AddListener([] { FillFlow(20.f); });
}

}  // namespace pl::scenes::run
