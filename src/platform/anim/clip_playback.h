#pragma once
// ClipPlayback: the playing position of one clip on one object tree, shared by Animator and ClipPlayer.
//
// Time and events. Playback moves by a non-negative delta per advance. An event at time e fires once each
// time playback passes it: in an advance from time a to b inside a pass, the events with a <= e < b fire (so
// nothing fires while playback holds); when a pass reaches the clip's end, the events with a <= e <= length
// fire, so an event at exactly the end fires when the clip ends, on every pass of a loop. A looping clip then
// goes on from 0 with the time left over; a non-looping one stops at its end and reports the leftover.
// Events are listed by Advance and fired afterwards by FireEvents, so a listener sees the pose of the new
// time and may freely destroy, disable or restart the player (the remaining events of that advance are
// then dropped).
//
// Pose. Each transform curve is bound when the clip starts to the root or to its named descendant (a name
// that is not found is logged once per start and that curve is skipped). Position and scale curves replace
// their own component and leave the others as they are; rotation curves replace their Euler components in
// the Euler angles that the target had when the clip started, so a clip that turns only about x keeps the
// target's other angles.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

class GameObject;

class ClipPlayback {
public:
    struct Step {
        std::vector<std::size_t> events;  // positions in the clip's time order (AnimationClip::eventAt)
        bool endedNow = false;            // a non-looping clip reached its end in this advance
        double leftover = 0.0;            // playback time past that end
    };

    // Starts `clip` at time 0 on `root`. Each start gets a new generation number.
    void Start(std::shared_ptr<const AnimationClip> clip, GameObject& root);
    // Forgets the clip (nothing plays).
    void Clear();

    [[nodiscard]] const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    [[nodiscard]] bool hasClip() const { return clip_ != nullptr; }
    // Position within the current pass, in [0, length].
    [[nodiscard]] double time() const { return time_; }
    // A non-looping clip has reached its end.
    [[nodiscard]] bool ended() const { return ended_; }
    // Played time over the clip's length: 0 at the start, 1 at the end of the first pass, 2.5 in the middle
    // of a loop's third pass; a clip of no length reads 0 before and 1 after its instant.
    [[nodiscard]] float normalizedTime() const;
    [[nodiscard]] std::uint64_t generation() const { return generation_; }

    // Moves playback by `delta` seconds (negative counts as 0) and lists the events passed, in firing order.
    Step Advance(double delta);
    // Writes the pose at the current time; with skipRoot the curves on the root's own transform are left out.
    void ApplyPose(bool skipRoot);

    // Fires `events` of `clip` in order. `stillValid` is asked before each one; once it says false nothing
    // more is fired and false is returned.
    static bool FireEvents(const AnimationClip& clip, const std::vector<std::size_t>& events,
                           const std::function<bool()>& stillValid);

private:
    struct Target {
        Ref<GameObject> object;
        bool isRoot = false;
        int curve[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};  // curve index per transform property
        Vector3 baseEuler{0.f};
    };

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Target> targets_;
    double time_ = 0.0;
    double played_ = 0.0;
    bool ended_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace pl
