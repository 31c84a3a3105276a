/*
 * Derives a canvas's scale, rect and topmost ancestor canvas. The results are computed on each
 * call from the current screen size and public fields, so nothing has to be refreshed after a
 * change.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/input/pointer.h"
#include "platform/ui/rect_transform.h"

namespace pl {

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1.f;
    const float rw = std::max(referenceResolution.x, 1.f), rh = std::max(referenceResolution.y, 1.f);
    const float sw = static_cast<float>(std::max(Screen::width(), 1));
    const float sh = static_cast<float>(std::max(Screen::height(), 1));
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // At twice the reference width, half its height and m = 0.5 the sum is 0.5 * 1 + 0.5 * -1 = 0,
    // so the scale is 1; a plain average of the ratios would give 1.25.
    const float logScale = (1.f - m) * std::log2(sw / rw) + m * std::log2(sh / rh);
    return std::exp2(logScale);
}

bool Canvas::isRootCanvas() const {
    const GameObject* p = gameObject().parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

const Canvas& Canvas::rootCanvas() const {
    // A canvas that is not a root has a parent with a canvas at or above it, so neither pointer in
    // the loop is null.
    const Canvas* c = this;
    while (!c->isRootCanvas()) c = c->gameObject().parent()->GetComponentInParent<Canvas>();
    return *c;
}

Rect Canvas::rootRect() const {
    if (renderMode == RenderMode::ScreenSpace)
        return {0.f, 0.f, static_cast<float>(std::max(Screen::width(), 0)),
                static_cast<float>(std::max(Screen::height(), 0))};
    const RectTransform* rt = GetComponent<RectTransform>();
    const Vector2 size = glm::max(rt ? rt->sizeDelta : referenceResolution, Vector2{0.f});
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    return Rect(-pivot * size, size);
}

}  // namespace pl
