/*
 * Ties a UI component to its object's rect and canvas, and keeps it in the UI system's list from
 * OnEnable to OnDisable.
 */
#include "platform/ui/ui_element.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace pl {

Rect UIElement::ScreenRect() const { return RectTransform::RectOf(gameObject()); }

RectTransform* UIElement::rectTransform() const { return GetComponent<RectTransform>(); }

const Canvas* UIElement::canvas() const { return RectTransform::CanvasOf(gameObject()); }

void UIElement::OnEnable() { UISystem::Get().Register(*this); }

void UIElement::OnDisable() {
    // Find, not Get: disabling an element during shutdown must not create the system again.
    if (UISystem* s = UISystem::Find()) s->Unregister(*this);
}

}  // namespace pl
