/*
 * Keeps a slider's value inside its range and mirrors it in the fill and handle anchors. The
 * setters and pointer input end in Set, which holds the value, updates the visuals and raises the
 * event only on a real change. Pointer positions first become a 0 to 1 fraction of the rect, then
 * a value between the two ends.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace pl {
namespace {
bool Refuse(float v, const char* what) {
    if (std::isfinite(v)) return false;
    Log::Warning(std::string("Slider: refused a non-finite ") + what);
    return true;
}
}  // namespace

float Slider::normalizedValue() const {
    if (max_ == min_) return 0.f;
    // Reversed ranges work too: min 10, max 0 and value 4 give -6 / -10 = 0.6.
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

float Slider::Held(float v) const {
    // The ends are sorted first because std::clamp requires its low bound not to exceed the high
    // one.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (whole_) v = static_cast<float>(RoundHalfEven(v));
    return v;
}

void Slider::Set(float v, bool notify) {
    const float held = Held(v);
    if (held == value_) {
        // An unchanged value can still sit elsewhere after a range change: 5 moves from 0.5 to
        // 0.25 when the maximum goes from 10 to 20.
        UpdateVisuals();
        return;
    }
    // Value and visuals are updated before the event, so a listener reading the slider sees the
    // new state.
    value_ = held;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (Refuse(v, "minimum") || v == min_) return;
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (Refuse(v, "maximum") || v == max_) return;
    max_ = v;
    Set(value_, true);
}

void Slider::SetRange(float minV, float maxV) {
    // Both ends are checked before either is stored, so a refused one cannot leave half a range.
    if (Refuse(minV, "minimum") || Refuse(maxV, "maximum")) return;
    min_ = minV;
    max_ = maxV;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    if (on == whole_) return;
    whole_ = on;
    Set(value_, true);
}

void Slider::SetValue(float v) {
    if (Refuse(v, "value")) return;
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    if (Refuse(v, "value")) return;
    Set(v, false);
}

void Slider::SetNormalizedValue(float t) {
    if (Refuse(t, "normalised value")) return;
    Set(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f), true);
}

void Slider::SetFromPointer(const Vector2& position) {
    const Rect r = ScreenRect();
    // A rect without width maps to the minimum instead of dividing by zero.
    const float t = r.width > 0.f ? (position.x - r.x) / r.width : 0.f;
    SetNormalizedValue(t);
}

void Slider::OnPress(const Vector2& position) { SetFromPointer(position); }

void Slider::OnDrag(const Vector2& position) {
    if (interactable) SetFromPointer(position);
}

void Slider::UpdateVisuals() const {
    const float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0.f;
        fillRect->anchorMax.x = t;
    }
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigning fillRect or handleRect does not move them, so enabling brings them into line with
    // the value.
    UpdateVisuals();
}

}  // namespace pl
