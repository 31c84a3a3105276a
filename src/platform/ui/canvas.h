#pragma once
// Canvas: the root of a tree of UI elements (the objects below it with a RectTransform).
//  - ScreenSpace: drawn over the 3D view; its rect is the whole screen in pixels. Layout values below it are
//    in reference pixels of `referenceResolution`, scaled to the screen by scaleFactor(): the screen/reference
//    ratios of width and of height blended in log2 by `matchWidthOrHeight` (0 = follow the width, 1 = follow
//    the height; the default 1 keeps text the same size relative to the screen's height).
//  - WorldSpace: a flat panel in the 3D world, drawn by the renderer through its object's transform (x right,
//    y up, one canvas unit = one local unit; scale the object to size it). Its rect is its RectTransform's
//    size (else the reference resolution) around its pivot at the object's origin; the scale factor is 1. World
//    canvases do not take pointer presses.
// A canvas below another canvas lays out as an ordinary element of it. Canvases draw in increasing
// `sortingOrder` (root canvases only; equal orders in creation order); within a canvas, elements draw in
// hierarchy order (parents before children, earlier siblings before later ones), the later on top.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace pl {

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpace;
    Vector2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 1.f;
    int sortingOrder = 0;

    // Screen pixels per reference pixel (1 for world canvases).
    [[nodiscard]] float scaleFactor() const;
    // No Canvas on an ancestor.
    [[nodiscard]] bool isRootCanvas() const;
    // The top-most canvas of this canvas's chain (itself when it is a root).
    [[nodiscard]] const Canvas& rootCanvas() const;
    // The rect of a root canvas (screen pixels, or canvas units for a world canvas).
    [[nodiscard]] Rect rootRect() const;

    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
