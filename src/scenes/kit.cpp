/*
 * Each builder creates one or more objects in the given scene, fills in their components and
 * returns a reference, so the caller can set whatever the parameters don't cover. The UI builders
 * are layered: UiObject places the rect, Panel and Label add an image or text to it, and
 * TextButton combines those two. Nothing is stored here between calls, and names aren't checked
 * for duplicates.
 */
#include "scenes/kit.h"

#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"

namespace pl::scenes::kit {

GameObject& MeshObject(Scene& s, const std::string& name, const MeshPtr& mesh, const Vector3& localPos,
                       GameObject* parent, const Color& tint) {
    GameObject& go = s.CreateObject(name, parent);
    go.transform().SetLocalPosition(localPos);
    go.AddComponent<MeshFilter>().sharedMesh = mesh;
    go.AddComponent<MeshRenderer>().color = tint;
    return go;
}

GameObject& SolidBox(Scene& s, const std::string& name, const Vector3& size, const Color& color,
                     const Vector3& localPos, GameObject* parent, const std::string& tag) {
    // The mesh and the collider take the same size, so what is drawn and what is hit agree; change
    // both together.
    GameObject& go = MeshObject(s, name, MeshBuilder::Box(size, color), localPos, parent);
    go.tag = tag;
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

GameObject& Canvas(Scene& s, const std::string& name, int sortingOrder) {
    GameObject& go = s.CreateObject(name);
    // The pl:: is needed because inside this namespace plain Canvas names the function, not the
    // component.
    pl::Canvas& c = go.AddComponent<pl::Canvas>();
    c.sortingOrder = sortingOrder;
    return go;
}

GameObject& UiObject(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
                     const Vector2& offset) {
    GameObject& go = s.CreateObject(name, &parent);
    go.AddComponent<RectTransform>().Place(anchor, size, offset);
    return go;
}

Image& Panel(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
             const Color& color, const Vector2& offset) {
    Image& img = UiObject(s, name, parent, anchor, size, offset).AddComponent<Image>();
    img.color = color;
    return img;
}

Text& Label(Scene& s, const std::string& name, GameObject& parent, const LabelParams& label) {
    // Alignment, bold and raycastTarget keep the component's defaults; callers set them on the
    // returned text.
    Text& t = UiObject(s, name, parent, label.anchor, label.size, label.offset).AddComponent<Text>();
    t.text = label.text;
    t.fontSize = label.fontSize;
    t.color = label.color;
    return t;
}

Slider& Bar(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
            const Color& back, const Color& fill, const Vector2& offset) {
    GameObject& root = UiObject(s, name, parent, anchor, size, offset);
    root.AddComponent<Image>().color = back;
    GameObject& fillObj = s.CreateObject(name + "Fill", &root);
    RectTransform& fr = fillObj.AddComponent<RectTransform>();
    // Both anchors at x = 0 with a zero sizeDelta give the fill no width but the bar's full
    // height, until the slider lays it out.
    fr.anchorMin = {0.f, 0.f};
    fr.anchorMax = {0.f, 1.f};
    fr.pivot = {0.f, 0.5f};
    fr.sizeDelta = {0.f, 0.f};
    Image& fi = fillObj.AddComponent<Image>();
    fi.color = fill;
    fi.raycastTarget = false;
    Slider& slider = root.AddComponent<Slider>();
    slider.fillRect = &fr;
    // The bar only displays a value, so the player can't drag it.
    slider.interactable = false;
    return slider;
}

Button& TextButton(Scene& s, const std::string& name, GameObject& parent, const Vector2& anchor, const Vector2& size,
                   const std::string& label, const Color& color, const Vector2& offset) {
    Image& back = Panel(s, name, parent, anchor, size, color, offset);
    // The text is half the button's height: a 60 pixel tall button gets size 30.
    Text& t = Label(s, name + "Label", back.gameObject(),
                    {.anchor = {0.5f, 0.5f}, .size = size, .text = label, .fontSize = size.y * 0.5f});
    // The label covers the whole panel, so it must let presses through to the panel, which carries
    // the Button.
    t.raycastTarget = false;
    return back.gameObject().AddComponent<Button>();
}

GameObject& MainCamera(Scene& s, const Vector3& position, const Vector3& eulerDegrees, const Color& sky) {
    GameObject& cam = s.CreateObject("Main Camera");
    // Every camera built here gets this tag, so a scene with a second one has to retag it, as the
    // lobby does with its hill view.
    cam.tag = "MainCamera";
    cam.transform().SetPositionAndRotation(position, Euler(eulerDegrees));
    Camera& c = cam.AddComponent<Camera>();
    c.clearColor = sky;
    c.farClipPlane = 600.f;
    return cam;
}

}  // namespace pl::scenes::kit
