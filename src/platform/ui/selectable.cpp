/*
 * Climbs from an object through its parents to the nearest one with a press handler and reports
 * whether every handler there is disabled or non-interactable.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"

namespace pl {

bool DrawnDisabled(const GameObject& go) {
    for (const GameObject* o = &go; o; o = o->parent()) {
        if (o != &go && o->GetComponent<Canvas>()) return false;  // a canvas-wide control owns no graphic below
        bool handler = false, live = false;
        for (const UIElement* e : o->GetComponents<UIElement>()) {
            if (!e->IsPressHandler()) continue;
            handler = true;
            // One live handler is enough: a disabled control beside an enabled, interactable one
            // gives false.
            live = live || (e->enabled() && e->IsInteractable());
        }
        if (handler) return !live && (o == &go || !o->GetComponent<Slider>());
    }
    return false;
}

}  // namespace pl
