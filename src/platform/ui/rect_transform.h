#pragma once
// RectTransform: where a UI object sits inside its parent's rect. An object without one fills its parent's
// rect. The anchors are fractions (0..1) of the parent's rect; anchoredPosition and sizeDelta are reference
// pixels of the canvas (multiplied by the canvas's scale factor):
//   anchor box  = parent.min + anchorMin * parent.size  ..  parent.min + anchorMax * parent.size
//   size        = anchor box size + sizeDelta * scale
//   pivot point = the anchor box's point at `pivot` + anchoredPosition * scale
//   rect        = the rect of `size` whose point at `pivot` is the pivot point
// So with anchorMin == anchorMax (a point anchor) sizeDelta is the size and anchoredPosition the offset of
// the pivot from the anchor; with anchors 0..1 and sizeDelta 0 the object fills its parent. The transform's
// position, rotation and scale play no part in the layout.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace pl {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};

    // A point anchor at `anchor` (and the pivot there too), the given size and offset.
    void Place(const Vector2& anchor, const Vector2& size, const Vector2& offset = {0.f, 0.f});
    // Fills the parent, inset by `inset` reference pixels on every side.
    void Stretch(float inset = 0.f);

    // The rect in the canvas's space: screen pixels under a screen-space canvas (origin bottom-left, y up,
    // matching Pointer), canvas units under a world-space one.
    [[nodiscard]] Rect ScreenRect() const;
    // The rect of `parentRect` laid out by these values at `scale` screen pixels per reference pixel.
    [[nodiscard]] Rect Layout(const Rect& parentRect, float scale) const;

    // The rect of any object: a root canvas's rect; else its RectTransform laid out in its parent's rect; else
    // its parent's rect; an object under no canvas lays out in the screen at scale 1.
    [[nodiscard]] static Rect RectOf(const GameObject& go);
    // The nearest canvas on the object or its ancestors, and the root of its chain (null under no canvas).
    [[nodiscard]] static const Canvas* CanvasOf(const GameObject& go);
    [[nodiscard]] static const Canvas* RootCanvasOf(const GameObject& go);

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
