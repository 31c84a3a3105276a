#pragma once
// WindowLifecycle: the window's focus and minimised state as the application's focus and pause
// notifications. Each change is raised once (Application::NotifyFocus / NotifyPause); repeats of the same
// state raise nothing. The window starts focused and not minimised, with no notification.
namespace pl::app {

class WindowLifecycle {
public:
    void SetFocused(bool focused);
    void SetMinimized(bool minimized);
    [[nodiscard]] bool focused() const { return focused_; }
    [[nodiscard]] bool minimized() const { return minimized_; }

private:
    bool focused_ = true;
    bool minimized_ = false;
};

}  // namespace pl::app
