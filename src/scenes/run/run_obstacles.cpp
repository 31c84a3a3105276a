// The track spawner's pools: obstacles (rocks, pines, fences, snowmen, and arches and limbo bars that the
// rider slides under) and ramps, built once, parked far off the track and moved into place by the layouts;
// and the shadow each placed obstacle gets.
//
// Frames: an obstacle's origin is placed 1 unit below its spawn point (which lies on the slope's surface),
// upright, turned about y; so its local y = 1 is the snow line and its meshes start at local y = 0. A ramp keeps
// the slope's pitch it is built with; its origin is the middle of its bottom face and sits on the surface
// (kRampOffset below the spawn point, which buries the front lip).
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "daycycle/disable_when_not_visible.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "run/platform_manager.h"
#include "run/tags.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {
namespace {

const Color kRock{0.47f, 0.51f, 0.58f, 1.f};
const Color kSnowCap{0.96f, 0.98f, 1.f, 1.f};
const Color kBark{0.42f, 0.28f, 0.18f, 1.f};
const Color kPine{0.13f, 0.40f, 0.30f, 1.f};
const Color kPineDark{0.10f, 0.32f, 0.25f, 1.f};
const Color kWood{0.62f, 0.43f, 0.26f, 1.f};
const Color kCarrot{1.f, 0.50f, 0.10f, 1.f};
const Color kCoal{0.12f, 0.12f, 0.14f, 1.f};
const Color kScarf{0.85f, 0.15f, 0.20f, 1.f};
const Color kGateRed{0.90f, 0.18f, 0.16f, 1.f};
const Color kGateWhite{0.97f, 0.97f, 0.99f, 1.f};
const Color kBanner{0.10f, 0.45f, 0.85f, 1.f};
const Color kRampSnow{0.90f, 0.94f, 1.f, 1.f};
const Color kRampEdge{1.f, 0.62f, 0.12f, 1.f};
const Color kShadow{0.08f, 0.10f, 0.18f, 1.f};
// The shadow's see-through: the renderer blends by its renderer's colour.
constexpr float kShadowAlpha = 0.38f;

// Pool entries wait here, far to the side of the track (x beyond anything a coin, a ray or the camera
// looks at), one column per pool.
constexpr float kParkX = 6000.f;
constexpr float kParkSpacing = 30.f;
// Ramps sink this far below their spawn point (world y), so that no lip sticks out in front of them.
constexpr float kRampOffset = -0.05f;
// A shadow lies this far above its spawn point (world y).
constexpr float kShadowOffset = 0.06f;
// Entries per pool: floor(max(L - 12, (L - 4) / 2)) + 1 for the 30 spawn points of every layout.
constexpr int kPoolSize = 19;

Matrix4 At(const Vector3& pos, const Vector3& eulerDegrees = Vector3(0.f), const Vector3& scale = Vector3(1.f)) {
    return glm::translate(Matrix4(1.f), pos) * glm::mat4_cast(Euler(eulerDegrees)) * glm::scale(Matrix4(1.f), scale);
}

enum class Kind { Rock, Pine, Fence, Snowman, Arch, Bar, Ramp };

// What each pool holds, by index: a layout takes entries from index 0 on, so the first eight (the size at the
// start of a run) already mix every kind. The two pools differ in order.
constexpr Kind kPool1[kPoolSize] = {Kind::Rock, Kind::Ramp, Kind::Pine,    Kind::Snowman, Kind::Arch,
                                    Kind::Rock, Kind::Pine, Kind::Fence,   Kind::Ramp,    Kind::Bar,
                                    Kind::Rock, Kind::Pine, Kind::Snowman, Kind::Ramp,    Kind::Fence,
                                    Kind::Arch, Kind::Rock, Kind::Pine,    Kind::Ramp};
constexpr Kind kPool2[kPoolSize] = {Kind::Pine,    Kind::Rock, Kind::Ramp,  Kind::Fence, Kind::Bar,
                                    Kind::Snowman, Kind::Pine, Kind::Rock,  Kind::Arch,  Kind::Ramp,
                                    Kind::Pine,    Kind::Rock, Kind::Fence, Kind::Ramp,  Kind::Snowman,
                                    Kind::Bar,     Kind::Pine, Kind::Rock,  Kind::Ramp};

const MeshPtr& RockMesh() {
    static const MeshPtr m = MergeMeshes({
        {MeshBuilder::Sphere(1.6f, 3, 7, kRock), At({0.f, 1.1f, 0.f}, {0.f, 20.f, 0.f}, {1.15f, 0.85f, 1.f})},
        {MeshBuilder::Sphere(1.0f, 3, 6, kRock), At({1.2f, 0.7f, 0.5f}, {0.f, 50.f, 0.f}, {1.f, 0.8f, 1.1f})},
        {MeshBuilder::Sphere(1.25f, 2, 7, kSnowCap), At({-0.1f, 1.85f, 0.f}, {0.f, 10.f, 0.f}, {1.1f, 0.45f, 0.95f})},
    });
    return m;
}

const MeshPtr& PineMesh() {
    static const MeshPtr m = MergeMeshes({
        {MeshBuilder::Cylinder(0.32f, 2.4f, 6, kBark), At({0.f, 1.2f, 0.f})},
        {MeshBuilder::Cone(2.1f, 2.8f, 8, kPineDark), At({0.f, 3.0f, 0.f})},
        {MeshBuilder::Cone(1.65f, 2.4f, 8, kPine), At({0.f, 4.3f, 0.f}, {0.f, 22.f, 0.f})},
        {MeshBuilder::Cone(1.1f, 2.0f, 7, kPine), At({0.f, 5.5f, 0.f})},
        {MeshBuilder::Cone(0.7f, 0.6f, 7, kSnowCap), At({0.f, 6.25f, 0.f})},
    });
    return m;
}

const MeshPtr& FenceMesh() {
    static const MeshPtr m = [] {
        std::vector<std::pair<MeshPtr, Matrix4>> parts;
        for (const float x : {-2.7f, 0.f, 2.7f})
            parts.push_back({MeshBuilder::Box({0.3f, 2.9f, 0.3f}, kWood), At({x, 1.45f, 0.f})});
        for (const float y : {1.6f, 2.4f})
            parts.push_back({MeshBuilder::Box({5.9f, 0.28f, 0.14f}, kWood), At({0.f, y, 0.f})});
        parts.push_back({MeshBuilder::Box({6.1f, 0.18f, 0.32f}, kSnowCap), At({0.f, 2.62f, 0.f})});
        return MergeMeshes(parts);
    }();
    return m;
}

const MeshPtr& SnowmanMesh() {
    static const MeshPtr m = MergeMeshes({
        {MeshBuilder::Sphere(1.15f, 4, 9, kSnowCap), At({0.f, 1.4f, 0.f})},
        {MeshBuilder::Sphere(0.82f, 4, 9, kSnowCap), At({0.f, 2.85f, 0.f})},
        {MeshBuilder::Sphere(0.56f, 4, 8, kSnowCap), At({0.f, 3.85f, 0.f})},
        {MeshBuilder::Cylinder(0.62f, 0.25f, 9, kScarf), At({0.f, 3.38f, 0.f})},
        {MeshBuilder::Cone(0.12f, 0.6f, 6, kCarrot), At({0.f, 3.85f, -0.75f}, {-90.f, 0.f, 0.f})},
        {MeshBuilder::Cylinder(0.42f, 0.06f, 9, kCoal), At({0.f, 4.3f, 0.f})},
        {MeshBuilder::Cylinder(0.3f, 0.45f, 9, kCoal), At({0.f, 4.55f, 0.f})},
        {MeshBuilder::Sphere(0.07f, 2, 4, kCoal), At({-0.2f, 4.0f, -0.5f})},
        {MeshBuilder::Sphere(0.07f, 2, 4, kCoal), At({0.2f, 4.0f, -0.5f})},
    });
    return m;
}

// A slalom-style gate: red and white posts 7.2 apart and a blue banner whose underside is 3.4 above the snow.
const MeshPtr& ArchMesh() {
    static const MeshPtr m = [] {
        std::vector<std::pair<MeshPtr, Matrix4>> parts;
        for (const float x : {-3.6f, 3.6f})
            for (int k = 0; k < 5; ++k)
                parts.push_back({MeshBuilder::Box({0.6f, 1.1f, 0.6f}, k % 2 ? kGateWhite : kGateRed),
                                 At({x, 0.55f + 1.1f * k, 0.f})});
        parts.push_back({MeshBuilder::Box({7.8f, 1.0f, 0.3f}, kBanner), At({0.f, 4.9f, 0.f})});
        parts.push_back({MeshBuilder::Box({7.9f, 0.16f, 0.34f}, kGateWhite), At({0.f, 4.45f, 0.f})});
        return MergeMeshes(parts);
    }();
    return m;
}

// A limbo bar: a striped pole 6.4 long between two posts, its underside 2.9 above the snow.
const MeshPtr& BarMesh() {
    static const MeshPtr m = [] {
        std::vector<std::pair<MeshPtr, Matrix4>> parts;
        for (const float x : {-3.2f, 3.2f})
            parts.push_back({MeshBuilder::Cylinder(0.18f, 4.6f, 6, kWood), At({x, 2.3f, 0.f})});
        // The pole's stripes end to end: the caps where two meet lie inside the pole, only its two ends keep
        // theirs.
        for (int k = 0; k < 8; ++k) {
            const MeshPtr stripe = MergeMeshes({{MeshBuilder::Cylinder(0.2f, 0.8f, 8, k % 2 ? kGateWhite : kGateRed),
                                                 At({-2.8f + 0.8f * k, 4.1f, 0.f}, {0.f, 0.f, 90.f})}});
            parts.push_back(
                {WithoutFaces(stripe,
                              [k](const Vector3& n) { return (n.x > 0.99f && k < 7) || (n.x < -0.99f && k > 0); }),
                 Matrix4(1.f)});
        }
        return MergeMeshes(parts);
    }();
    return m;
}

// The ramp: a wedge kRampWidth wide and kRampLength long, rising kRampHeight towards +z (about 33 degrees over
// the slope), its bottom face's middle at the origin. Taken at the bare start speed it gives about 0.7 s in
// the air, at one launch swipe more about 0.8 s: room for a swipe and a whole flip.
constexpr float kRampWidth = 6.f;
constexpr float kRampLength = 7.2f;
constexpr float kRampHeight = 4.6f;

const MeshPtr& RampMesh() {
    static const MeshPtr m = MergeMeshes({
        {MeshBuilder::Wedge({kRampWidth, kRampHeight, kRampLength}, kRampSnow), At({0.f, kRampHeight * 0.5f, 0.f})},
        {MeshBuilder::Box({kRampWidth + 0.1f, 0.25f, 0.25f}, kRampEdge),
         At({0.f, kRampHeight - 0.1f, kRampLength * 0.5f - 0.1f})},
        {MeshBuilder::Box({0.15f, kRampHeight, 0.2f}, kRampEdge),
         At({-kRampWidth * 0.5f, kRampHeight * 0.5f, kRampLength * 0.5f - 0.1f})},
        {MeshBuilder::Box({0.15f, kRampHeight, 0.2f}, kRampEdge),
         At({kRampWidth * 0.5f, kRampHeight * 0.5f, kRampLength * 0.5f - 0.1f})},
    });
    return m;
}

// The shadow: a dark translucent disc. Its object is turned 96.869 degrees about x; the disc is modelled
// turned back by (96.869 - slope pitch) so that it lies flat on the slope.
const MeshPtr& ShadowMesh() {
    static const MeshPtr m =
        MergeMeshes({{MeshBuilder::Disc(2.1f, 14, kShadow),
                      At(Vector3(0.f), {kSlopePitch - PlatformManager::kShadowPitch, 0.f, 0.f}, {1.f, 1.f, 0.8f}) *
                          glm::translate(Matrix4(1.f), {0.f, 0.01f, 0.f})}});
    return m;
}

GameObject& Body(Scene& s, const std::string& name, const MeshPtr& mesh, const char* tag) {
    GameObject& go = s.CreateObject(name);
    go.tag = tag;
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    go.AddComponent<MeshRenderer>();
    // Switched off by the scene's visibility culling while out of view after a move.
    go.AddComponent<DisableWhenNotVisible>();
    return go;
}

void Box(GameObject& go, const Vector3& size, const Vector3& center) {
    BoxCollider& c = go.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetCenter(center);
}

void Ball(GameObject& go, float radius, const Vector3& center) {
    SphereCollider& c = go.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    c.SetCenter(center);
}

// One pool entry, at its parking place. Colliders sit on the root, which bears the tag, so that contacts and
// the coins' drop rays see the tag on the object they hit.
GameObject& Entry(Scene& s, Kind kind, const std::string& name, const Vector3& park, float size) {
    GameObject* go = nullptr;
    bool slideUnder = false;
    switch (kind) {
        case Kind::Rock:
            go = &Body(s, name, RockMesh(), tags::kObstacle);
            Ball(*go, 1.55f, {0.f, 1.1f, 0.f});
            break;
        case Kind::Pine:
            go = &Body(s, name, PineMesh(), tags::kObstacle);
            Box(*go, {0.8f, 6.f, 0.8f}, {0.f, 3.f, 0.f});
            Box(*go, {3.f, 1.6f, 3.f}, {0.f, 2.6f, 0.f});
            break;
        case Kind::Fence:
            go = &Body(s, name, FenceMesh(), tags::kObstacle);
            Box(*go, {5.9f, 2.0f, 0.4f}, {0.f, 1.8f, 0.f});
            break;
        case Kind::Snowman:
            go = &Body(s, name, SnowmanMesh(), tags::kObstacle);
            Ball(*go, 1.15f, {0.f, 1.4f, 0.f});
            Ball(*go, 0.82f, {0.f, 2.85f, 0.f});
            break;
        case Kind::Arch:
            go = &Body(s, name, ArchMesh(), tags::kObstacle);
            Box(*go, {0.6f, 5.5f, 0.6f}, {-3.6f, 2.75f, 0.f});
            Box(*go, {0.6f, 5.5f, 0.6f}, {3.6f, 2.75f, 0.f});
            Box(*go, {7.8f, 1.0f, 0.4f}, {0.f, 4.9f, 0.f});
            slideUnder = true;
            break;
        case Kind::Bar:
            go = &Body(s, name, BarMesh(), tags::kObstacle);
            Box(*go, {0.4f, 4.6f, 0.4f}, {-3.2f, 2.3f, 0.f});
            Box(*go, {0.4f, 4.6f, 0.4f}, {3.2f, 2.3f, 0.f});
            Box(*go, {6.4f, 0.4f, 0.4f}, {0.f, 4.1f, 0.f});
            slideUnder = true;
            break;
        case Kind::Ramp: {
            // The riding surface is one box face (a triangle mesh would split it along a diagonal edge that can
            // throw a rider sideways), tilted up to the wedge's incline and reaching 2 units below the front lip,
            // so the rider meets a single plane and never an edge.
            go = &Body(s, name, RampMesh(), tags::kRamp);
            const float angle = std::atan2(kRampHeight, kRampLength);
            const float run = std::hypot(kRampHeight, kRampLength) + 2.f;
            const Vector3 along{0.f, std::sin(angle), std::cos(angle)};
            const Vector3 normal{0.f, std::cos(angle), -std::sin(angle)};
            GameObject& surface = s.CreateObject(name + "Surface", go);
            surface.tag = tags::kRamp;
            surface.transform().SetLocalPosition(Vector3(0.f, kRampHeight * 0.5f, 0.f) - along * 1.f - normal * 0.5f);
            surface.transform().SetLocalRotation(Euler(-angle * kRad2Deg, 0.f, 0.f));
            surface.AddComponent<BoxCollider>().SetSize({kRampWidth, 1.f, run});
            break;
        }
    }
    if (kind == Kind::Ramp) {
        go->transform().SetPositionAndRotation(park, Euler(kSlopePitch, 0.f, 0.f));
    } else {
        go->transform().SetPosition(park);
        // Gates and bars keep their size: the room beneath them is made for the rider.
        if (!slideUnder) go->transform().SetLocalScale(Vector3(size));
        DecorateObstacle(s, *go, slideUnder);
    }
    return *go;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Rock:
            return "Rock";
        case Kind::Pine:
            return "Pine";
        case Kind::Fence:
            return "Fence";
        case Kind::Snowman:
            return "Snowman";
        case Kind::Arch:
            return "Arch";
        case Kind::Bar:
            return "Bar";
        case Kind::Ramp:
            return "Ramp";
    }
    return "Entry";
}

}  // namespace

