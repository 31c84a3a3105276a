/*
 * Forwards window state changes to the application; the new state is stored first, so a nested
 * call with the same value raises nothing.
 */
#include "app/window_lifecycle.h"

#include "platform/core/application.h"

namespace pl::app {

void WindowLifecycle::SetFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Application::NotifyFocus(focused);
}

void WindowLifecycle::SetMinimized(bool minimized) {
    if (minimized == minimized_) return;
    minimized_ = minimized;
    Application::NotifyPause(minimized);
}

}  // namespace pl::app
