#pragma once
// UIElement: the base of the UI components (graphics, controls, event triggers). It lays out through its
// object's RectTransform (shared by every element on the object) and registers with the UI system while it
// is enabled on an active object, so that presses can find it.
//
// Presses (see UISystem): the top-most raycast target under the pointer is found; from its object upwards
// the first object with an enabled press handler takes the press. Each enabled handler there that is
// interactable gets OnPress; when the pointer is released, OnRelease; while it is held, OnDrag.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace pl {

class Canvas;
class RectTransform;

class UIElement : public Component {
public:
    // Rect of the object (see RectTransform::RectOf): screen pixels on a screen-space canvas.
    [[nodiscard]] Rect ScreenRect() const;
    [[nodiscard]] RectTransform* rectTransform() const;
    // Nearest canvas on the object or an ancestor (null under none).
    [[nodiscard]] const Canvas* canvas() const;

    // Whether the element catches the pointer over its rect (and blocks what lies beneath).
    [[nodiscard]] virtual bool IsRaycastTarget() const { return false; }
    // Whether the element handles presses: the search for a handler stops at its object.
    [[nodiscard]] virtual bool IsPressHandler() const { return false; }
    // Whether a press now has an effect.
    [[nodiscard]] virtual bool IsInteractable() const { return false; }

    // Press at a screen position (a programmatic press passes the rect's centre).
    virtual void OnPress(const Vector2& /*position*/) {}
    // The pointer moved while held after a press on this element.
    virtual void OnDrag(const Vector2& /*position*/) {}
    // The pointer was released after a press on this element; `inside`: over the element's rect.
    virtual void OnRelease(const Vector2& /*position*/, bool /*inside*/) {}

    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
