#pragma once
// A small scene for the renderer's tests: a sky-blue camera clear colour, a white slope descending along +z,
// an orange box "rider" standing on it, a sun from the upper left behind the camera and, when asked, rows of
// low-poly decor meshes (boxes, cones, spheres: a few shared meshes, as a track's decor is) beside the slope.
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace pl::render_test {

struct DemoScene {
    int decor = 0;  // decor meshes beside the slope
    Color sky{0.55f, 0.75f, 0.95f, 1.f};
    Color snow{0.95f, 0.97f, 1.f, 1.f};
    Color rider{1.f, 0.45f, 0.1f, 1.f};
    Vector3 riderPosition{0.f, 0.9f, 4.f};  // on the slope, in the slope's space
    Vector3 riderSize{1.f, 1.8f, 0.6f};
    Vector3 sunDirection{0.45f, -0.8f, 0.4f};
};

struct DemoObjects {
    GameObject* camera = nullptr;
    GameObject* slope = nullptr;
    GameObject* rider = nullptr;
    Light* sun = nullptr;
};

inline GameObject& AddMesh(Scene& s, const std::string& name, const MeshPtr& mesh, const Vector3& at,
                           GameObject* parent = nullptr) {
    GameObject& go = s.CreateObject(name, parent);
    go.transform().SetLocalPosition(at);
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    go.AddComponent<MeshRenderer>();
    return go;
}

inline DemoObjects BuildDemoScene(Scene& s, const DemoScene& d) {
    DemoObjects out;
    GameObject& cam = s.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0.f, 6.f, -10.f});
    cam.transform().SetRotation(LookRotation(Vector3{0.f, 0.f, 8.f} - Vector3{0.f, 6.f, -10.f}));
    Camera& c = cam.AddComponent<Camera>();
    c.clearColor = d.sky;
    c.farClipPlane = 400.f;
    out.camera = &cam;

    GameObject& sunObj = s.CreateObject("Sun");
    sunObj.transform().SetRotation(LookRotation(glm::normalize(d.sunDirection)));
    Light& sun = sunObj.AddComponent<Light>();
    sun.color = Color{1.f, 0.97f, 0.9f, 1.f};
    out.sun = &sun;
    RenderSettings::sun = Ref<Light>(&sun);
    RenderSettings::ambientLight = Color{0.45f, 0.5f, 0.6f, 1.f};

    // Tipped forward by 8 degrees about x: it falls away along +z.
    GameObject& slope = AddMesh(s, "Slope", MeshBuilder::Plane(30.f, 120.f, 6, 24, d.snow), {0.f, 0.f, 0.f});
    slope.transform().SetRotation(AngleAxis(8.f, Vec3::right));
    out.slope = &slope;
    out.rider = &AddMesh(s, "Rider", MeshBuilder::Box(d.riderSize, d.rider), d.riderPosition, &slope);

    const MeshPtr shapes[] = {MeshBuilder::Cone(1.2f, 3.5f, 7, Color{0.2f, 0.5f, 0.3f, 1.f}),
                              MeshBuilder::Box({1.5f, 1.5f, 1.5f}, Color{0.5f, 0.45f, 0.4f, 1.f}),
                              MeshBuilder::Sphere(0.9f, 4, 8, Color{0.8f, 0.85f, 0.9f, 1.f})};
    for (int i = 0; i < d.decor; ++i) {
        const float side = i % 2 == 0 ? -1.f : 1.f;
        const float row = static_cast<float>(i / 2);
        const float x = side * (9.f + std::fmod(row * 3.7f, 5.f));
        const float z = -20.f + std::fmod(row * 2.3f, 80.f);
        AddMesh(s, "Decor", shapes[i % 3], {x, 1.f, z}, &slope);
    }
    return out;
}

}  // namespace pl::render_test
