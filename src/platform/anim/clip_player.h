#pragma once
// ClipPlayer: a simple clip player with a default clip and a library of clips by name.
//  - Play() plays the default clip `clip`; Play(name) a clip of the library (or the default one by its
//    name). Either restarts the clip from time 0, even when it is playing, and returns false (with a
//    warning, changing nothing) when there is no such clip.
//  - Stop() stops playing and leaves the pose where it is.
//  - A non-looping clip stops by itself at its end, after writing its last pose; isPlaying() is false from
//    then on (already for listeners of events at the very end). A looping clip plays until stopped.
//  - Advances in frame step 6 by the scaled frame time times `speed` (0 holds) while enabled and active;
//    a Play while disabled or inactive starts when the player is enabled.
//  - `playAutomatically` plays the default clip the first time the player is enabled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animated_component.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/clip_playback.h"

namespace pl {

class ClipPlayer : public AnimatedComponent {
public:
    std::shared_ptr<const AnimationClip> clip;  // the default clip
    float speed = 1.f;
    bool playAutomatically = false;

    // Adds a clip under its name, replacing one of the same name; the first clip added becomes the default
    // when `clip` is not set. Returns the stored clip.
    std::shared_ptr<const AnimationClip> AddClip(AnimationClip c);
    std::shared_ptr<const AnimationClip> AddClip(std::shared_ptr<const AnimationClip> c);
    [[nodiscard]] bool HasClip(const std::string& name) const { return Find(name) != nullptr; }

    bool Play();
    bool Play(const std::string& name);
    void Stop();

    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] bool IsPlaying(const std::string& name) const;
    // The clip playing or last played ("" before any).
    [[nodiscard]] const std::string& clipName() const;
    [[nodiscard]] float normalizedTime() const { return playback_.normalizedTime(); }

protected:
    void Tick(float dt) override;
    void Enabled() override;

private:
    [[nodiscard]] std::shared_ptr<const AnimationClip> Find(const std::string& name) const;
    void Start(std::shared_ptr<const AnimationClip> c);

    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    ClipPlayback playback_;
    bool playing_ = false;
    std::uint64_t stops_ = 0;  // Stop() calls, so that a Stop inside an event ends that advance's events
    bool autoPlayed_ = false;
};

}  // namespace pl
