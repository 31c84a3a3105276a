#pragma once
// AnimationClip: keyframed data that an Animator state or a ClipPlayer plays.
//  - A clip has a name, a length in seconds of playback time and a looping flag.
//  - Curves: float keys by time, each curve bound to one target property: a component of the local position,
//    local rotation (Euler degrees, the game's z-x-y convention) or local scale of the animated object
//    (path "") or of a named descendant ("Arm", or "Body/Arm" to go down name by name; each name is searched
//    depth first below the previous one); or a float setter, so that values of any kind (an image's alpha, a
//    text's scale, a slider's value) are animated without this layer knowing their types. A setter may name
//    an owner: it is then called only while that owner exists.
//  - Events: at a time of the clip they raise an EventList (filled by scene data) or call a function.
// Clips are plain values; players keep them by shared pointer, so a clip can be shared by many instances.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace pl {

enum class AnimProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    Setter,
};

// How a curve runs from one key to the next.
enum class Interpolation {
    Linear,
    Step,    // holds each key's value until the next key
    Smooth,  // smoothstep between keys (flat at every key)
};

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
};

class AnimationClip {
public:
    struct Curve {
        std::string path;  // "" = the animated object itself
        AnimProperty property = AnimProperty::Setter;
        std::function<void(float)> setter;  // Setter curves only
        Ref<Object> setterOwner;            // when set, the setter runs only while it exists
        bool hasSetterOwner = false;
        std::vector<Keyframe> keys;  // sorted by time
        Interpolation interpolation = Interpolation::Linear;

        // Value at `time`: the first key's value before it, the last key's after it; 0 without keys.
        [[nodiscard]] float Evaluate(float time) const;
    };

    struct Event {
        float time = 0.f;
        EventList list;
    };

    AnimationClip() = default;
    AnimationClip(std::string clipName, float lengthSeconds, bool looping = false)
        : name(std::move(clipName)), length(lengthSeconds), loop(looping) {}

    std::string name;
    float length = 0.f;  // seconds of playback time; 0 or less plays as a single instant
    bool loop = false;

    // Adds a curve on a transform property (keys are sorted by time here). The returned reference stays
    // valid as long as the clip.
    Curve& AddCurve(std::string path, AnimProperty property, std::vector<Keyframe> keys,
                    Interpolation interpolation = Interpolation::Linear);
    Curve& AddSetterCurve(std::function<void(float)> setter, std::vector<Keyframe> keys,
                          Interpolation interpolation = Interpolation::Linear);
    Curve& AddSetterCurve(Ref<Object> owner, std::function<void(float)> setter, std::vector<Keyframe> keys,
                          Interpolation interpolation = Interpolation::Linear);

    // Adds an event at `time` (below 0 counts as 0; past the length it fires at the end) and returns its
    // list for scene data to fill; the reference stays valid as long as the clip. Events at equal times
    // fire in the order they were added.
    EventList& AddEvent(float time);
    void AddEvent(float time, std::function<void()> call) { AddEvent(time).AddListener(std::move(call)); }

    [[nodiscard]] const std::deque<Curve>& curves() const { return curves_; }
    [[nodiscard]] std::size_t eventCount() const { return events_.size(); }
    // The i-th event in time order.
    [[nodiscard]] const Event& eventAt(std::size_t i) const { return events_[order_[i]]; }

private:
    std::deque<Curve> curves_;
    std::deque<Event> events_;
    std::vector<std::size_t> order_;  // indices into events_, by time, stable
};

}  // namespace pl
