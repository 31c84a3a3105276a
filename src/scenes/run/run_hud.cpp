#include "run/start_power_script.h"
#include "scenes/kit.h"
#include "scenes/run/run_parts.h"

namespace pl::scenes::run {

void BuildHud(Scene& s, RunParts& parts) {
    GameObject& hud = kit::Canvas(s, "RunHUD");
    parts.hud = &hud;

    Slider& power = kit::Bar(s, "PowerSlider", hud, {0.5f, 0.f}, {560.f, 30.f}, Color{0.1f, 0.14f, 0.22f, 0.7f},
                             Color{1.f, 0.55f, 0.15f, 1.f}, {0.f, 70.f});
    kit::Label(s, "PowerHint", power.gameObject(), {0.5f, 1.f}, {700.f, 50.f}, "Swipe down to push off!", 34.f,
               Color::white(), {0.f, 40.f});
    Slider& time = kit::Bar(s, "TimeSlider", hud, {0.5f, 0.f}, {560.f, 12.f}, Color{0.1f, 0.14f, 0.22f, 0.7f},
                            Color{0.55f, 0.85f, 1.f, 1.f}, {0.f, 40.f});
    parts.powerSlider = &power;
    parts.timeSlider = &time;
    if (parts.launch) {
        parts.launch->powerSlider = &power;
        parts.launch->timeSlider = &time;
    }
}

} // namespace pl::scenes::run
