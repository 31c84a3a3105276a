/*
 * Builds clips from curves and events, and samples the curves. The Add calls keep the order
 * playback relies on: keys sorted by time for the binary search in Evaluate, and order_ listing
 * events by time while events_ keeps them as added.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace pl {

float AnimationClip::Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key strictly after `time`; the one before it is at or before `time`.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The early returns leave time strictly between the first and last key, so next is neither
    // begin nor end and next - 1 exists.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (interpolation == Interpolation::Step || span <= 0.f) return a.value;
    float u = (time - a.time) / span;
    if (interpolation == Interpolation::Smooth) u = u * u * (3.f - 2.f * u);
    return a.value + (b.value - a.value) * u;
}

namespace {
void SortKeys(std::vector<Keyframe>& keys) {
    // Stable, so two keys at one time make a jump: between other keys, (1, 0) then (1, 5) heads
    // for 0 before time 1 and gives 5 at 1.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& x, const Keyframe& y) { return x.time < y.time; });
}
}  // namespace

AnimationClip::Curve& AnimationClip::AddCurve(std::string path, AnimProperty property, std::vector<Keyframe> keys,
                                              Interpolation interpolation) {
    SortKeys(keys);
    Curve& c = curves_.emplace_back();
    c.path = std::move(path);
    c.property = property;
    c.keys = std::move(keys);
    c.interpolation = interpolation;
    return c;
}

AnimationClip::Curve& AnimationClip::AddSetterCurve(std::function<void(float)> setter, std::vector<Keyframe> keys,
                                                    Interpolation interpolation) {
    Curve& c = AddCurve("", AnimProperty::Setter, std::move(keys), interpolation);
    c.setter = std::move(setter);
    return c;
}

AnimationClip::Curve& AnimationClip::AddSetterCurve(Ref<Object> owner, std::function<void(float)> setter,
                                                    std::vector<Keyframe> keys, Interpolation interpolation) {
    Curve& c = AddSetterCurve(std::move(setter), std::move(keys), interpolation);
    c.setterOwner = owner;
    // Tells a curve that never had an owner from one whose owner is gone; the Ref is empty in both
    // cases.
    c.hasSetterOwner = true;
    return c;
}

EventList& AnimationClip::AddEvent(float time) {
    const float t = std::max(time, 0.f);
    Event& e = events_.emplace_back();
    e.time = t;
    const std::size_t index = events_.size() - 1;
    // Goes after events of equal time: with events at 1 and 3, adding another at 1 makes order_ 0,
    // 2, 1.
    const auto at = std::upper_bound(order_.begin(), order_.end(), t,
                                     [this](float v, std::size_t i) { return v < events_[i].time; });
    order_.insert(at, index);
    return e.list;
}

}  // namespace pl