MeshPtr MergeMeshes(const std::vector<std::pair<MeshPtr, Matrix4>>& pieces) {
    auto merged = std::make_shared<Mesh>("Model");
    for (const auto& [mesh, placement] : pieces)
        if (mesh) MeshBuilder::Append(*merged, *mesh, placement);
    return merged;
}

MeshPtr WithoutFaces(const MeshPtr& mesh, const std::function<bool(const Vector3& normal)>& drop) {
    std::vector<Vector3> v, n;
    std::vector<Color> c;
    std::vector<std::uint32_t> t;
    const auto& tri = mesh->triangles();
    const bool colors = mesh->colors().size() == mesh->vertexCount();
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (drop(mesh->normals()[tri[i]])) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t j = tri[i + k];
            t.push_back(static_cast<std::uint32_t>(v.size()));
            v.push_back(mesh->vertices()[j]);
            n.push_back(mesh->normals()[j]);
            c.push_back(colors ? mesh->colors()[j] : Color::white());
        }
    }
    auto out = std::make_shared<Mesh>(mesh->name);
    out->SetVertices(std::move(v));
    out->SetNormals(std::move(n));
    out->SetColors(std::move(c));
    out->SetTriangles(std::move(t));
    return out;
}

Template ShadowTemplate() {
    return Template{"Shadow", [](Scene& s) -> GameObject& {
                        GameObject& go = Body(s, "Shadow", ShadowMesh(), tags::kDecal);
                        MeshRenderer& r = *go.GetComponent<MeshRenderer>();
                        r.color = Color{1.f, 1.f, 1.f, kShadowAlpha};
                        r.castShadows = false;
                        r.receiveShadows = false;
                        return go;
                    }};
}

void BuildPools(Scene& s, RunParts& parts) {
    PlatformManager& pm = *parts.track;
    pm.objOffset = kRampOffset;
    pm.shadowOffset = kShadowOffset;
    pm.shadow = ShadowTemplate();
    for (int p = 0; p < 2; ++p) {
        const Kind* order = p == 0 ? kPool1 : kPool2;
        std::vector<Ref<GameObject>>& pool = p == 0 ? pm.pool1 : pm.pool2;
        for (int i = 0; i < kPoolSize; ++i) {
            // Obstacles vary a little in size, by entry (ramps, gates and bars keep theirs).
            const float size = 0.9f + 0.05f * static_cast<float>((i * 7 + p * 3) % 5);
            const Vector3 park{kParkX + kParkSpacing * static_cast<float>(i), 0.f,
                               -3000.f - 200.f * static_cast<float>(p)};
            const std::string name =
                std::string("Pool") + std::to_string(p + 1) + KindName(order[i]) + std::to_string(i);
            pool.emplace_back(&Entry(s, order[i], name, park, size));
        }
    }
}

}  // namespace pl::scenes::run
