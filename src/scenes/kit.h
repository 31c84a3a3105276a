#pragma once
// Small builders that scene data uses to place objects: meshes with colliders, and UI elements.
#include <string>

#include "platform/core/scene.h"
#include "platform/render/color.h"
#include "platform/render/mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace pl::scenes::kit {

// An object drawing `mesh` at a local position under `parent` (or the scene root).
GameObject& MeshObject(Scene& s, const std::string& name, const MeshPtr& mesh, const Vector3& localPos,
                       GameObject* parent = nullptr, const Color& tint = Color::white());
// A box mesh with a matching solid box collider.
GameObject& SolidBox(Scene& s, const std::string& name, const Vector3& size, const Color& color,
                     const Vector3& localPos, GameObject* parent = nullptr, const std::string& tag = "Untagged");

// UI: a screen-space canvas filling the screen (reference 1280x720).
GameObject& Canvas(Scene& s, const std::string& name, int sortingOrder = 0);
// A UI object with a rect placed at a point anchor (fractions of the parent), a size and an offset in
// reference pixels.
GameObject& UiObject(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
                     const Vector2& offset = {0.f, 0.f});
Image& Panel(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
             const Color& color, const Vector2& offset = {0.f, 0.f});
// What a label shows and where: its rect at a point anchor (fractions of the parent) with a size and an offset in
// reference pixels. Written with designated initialisers, in this order; leave out trailing fields only (GCC 12
// warns of a missing initialiser when an earlier field is skipped):
//     kit::Label(s, "Title", panel, {.anchor = {0.5f, 1.f}, .size = {600.f, 56.f}, .text = "Settings", .fontSize
//     = 40.f})
struct LabelParams {
    Vector2 anchor{0.5f, 0.5f};
    Vector2 size{0.f, 0.f};
    std::string text;
    float fontSize = 24.f;
    Color color = Color::white();
    Vector2 offset{0.f, 0.f};
};
Text& Label(Scene& s, const std::string& name, GameObject& parent, const LabelParams& label);
// A horizontal bar slider: a background image and a fill image laid out by the slider's value.
Slider& Bar(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
            const Color& back, const Color& fill, const Vector2& offset = {0.f, 0.f});

// A button: a coloured panel with a centred label; bind its onClick.
Button& TextButton(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
                   const std::string& label, const Color& color, const Vector2& offset = {0.f, 0.f});
// A camera object tagged "MainCamera" at a pose, clearing to `sky`.
GameObject& MainCamera(Scene& s, const Vector3& position, const Vector3& eulerDegrees, const Color& sky);

}  // namespace pl::scenes::kit
