/*
 * Computes UI rects on demand by walking up the parents and laying each object out in the rect of
 * the one above. Nothing is cached, so a changed anchor, size or parent shows in the next query.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/ui/canvas.h"

namespace pl {

void RectTransform::Place(const Vector2& anchor, const Vector2& size, const Vector2& offset) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0.f, 0.f};
    // With the anchors at the corners and a centred pivot, an inset of 10 gives a delta of -20,
    // which takes 10 off each side.
    sizeDelta = {-2.f * inset, -2.f * inset};
}

Rect RectTransform::Layout(const Rect& parent, float s) const {
    const Vector2 pMin = parent.min(), pSize = parent.size();
    const Vector2 aMin = pMin + anchorMin * pSize, aMax = pMin + anchorMax * pSize;
    const Vector2 size = glm::max((aMax - aMin) + sizeDelta * s, Vector2{0.f});
    // Example: parent 1920x1080 at the origin, s = 1.5, anchors and pivot (1, 1), size 200x50,
    // offset (-10, -10). The pivot point is (1905, 1065), the size 300x75, the corner (1605, 990).
    const Vector2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition * s;
    return Rect(pivotPoint - size * pivot, size);
}

Rect RectTransform::ScreenRect() const { return RectOf(gameObject()); }

const Canvas* RectTransform::CanvasOf(const GameObject& go) { return go.GetComponentInParent<Canvas>(); }

const Canvas* RectTransform::RootCanvasOf(const GameObject& go) {
    const Canvas* c = CanvasOf(go);
    return c ? &c->rootCanvas() : nullptr;
}

namespace {

// RectOf for an object whose root canvas has the scale factor `scale` (1 under none): every object of a chain
// below a root canvas lays out at that canvas's scale.
Rect RectAt(const GameObject& go, float scale) {
    // The recursion ends at a root canvas; a nested canvas is laid out like other elements.
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->rootRect();
    const Rect parent = go.parent()
                            ? RectAt(*go.parent(), scale)
                            : Rect(0.f, 0.f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const RectTransform* rt = go.GetComponent<RectTransform>();
    return rt ? rt->Layout(parent, scale) : parent;
}

}  // namespace

Rect RectTransform::RectOf(const GameObject& go) {
    const Canvas* root = RootCanvasOf(go);
    return RectAt(go, root ? root->scaleFactor() : 1.f);
}

}  // namespace pl
