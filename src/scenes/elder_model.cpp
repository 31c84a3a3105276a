/*
 * Merges coloured primitives into three meshes, a standing body, a seated body and a staff, each
 * built on first use and then shared by all figures, so editing one changes them all. ElderFigure
 * picks the body for the pose, hangs it and the staff under a new root and gives that root the
 * idle clip. The clip's curves name their targets "Body" and "Staff", so those names must match
 * the children ElderFigure creates.
 */
#include "scenes/elder_model.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/clip_player.h"
#include "platform/render/mesh_builder.h"
#include "scenes/kit.h"

namespace pl::scenes {
namespace {

const Color kCloak{0.46f, 0.22f, 0.17f, 1.f};
const Color kCloakDark{0.36f, 0.17f, 0.13f, 1.f};
const Color kBelt{0.28f, 0.19f, 0.12f, 1.f};
const Color kSkin{0.93f, 0.76f, 0.63f, 1.f};
// Also colours the brows, moustache and hair, so they change together.
const Color kBeard{0.95f, 0.95f, 0.96f, 1.f};
const Color kHat{0.30f, 0.27f, 0.25f, 1.f};
const Color kBoot{0.20f, 0.14f, 0.10f, 1.f};
const Color kEye{0.12f, 0.12f, 0.15f, 1.f};
const Color kWood{0.47f, 0.31f, 0.17f, 1.f};
const Color kKnob{0.36f, 0.60f, 0.80f, 1.f};

// Scales first, then rotates, then moves, so a part is stretched along its own axes and turned
// about its own centre before it is placed.
Matrix4 At(const Vector3& pos, const Vector3& eulerDegrees = Vector3(0.f), const Vector3& scale = Vector3(1.f)) {
    return glm::translate(Matrix4(1.f), pos) * glm::mat4_cast(Euler(eulerDegrees)) * glm::scale(Matrix4(1.f), scale);
}

void Add(Mesh& m, const MeshPtr& part, const Matrix4& at) { MeshBuilder::Append(m, *part, at); }

// The head, beard and hat on shoulders at height `h`, facing +x.
void Head(Mesh& m, float h) {
    // The shoulders: radius 0.36 is flattened to about 0.2 in height and widened to 0.45 along z,
    // the side-to-side axis of a figure facing +x.
    Add(m, MeshBuilder::Sphere(0.36f, 3, 8, kCloakDark), At({0.f, h, 0.f}, Vector3(0.f), {1.f, 0.55f, 1.25f}));
    Add(m, MeshBuilder::Sphere(0.24f, 4, 8, kSkin), At({0.f, h + 0.36f, 0.f}));
    Add(m, MeshBuilder::Sphere(0.06f, 2, 5, kSkin), At({0.24f, h + 0.36f, 0.f}));
    for (const float z : {-0.09f, 0.09f}) {
        Add(m, MeshBuilder::Box({0.03f, 0.04f, 0.04f}, kEye), At({0.22f, h + 0.42f, z}));
        Add(m, MeshBuilder::Box({0.05f, 0.035f, 0.09f}, kBeard), At({0.22f, h + 0.47f, z}, {0.f, 0.f, 0.f}));
    }
    // The beard hangs to the chest; the moustache sits over it.
    Add(m, MeshBuilder::Cone(0.21f, 0.62f, 7, kBeard), At({0.15f, h + 0.06f, 0.f}, {0.f, 0.f, 180.f}));
    Add(m, MeshBuilder::Box({0.08f, 0.06f, 0.26f}, kBeard), At({0.23f, h + 0.3f, 0.f}));
    // The hair is slightly larger than the head but set back, so it reaches x = -0.275 behind,
    // past the skull's -0.24, and stops at 0.175 in front, leaving the face bare.
    Add(m, MeshBuilder::Sphere(0.25f, 3, 8, kBeard), At({-0.05f, h + 0.33f, 0.f}, Vector3(0.f), {0.9f, 0.7f, 1.05f}));
    Add(m, MeshBuilder::Cylinder(0.42f, 0.05f, 10, kHat), At({0.f, h + 0.55f, 0.f}));
    Add(m, MeshBuilder::Cone(0.26f, 0.5f, 8, kHat), At({-0.03f, h + 0.8f, 0.f}, {0.f, 0.f, 8.f}));
}

MeshPtr StandingBody() {
    static const MeshPtr m = [] {
        auto mesh = std::make_shared<Mesh>("Elder");
        for (const float z : {-0.17f, 0.17f})
            Add(*mesh, MeshBuilder::Box({0.34f, 0.14f, 0.2f}, kBoot), At({0.08f, 0.07f, z}));
        Add(*mesh, MeshBuilder::Cone(0.6f, 1.7f, 9, kCloak), At({0.f, 0.9f, 0.f}));
        Add(*mesh, MeshBuilder::Cylinder(0.36f, 0.08f, 9, kBelt), At({0.f, 1.0f, 0.f}));
        // Arms reaching forward to the staff and to the cloak's front.
        Add(*mesh, MeshBuilder::Box({0.5f, 0.17f, 0.17f}, kCloakDark), At({0.18f, 1.3f, -0.3f}, {0.f, 0.f, -20.f}));
        Add(*mesh, MeshBuilder::Box({0.45f, 0.17f, 0.17f}, kCloakDark), At({0.16f, 1.15f, 0.28f}, {0.f, 0.f, -45.f}));
        // The hand sits where the sloping arm ends, near (0.42, 1.21), and overlaps the standing
        // staff at x 0.45, z -0.4. Move the arm, hand and staff together.
        Add(*mesh, MeshBuilder::Sphere(0.08f, 2, 6, kSkin), At({0.42f, 1.2f, -0.36f}));
        Head(*mesh, 1.55f);
        return mesh;
    }();
    return m;
}

MeshPtr SeatedBody() {
    static const MeshPtr m = [] {
        auto mesh = std::make_shared<Mesh>("ElderSeated");
        for (const float z : {-0.15f, 0.15f}) {
            Add(*mesh, MeshBuilder::Box({0.34f, 0.14f, 0.2f}, kBoot), At({0.62f, 0.07f, z}));
            Add(*mesh, MeshBuilder::Box({0.2f, 0.46f, 0.2f}, kCloak), At({0.55f, 0.35f, z}));
            // The thighs' undersides lie at 0.6 - 0.11 = 0.49, just sunk into a seat 0.5 high.
            Add(*mesh, MeshBuilder::Box({0.6f, 0.22f, 0.24f}, kCloak), At({0.28f, 0.6f, z}));
        }
        Add(*mesh, MeshBuilder::Cone(0.5f, 1.1f, 9, kCloak), At({0.f, 1.05f, 0.f}));
        Add(*mesh, MeshBuilder::Cylinder(0.34f, 0.08f, 9, kBelt), At({0.f, 0.9f, 0.f}));
        // Hands resting on the knees.
        for (const float z : {-0.28f, 0.28f}) {
            Add(*mesh, MeshBuilder::Box({0.45f, 0.16f, 0.16f}, kCloakDark), At({0.2f, 0.95f, z}, {0.f, 0.f, -40.f}));
            Add(*mesh, MeshBuilder::Sphere(0.08f, 2, 6, kSkin), At({0.42f, 0.76f, z}));
        }
        Head(*mesh, 1.35f);
        return mesh;
    }();
    return m;
}

MeshPtr StaffMesh() {
    static const MeshPtr m = [] {
        auto mesh = std::make_shared<Mesh>("ElderStaff");
        // Centred at half its length, so the foot is at the mesh origin and the staff pivots on
        // the floor when it sways.
        Add(*mesh, MeshBuilder::Cylinder(0.045f, 2.3f, 6, kWood), At({0.f, 1.15f, 0.f}));
        Add(*mesh, MeshBuilder::Sphere(0.1f, 3, 6, kWood), At({0.f, 2.3f, 0.f}));
        Add(*mesh, MeshBuilder::Sphere(0.07f, 3, 6, kKnob), At({0.f, 2.42f, 0.f}));
        return mesh;
    }();
    return m;
}

AnimationClip IdleClip() {
    constexpr float kLength = 2.4f;
    AnimationClip clip("ElderIdle", kLength, true);
    // The body's origin is at floor level, so the breath stretches it upwards by 2.5% while the
    // boots stay down. Both curves end on their starting value, so the loop has no jump.
    clip.AddCurve("Body", AnimProperty::LocalScaleY, {{0.f, 1.f}, {kLength * 0.5f, 1.025f}, {kLength, 1.f}},
                  Interpolation::Smooth);
    clip.AddCurve("Staff", AnimProperty::LocalEulerX, {{0.f, -2.f}, {kLength * 0.5f, 3.f}, {kLength, -2.f}},
                  Interpolation::Smooth);
    return clip;
}

}  // namespace

GameObject& ElderFigure(Scene& s, const std::string& name, GameObject* parent, bool seated) {
    GameObject& root = s.CreateObject(name, parent);
    kit::MeshObject(s, "Body", seated ? SeatedBody() : StandingBody(), Vector3(0.f), &root);
    // A separate object, so the clip can tilt the staff without turning the body.
    GameObject& staff = kit::MeshObject(s, "Staff", StaffMesh(),
                                        seated ? Vector3{0.5f, 0.f, 0.55f} : Vector3{0.45f, 0.f, -0.4f}, &root);
    // Seated, the staff leans against the chair's arm on the figure's left.
    if (seated) staff.transform().SetLocalRotation(Euler(12.f, 0.f, 0.f));
    ClipPlayer& idle = root.AddComponent<ClipPlayer>();
    idle.AddClip(IdleClip());
    idle.playAutomatically = true;
    return root;
}

}  // namespace pl::scenes
