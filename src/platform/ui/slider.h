#pragma once
// Slider: a value within [minValue, maxValue] (either may be the larger: the value is held between them).
// Setting the value, the minimum, the maximum or wholeNumbers holds the value in range (then, with whole
// numbers, rounds it to the nearest integer, halves to even) and, when the value changed, raises
// onValueChanged with the new value as a player's change would; SetValueWithoutNotify changes it silently.
// Set the range before the value: a value set first is held in the old range. Non-finite inputs are refused
// (logged) and change nothing.
//
// A press (and a drag after it) sets the value from the pointer's x across the slider's rect, left = min,
// right = max. `fillRect` and `handleRect`, when set, follow the value: the fill's right anchor and the
// handle's anchors sit at the normalised value.
#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/value_event.h"

namespace pl {

class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    ValueEvent<float> onValueChanged;

    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    [[nodiscard]] float value() const { return value_; }
    [[nodiscard]] bool wholeNumbers() const { return whole_; }
    // (value - min) / (max - min); 0 when the range is empty.
    [[nodiscard]] float normalizedValue() const;

    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Both ends, then one re-hold of the value (one event at most).
    void SetRange(float minV, float maxV);
    void SetWholeNumbers(bool on);
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);

    void OnPress(const Vector2& position) override;
    void OnDrag(const Vector2& position) override;
    void OnEnable() override;

private:
    [[nodiscard]] float Held(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(const Vector2& position);
    void UpdateVisuals() const;

    float min_ = 0.f;
    float max_ = 1.f;
    float value_ = 0.f;
    bool whole_ = false;
};

}  // namespace pl
